// The balance simulator of the world toolkit, run as a program on the shipped
// world: the table's shape and numbers, the same numbers for the same seed,
// and bad arguments answered clearly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/zar_data_run.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

using testing::RunResult;

// Splits at every `sep`, keeping empty pieces between separators; getline stops at the end of the
// stream, so a final separator adds no empty piece ("a\nb\n" gives two lines).
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, sep);) parts.push_back(part);
    return parts;
}

// Each test gets its own temporary folder, wiped before and after it, and runs the tool's sim
// command, passing that folder to RunZarData.
class ZarDataSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep concurrent runs and different tests from sharing a
        // folder.
        root_ = fs::temp_directory_path() /
                ("zar_data_sim_test_" + std::to_string(getpid()) + "_" + info->name());
        // Clears anything left in the folder by an earlier run that got the same name.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Every call is prefixed with "sim ", so `args` holds only the sim options and the folder.
    RunResult Run(const std::string& args) { return testing::RunZarData("sim " + args, root_); }

    // Quotes a path so that it stays one argument in the command line built from a string.
    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

    fs::path root_;
    // The shipped world folder, quoted once and reused by every run.
    const std::string world_ = Q(ZAR_WORLD_DIR);
};

// A CSV row by its floor, key and level.
using Rows = std::map<std::string, std::map<std::string, std::string>>;
// Rows are keyed as "floor/key/level", so floor 1, key 0, level 8 gives "1/0/8"; a missing column
// reads as empty through operator[], and a later row with the same id replaces the earlier one, so
// the row-count check also catches duplicate ids.
Rows ReadCsv(const std::string& csv) {
    Rows rows;
    const std::vector<std::string> lines = Split(csv, '\n');
    // Empty output gives no rows, and the size assertion that follows then fails with the output
    // printed.
    if (lines.empty()) return rows;
    const std::vector<std::string> head = Split(lines[0], ',');
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], ',');
        std::map<std::string, std::string> row;
        // Cells are matched to header names by position; extra cells are dropped, and a short row
        // leaves its later columns absent, which makes at() throw.
        for (size_t c = 0; c < head.size() && c < cells.size(); ++c) row[head[c]] = cells[c];
        rows[row["floor"] + "/" + row["key"] + "/" + row["level"]] = row;
    }
    return rows;
}

// Sixty fights per row with seed 7, on floors 1 and 11 at levels 1 and 8, with the fixed fights
// included.
TEST_F(ZarDataSimTest, FloorsAndFixedFightsByLevelSaneAndTheSameForASeed) {
    const std::string args = "--quiet --csv --fights 60 --floors 1,11 --levels 1,8 --seed 7 ";
    RunResult r = Run(args + world_);
    ASSERT_EQ(r.status, 0) << r.err;
    // The 22 rows expected are (2 floors + 9 fixed fights) × 2 levels.
    const Rows rows = ReadCsv(r.out);
    // Two floors and the nine fixed fights, each at two levels.
    ASSERT_EQ(rows.size(), 22u) << r.out;
    for (const auto& [id, row] : rows) {
        SCOPED_TRACE(id);
        EXPECT_EQ(row.at("fights"), "60");
        double sum = 0;
        // The four outcome rates split the fights between them, so each lies in 0..1 and together
        // they sum to 1, up to the rounding of the printed digits.
        for (const char* rate : {"win_rate", "flee_rate", "wipe_rate", "stall_rate"}) {
            const double v = std::stod(row.at(rate));
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            sum += v;
        }
        EXPECT_NEAR(sum, 1.0, 0.001);
        EXPECT_GE(std::stod(row.at("mean_rounds")), 1.0);
        const double chests = std::stod(row.at("chest_rate"));
        // Chests come only from wins, so the chest rate cannot exceed the win rate; the 1e-9 lets
        // two equal printed values pass.
        EXPECT_LE(chests, std::stod(row.at("win_rate")) + 1e-9);
        if (chests > 0) {
            EXPECT_GE(std::stoi(row.at("lowest_chest_level")), 1);
            EXPECT_LE(std::stoi(row.at("highest_chest_level")), 26);
        }
        // A party has at most six members, so no fight can cost more than six deaths.
        EXPECT_LE(std::stod(row.at("deaths_per_fight")), 6.0);
        // Experience and gold come only from victories (a drain is no gain).
        if (std::stod(row.at("win_rate")) == 0) {
            // Comparing with the text "0.00" also checks the two-decimal format.
            EXPECT_EQ(row.at("exp_per_member"), "0.00");
            EXPECT_EQ(row.at("gold_per_member"), "0.00");
        }
    }
    // A party of level 8 does better on floor 1 than one of level 1, floor 1
    // is kinder than floor 11, and the last fight's master beats a new party.
    const double floor1New = std::stod(rows.at("1/0/1").at("win_rate"));
    // Key 0 marks a floor's own row; any other key is a fixed fight, such as "11/107/1", fight 107
    // on floor 11 at level 1.
    const double floor1Old = std::stod(rows.at("1/0/8").at("win_rate"));
    EXPECT_GT(floor1Old, 0.8);
    EXPECT_GE(floor1Old, floor1New);
    EXPECT_GT(floor1New, std::stod(rows.at("11/0/1").at("win_rate")));
    // Compared as text: no wins at all, printed with four decimals.
    EXPECT_EQ(rows.at("11/107/1").at("win_rate"), "0.0000");
    EXPECT_GT(std::stod(rows.at("1/0/8").at("exp_per_member")), 0.0);
    EXPECT_GT(std::stod(rows.at("1/0/8").at("gold_per_member")), 0.0);
    EXPECT_NE(rows.at("11/107/1").at("name").find("ルイ"), std::string::npos);

    // The same seed gives the same table; a row does not depend on the others
    // run beside it; another seed gives other numbers.
    EXPECT_EQ(Run(args + world_).out, r.out);
    // With --no-fixed and a single floor and level, this run computes just one row; it must match
    // the same row computed among 21 others, so a row's random numbers cannot depend on the rows
    // run before it.
    RunResult alone = Run("--quiet --csv --fights 60 --floors 1 --levels 8 --no-fixed --seed 7 " +
                          world_);
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(ReadCsv(alone.out).at("1/0/8"), rows.at("1/0/8"));
    // Seed 8 must change at least something in the table.
    EXPECT_NE(Run("--quiet --csv --fights 60 --floors 1,11 --levels 1,8 --seed 8 " + world_).out,
              r.out);
    // The world's text folder plays as the game folder built from it.
    EXPECT_EQ(Run(args + Q(fs::path(ZAR_SOURCE_DIR) / "content")).out, r.out);
}

