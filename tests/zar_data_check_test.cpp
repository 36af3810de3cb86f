// zar-data check and zar-data map, run as a program on a small world that is
// sound, then on copies of it broken one way at a time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/data_files.h"
#include "core/game_state.h"
#include "core/upgrade.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// Spell n takes kBook[n - 1] as its name. The "spell book out of place" case expects spell 5 to
// hold DIL, which is kBook[4].
const char* const kBook[42] = {
    "HYDE",     "GLAY",    "MAPKIT",     "GLAYLA",    "DIL",     "DAMDO",      "MOLIGAN",
    "GLAYGA",   "FELS",    "BENOM",      "GLAYDA",    "LYBNA",   "MAMOLIGAN",  "RESMETAL",
    "DAWELS",   "ZILFIS",  "GALATU",     "DETHMETAL", "MORVATH", "DALNIFOLTO", "YHVH",
    "BRES",     "BRESRA",  "MAC",        "DISBA",     "SEIRENS", "AM",         "SARCHES",
    "PARABRES", "LABRES",  "IDENT",      "POISORES",  "WARLOCK", "DABRES",     "RES",
    "HUMU",     "DALYBNA", "GALIANHUMU", "CELEBRES",  "ULUTEMA", "DETH",       "ADEOSU"};

// Walls of one cell side, marked on both cells it separates.
void Wall(GameState& s, int floor, int x, int y, int side) {
    // Sides 0..3 are north, east, south and west, and a smaller y lies to the north.
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    // The floor is 20 by 20 and wraps: side 1 of x 19 gives (19 + 1 + 20) % 20 = 0, and side 3 of
    // x 0 gives 19.
    int nx = (x + dx[side] + 20) % 20, ny = (y + dy[side] + 20) % 20;
    // MazeWalls is indexed (floor, y, x). Bit `side` marks this cell and the opposite bit marks
    // the neighbour: east of (4, 5) sets 2 there and 8 on (5, 5).
    s.MazeWalls(floor, y, x) |= static_cast<int16_t>(1 << side);
    s.MazeWalls(floor, ny, nx) |= static_cast<int16_t>(1 << ((side + 2) % 4));
}

// Walls on all four sides make the cell what the checker reports as solid rock.
void Rock(GameState& s, int floor, int x, int y) {
    for (int side = 0; side < 4; ++side) Wall(s, floor, x, y, side);
}

// The smallest sound world: the spell book, items 1..179 (the keys among
// them), one monster met on every floor and in every fixed fight, sixteen
// chest traps, open floors, and the values the start-up data corrections set
// (floor 9's cell walled on three sides, its neighbours marked to match).
void FillSmallWorld(GameState& s) {
    // Spells 1..21 are school 0 and 22..42 are school 1, and k is the 0-based place within the
    // school. For n = 25: school 1, k 3, level 2, slot 1.
    for (int n = 1; n <= 42; ++n) {
        SpellRecord& sp = s.SpellTable[n];
        int school = n > 21 ? 1 : 0, k = n - 21 * school - 1;
        sp = {.SpellId = static_cast<int16_t>(n),
              .School = static_cast<int16_t>(school),
              .SpellLevel = static_cast<int16_t>(k / 3 + 1),
              .Slot = static_cast<int16_t>(k % 3 + 1),
              .Name = kBook[n - 1],
              .Effect = static_cast<int16_t>(n == 25 ? 18 : 2),
              .Usage = 7,
              .AmountN = 1,
              .AmountS = 4};
    }
    // Items 1..179 have no gap and each Id equals its index. The cases expect 179 to be a key, so
    // emptying it or any middle entry is reported.
    for (int n = 1; n <= 179; ++n) {
        ItemRecord& it = s.ItemCatalogue[n];
        it.Id = static_cast<int16_t>(n);
        it.Name = "品" + std::to_string(n);
        it.UnknownName = "何か";
        it.Kind = 8;
        it.SexMask = 3, it.AlignMask = 7, it.RaceMask = 31, it.ClassMask = 1951;
    }
    // Monster 1 is the only monster. Its group dice 1d4 stay within the nine the checker allows;
    // the group case raises them to 1d10.
    MonsterRecord& m = s.MonsterCatalogue[1];
    m.Id = 1, m.Level = 1, m.Name = "スライム", m.UnknownName = "何か", m.KindBits = "1";
    m.GroupCount = 1, m.GroupSides = 4, m.HPCount = 1, m.HPSides = 4, m.Speed = 5;
    // Trap 0 takes effect 5 and trap n takes effect n, so each effect 1..15 appears once. The
    // names are already upper-case, as the trap-name case requires.
    for (int n = 0; n < 16; ++n) {
        s.ChestTrapTable[n].TrapEffect = static_cast<int16_t>(n == 0 ? 5 : n);
        s.ChestTrapTable[n].TrapName = "TRAP" + std::to_string(n);
    }
    // Floors 1..11 and the fixed fights 100..107 and 200 give twenty places, so row 20 holds fight
    // 200.
    const int places[] = {1,  2,   3,   4,   5,   6,   7,   8,   9,   10,
                          11, 100, 101, 102, 103, 104, 105, 106, 107, 200};
    // Rows are numbered from 1: the cases name rows 2, 3 and 20 with the same numbering.
    int row = 1;
    for (int where : places) {
        s.EncounterTable(row, 1) = 1;
        s.EncounterTable(row, 2) = static_cast<int16_t>(where);
        s.EncounterTable(row, 3) = 1;
        ++row;
    }
    // Walls on sides 0, 1 and 2 give floor 9's cell (16, 8) the value 1 + 2 + 4 = 7, the corrected
    // value, and Wall also marks the three neighbours.
    for (int side : {0, 1, 2}) Wall(s, 9, 16, 8, side);
    // The check expects every corrected field to hold its correction, so a world without it would
    // not be sound.
    ApplyDataCorrections(s);
}

