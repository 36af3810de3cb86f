// Reading a text folder for `check` and `map`: the tables, plus where each
// record, row and floor picture stands in its file.
#include <cstdio>
#include <optional>

#include "check_world.h"
#include "core/cp932.h"
#include "core/file_io.h"
#include "core/string_table_text.h"
#include "encounter_text.h"
#include "maze_text.h"
#include "record_text.h"

namespace zar::worldtext {

namespace fs = std::filesystem;

namespace {

// Reads `rel` of `dir` into `file`. Missing or unreadable files are reported.
bool ReadText(const fs::path& dir, const std::string& rel, TextFile& file, Diagnostics& diag) {
    // The name uses forward slashes, so messages name files the same way on every platform.
    std::string name = (dir / rel).generic_string();
    std::string error;
    std::optional<std::string> bytes = ReadWholeFile(dir / rel, kDataFileLimit, &error);
    if (!bytes) {
        diag.Error(name, 0, error.empty() ? "file is missing" : "cannot read: " + error);
        return false;
    }
    return file.Load(name, std::move(*bytes), diag);
}

// Reads one record file into `table` and notes where its blocks and fields are.
template <class Record, size_t N>
void LoadRecords(const fs::path& dir, const char* rel, std::array<Record, N>& table,
                 RecordLines& lines, Diagnostics& diag) {
    // The file name is recorded before reading, so later problems can still name the file when it
    // could not be read.
    lines.file = (dir / rel).generic_string();
    TextFile file;
    // Comparing the message count before and after parsing sets lines.ok only when this file added
    // no syntax error. The record checks skip any table whose ok is false.
    size_t before = diag.messages().size();
    if (!ReadText(dir, rel, file, diag)) return;
    ParseRecordTable(file, table, diag);
    lines.ok = diag.messages().size() == before;
    // The blocks are split again only to learn line numbers, and the messages of this second split
    // are thrown away.
    Diagnostics ignored;
    for (const RecordBlock& block : SplitBlocks(file, static_cast<int>(N), ignored)) {
        lines.block[block.index] = block.line;
        // Field lines are keyed by record index and key. RecordLines::Line tries them before
        // falling back to the block's line.
        for (const FieldLine& f : block.fields) lines.field[{block.index, f.key}] = f.line;
    }
}

void LoadEncounters(const fs::path& dir, LoadedWorld& world, Diagnostics& diag) {
    const char* rel = "encounters.txt";
    world.encountersFile = (dir / rel).generic_string();
    TextFile file;
    size_t before = diag.messages().size();
    if (!ReadText(dir, rel, file, diag)) return;
    ParseEncounters(file, world.state->EncounterTable, diag);
    world.encountersOk = diag.messages().size() == before;
    // A second pass maps each row number to its 1-based line: any non-comment line whose text
    // before the first colon is a number in 0..kEncounterRows-1. emplace keeps the first line when
    // a row number repeats.
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (IsBlankOrComment(file.lines[i])) continue;
        std::string_view t = Trim(file.lines[i]);
        size_t colon = t.find(':');
        int64_t row = 0;
        std::string why;
        if (colon != std::string_view::npos &&
            ParseNumber(Trim(t.substr(0, colon)), 0, kEncounterRows - 1, row, why)) {
            world.encounterLine.emplace(static_cast<int>(row), static_cast<int>(i + 1));
        }
    }
}

void LoadFloor(const fs::path& dir, int floor, LoadedWorld& world, Diagnostics& diag) {
    char rel[32];
    // The floor number is zero-padded to two digits, so floor 3 reads maze/floor-03.txt.
    std::snprintf(rel, sizeof rel, "maze/floor-%02d.txt", floor);
    world.floorFile[floor] = (dir / rel).generic_string();
    TextFile file;
    size_t before = diag.messages().size();
    if (!ReadText(dir, rel, file, diag)) return;
    ParseFloor(file, floor, *world.state, diag);
    world.floorOk[floor] = diag.messages().size() == before;
    // The first line that is not blank or a comment is taken as the top of the floor picture, and
    // CellLine counts rows from it.
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (!IsBlankOrComment(file.lines[i])) {
            world.pictureLine[floor] = static_cast<int>(i + 1);
            break;
        }
    }
}

