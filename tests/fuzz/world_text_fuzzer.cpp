// Reads arbitrary bytes as one of the world's text files (a record file, the
// encounter table, a maze floor, the string table or a data file's tail) with
// the readers of `zar-data build` and `zar-data check` and the program's
// string table parser. Besides the sanitizers' checks: a file read without an
// error is written back and reads again to the same values; the string
// table's quick check (the one run while the program is compiled) finds its
// faults at the same lines as the full parse; and the checks of `zar-data
// check` run over what was read, with the shipped world around it.
//
// Built twice: world_text_fuzzer with those checks, and
// world_text_reader_fuzzer (ZAR_FUZZ_READERS_ONLY) without them, which only
// reads, writes back and reads again, many times faster.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check_world.h"
#include "core/game_state.h"
#include "core/string_table_text.h"
#include "encounter_text.h"
#include "maze_text.h"
#include "record_text.h"
#include "tail_text.h"
#include "text_syntax.h"
#include "world_text_input.h"

namespace {

namespace wt = zar::worldtext;
using zar::GameState;
using zar::fuzz::TextKind;

#ifdef ZAR_FUZZ_READERS_ONLY
constexpr bool kCheckWorld = false;
#else
constexpr bool kCheckWorld = true;
#endif

[[noreturn]] void Fail(const std::string& what, std::string_view text, std::string_view again) {
    std::fprintf(stderr, "%s\n--- the text read ---\n%.*s\n--- written back ---\n%.*s\n",
                 what.c_str(), static_cast<int>(text.size()), text.data(),
                 static_cast<int>(again.size()), again.data());
    std::abort();
}

// Two work copies of the tables: what the input gave, and what its written
// form gave.
GameState& Scratch(int n) {
    static GameState* states[2] = {new GameState, new GameState};
    return *states[n];
}

// The world of content/ as `check` reads it, read once; a fuzzed file takes
// the place of its namesake while the checks run and is put back after.
wt::LoadedWorld& Shipped() {
    static wt::LoadedWorld* world = [] {
        auto* w = new wt::LoadedWorld;
        wt::Diagnostics ignored;
        wt::LoadWorld(ZAR_CONTENT_DIR, *w, ignored);
        return w;
    }();
    return *world;
}

void CheckRecords() {
    wt::Problems problems;
    wt::CheckRecords(Shipped(), problems);
}

// The maze checks of the floors marked in `floors` (the walk from the
// entrance, which needs every floor and takes far longer than a run should,
// is left out by marking the others unread).
void CheckMaze(std::array<bool, zar::kFloorCount> floors) {
    wt::LoadedWorld& world = Shipped();
    std::swap(world.floorOk, floors);
    wt::Problems problems;
    wt::CheckMaze(world, problems);
    std::swap(world.floorOk, floors);
}

// Loads text the way the tools load a file; false when it is no UTF-8 text
// (the tools stop there).
bool Load(wt::TextFile& file, std::string_view text, wt::Diagnostics& diag) {
    return file.Load("fuzz.txt", std::string(text), diag);
}

template <class Table>
void WriteBack(const Table& table, const std::string& written, std::string_view text,
               Table& again, void (*parse)(const wt::TextFile&, Table&, wt::Diagnostics&)) {
    wt::TextFile file;
    wt::Diagnostics diag;
    if (!Load(file, written, diag)) Fail("the written text is no UTF-8", text, written);
    parse(file, again, diag);
    if (!diag.ok()) Fail("the written text has errors: " + diag.messages()[0], text, written);
    if (again != table) Fail("the written text reads back to other values", text, written);
}

// ---------------------------------------------------------------------------
// Record files.

// The roster has no place in the world `check` reads.
constexpr wt::RecordLines wt::LoadedWorld::*kNoLines = nullptr;

template <class Record, size_t N>
void ParseTable(const wt::TextFile& file, std::array<Record, N>& table, wt::Diagnostics& diag) {
    wt::ParseRecordTable(file, table, diag);
}

template <class Record, size_t N>
void Records(std::string_view text, std::array<Record, N> GameState::*table,
             wt::RecordLines wt::LoadedWorld::*lines) {
    wt::TextFile file;
    wt::Diagnostics diag;
    if (!Load(file, text, diag)) return;
    std::array<Record, N>& read = Scratch(0).*table;
    wt::ParseRecordTable(file, read, diag);
    if (diag.ok()) {
        WriteBack(read, wt::WriteRecordTable(read, "# written back\n"), text, Scratch(1).*table,
                  &ParseTable<Record, N>);
    }
    if (!lines || !kCheckWorld) return;  // the roster is read for its syntax only

    wt::RecordLines fuzzed;
    fuzzed.file = file.name;
    fuzzed.ok = diag.ok();
    wt::Diagnostics ignored;
    for (const wt::RecordBlock& block : wt::SplitBlocks(file, static_cast<int>(N), ignored)) {
        fuzzed.block[block.index] = block.line;
        for (const wt::FieldLine& f : block.fields) fuzzed.field[{block.index, f.key}] = f.line;
    }
    wt::LoadedWorld& world = Shipped();
    std::swap(world.*lines, fuzzed);
    std::swap((*world.state).*table, read);
    CheckRecords();
    std::swap((*world.state).*table, read);
    std::swap(world.*lines, fuzzed);
}

// ---------------------------------------------------------------------------
// The encounter table.

void Encounters(std::string_view text) {
    wt::TextFile file;
    wt::Diagnostics diag;
    if (!Load(file, text, diag)) return;
    zar::EncounterGrid& read = Scratch(0).EncounterTable;
    wt::ParseEncounters(file, read, diag);
    if (diag.ok()) {
        WriteBack(read, wt::WriteEncounters(read), text, Scratch(1).EncounterTable,
                  &wt::ParseEncounters);
    }
    if (!kCheckWorld) return;

    // The rows' lines as `check` finds them.
    std::map<int, int> rowLine;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (wt::IsBlankOrComment(file.lines[i])) continue;
        std::string_view t = wt::Trim(file.lines[i]);
        size_t colon = t.find(':');
        int64_t row = 0;
        std::string why;
        if (colon != std::string_view::npos &&
            wt::ParseNumber(wt::Trim(t.substr(0, colon)), 0, zar::kEncounterRows - 1, row, why)) {
            rowLine.emplace(static_cast<int>(row), static_cast<int>(i + 1));
        }
    }
    wt::LoadedWorld& world = Shipped();
    bool ok = diag.ok();
    std::swap(world.encounterLine, rowLine);
    std::swap(world.encountersOk, ok);
    std::swap(world.state->EncounterTable, read);
    CheckRecords();
    std::swap(world.state->EncounterTable, read);
    std::swap(world.encountersOk, ok);
    std::swap(world.encounterLine, rowLine);
}

