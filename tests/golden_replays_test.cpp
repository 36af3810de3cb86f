// Golden replays: the recordings of real play in tests/replays, each played
// headless by the game program on a fresh game folder. The saved files must
// give the record digests kept beside the recording (NAME.expected) and the
// game must show the same messages (NAME.transcript.jsonl); a difference is
// named by its first record (and, for a roster character, its first field)
// and its first message. A recording NAME.txt starts from a new game folder,
// or, when the folder NAME.world is beside it, from the shipped world with the
// text files of NAME.world laid over it. ZAR_REPLAYS_UPDATE=1 writes the
// expected files anew, for a rule change that is meant.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/game_state.h"
#include "support/temp_folder.h"
#include "support/zar_data_run.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

const fs::path kReplays = fs::path(ZAR_SOURCE_DIR) / "tests/replays";

// The names of the recordings (NAME of NAME.txt), found when the suite starts.
std::vector<std::string> Recordings() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kReplays, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".txt") {
            names.push_back(e.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A record's fields in stored order, each as text with the text it has when
// it holds nothing (0, the empty string, an array of zeros).
struct FieldList {
    struct Field {
        std::string name, value, empty;
    };
    std::vector<Field> fields;
    std::string label;  // the record's first string: its name

    void Int(const char* name, int16_t x) { Add(name, std::to_string(x), "0"); }
    void Long(const char* name, int32_t x) { Add(name, std::to_string(x), "0"); }
    void Str(const char* name, const std::string& s) {
        if (label.empty()) label = s;
        Add(name, s, "");
    }
    void Ints(const char* name, const int16_t* data, ArrayShape shape) {
        std::string value, empty;
        for (int i = 0; i < shape.size(); ++i) {
            value += (i ? "," : "") + std::to_string(data[i]);
            empty += i ? ",0" : "0";
        }
        Add(name, value, empty);
    }
    void Add(const char* name, std::string value, std::string empty) {
        fields.push_back({name, std::move(value), std::move(empty)});
    }

    // "Name=value; ..." of the fields that hold something.
    std::string Text() const {
        std::string text;
        for (const Field& f : fields) {
            if (f.value == f.empty) continue;
            text += (text.empty() ? "" : "; ") + f.name + "=" + f.value;
        }
        return text;
    }
};

std::string Digest(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

template <class Record>
FieldList FieldsOf(const Record& r) {
    FieldList list;
    Fields(r, list);
    return list;
}

// One line for every record that holds something, in stored order: the file,
// the table, the index and the record's name, then its digest, or for a
// roster character (what play changes most) its fields.
template <class Table>
void AddRecords(std::vector<std::string>& lines, const char* file, const char* table,
                const Table& records, bool withFields) {
    using Record = typename Table::value_type;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i] == Record{}) continue;
        const FieldList f = FieldsOf(records[i]);
        std::string line = std::string(file) + " " + table + " " + std::to_string(i);
        if (!f.label.empty()) line += " " + f.label;
        lines.push_back(line + ": " + (withFields ? f.Text() : Digest(f.Text())));
    }
}

template <class Cells>
void AddGrid(std::vector<std::string>& lines, const char* table, const Cells& cells) {
    std::string text;
    for (int16_t x : cells) text += std::to_string(x) + ",";
    lines.push_back(std::string("ZAR2 ") + table + ": " + Digest(text));
}

// The digest lines of a game folder's two data files.
std::vector<std::string> DigestLines(const fs::path& game) {
    auto s = std::make_unique<GameState>();
    std::vector<std::string> lines;
    const DecodeResult one = DecodeZar1(ReadBytes(game / kPlayerFileName), *s);
    if (!one.complete) lines.push_back("ZAR1 cut short in " + one.stoppedIn);
    AddRecords(lines, "ZAR1", "Roster", s->Roster, true);
    AddRecords(lines, "ZAR1", "MonsterCatalogue", s->MonsterCatalogue, false);
    AddRecords(lines, "ZAR1", "ItemCatalogue", s->ItemCatalogue, false);
    const DecodeResult two = DecodeZar2(ReadBytes(game / kWorldFileName), *s);
    if (!two.complete) lines.push_back("ZAR2 cut short in " + two.stoppedIn);
    AddRecords(lines, "ZAR2", "SpellTable", s->SpellTable, false);
    AddRecords(lines, "ZAR2", "ChestTrapTable", s->ChestTrapTable, false);
    AddGrid(lines, "EncounterTable", s->EncounterTable.cells);
    AddGrid(lines, "MazeWalls", s->MazeWalls.cells);
    AddGrid(lines, "MazeCells", s->MazeCells.cells);
    return lines;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// "Name=value; ..." back into its fields.
std::map<std::string, std::string> ParseFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("; ", at);
        if (end == std::string::npos) end = text.size();
        const std::string field = text.substr(at, end - at);
        const size_t eq = field.find('=');
        if (eq != std::string::npos) fields[field.substr(0, eq)] = field.substr(eq + 1);
        at = end + 2;
    }
    return fields;
}

