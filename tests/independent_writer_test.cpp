// Data files written by an independent writer (a Python script that knows only
// the file layout) load with exactly the values it wrote, and the world
// toolkit's JSON, dump and build agree with it byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/data_files.h"
#include "core/file_io.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a shell command; returns its exit status and what it printed.
int RunCommand(const std::string& command, std::string* output = nullptr) {
    // Only the command's standard output comes through the pipe; its standard error goes wherever
    // the test's own error output goes.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the command and gives its wait status. A command ended by a signal gives
    // -1, the same as a pipe that could not be opened.
    int status = ::pclose(pipe);
    // The output is handed over only once the command has ended; a null pointer throws it away.
    if (output) *output = std::move(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares each field of a record with the JSON object the writer produced.
struct CompareWithJson {
    // A reference, so the JSON must outlive the comparer; each Fields call below builds the
    // comparer as a temporary.
    const json& expected;
    std::string where;

    void Int(const char* name, int16_t x) const { Check(name, json(x)); }
    void Long(const char* name, int32_t x) const { Check(name, json(x)); }
    void Str(const char* name, const std::string& s) const { Check(name, json(s)); }
    // Example: with dims {3,2}, element 4 gives 4%3=1 then rest 1, 1%2=1, so it is compared with
    // expected[name][1][1]. The first index is the outer JSON list but varies fastest in data.
    void Ints(const char* name, const int16_t* data, ArrayShape shape) const {
        // Nested lists in index order; data in stored order (first index fastest).
        json nestedValues = expected.at(name);
        for (int i = 0; i < shape.size(); ++i) {
            int rest = i;
            const json* v = &nestedValues;
            for (int d = 0; d < shape.rank; ++d) {
                v = &v->at(rest % shape.dims[d]);
                rest /= shape.dims[d];
            }
            // An ASSERT inside this helper returns only from this method, so Fields goes on to
            // check the record's next field.
            ASSERT_EQ(*v, json(data[i])) << where << "." << name << " element " << i;
        }
    }
    void Check(const char* name, const json& actual) const {
        // at() throws when the writer left the field out, and gtest reports that as a failure.
        ASSERT_EQ(expected.at(name), actual) << where << "." << name;
    }
};

class IndependentWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // The script writes ZAR1.DAT, ZAR2.DAT and expected.json into the game folder.
        ASSERT_EQ(RunCommand("python3 " ZAR_SOURCE_DIR "/tests/independent_writer.py " +
                      (dir_ / "game").string() + " 7"),
                  0);
        std::ifstream in(dir_ / "game" / "expected.json");
        expected_ = json::parse(in);
    }
    testing::TempFolder temp_;
    // Depends on temp_ being declared above, so temp_ is built first.
    fs::path dir_ = temp_.path();
    json expected_;
};

TEST_F(IndependentWriter, LoadsExactlyTheValuesWritten) {
    auto state = std::make_unique<GameState>();
    state->Roster[0].Name = "ひな形";
    LoadReport report = LoadGameData(*state, dir_ / "game");
    ASSERT_EQ(report.player, LoadReport::File::Whole);
    ASSERT_EQ(report.world, LoadReport::File::Whole);

    EXPECT_EQ(state->Roster[0].Name, "ひな形");  // the template survives loading
    // The loop runs to kRosterSize inclusive and skips index 0, so the template checked on the
    // line above is never compared with the writer.
    for (int i = 1; i <= kRosterSize; ++i) {
        Fields(state->Roster[i], CompareWithJson{expected_["Roster"][i], "Roster(" + std::to_string(i) + ")"});
    }
    // The catalogues and the spell table have size + 1 entries and are checked from index 0; chest
    // traps run from 0 to below their count.
    for (int i = 0; i <= kCatalogueSize; ++i) {
        Fields(state->MonsterCatalogue[i], CompareWithJson{expected_["MonsterCatalogue"][i], "Monster"});
        Fields(state->ItemCatalogue[i], CompareWithJson{expected_["ItemCatalogue"][i], "Item"});
    }
    for (int i = 0; i <= kSpellCount; ++i) {
        Fields(state->SpellTable[i], CompareWithJson{expected_["SpellTable"][i], "Spell"});
    }
    for (int i = 0; i < kChestTrapCount; ++i) {
        Fields(state->ChestTrapTable[i], CompareWithJson{expected_["ChestTrapTable"][i], "Trap"});
    }
    for (int row = 0; row < kEncounterRows; ++row) {
        for (int col = 0; col < kEncounterCols; ++col) {
            ASSERT_EQ(state->EncounterTable.at(row, col), expected_["EncounterTable"][row][col]);
        }
    }
    for (int f = 0; f < kFloorCount; ++f) {
        for (int y = 0; y < kFloorSize; ++y) {
            for (int x = 0; x < kFloorSize; ++x) {
                ASSERT_EQ(state->MazeWalls.at(f, y, x), expected_["MazeWalls"][f][y][x]);
                ASSERT_EQ(state->MazeCells.at(f, y, x), expected_["MazeCells"][f][y][x]);
            }
        }
    }
}

TEST_F(IndependentWriter, JsonOfTheToolkitMatchesTheWriter) {
    std::string out;
    ASSERT_EQ(RunCommand(std::string(ZAR_DATA_TOOL) + " json " + (dir_ / "game").string(), &out), 0);
    json actual = json::parse(out);
    // This compares parsed values, so spacing and key order in the printed text do not matter.
    EXPECT_EQ(actual, expected_);
}

TEST_F(IndependentWriter, DumpThenBuildGivesTheSameBytes) {
    const std::string tool = ZAR_DATA_TOOL;
    // dump writes the text files and build writes a fresh game folder from them; the two data
    // files must then match byte for byte.
    ASSERT_EQ(RunCommand(tool + " dump " + (dir_ / "game").string() + " " + (dir_ / "text").string()), 0);
    ASSERT_EQ(RunCommand(tool + " build " + (dir_ / "text").string() + " " + (dir_ / "again").string()), 0);
    for (const char* file : {"ZAR1.DAT", "ZAR2.DAT"}) {
        EXPECT_EQ(testing::ReadBytes(dir_ / "again" / file), testing::ReadBytes(dir_ / "game" / file))
            << file;
    }
}

}  // namespace
}  // namespace zar
