// The world toolkit, run as a program: dump, build and json on real folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/data_files.h"
#include "support/sample_world.h"
#include "support/zar_data_run.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

using testing::RunResult;

// Reads in binary so bytes stay as they are; a missing file reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates, so the file holds exactly `bytes` afterwards.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Splits at '\n' with no empty last line; a '\r' stays on its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// Each test gets a fresh temporary folder, named after the process id and the test, and passes it
// to RunZarData.
class ZarDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("zar_data_test_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the tool with `args` (paths quoted by the caller where needed).
    RunResult Run(const std::string& args) { return testing::RunZarData(args, root_); }

    // Writes the two data files of `state` (with the tails appended) into `dir`.
    static void WriteGame(const fs::path& dir, const GameState& state,
                          const std::string& tail1 = "", const std::string& tail2 = "") {
        // The folder may not exist yet; the tails let a test put extra bytes after the encoded
        // data.
        fs::create_directories(dir);
        // The player file takes the ZAR1 encoding and the world file the ZAR2 encoding.
        WriteFile(dir / kPlayerFileName, EncodeZar1(state) + tail1);
        WriteFile(dir / kWorldFileName, EncodeZar2(state) + tail2);
    }

    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path root_;
};

// Floor 1 with a shared wall, a visible door, a hidden door seen from one side,
// solid rock whose neighbours lack the matching walls, and a cell with values
// outside 0..15.
void SetOddFloor(GameState& s) {
    // Writes both maze arrays of floor 1, indexed y before x.
    auto cell = [&](int x, int y, int16_t walls, int16_t cells) {
        s.MazeWalls(1, y, x) = walls;
        s.MazeCells(1, y, x) = cells;
    };
    cell(0, 0, 2, 0);       // east wall
    cell(1, 0, 8 | 2, 2);   // west wall, east door
    cell(2, 0, 8, 8);       // west door
    cell(3, 0, 0, 8);       // hidden door on the west, open on the other side
    cell(5, 0, 15, 0);      // solid rock
    cell(7, 0, -1, 16);     // values outside 0..15
}

// Each case writes a game, dumps it to text, builds a second game from that text, and compares
// both data files byte for byte.
TEST_F(ZarDataTest, DumpThenBuildGivesTheSameBytes) {
    struct Case {
        const char* what;
        uint32_t seed;  // 0: empty world
        bool odd;
        std::string tail1, tail2;
    };
    const Case cases[] = {
        {"sample world", 1, false, "", ""},
        {"odd maze, raw bytes, template record, stale tails", 2, true,
         std::string("old\0save\xFF", 9), "\x01\x02"},
        {"empty world with a tail", 0, false, "tail", ""},
        {"sample world after a dump with tails", 3, false, "", ""},
    };
    fs::path text = root_ / "text";  // shared: a later dump must not keep old tails
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = std::make_unique<GameState>();
        // Seed 0 leaves the default state: the empty world.
        if (c.seed != 0) testing::FillSampleWorld(*state, c.seed);
        if (c.odd) {
            SetOddFloor(*state);
            // The two ends of the 16-bit range.
            state->MazeWalls(11, 19, 19) = 32767;
            state->MazeCells(11, 0, 0) = -32768;
            state->MazeWalls(4, 7, 7) = 15;  // rock with all neighbours open
            state->Roster[0].Name = "template";
            state->Roster[0].Gold = -1;
            state->Roster[5].Name = Cp932ToUtf8(std::string("\x85\x40\xFF\x81", 4));
            // A tab, quotes, a backslash, a newline, a carriage return and control bytes must all
            // be escaped in the text and restored on build.
            state->ItemCatalogue[9].Name = "tab\there \"q\" back\\slash\nnl\r\x01\x7F";
            state->MonsterCatalogue[2].KindBits = Cp932ToUtf8("\xA0\xFD");
        }
        fs::path game = root_ / "game", rebuilt = root_ / "rebuilt";
        // The tails go after the encoded data; the fourth case has none, so with the shared text
        // folder it checks that a dump drops tails left by earlier cases.
        WriteGame(game, *state, c.tail1, c.tail2);
        RunResult dump = Run("dump " + Q(game) + " " + Q(text));
        ASSERT_EQ(dump.status, 0) << dump.err;
        RunResult build = Run("build " + Q(text) + " " + Q(rebuilt));
        ASSERT_EQ(build.status, 0) << build.err;
        // The whole files are compared, tails included.
        EXPECT_TRUE(ReadFile(game / kPlayerFileName) == ReadFile(rebuilt / kPlayerFileName));
        EXPECT_TRUE(ReadFile(game / kWorldFileName) == ReadFile(rebuilt / kWorldFileName));
    }
}