// status stays -1 unless the tool exited normally; out holds stdout and stderr together.
struct RunResult {
    int status = -1;
    std::string out;
};

class ZarDataCheckTest : public ::testing::Test {
protected:
    // Writes `state` as a text folder (through the tool's own dump).
    fs::path Dump(const GameState& state, const std::string& name) {
        // The binary files go to name-game, and the text dump goes to a folder named name.
        fs::path game = tmp_ / (name + "-game"), text = tmp_ / name;
        fs::create_directories(game);
        testing::WriteBytes(game / kPlayerFileName, EncodeZar1(state));
        testing::WriteBytes(game / kWorldFileName, EncodeZar2(state));
        // A failed dump is counted against the test, but the text path is returned anyway.
        EXPECT_EQ(Run("dump " + Q(game) + " " + Q(text)).status, 0);
        return text;
    }

    RunResult Run(const std::string& args) {
        fs::path out = tmp_ / "stdout";
        // The output goes to one file reused by every run, so r.out always holds only the latest
        // run.
        std::string cmd = std::string("'") + ZAR_DATA_TOOL + "' " + args + " >" + Q(out) + " 2>&1";
        int rc = std::system(cmd.c_str());
        RunResult r;
        // std::system returns a wait status, and a run ended by a signal maps to -1.
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = testing::ReadBytes(out);
        return r;
    }

    // Single quotes keep spaces in paths from splitting shell arguments.
    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

    testing::TempFolder tmp_;
};

TEST_F(ZarDataCheckTest, SmallWorldIsSound) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    fs::path text = Dump(*state, "sound");
    RunResult r = Run("check " + Q(text));
    EXPECT_EQ(r.status, 0) << r.out;
    // The counts match FillSmallWorld: items 1..179, monster 1 and spells 1..42.
    EXPECT_NE(r.out.find("is sound: 179 items, 1 monsters, 42 spells"), std::string::npos) << r.out;
}