TEST_F(ZarDataSimTest, TableJsonPlotAndATemplate) {
    const fs::path party = root_ / "party.txt";
    // Members are separated by new lines or by ';' ("thief:6 none; cleric:6" is two), giving six
    // members; a class may be written in Japanese and is reported by its English name, as the
    // first member's "samurai" shows.
    std::ofstream(party) << "# a strong front and two casters\n"
                            "侍:6 best:8\nlord:6 shop\n戦士:6 ロングソード\n"
                            "thief:6 none; cleric:6\nwizard:6\n";
    const fs::path plot = root_ / "win.svg";
    // The ranges 1-3 and 2-4 give 3 × 3 = 9 rows; this run leaves out --quiet.
    RunResult r = Run("--fights 30 --floors 1-3 --levels 2-4 --no-fixed --json --party " +
                      Q(party) + " --plot " + Q(plot) + " " + world_);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --quiet, stderr must carry the fights-a-second report.
    EXPECT_NE(r.err.find("fights a second"), std::string::npos) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["party"].size(), 6u);
    EXPECT_EQ(j["party"][0]["class"], "samurai");
    EXPECT_EQ(j["party"][0]["gear"], "best");
    EXPECT_EQ(j["party"][2]["items"].size(), 1u);
    ASSERT_EQ(j["rows"].size(), 9u);
    // The first row is floor 1 at level 2 and the ninth is floor 3 at level 4, the two corners of
    // the ranges.
    EXPECT_EQ(j["rows"][0]["floor"], 1);
    EXPECT_EQ(j["rows"][0]["level"], 2);
    EXPECT_EQ(j["rows"][8]["floor"], 3);
    EXPECT_EQ(j["rows"][8]["level"], 4);
    const std::string svg = testing::ReadBytes(plot);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    size_t lines = 0;
    // One polyline for each of the three floors.
    for (size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
    EXPECT_NE(svg.find("floor 3"), std::string::npos);

    // With neither --csv nor --json, the plain table is printed; 11 lines means one level by
    // default and the fixed fights included by default.
    RunResult table = Run("--quiet --fights 10 --floors 2 " + world_);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines2 = Split(table.out, '\n');
    ASSERT_EQ(lines2.size(), 11u) << table.out;  // the header, floor 2, nine fixed fights
    EXPECT_EQ(lines2[0].rfind("fight", 0), 0u);
    EXPECT_EQ(lines2[1].rfind("floor 2", 0), 0u);
    EXPECT_NE(table.out.find("(floor 2)"), std::string::npos);
}

// Status 2 means bad usage and status 1 a folder or file that cannot be used; every case must
// print its message on stderr and nothing on stdout.
TEST_F(ZarDataSimTest, BadArgumentsAreAnsweredClearly) {
    struct Case {
        std::string args;
        int status;
        std::string expected;
    };
    // "--fights" with no value and no folder must be reported as the missing value.
    const Case cases[] = {
        {"", 2, "sim takes one folder"},
        {"--bogus " + world_, 2, "unknown option --bogus"},
        {"--fights 0 " + world_, 2, "--fights 0"},
        {"--fights many " + world_, 2, "--fights many"},
        {"--fights", 2, "--fights needs a value"},
        {"--levels 5-2 " + world_, 2, "runs backwards"},
        {"--floors 12 " + world_, 2, "--floors 12"},
        {"--csv --json " + world_, 2, "cannot both"},
        {"--members bard " + world_, 2, "no class is called \"bard\""},
        {"--members 'fighter;fighter;fighter;fighter;fighter;fighter;fighter' " + world_, 2,
         "at most 6 members"},
        {"--members 'fighter:0' " + world_, 2, "member 1: level 0"},
        {"--members 'fighter 99999' " + world_, 2, "no item 99999"},
        {"--party " + Q(root_ / "none.txt") + " " + world_, 1, "cannot read the party"},
        {Q(root_ / "nowhere"), 1, "no such folder"},
        {Q(root_), 1, "neither a game folder nor a world text folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Empty stdout shows that no partial table is printed before the error.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace zar