// The string table, when the folder has one; its faults are syntax errors.
void LoadStrings(const fs::path& dir, LoadedWorld& world, Diagnostics& diag) {
    const char* rel = "strings.txt";
    world.stringsFile = (dir / rel).generic_string();
    std::error_code ec;
    // A missing strings.txt is not a problem: world.strings stays empty and the script's texts go
    // unchecked. An error from exists itself is also treated as missing.
    if (!fs::exists(dir / rel, ec)) return;
    std::string error;
    std::optional<std::string> bytes = ReadWholeFile(dir / rel, kDataFileLimit, &error);
    if (!bytes) {
        diag.Error(world.stringsFile, 0, "cannot read: " + error);
        return;
    }
    StringTableParse parse = CheckStringTableText(*bytes);
    for (const StringTableProblem& p : parse.problems) {
        diag.Error(world.stringsFile, p.line, p.message);
    }
    std::map<int, std::string> entries;
    // Later entries with the same number overwrite earlier ones.
    for (StringTableEntry& e : parse.entries) entries[e.number] = std::move(e.text);
    // The table is kept even when it had problems, so the text checks still run on the entries
    // that parsed.
    world.strings = std::move(entries);
}

}  // namespace

int RecordLines::Line(int index, const std::string& name) const {
    // An empty name asks for the record's block line only.
    if (!name.empty()) {
        auto f = field.find({index, name});
        if (f != field.end()) return f->second;
    }
    auto b = block.find(index);
    // 0 means no known line, and Problems::Add then prints the file name alone.
    return b == block.end() ? 0 : b->second;
}

int LoadedWorld::CellLine(int floor, int y) const {
    // A floor or row out of range, or a floor whose picture start was never found, gives 0.
    if (floor < 0 || floor >= kFloorCount || pictureLine[floor] == 0 || y < 0 || y >= kFloorSize) {
        return 0;
    }
    return pictureLine[floor] + 2 * y + 1;
}

void Problems::Add(const std::string& file, int line, const std::string& message) {
    std::string text = file;
    // A line of 0 or below is left out, giving "file: message" instead of "file:line: message".
    if (line > 0) text += ":" + std::to_string(line);
    list_.push_back(text + ": " + message);
}

// Syntax messages arrive already formatted and are copied unchanged.
void Problems::Append(const std::vector<std::string>& messages) {
    list_.insert(list_.end(), messages.begin(), messages.end());
}

void LoadWorld(const fs::path& dir, LoadedWorld& world, Diagnostics& syntax) {
    world.dir = dir;
    GameState& s = *world.state;
    // Every table is read into world.state, which the record and maze checks later read.
    LoadRecords(dir, "monsters.txt", s.MonsterCatalogue, world.monsters, syntax);
    LoadRecords(dir, "items.txt", s.ItemCatalogue, world.items, syntax);
    LoadRecords(dir, "spells.txt", s.SpellTable, world.spells, syntax);
    LoadRecords(dir, "chest-traps.txt", s.ChestTrapTable, world.traps, syntax);
    {
        // The roster is read for its syntax only.
        RecordLines roster;
        // The roster table lives on the heap only for this block, and only its syntax messages
        // outlast it.
        auto table = std::make_unique<std::array<CharacterRecord, kRosterSize + 1>>();
        LoadRecords(dir, "roster.txt", *table, roster, syntax);
    }
    LoadEncounters(dir, world, syntax);
    // Floor 0 is read too, although the maze checks look only at floors 1..11.
    for (int floor = 0; floor < kFloorCount; ++floor) LoadFloor(dir, floor, world, syntax);
    LoadStrings(dir, world, syntax);
}

}  // namespace zar::worldtext
