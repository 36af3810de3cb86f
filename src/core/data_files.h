// The two data files of a game folder.
//
// ZAR1.DAT holds what play changes: Roster (51 CharacterRecord), then
// MonsterCatalogue (501 MonsterRecord), then ItemCatalogue (501 ItemRecord).
// ZAR2.DAT holds the fixed world: SpellTable (61), ChestTrapTable (16),
// EncounterTable (351 x 7 Integers), MazeWalls and MazeCells (12 x 20 x 20 each).
// No header, no counts: little-endian Integers (2 bytes) and Longs (4 bytes),
// Strings as a 2-byte byte length and CP932 bytes, arrays with the first index
// varying fastest.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace zar {

constexpr const char* kPlayerFileName = "ZAR1.DAT";
constexpr const char* kWorldFileName = "ZAR2.DAT";

// What decoding one file found.
struct DecodeResult {
    bool complete = true;      // every table was read whole
    std::string stoppedIn;     // when not complete: the table and element where the data ended
    size_t bytesUsed = 0;      // bytes consumed by the tables
    size_t trailingBytes = 0;  // bytes after the last table (never read by the game)
};

// Decodes ZAR1.DAT bytes into Roster (element 0 included, as stored),
// MonsterCatalogue and ItemCatalogue. The three tables are cleared first; a
// record cut off by the end of the data keeps the fields read whole before the
// end, and everything after it stays empty. Never reads outside `bytes`.
DecodeResult DecodeZar1(std::string_view bytes, GameState& state);

// Decodes ZAR2.DAT bytes into SpellTable, ChestTrapTable, EncounterTable,
// MazeWalls and MazeCells, all cleared first. Same rules as DecodeZar1.
DecodeResult DecodeZar2(std::string_view bytes, GameState& state);

// The bytes of ZAR1.DAT for the state's Roster (element 0 as it stands),
// MonsterCatalogue and ItemCatalogue. A String that CP932 cannot write has the
// offending characters replaced by "?".
std::string EncodeZar1(const GameState& state);

// The bytes of ZAR2.DAT for the state's world tables.
std::string EncodeZar2(const GameState& state);

// What loading a game folder found, for the start-up to tell the player.
struct LoadReport {
    enum class File { Missing, Whole, Damaged, Unreadable };
    File player = File::Missing;
    File world = File::Missing;
    std::filesystem::path playerCopy;  // where a damaged ZAR1.DAT was copied aside
    std::string notice;  // text for the player when something was wrong, else empty
};

// Reads both data files of `gameDir` into `state`. Roster(0) keeps the template
// it held before loading, whatever the file holds. A missing or empty file
// leaves its tables empty and is not an error. A ZAR1.DAT that ends before its
// last table is copied aside first (see LoadReport::playerCopy), so that the next
// save cannot destroy what could not be read.
LoadReport LoadGameData(GameState& state, const std::filesystem::path& gameDir);

// Writes ZAR1.DAT of `gameDir` crash-safely, keeping the previous file as
// ZAR1.DAT.bak. Returns false and says why in `error` when the save failed; the
// file on disk is then the previous one, whole.
bool SaveGameData(const GameState& state, const std::filesystem::path& gameDir,
                  std::string* error = nullptr);

}  // namespace zar
