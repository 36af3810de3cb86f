// A running game tells the player, once, about a damaged player file, and about
// every save that failed.
#include "core/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/file_io.h"
#include "support/sample_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

TEST(Game, TellsThePlayerAboutDamageAndFailedSaves) {
    testing::TempFolder temp;
    const fs::path& base = temp.path();
    fs::create_directories(base / "game");
    {
        auto world = std::make_unique<GameState>();
        testing::FillSampleWorld(*world, 2);
        std::ofstream(base / "game" / "ZAR1.DAT", std::ios::binary)
            << EncodeZar1(*world).substr(0, 20000);
    }
    std::vector<std::string> told;
    Game game(base / "game", SettingsStore(base / "config"), 1);
    game.SetTellPlayer([&](const std::string& text) { told.push_back(text); });

    LoadReport report = game.Load();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(report.playerCopy.filename().string()), std::string::npos);
    EXPECT_EQ(game.state().Roster[1].Id, 1);  // what could be read is there

    ASSERT_TRUE(game.Save());  // the damaged original is safe beside it
    EXPECT_EQ(ReadWholeFile(report.playerCopy, kDataFileLimit)->size(), 20000u);
    EXPECT_EQ(told.size(), 1u);

    {
        testing::FileSizeLimit full(100);  // the next save cannot write
        EXPECT_FALSE(game.Save());
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("保存できませんでした"), std::string::npos);
}

// A damaged ZAR1.DAT that cannot be copied aside: saving waits until the copy
// can be made during the same game, then makes it first.
TEST(Game, WaitsForACopyOfAnUnreadFileBeforeSaving) {
    testing::TempFolder temp;
    const fs::path game = temp / "game";
    fs::create_directories(game);
    auto world = std::make_unique<GameState>();
    testing::FillSampleWorld(*world, 2);
    const std::string cut = EncodeZar1(*world).substr(0, 5000);
    testing::WriteBytes(game / "ZAR1.DAT", cut);
    fs::create_symlink(temp / "missing" / "copy", game / "ZAR1.DAT.damaged-1");

    std::vector<std::string> told;
    Game g(game, SettingsStore(temp / "config"), 1);
    g.SetTellPlayer([&](const std::string& text) { told.push_back(text); });
    g.Load();
    EXPECT_FALSE(g.Save());
    EXPECT_FALSE(g.Save());
    EXPECT_EQ(testing::ReadBytes(game / "ZAR1.DAT"), cut);
    EXPECT_FALSE(fs::exists(game / "ZAR1.DAT.bak"));
    ASSERT_EQ(told.size(), 3u);

    fs::remove(game / "ZAR1.DAT.damaged-1");
    EXPECT_TRUE(g.Save());
    EXPECT_EQ(testing::ReadBytes(game / "ZAR1.DAT.damaged-1"), cut);
    EXPECT_NE(testing::ReadBytes(game / "ZAR1.DAT"), cut);
    EXPECT_TRUE(g.Save());
    EXPECT_EQ(told.size(), 4u);  // the copy is told once
}

}  // namespace
}  // namespace zar
