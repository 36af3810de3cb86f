/*
 * Converts the data-file tables to a folder of text files and back. WorldToText renders the tables
 * as (relative path, contents) pairs: five record tables, the encounter table, one maze file per
 * floor, and a .tail file for each data file whose tail is not empty. WriteWorldText makes the
 * folder, writes those pairs, then deletes .tail files whose tail is now empty. ReadWorldText goes
 * the other way: each file is loaded through ReadText into one reused TextFile and handed to its
 * parser. Every problem goes into the shared Diagnostics, and success is its final ok().
 */
#include "world_files.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/data_files.h"
#include "core/file_io.h"
#include "encounter_text.h"
#include "maze_text.h"
#include "record_text.h"
#include "tail_text.h"

namespace zar::worldtext {

namespace fs = std::filesystem;

namespace {

// Paths relative to the text folder, joined to it as dir / name when writing and reading.
constexpr const char* kRosterFile = "roster.txt";
constexpr const char* kMonstersFile = "monsters.txt";
constexpr const char* kItemsFile = "items.txt";
constexpr const char* kSpellsFile = "spells.txt";
constexpr const char* kChestTrapsFile = "chest-traps.txt";
constexpr const char* kEncountersFile = "encounters.txt";

// Builds the path of one floor's maze file with the number zero-padded to two digits, so floor 3
// gives "maze/floor-03.txt". The 32-byte buffer holds the prefix, the digits of any int and the
// suffix.
std::string FloorFile(int floor) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "maze/floor-%02d.txt", floor);
    return buf;
}

// Builds the comment block that heads a record file: the title line, the fixed format description
// with `last` printed as the top of the "0..last" index range, then `notes` appended unchanged
// (empty for every table but the roster).
std::string RecordHeader(const std::string& title, int last, const std::string& notes) {
    return "# " + title + "\n" +
           "# Written by zar-data dump, read by zar-data build (docs/world-text-format.md).\n"
           "#\n"
           "# A record is a block \"[N]\" (its index, 0.." +
           std::to_string(last) +
           ") followed by \"Field = value\" lines\n"
           "# in stored order. Records that are entirely zero/empty are left out, and so\n"
           "# may be fields: build makes them 0 or \"\". Comments are whole lines starting\n"
           "# with '#'. Integer fields take -32768..32767, Long fields\n"
           "# -2147483648..2147483647. Strings: \"...\" with \\\" \\\\ \\n \\r \\t,\n"
           "# \\xHH = a byte that is no CP932 character (kept as stored), \\u{HEX} = a\n"
           "# character by its code point.\n" +
           notes;
}

const char* const kRosterNotes =
    "#\n"
    "# Items, ItemFlags: carried item places 0..9.\n"
    "# KnownSpells[S]: school S (0 wizard, 1 cleric); 32 numbers: spell level 0 slots\n"
    "#   0..3, then level 1 slots 0..3, ... up to level 7.\n"
    "# SpellPoints[S], MaxSpellPoints[S]: school S; spell levels 0..7.\n";

bool ReadText(const fs::path& dir, const std::string& rel, bool optional, TextFile& file,
              bool& present, Diagnostics& diag) {
    std::string name = (dir / rel).generic_string();
    std::string error;
    std::optional<std::string> bytes = ReadWholeFile(dir / rel, kDataFileLimit, &error);
    present = bytes.has_value();
    if (!bytes) {
        if (!error.empty()) {
            diag.Error(name, 0, "cannot read: " + error);
        } else if (!optional) {
            diag.Error(name, 0, "file is missing");
        }
        return false;
    }
    return file.Load(name, std::move(*bytes), diag);
}

}  // namespace