TEST_F(ZarDataCheckTest, EachFaultIsReportedAtItsPlace) {
    struct Case {
        const char* what;
        std::function<void(GameState&)> breakIt;
        std::string where;    // the file and line the report must name
        std::string message;  // and a part of its message
    };
    // Picture lines of floor files: the picture starts after the dump's header.
    const Case cases[] = {
        {"stairs landing on rock", [](GameState& s) { Rock(s, 2, 12, 12); }, "maze/floor-02.txt:",
         "(12, 12) is solid rock, but the stairs of floor 1 (12, 12) lands there"},
        {"random teleport landing on rock", [](GameState& s) { Rock(s, 8, 0, 18); },
         "maze/floor-08.txt:", "(0, 18) is solid rock, but the random teleporter of floor 9"},
        {"one-sided wall", [](GameState& s) { s.MazeWalls(3, 5, 4) |= 2; }, "maze/floor-03.txt:",
         "(4, 5) east side is a wall but (5, 5) west side is open; mark the edge on both cells"},
        {"one-sided wall across the border", [](GameState& s) { s.MazeCells(4, 7, 0) |= 8; },
         "maze/floor-04.txt:", "(19, 7) east side is open but (0, 7) west side is a hidden door"},
        {"unreachable scripted square",
         [](GameState& s) {
             // Walls north and south of (3, 1) and (4, 1).
             for (int x : {3, 4}) Wall(s, 1, x, 1, 0), Wall(s, 1, x, 1, 2);
             // The west end of (3, 1) and the east end of (4, 1) close the room, so nothing can
             // reach the plate at (3, 1).
             Wall(s, 1, 3, 1, 3), Wall(s, 1, 4, 1, 1);
         },
         "maze/floor-01.txt:",
         "the text 「血で書かれたプレート」 at (3, 1) (facing N) is never triggered"},
        {"dangling item spell", [](GameState& s) { s.ItemCatalogue[2].ItemSpell = 59; },
         "items.txt:", "item 2: ItemSpell 59 is no spell"},
        {"dangling breakage", [](GameState& s) { s.ItemCatalogue[2].BreaksInto = 300; },
         "items.txt:", "item 2: BreaksInto 300 is no item"},
        {"gap in the item catalogue", [](GameState& s) { s.ItemCatalogue[50] = {}; },
         "items.txt:", "item 51: comes after the empty entry 50"},
        {"encounter names a missing monster", [](GameState& s) { s.EncounterTable(3, 4) = 7; },
         "encounters.txt:", "row 3: c4: monster 7 does not exist"},
        {"encounter names a monster that cannot be met",
         [](GameState& s) { s.EncounterTable(3, 5) = 233; },
         "encounters.txt:", "row 3: c5: monster 233 cannot be met"},
        {"encounter uses an empty row", [](GameState& s) { s.EncounterTable(2, 1) = 40; },
         "encounters.txt:", "row 2: c1 names row 40, which holds no monster"},
        {"fixed fight without a row", [](GameState& s) { s.EncounterTable(20, 2) = 0; },
         "encounters.txt: ", "no row holds the fixed fight 200"},
        {"group larger than nine", [](GameState& s) { s.MonsterCatalogue[1].GroupSides = 10; },
         "monsters.txt:", "monster 1: group dice 1d10+0 roll 1..10"},
        {"caster without a spell",
         [](GameState& s) {
             // A monster that casts needs at least one spell open to monsters. Setting Usage 3 on
             // all 42 spells leaves it none.
             s.MonsterCatalogue[1].SpellChance = 50;
             for (int n = 1; n <= 42; ++n) s.SpellTable[n].Usage = 3;
         },
         "monsters.txt:", "monster 1: casts (SpellChance 50) but no spell open to monsters"},
        {"spell book out of place", [](GameState& s) { s.SpellTable[5].Name = "DILTO"; },
         "spells.txt:", "spell 5: the spell book holds DIL here"},
        {"spell number differs from its index",
         [](GameState& s) {
             // The entry sits at index 44 but claims SpellId 45.
             s.SpellTable[44] = {.SpellId = 45, .School = 0, .SpellLevel = 1, .Name = "BLAST"};
         },
         "spells.txt:", "spell 44: SpellId 45 differs from its index"},
        {"no chest spell", [](GameState& s) { s.SpellTable[25].Effect = 2; },
         "spells.txt: ", "no spell has Effect 18"},
        {"trap name that cannot be typed",
         [](GameState& s) { s.ChestTrapTable[3].TrapName = "Needle"; },
         "chest-traps.txt:", "chest trap 3: the name \"Needle\" differs from its upper-case form"},
        {"chest effect missing", [](GameState& s) { s.ChestTrapTable[15].TrapEffect = 14; },
         "chest-traps.txt: ", "no chest trap has the effect 15"},
        {"key missing", [](GameState& s) { s.ItemCatalogue[179] = {}; },
         "items.txt: ", "the key item 179 is missing"},
        {"cell value outside 0..15", [](GameState& s) { s.MazeCells(6, 2, 2) = 16; },
         "maze/floor-06.txt:", "(2, 2): walls 0 and doors 16 must both lie in 0..15"},
        {"corrected item not holding its correction",
         [](GameState& s) { s.ItemCatalogue[137].EquipBitsB = 0; },
         "items.txt:", "item 137: EquipBitsB 0, not 2033"},
        {"corrected cell left open",
         [](GameState& s) {
             // Clearing the cell's walls alone would leave its three neighbours one-sided.
             s.MazeWalls(9, 8, 16) = 0;
             // Clearing the north (16, 7), east (17, 8) and south (16, 9) neighbours too leaves
             // only the missing correction to be reported.
             s.MazeWalls(9, 7, 16) = 0, s.MazeWalls(9, 8, 17) = 0, s.MazeWalls(9, 9, 16) = 0;
         },
         "maze/floor-09.txt:", "(16, 8): walls 0, not 7"},
    };
    // n gives each case its own dump folders, so no case reads another's files.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = std::make_unique<GameState>();
        FillSmallWorld(*state);
        c.breakIt(*state);
        fs::path text = Dump(*state, "case" + std::to_string(n++));
        RunResult r = Run("check " + Q(text));
        // Exit status 1 means faults were found; a sound world gives 0.
        EXPECT_EQ(r.status, 1) << r.out;
        // A where ending in ": " names a fault of the whole file, reported with no line number.
        // One ending in ":" matches the prefix of a numbered line.
        std::string want = (text / c.where).generic_string();
        bool found = false;
        // Every occurrence of the file prefix is tried, so the message may sit on any of several
        // reports for that file. When no newline follows, substr takes the rest of the output.
        for (size_t pos = 0; (pos = r.out.find(want, pos)) != std::string::npos; ++pos) {
            size_t end = r.out.find('\n', pos);
            found = found || r.out.substr(pos, end - pos).find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << "expected " << want << "... " << c.message << "\ngot:\n" << r.out;
    }
}