// A kanji stored in its NEC-selected IBM row is dumped as the kanji and built
// in the form Windows writes: the one place where the bytes change.
TEST_F(ZarDataTest, DumpShowsAnNecRowKanjiAndBuildWritesWindowsForm) {
    auto state = std::make_unique<GameState>();
    state->Roster[1].Name = "髙";
    fs::path game = root_ / "game", text = root_ / "text", rebuilt = root_ / "rebuilt";
    WriteGame(game, *state);
    // The bytes the encoder writes for the name, kept to compare with the rebuilt file.
    const std::string windows = ReadFile(game / kPlayerFileName);
    std::string nec = windows;
    // The name's two-byte encoding is found in the player file and replaced by the other two-byte
    // form.
    size_t at = nec.find("\xFB\xFC");
    ASSERT_NE(at, std::string::npos);
    nec.replace(at, 2, "\xEE\xE0");
    WriteFile(game / kPlayerFileName, nec);

    ASSERT_EQ(Run("dump " + Q(game) + " " + Q(text)).status, 0);
    EXPECT_NE(ReadFile(text / "roster.txt").find("\"髙\""), std::string::npos);
    RunResult build = Run("build " + Q(text) + " " + Q(rebuilt));
    ASSERT_EQ(build.status, 0) << build.err;
    // The rebuilt file must equal the encoder's own output, so the name's two bytes are the only
    // change.
    EXPECT_TRUE(ReadFile(rebuilt / kPlayerFileName) == windows);
}