// The list order is roster, monsters, items, spells, chest traps, encounters, then floors 0 to
// kFloorCount - 1, then the tails. An empty tail gives no entry at all, so no .tail file stands
// for an empty tail.
std::vector<std::pair<std::string, std::string>> WorldToText(const GameState& state,
                                                             const DataTails& tails) {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(kRosterFile,
                       WriteRecordTable(state.Roster,
                                        RecordHeader("Roster of ZAR1.DAT: the characters; "
                                                     "entry 0 is the blank template.",
                                                     kRosterSize, kRosterNotes)));
    files.emplace_back(kMonstersFile,
                       WriteRecordTable(state.MonsterCatalogue,
                                        RecordHeader("Monster catalogue of ZAR1.DAT.",
                                                     kCatalogueSize, "")));
    files.emplace_back(kItemsFile, WriteRecordTable(state.ItemCatalogue,
                                                    RecordHeader("Item catalogue of ZAR1.DAT.",
                                                                 kCatalogueSize, "")));
    files.emplace_back(kSpellsFile, WriteRecordTable(state.SpellTable,
                                                     RecordHeader("Spell table of ZAR2.DAT.",
                                                                  kSpellCount, "")));
    files.emplace_back(kChestTrapsFile,
                       WriteRecordTable(state.ChestTrapTable,
                                        RecordHeader("Chest trap table of ZAR2.DAT.",
                                                     kChestTrapCount - 1, "")));
    files.emplace_back(kEncountersFile, WriteEncounters(state.EncounterTable));
    for (int floor = 0; floor < kFloorCount; ++floor) {
        files.emplace_back(FloorFile(floor), WriteFloor(state, floor));
    }
    if (!tails.player.empty()) {
        files.emplace_back(kPlayerTailFile, WriteTail(tails.player, kPlayerFileName));
    }
    if (!tails.world.empty()) {
        files.emplace_back(kWorldTailFile, WriteTail(tails.world, kWorldFileName));
    }
    return files;
}

bool WriteWorldText(const fs::path& dir, const GameState& state, const DataTails& tails,
                    std::string& error) {
    std::error_code ec;
    // create_directories also creates `dir` itself. The maze subfolder must exist before any floor
    // file under it can be opened.
    fs::create_directories(dir / "maze", ec);
    if (ec) {
        error = "cannot create " + (dir / "maze").string() + ": " + ec.message();
        return false;
    }
    for (const auto& [rel, text] : WorldToText(state, tails)) {
        fs::path path = dir / rel;
        // Binary mode writes the text bytes exactly, with no newline translation. Trunc cuts off
        // what remains of a longer file from an earlier dump.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the check lets a failed flush show up in the stream state, along with a
        // failed open or write.
        out.close();
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    // Empty tails were left out of WorldToText. Without this step, a .tail file from an earlier
    // dump would stay behind and be read back as a tail. The error_code form of remove returns
    // false without setting an error when the file is absent, so only a real removal failure stops
    // the write.
    for (const auto& [tail, name] : {std::pair{&tails.player, kPlayerTailFile},
                                     std::pair{&tails.world, kWorldTailFile}}) {
        if (!tail->empty()) continue;
        fs::remove(dir / name, ec);
        if (ec) {
            error = "cannot remove the old " + (dir / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Each file is tried even after an earlier one failed, so one run reports every problem. A table
// is parsed only when its file loaded, which leaves the tables of failed files as they were in
// `state`. The roster, catalogues, spells, chest traps, encounters and every floor file are
// required. The two tail files are optional.
bool ReadWorldText(const fs::path& dir, GameState& state, DataTails& tails, Diagnostics& diag) {
    TextFile file;
    bool present = false;
    if (ReadText(dir, kRosterFile, false, file, present, diag)) {
        ParseRecordTable(file, state.Roster, diag);
    }
    if (ReadText(dir, kMonstersFile, false, file, present, diag)) {
        ParseRecordTable(file, state.MonsterCatalogue, diag);
    }
    if (ReadText(dir, kItemsFile, false, file, present, diag)) {
        ParseRecordTable(file, state.ItemCatalogue, diag);
    }
    if (ReadText(dir, kSpellsFile, false, file, present, diag)) {
        ParseRecordTable(file, state.SpellTable, diag);
    }
    if (ReadText(dir, kChestTrapsFile, false, file, present, diag)) {
        ParseRecordTable(file, state.ChestTrapTable, diag);
    }
    if (ReadText(dir, kEncountersFile, false, file, present, diag)) {
        ParseEncounters(file, state.EncounterTable, diag);
    }
    for (int floor = 0; floor < kFloorCount; ++floor) {
        if (ReadText(dir, FloorFile(floor), false, file, present, diag)) {
            ParseFloor(file, floor, state, diag);
        }
    }
    // Cleared first so that an absent tail file means an empty tail rather than whatever `tails`
    // held before.
    tails = {};
    if (ReadText(dir, kPlayerTailFile, true, file, present, diag)) {
        tails.player = ParseTail(file, diag);
    }
    if (ReadText(dir, kWorldTailFile, true, file, present, diag)) {
        tails.world = ParseTail(file, diag);
    }
    return diag.ok();
}

}  // namespace zar::worldtext