TEST_F(ZarDataCheckTest, HiddenDoorsAndStairsCountAsWays) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    // The plate of floor 1 (3, 1) in a closed room whose one way in is a hidden door.
    for (int x : {3, 4}) Wall(*state, 1, x, 1, 0), Wall(*state, 1, x, 1, 2);
    Wall(*state, 1, 3, 1, 3);
    // MazeCells is also indexed (floor, y, x): bit 2 on (4, 1) and bit 8 on (5, 1) make a hidden
    // door on the edge between them, the only way into the room.
    state->MazeCells(1, 1, 4) |= 2, state->MazeCells(1, 1, 5) |= 8;
    // Floor 3 (16, 19) in a room reached only by the stairs from floor 2 (14, 13)
    // onto floor 3 (14, 13): the room spans x 14..16 of row 19 and row 13..18 of x 14.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The room is row 19 at x 14..16 plus column x 14 at y 13..18, joined at (14, 19).
            bool room = (y == 19 && x >= 14 && x <= 16) || (x == 14 && y >= 13 && y <= 18);
            if (!room) Rock(*state, 3, x, y);
        }
    }
    fs::path text = Dump(*state, "ways");
    RunResult r = Run("check " + Q(text));
    // Floor 3's other stairs now stand in rock: those and nothing else are reported.
    EXPECT_EQ(r.out.find("血で書かれたプレート"), std::string::npos) << r.out;
    // The text at (16, 19) counts as reached, because the stairs land at (14, 13) and the room
    // leads from there to it.
    EXPECT_EQ(r.out.find("「壁の文字」 at (16, 19)"), std::string::npos) << r.out;
    // Rock now also covers where floor 4's stairs land, and that must still be reported.
    EXPECT_NE(r.out.find("(5, 4) is solid rock, but the stairs of floor 4 (5, 4)"),
              std::string::npos)
        << r.out;
}

TEST_F(ZarDataCheckTest, LinesPointAtTheFaultyField) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    state->ItemCatalogue[2].ItemSpell = 59;
    state->MazeWalls(3, 5, 4) |= 2;
    fs::path text = Dump(*state, "lines");
    RunResult r = Run("check " + Q(text));
    // Find the lines the report names and look at them.
    auto lineOf = [&](const std::string& file, const std::string& message) {
        std::string prefix = (text / file).generic_string() + ":";
        size_t pos = r.out.find(prefix);
        while (pos != std::string::npos) {
            size_t end = r.out.find('\n', pos);
            std::string line = r.out.substr(pos, end - pos);
            if (line.find(message) != std::string::npos) {
                return std::stoi(line.substr(prefix.size()));
            }
            pos = r.out.find(prefix, end);
        }
        return 0;
    };
    // Returns line n of the file, counting from 1.
    auto fileLine = [&](const std::string& file, int n) {
        std::string all = testing::ReadBytes(text / file);
        size_t pos = 0;
        for (int i = 1; i < n; ++i) pos = all.find('\n', pos) + 1;
        return all.substr(pos, all.find('\n', pos) - pos);
    };
    int itemLine = lineOf("items.txt", "item 2: ItemSpell");
    ASSERT_GT(itemLine, 0) << r.out;
    // rfind with position 0 is true only when the line starts with "ItemSpell".
    EXPECT_EQ(fileLine("items.txt", itemLine).rfind("ItemSpell", 0), 0u);
    int wallLine = lineOf("maze/floor-03.txt", "(4, 5) east side");
    ASSERT_GT(wallLine, 0) << r.out;
    // Picture lines begin with their row number, so the wall fault at y 5 must point at the line
    // starting " 5 ".
    EXPECT_EQ(fileLine("maze/floor-03.txt", wallLine).substr(0, 3), " 5 ");
}

