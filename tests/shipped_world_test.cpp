// The world that ships beside the program (built from content/): a new game
// folder made by the real program holds it, and its dump builds back to the
// same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/data_files.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// std::system returns the shell's exit status, and callers compare it with 0, so any failing
// command fails the assertion.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// Single quotes keep a path with spaces as one shell word.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(ShippedWorld, ANewGameHoldsTheWorldAndItsDumpBuildsTheSameBytes) {
    testing::TempFolder temp;
    // The shipped world is looked for in a "world" folder beside the game program itself.
    const fs::path world = fs::path(ZAR_GAME_PROGRAM).parent_path() / "world";
    ASSERT_TRUE(fs::exists(world / kPlayerFileName)) << world;
    const fs::path game = temp / "game";
    fs::create_directories(game);
    // A player file is written here beforehand, so the run must move the existing game aside
    // instead of overwriting it.
    testing::WriteBytes(game / kPlayerFileName, "an older game");

    // Both XDG homes point into the temporary folder, so the run reads and writes no real user
    // settings, and /dev/null gives the headless run an empty script.
    ASSERT_EQ(Shell("XDG_CONFIG_HOME=" + Quoted(temp / "config") + " XDG_DATA_HOME=" +
                  Quoted(temp / "data") + " " + Quoted(ZAR_GAME_PROGRAM) + " --new-game --game-dir " +
                  Quoted(game) + " --headless --script /dev/null"),
              0);
    EXPECT_EQ(ReadBytes(game / kPlayerFileName), ReadBytes(world / kPlayerFileName));
    EXPECT_EQ(ReadBytes(game / kWorldFileName), ReadBytes(world / kWorldFileName));
    // Only an "old-" folder whose player file still holds the earlier text counts as kept aside.
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(game)) {
        if (entry.path().filename().string().starts_with("old-")) {
            keptAside = ReadBytes(entry.path() / kPlayerFileName) == "an older game";
        }
    }
    EXPECT_TRUE(keptAside);

    // The world is a real one: characters can meet monsters, buy items and walk
    // eleven floors.
    GameState state;
    // The player file is decoded before the world file, and both must decode completely.
    ASSERT_TRUE(DecodeZar1(ReadBytes(game / kPlayerFileName), state).complete);
    ASSERT_TRUE(DecodeZar2(ReadBytes(game / kWorldFileName), state).complete);
    int items = 0, monsters = 0;
    for (const ItemRecord& item : state.ItemCatalogue) items += item.Id != 0;
    for (const MonsterRecord& monster : state.MonsterCatalogue) monsters += monster.Id != 0;
    EXPECT_GT(items, 0);
    EXPECT_GT(monsters, 0);
    // A floor counts as built when any cell of its 20 by 20 grid has a wall.
    for (int floor = 1; floor <= 11; ++floor) {
        int walls = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) walls += state.MazeWalls.at(floor, y, x) != 0;
        }
        EXPECT_GT(walls, 0) << "floor " << floor;
    }

    const fs::path text = temp / "text";
    const fs::path rebuilt = temp / "rebuilt";
    // Dumping to text and building back must give the same bytes for both files.
    ASSERT_EQ(Shell(Quoted(ZAR_DATA_TOOL) + " dump " + Quoted(game) + " " + Quoted(text)), 0);
    ASSERT_EQ(Shell(Quoted(ZAR_DATA_TOOL) + " build " + Quoted(text) + " " + Quoted(rebuilt)), 0);
    EXPECT_EQ(ReadBytes(rebuilt / kPlayerFileName), ReadBytes(game / kPlayerFileName));
    EXPECT_EQ(ReadBytes(rebuilt / kWorldFileName), ReadBytes(game / kWorldFileName));
}

}  // namespace
}  // namespace zar