// ---------------------------------------------------------------------------
// A maze floor.

void SwapFloor(GameState& a, GameState& b, int floor) {
    for (int y = 0; y < zar::kFloorSize; ++y) {
        for (int x = 0; x < zar::kFloorSize; ++x) {
            std::swap(a.MazeWalls(floor, y, x), b.MazeWalls(floor, y, x));
            std::swap(a.MazeCells(floor, y, x), b.MazeCells(floor, y, x));
        }
    }
}

void Floor(std::string_view text, int floor) {
    wt::TextFile file;
    wt::Diagnostics diag;
    if (!Load(file, text, diag)) return;
    GameState& read = Scratch(0);
    wt::ParseFloor(file, floor, read, diag);
    if (diag.ok()) {
        std::string written = wt::WriteFloor(read, floor);
        wt::TextFile again;
        wt::Diagnostics diag2;
        if (!Load(again, written, diag2)) Fail("the written floor is no UTF-8", text, written);
        GameState& back = Scratch(1);
        wt::ParseFloor(again, floor, back, diag2);
        if (!diag2.ok()) {
            Fail("the written floor has errors: " + diag2.messages()[0], text, written);
        }
        for (int y = 0; y < zar::kFloorSize; ++y) {
            for (int x = 0; x < zar::kFloorSize; ++x) {
                if (back.MazeWalls.at(floor, y, x) != read.MazeWalls.at(floor, y, x) ||
                    back.MazeCells.at(floor, y, x) != read.MazeCells.at(floor, y, x)) {
                    Fail("cell (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") of the written floor reads back to other values",
                         text, written);
                }
            }
        }
    }
    if (!kCheckWorld) return;

    int pictureLine = 0;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (!wt::IsBlankOrComment(file.lines[i])) {
            pictureLine = static_cast<int>(i + 1);
            break;
        }
    }
    wt::LoadedWorld& world = Shipped();
    std::array<bool, zar::kFloorCount> floors{};
    floors[floor] = diag.ok();
    std::swap(world.pictureLine[floor], pictureLine);
    SwapFloor(*world.state, read, floor);
    CheckMaze(floors);
    SwapFloor(*world.state, read, floor);
    std::swap(world.pictureLine[floor], pictureLine);
}