TEST_F(ZarDataCheckTest, SyntaxErrorsAreReportedWithTheOtherProblems) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    state->EncounterTable(3, 4) = 7;
    fs::path text = Dump(*state, "syntax");
    testing::WriteBytes(text / "spells.txt", "[1]\nSpellId = x\n");
    RunResult r = Run("check " + Q(text));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("spells.txt:2: SpellId"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("row 3: c4: monster 7 does not exist"), std::string::npos) << r.out;
    // The spell checks are skipped rather than flooded by the broken file.
    EXPECT_EQ(r.out.find("the spell book holds"), std::string::npos) << r.out;
}

TEST_F(ZarDataCheckTest, TheScriptsTextsMustBeInTheStringTable) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    fs::path text = Dump(*state, "strings");
    // Every entry the script shows, but 31 missing, 300 wrong and 90 empty.
    std::string table;
    // Writes entries 1..304, leaving out 31, giving 90 an empty body, and giving 300 a wrong text.
    // The checks expect the empty entry to be reported as missing, like the absent one.
    for (int n = 1; n <= 304; ++n) {
        if (n == 31) continue;
        const char* body = n == 300 ? "探す？" : n == 90 ? "" : "テキスト";
        table += "[" + std::to_string(n) + "]\n\"" + body + "\"\n";
    }
    testing::WriteBytes(text / "strings.txt", table);
    RunResult r = Run("check " + Q(text));
    EXPECT_EQ(r.status, 1);
    std::string file = (text / "strings.txt").generic_string();
    EXPECT_NE(r.out.find(file + ": entry S31 is missing; the merchant of floor 1 (17, 8)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(file + ": entry S90 is missing; the teleporter of floor 2 (9, 6)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(file + ": entry 300 must read \"探しますか？\""), std::string::npos)
        << r.out;

    testing::WriteBytes(text / "strings.txt", "[1]\nnot quoted\n");
    r = Run("check " + Q(text));
    EXPECT_NE(r.out.find(file + ":2: expected [N]"), std::string::npos) << r.out;
}

TEST_F(ZarDataCheckTest, MapDrawsTheFloorWithItsScriptedSquares) {
    auto state = std::make_unique<GameState>();
    FillSmallWorld(*state);
    // A wall between (5, 5) and (6, 5), marked on both cells.
    state->MazeWalls(1, 5, 5) = 2, state->MazeWalls(1, 5, 6) = 8;  // a wall
    // The wall bit on (5, 6) with door bit 2 set on that cell only.
    state->MazeWalls(1, 6, 5) = 2, state->MazeCells(1, 6, 5) = 2;  // a door, one-sided
    // Door bit 2 on (5, 7), with no wall bits on either cell.
    state->MazeCells(1, 7, 5) = 2;                                 // a hidden door
    Rock(*state, 1, 9, 9);
    fs::path text = Dump(*state, "map");
    RunResult r = Run("map " + Q(text) + " 1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("<?xml", 0), 0u);
    EXPECT_NE(r.out.find("</svg>"), std::string::npos);
    // Besides the step labels, these colour and dash strings must appear in the drawing.
    for (const char* part :
         {"(12, 12) step: stairs down to floor 2 (12, 12)", "(16, 11) step: spinner to W",
          "(17, 8) step: merchant", "#ef6c00", "stroke-dasharray", "#9e9e9e"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // A third argument writes the SVG to that file instead of stdout.
    fs::path svg = tmp_ / "floor8.svg";
    EXPECT_EQ(Run("map " + Q(text) + " 8 " + Q(svg)).status, 0);
    std::string eight = testing::ReadBytes(svg);
    EXPECT_NE(eight.find("marker-end=\"url(#arrow)\""), std::string::npos);
    EXPECT_NE(eight.find("(13, 14) step: teleporter to floor 9 (1, 0) facing W"),
              std::string::npos);

    // Floor 12 and a missing floor number both exit with status 2, while a missing text folder
    // exits with 1.
    EXPECT_EQ(Run("map " + Q(text) + " 12").status, 2);
    EXPECT_EQ(Run("map " + Q(text)).status, 2);
    EXPECT_EQ(Run("map " + Q(tmp_ / "none") + " 1").status, 1);
}

}  // namespace
}  // namespace zar