TEST_F(ZarDataTest, FloorPictureSharesEdgesAndListsWhatItCannotShow) {
    auto state = std::make_unique<GameState>();
    SetOddFloor(*state);
    fs::path game = root_ / "game", text = root_ / "text";
    WriteGame(game, *state);
    ASSERT_EQ(Run("dump " + Q(game) + " " + Q(text)).status, 0);
    // One text file per floor, numbered with two digits.
    std::vector<std::string> lines = Lines(ReadFile(text / "maze" / "floor-01.txt"));
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Edges left of cells 0..7 of row 0: open, wall, door, open (the hidden door
    // is one-sided), open, open; cell 5 is rock; its east wall; open twice.
    EXPECT_TRUE(has(std::string(" 0 ") + " " + "   " + "|" + "   " + "D" + "   " + " " + "   " +
                    " " + "   " + " " + "###" + "|"));
    // The line between rows 0 and 1 has a wall only under cells 5 and 7; the 21 corners bound 20
    // cells.
    EXPECT_TRUE(has("   +   +   +   +   +   +---+   +---+   +   +   +   +   +   +   +   +   +   +"
                    "   +   +"));
    // Edges the picture cannot show (one-sided or disagreeing neighbours) are listed as "X Y SIDE
    // state", and out-of-range cell values as raw numbers.
    for (const char* line : {"3 0 W hidden", "5 0 W wall", "6 0 W open", "5 1 N open",
                             "7 0 walls=-1 cells=16"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    // An edge both neighbours agree on appears only in the picture.
    EXPECT_FALSE(has("0 0 E wall"));  // drawn in the picture
}

TEST_F(ZarDataTest, BuildErrorsNameFileAndLineAndWriteNothing) {
    fs::path game = root_ / "game", text = root_ / "text", out = root_ / "out";
    auto empty = std::make_unique<GameState>();
    WriteGame(game, *empty);
    ASSERT_EQ(Run("dump " + Q(game) + " " + Q(text)).status, 0);

    // Floor 3 of an empty world, used as a well-formed base for the maze cases.
    std::string floor = ReadFile(text / "maze" / "floor-03.txt");
    std::vector<std::string> floorLines = Lines(floor);
    size_t first = 0;  // first picture line
    while (floorLines[first][0] == '#') ++first;
    // `first` counts the leading '#' lines, so first + 1 is the 1-based line number of the first
    // picture line.
    std::string firstNo = std::to_string(first + 1);
    std::string badCorner = floorLines[first];
    // Index 3, reported as column 4, holds the first corner of a picture line made of 3-wide
    // cells.
    badCorner[3] = 'x';
    // Rebuilds the floor text with line i replaced, or removed when `with` is "<drop>"; every line
    // ends with a newline.
    auto replaceLine = [&](size_t i, const std::string& with) {
        std::string s;
        for (size_t k = 0; k < floorLines.size(); ++k) {
            if (k != i) s += floorLines[k] + "\n";
            else if (with != "<drop>") s += with + "\n";
        }
        return s;
    };

    struct Case {
        std::string file, content, expected;
    };
    // Line numbers count comment and blank lines; [51] lies past the roster's 51 records (0..50),
    // 32768 is one above the 16-bit maximum, -2147483649 is one below the 32-bit minimum, and row
    // 400 lies past the encounter table's 351 rows.
    const Case cases[] = {
        {"roster.txt", "[1]\nName = \"a\"\nBogus = 3\n", "roster.txt:3: unknown field Bogus"},
        {"roster.txt", "[1]\nAge = 1\n\nAge = 2\n", "roster.txt:4: duplicate field Age"},
        {"roster.txt", "[1]\nAge = 1\n[2]\nAge = 2\nAge = 3\n",
         "roster.txt:5: duplicate field Age (first at line 4)"},
        {"roster.txt", "# c\n[51]\n", "roster.txt:2: record index"},
        {"items.txt", "[2]\n[2]\n", "items.txt:2: duplicate block [2]"},
        {"roster.txt", "[1]\nItems = 1 2 3\n", "roster.txt:2: Items: expected 10 numbers"},
        {"roster.txt", "[1]\nKnownSpells[2] = 1\n", "roster.txt:2: unknown field KnownSpells[2]"},
        {"roster.txt", "[1]\nAge = 32768\n", "roster.txt:2: Age (Integer): number 32768 out"},
        {"roster.txt", "[1]\nGold = -2147483649\n", "roster.txt:2: Gold (Long)"},
        {"monsters.txt", "[1]\nName = \"a\\qb\"\n", "monsters.txt:2: Name: bad escape \\q"},
        {"spells.txt", "[1]\nName = \"abc\n", "spells.txt:2: Name: unterminated string"},
        {"chest-traps.txt", "[0]\nTrapName = \"x\xF0\x9F\x98\x80\"\n",
         "chest-traps.txt:2: TrapName: the character \"\xF0\x9F\x98\x80\" (U+1F600) cannot"},
        {"encounters.txt", "# r\n400: 1 2 3 4 5 6 7\n", "encounters.txt:2: row"},
        {"maze/floor-03.txt", replaceLine(first, badCorner),
         "floor-03.txt:" + firstNo + ": malformed picture line: column 4"},
        {"maze/floor-03.txt", replaceLine(first + 1, "<drop>"), "wrong picture size"},
        {"maze/floor-03.txt", floor + "one-sided:\n3 4 Q wall\n", "SIDE 'Q'"},
        {"spells.txt", "<missing>", "spells.txt: file is missing"},
    };
    // Each case changes one file, expects status 1, its message and no output files, then restores
    // the file so the cases do not add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::path path = text / c.file;
        // Read before any removal, so the "<missing>" case can also be restored.
        std::string original = ReadFile(path);
        if (c.content == "<missing>") {
            fs::remove(path);
        } else {
            WriteFile(path, c.content);
        }
        RunResult r = Run("build " + Q(text) + " " + Q(out));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out / kPlayerFileName));
        EXPECT_FALSE(fs::exists(out / kWorldFileName));
        WriteFile(path, original);
    }
    EXPECT_EQ(Run("build " + Q(text) + " " + Q(out)).status, 0);  // the restored text builds
}