// The roster character's first field that differs between two digest lines
// of the same record, as "FIELD: expected A, replayed B"; empty when none.
std::string FirstDifferingField(const std::string& expected, const std::string& replayed) {
    const size_t colon = expected.find(": ");
    if (expected.rfind("ZAR1 Roster ", 0) != 0 || colon == std::string::npos) return "";
    const auto want = ParseFields(expected.substr(colon + 2));
    const auto got = ParseFields(replayed.substr(replayed.find(": ") + 2));
    for (const FieldList::Field& f : FieldsOf(CharacterRecord{}).fields) {
        auto value = [&](const std::map<std::string, std::string>& m) {
            const auto it = m.find(f.name);
            return it == m.end() ? f.empty : it->second;
        };
        if (value(want) != value(got)) {
            return f.name + ": expected " + value(want) + ", replayed " + value(got);
        }
    }
    return "";
}

// The key of a digest line: its file, table and index.
std::string RecordKey(const std::string& line) {
    const size_t colon = line.find(": ");
    const std::string head = line.substr(0, colon);
    size_t spaces = 0, at = 0;
    for (; at < head.size(); ++at) {
        if (head[at] == ' ' && ++spaces == 3) break;
    }
    return head.substr(0, at);
}

// Where two lists of lines first part: the index, or -1 when they are equal.
long FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string LineOrNone(const std::vector<std::string>& lines, long i) {
    return i < static_cast<long>(lines.size()) ? lines[i] : "(nothing)";
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, SavesTheSameRecordsAndShowsTheSameMessages) {
    const std::string name = GetParam();
    const fs::path recording = kReplays / (name + ".txt");
    const fs::path overlay = kReplays / (name + ".world");
    testing::TempFolder temp;
    const fs::path game = temp / "game";

    std::string start = "--new-game";
    if (fs::is_directory(overlay)) {
        const fs::path world = temp / "world";
        fs::copy(fs::path(ZAR_SOURCE_DIR) / "content", world, fs::copy_options::recursive);
        fs::copy(overlay, world,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const testing::RunResult built =
            testing::RunZarData("build '" + world.string() + "' '" + game.string() + "'", temp.path());
        ASSERT_EQ(built.status, 0) << built.out << built.err;
        start = "";
    }
    const fs::path transcript = temp / "transcript.jsonl";
    const std::string play = "XDG_CONFIG_HOME='" + temp.path().string() + "' XDG_DATA_HOME='" +
                             (temp / "data").string() + "' '" + ZAR_GAME_PROGRAM +
                             "' --headless " + start + " --script '" + recording.string() +
                             "' --transcript '" + transcript.string() + "' --game-dir '" +
                             game.string() + "' 2>'" + (temp / "errors").string() + "'";
    const int raw = std::system(play.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    EXPECT_EQ(status, 0) << name << ".txt no longer replays to its end:\n"
                         << ReadBytes(temp / "errors");

    const std::vector<std::string> digests = DigestLines(game);
    const std::vector<std::string> shown = Lines(ReadBytes(transcript));
    const fs::path expectedFile = kReplays / (name + ".expected");
    const fs::path transcriptFile = kReplays / (name + ".transcript.jsonl");
    const char* update = std::getenv("ZAR_REPLAYS_UPDATE");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_EQ(status, 0);
        WriteBytes(expectedFile, Joined(digests));
        WriteBytes(transcriptFile, Joined(shown));
        std::printf("wrote %s and %s\n", expectedFile.c_str(), transcriptFile.c_str());
        return;
    }
    ASSERT_TRUE(fs::exists(expectedFile))
        << "no " << expectedFile << ": ZAR_REPLAYS_UPDATE=1 writes it";

    const std::vector<std::string> want = Lines(ReadBytes(expectedFile));
    if (const long i = FirstDifference(want, digests); i >= 0) {
        const std::string a = LineOrNone(want, i), b = LineOrNone(digests, i);
        const std::string field = RecordKey(a) == RecordKey(b) ? FirstDifferingField(a, b) : "";
        ADD_FAILURE() << name << ".txt saved other records; the first that differs is "
                      << (RecordKey(a) == RecordKey(b)
                              ? RecordKey(a)
                              : RecordKey(a) + " (expected) against " + RecordKey(b) + " (replayed)")
                      << (field.empty() ? "" : ", its first differing field " + field)
                      << "\n  expected: " << a << "\n  replayed: " << b;
    }
    const std::vector<std::string> told = Lines(ReadBytes(transcriptFile));
    if (const long i = FirstDifference(told, shown); i >= 0) {
        ADD_FAILURE() << name << ".txt showed other messages; the first that differs is message "
                      << i + 1 << " (after: " << (i > 0 ? told[i - 1] : "the start") << ")"
                      << "\n  expected: " << LineOrNone(told, i)
                      << "\n  replayed: " << LineOrNone(shown, i);
    }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenReplay, ::testing::ValuesIn(Recordings()), TestName);

}  // namespace
}  // namespace zar
