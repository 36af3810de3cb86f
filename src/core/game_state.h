// The game state: every table and scalar the screens and rules share, in one
// plain struct. One instance per running game; tests build a fresh one with
// `auto s = std::make_unique<GameState>();`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"

namespace zar {

constexpr int kRosterSize = 50;      // roster indices 1..50; 0 is the blank template
constexpr int kCatalogueSize = 500;  // catalogue numbers 1..500
constexpr int kSpellCount = 60;      // spell numbers 1..60
constexpr int kChestTrapCount = 16;  // chest trap records 0..15
constexpr int kFloorCount = 12;      // floors 0..11; 1..11 are played
constexpr int kFloorSize = 20;       // maze coordinates 0..19
constexpr int kEncounterRows = 351;  // encounter rows 0..350
constexpr int kEncounterCols = 7;    // encounter columns 0..6
constexpr int kMaxPartySize = 6;
constexpr int kItemPlaces = 10;      // carried item places 0..9

// The encounter table, indexed (row 0..350, column 0..6). Stored with the row
// index varying fastest.
struct EncounterGrid {
    std::array<int16_t, kEncounterRows * kEncounterCols> cells{};

    static constexpr bool InRange(int row, int col) {
        return row >= 0 && row < kEncounterRows && col >= 0 && col < kEncounterCols;
    }
    static constexpr int Index(int row, int col) { return row + kEncounterRows * col; }
    // Out-of-range reads give 0.
    int16_t at(int row, int col) const { return InRange(row, col) ? cells[Index(row, col)] : 0; }
    int16_t& operator()(int row, int col) { return cells[Index(row, col)]; }  // caller checks range
    bool operator==(const EncounterGrid&) const = default;
};

// One maze layer for all twelve floors, indexed (floor 0..11, y 0..19, x 0..19).
// Stored with the floor index varying fastest: offset = floor + 12*y + 240*x.
struct MazeLayer {
    std::array<int16_t, kFloorCount * kFloorSize * kFloorSize> cells{};

    static constexpr bool InRange(int floor, int y, int x) {
        return floor >= 0 && floor < kFloorCount && y >= 0 && y < kFloorSize && x >= 0 &&
               x < kFloorSize;
    }
    static constexpr int Index(int floor, int y, int x) {
        return floor + kFloorCount * y + kFloorCount * kFloorSize * x;
    }
    // Out-of-range reads give 0.
    int16_t at(int floor, int y, int x) const {
        return InRange(floor, y, x) ? cells[Index(floor, y, x)] : 0;
    }
    int16_t& operator()(int floor, int y, int x) { return cells[Index(floor, y, x)]; }  // caller checks
    bool operator==(const MazeLayer&) const = default;
};

// A working copy of the current floor, indexed (x, y) -- note the swapped order
// against the maze layers. Reads outside 0..19 give 0.
struct FloorGrid {
    std::array<std::array<int16_t, kFloorSize>, kFloorSize> cells{};

    static constexpr bool InRange(int x, int y) {
        return x >= 0 && x < kFloorSize && y >= 0 && y < kFloorSize;
    }
    int16_t at(int x, int y) const { return InRange(x, y) ? cells[x][y] : 0; }
    int16_t& operator()(int x, int y) { return cells[x][y]; }  // caller checks range
};

struct GameState {
    // Tables kept in the data files.
    std::array<CharacterRecord, kRosterSize + 1> Roster{};
    std::array<MonsterRecord, kCatalogueSize + 1> MonsterCatalogue{};
    std::array<ItemRecord, kCatalogueSize + 1> ItemCatalogue{};
    std::array<SpellRecord, kSpellCount + 1> SpellTable{};
    std::array<ChestTrapRecord, kChestTrapCount> ChestTrapTable{};
    EncounterGrid EncounterTable{};
    MazeLayer MazeWalls{};
    MazeLayer MazeCells{};

    // Tables of the running game.
    std::array<int16_t, kRosterSize + 1> Party{};  // Party(1..PartySize): roster indices
    FloorGrid FloorWalls{};
    FloorGrid FloorCells{};
    std::array<int16_t, 101> FloorEncounterRows{};  // entries 1..FloorEncounterCount
    std::array<int16_t, kRosterSize + 1> TownList{};  // entries 1..TownListCount

    // Scalars.
    int32_t PartySize = 0;
    int16_t PartyX = 0;
    int16_t PartyY = 0;
    int16_t PrevX = 0;
    int16_t PrevY = 0;
    int16_t Facing = 0;  // 0 north, 1 east, 2 south, 3 west
    int16_t Floor = 0;   // 1..11 in the maze, 0 in town
    int32_t PartyEffects = 0;
    int16_t MazeMusic = 0;
    int16_t FloorEncounterCount = 0;
    int16_t CurrentGroup = 0;
    int16_t SheetCharacter = 0;
    int16_t SheetItem = 0;
    int16_t PickedCharacter = 0;
    int16_t ScreenMode = 0;
    int16_t TownListCount = 0;
    int16_t DialogResult = 0;
    int16_t BattleMusic = 0;
    std::string AppTitle;

    // Checked lookups: nullptr when the number is outside the table. Records
    // may hold any stored number, so every index taken from a record goes
    // through one of these (or an explicit range check).
    CharacterRecord* RosterEntry(int index);
    const CharacterRecord* RosterEntry(int index) const;
    ItemRecord* Item(int number);
    const ItemRecord* Item(int number) const;
    MonsterRecord* Monster(int number);
    const MonsterRecord* Monster(int number) const;
    SpellRecord* Spell(int number);
    const SpellRecord* Spell(int number) const;
    ChestTrapRecord* ChestTrap(int number);
    const ChestTrapRecord* ChestTrap(int number) const;

    // The roster record of the party member at position 1..PartySize, or nullptr
    // when the position or the roster index it holds is out of range (entry 0,
    // the blank template, is never a member).
    CharacterRecord* Member(int position);
    const CharacterRecord* Member(int position) const;
    // PartySize clamped to 0..6, for walking the party safely.
    int PartyCount() const;
};

}  // namespace zar