TEST_F(ZarDataTest, JsonListsEveryTableInIndexOrder) {
    auto state = std::make_unique<GameState>();
    CharacterRecord& c = state->Roster[3];
    c.Id = 3;
    c.Name = "アルス";
    *c.KnownSpellRef(1, 2, 3) = -1;
    *c.SpellPointsRef(1, 5) = 4;
    // Index 9 is the last of the ten item slots.
    c.Items[9] = 77;
    state->Roster[4].Name = Cp932ToUtf8("\xFF");
    state->EncounterTable(5, 2) = 9;
    state->MazeWalls(3, 4, 5) = 11;
    state->MazeCells(11, 19, 0) = 6;
    fs::path game = root_ / "game";
    WriteGame(game, *state);
    RunResult r = Run("json --compact " + Q(game));
    ASSERT_EQ(r.status, 0) << r.err;
    // ordered_json keeps keys in the printed order, which the table-order and "Id first" checks
    // need.
    auto doc = nlohmann::ordered_json::parse(r.out);

    std::vector<std::string> keys;
    for (const auto& item : doc.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Roster", "MonsterCatalogue", "ItemCatalogue",
                                              "SpellTable", "ChestTrapTable", "EncounterTable",
                                              "MazeWalls", "MazeCells"}));
    EXPECT_EQ(doc["Roster"].size(), 51u);
    EXPECT_EQ(doc["MonsterCatalogue"].size(), 501u);
    EXPECT_EQ(doc["ChestTrapTable"].size(), 16u);
    const auto& record = doc["Roster"][3];
    EXPECT_EQ(record.begin().key(), "Id");
    EXPECT_EQ(record.size(), 41u);
    EXPECT_EQ(record["Name"], "アルス");
    EXPECT_EQ(record["KnownSpells"][1][2][3], -1);
    // The same spell slot under index 0 stays 0, so the nested indexes are not shifted.
    EXPECT_EQ(record["KnownSpells"][0][2][3], 0);
    EXPECT_EQ(record["SpellPoints"][1][5], 4);
    EXPECT_EQ(record["Items"][9], 77);
    EXPECT_EQ(doc["Roster"][4]["Name"], "\xEF\x9F\xBF");  // raw byte FF as U+F7FF
    EXPECT_EQ(doc["EncounterTable"][5][2], 9);
    EXPECT_EQ(doc["EncounterTable"].size(), 351u);
    EXPECT_EQ(doc["MazeWalls"][3][4][5], 11);
    EXPECT_EQ(doc["MazeCells"][11][19][0], 6);
}

TEST_F(ZarDataTest, CommandLineAndDataFileProblems) {
    fs::path game = root_ / "game", text = root_ / "text";
    auto state = std::make_unique<GameState>();
    testing::FillSampleWorld(*state, 4);
    WriteGame(game, *state);

    struct Case {
        std::string args;
        // Status 0 is used only by --help, which prints to stdout.
        int status;
        std::string expected;  // in stderr, or in stdout for status 0
    };
    const Case cases[] = {
        {"", 2, "usage"},
        {"frobnicate", 2, "unknown command"},
        {"dump " + Q(game), 2, "usage"},
        {"json --bogus " + Q(game), 2, "unknown option"},
        {"--help", 0, "build TEXTDIR GAMEDIR"},
        {"json " + Q(root_ / "nowhere"), 1, "no such folder"},
        {"build " + Q(root_ / "nowhere") + " " + Q(game), 1, "no such folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Looks in stdout for success and in stderr otherwise.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.expected), std::string::npos) << r.err;
    }

    // A world file cut inside MazeWalls: dumped as far as read, with a warning.
    std::string world = ReadFile(game / kWorldFileName);
    // Dropping the last 9605 bytes must fail the dump with status 1 and name MazeWalls, while
    // floor 11's text file is still written.
    WriteFile(game / kWorldFileName, world.substr(0, world.size() - 9600 - 5));
    RunResult damaged = Run("dump " + Q(game) + " " + Q(text));
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("MazeWalls"), std::string::npos) << damaged.err;
    EXPECT_TRUE(fs::exists(text / "maze" / "floor-11.txt"));

    // Without the world file, the error names the file.
    fs::remove(game / kWorldFileName);
    RunResult missing = Run("dump " + Q(game) + " " + Q(text));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("ZAR2.DAT: no such file"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace zar
