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
#include <optional>
#include <string>
#include <string_view>

#include "core/file_io.h"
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
    // ZAR1.DAT was refused unread: a pipe, a device or far too large. It is
    // neither copied aside nor saved over.
    bool playerRefused = false;
    std::string notice;  // text for the player when something was wrong, else empty
};

// Reads both data files of `gameDir` into `state`. Roster(0) keeps the template
// it held before loading, whatever the file holds. A missing or empty file
// leaves its tables empty and is not an error. A ZAR1.DAT that ends before its
// last table is copied aside first (see LoadReport::playerCopy), so that the next
// save cannot destroy what could not be read.
LoadReport LoadGameData(GameState& state, const std::filesystem::path& gameDir);

// Writes ZAR1.DAT of `gameDir` crash-safely; with KeepBackup::Yes the previous
// file becomes ZAR1.DAT.bak and the older backups move a generation down.
// Returns false and says why in `error` when the save failed; the file on disk
// is then the previous one, whole.
bool SaveGameData(const GameState& state, const std::filesystem::path& gameDir,
                  std::string* error = nullptr, KeepBackup backup = KeepBackup::Yes);

// True when the player's tables hold nothing at all: no character, no item and
// no monster (what a missing or empty ZAR1.DAT gives, and what a save made from
// it holds).
bool HoldsNothing(const GameState& state);

// The generation (1 the newest) of the newest backup of ZAR1.DAT in `gameDir`
// that is a whole player file with something in it; nothing when none is.
std::optional<int> NewestWholeBackup(const std::filesystem::path& gameDir);

// Puts backup `generation` of ZAR1.DAT in its place: the ZAR1.DAT there (unless
// `keptAside` says it was copied aside already) is first moved aside as
// ZAR1.DAT.damaged-N, then the backup's bytes are written as ZAR1.DAT. The
// backups stay as they are. Returns false and says why when anything fails; a
// ZAR1.DAT that could not be moved aside is then untouched.
bool RestoreBackup(const std::filesystem::path& gameDir, int generation, bool keptAside,
                   std::filesystem::path* movedTo, std::string* error);

}  // namespace zar