// ---------------------------------------------------------------------------
// The string table.

// A string table text holding `entries`, each as one quoted line.
std::string WriteStringTable(const std::vector<zar::StringTableEntry>& entries) {
    std::string out;
    for (const zar::StringTableEntry& e : entries) {
        out += "[" + std::to_string(e.number) + "]\n\"";
        for (char c : e.text) {
            auto b = static_cast<unsigned char>(c);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", b);
                    out += hex;
                } else {
                    out += c;
                }
            }
        }
        out += "\"\n";
    }
    return out;
}

void Strings(std::string_view text) {
    zar::StringTableParse full = zar::ParseStringTableText(text);
    zar::StringTableParse quick = zar::ParseStringTableText(text, false);
    bool same = full.problems.size() == quick.problems.size() &&
                full.entries.size() == quick.entries.size();
    for (size_t i = 0; same && i < full.problems.size(); ++i) {
        same = full.problems[i].line == quick.problems[i].line &&
               !full.problems[i].message.empty() && quick.problems[i].message.empty();
    }
    for (size_t i = 0; same && i < full.entries.size(); ++i) {
        same = full.entries[i].number == quick.entries[i].number &&
               full.entries[i].line == quick.entries[i].line && quick.entries[i].text.empty();
    }
    if (!same) Fail("the quick check and the full parse disagree", text, "");
    int first = zar::StringTableTextFirstErrorLine(text);
    if ((first == 0) != full.problems.empty() || first < 0) {
        Fail("the first error line disagrees with the parse", text, "");
    }

    zar::StringTableParse checked = zar::CheckStringTableText(text);
    if (checked.problems.size() < full.problems.size() ||
        checked.entries.size() > full.entries.size()) {
        Fail("the full check drops faults of the parse", text, "");
    }
    if (full.problems.empty()) {
        std::string written = WriteStringTable(full.entries);
        zar::StringTableParse again = zar::ParseStringTableText(written);
        bool back = again.problems.empty() && again.entries.size() == full.entries.size();
        for (size_t i = 0; back && i < full.entries.size(); ++i) {
            back = again.entries[i].number == full.entries[i].number &&
                   again.entries[i].text == full.entries[i].text;
        }
        if (!back) Fail("the written string table reads back to other entries", text, written);
    }

    // The maze's texts checked against the table, as `check` does.
    if (!kCheckWorld) return;
    std::optional<std::map<int, std::string>> entries(std::in_place);
    for (zar::StringTableEntry& e : checked.entries) (*entries)[e.number] = std::move(e.text);
    wt::LoadedWorld& world = Shipped();
    std::swap(world.strings, entries);
    CheckMaze({});
    std::swap(world.strings, entries);
}

// ---------------------------------------------------------------------------
// A data file's tail.

void Tail(std::string_view text) {
    wt::TextFile file;
    wt::Diagnostics diag;
    if (!Load(file, text, diag)) return;
    std::string bytes = wt::ParseTail(file, diag);
    if (!diag.ok()) return;
    std::string written = wt::WriteTail(bytes, "ZAR1.DAT");
    wt::TextFile again;
    wt::Diagnostics diag2;
    if (!Load(again, written, diag2)) Fail("the written tail is no UTF-8", text, written);
    if (wt::ParseTail(again, diag2) != bytes || !diag2.ok()) {
        Fail("the written tail reads back to other bytes", text, written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    zar::fuzz::TextInput in =
        zar::fuzz::SplitTextInput(std::string_view(reinterpret_cast<const char*>(data), size));
    switch (in.kind) {
    case TextKind::Items:
        Records(in.text, &GameState::ItemCatalogue, &wt::LoadedWorld::items);
        break;
    case TextKind::Monsters:
        Records(in.text, &GameState::MonsterCatalogue, &wt::LoadedWorld::monsters);
        break;
    case TextKind::Spells:
        Records(in.text, &GameState::SpellTable, &wt::LoadedWorld::spells);
        break;
    case TextKind::ChestTraps:
        Records(in.text, &GameState::ChestTrapTable, &wt::LoadedWorld::traps);
        break;
    case TextKind::Roster:
        Records(in.text, &GameState::Roster, kNoLines);
        break;
    case TextKind::Encounters: Encounters(in.text); break;
    case TextKind::Floor: Floor(in.text, in.floor); break;
    case TextKind::Strings: Strings(in.text); break;
    case TextKind::Tail: Tail(in.text); break;
    }
    return 0;
}
