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
    EXPECT_EQ(ReadWholeFile(report.playerCopy)->size(), 20000u);
    EXPECT_EQ(told.size(), 1u);

    fs::create_directory(base / "game" / "ZAR1.DAT.tmp");  // the next save cannot write
    EXPECT_FALSE(game.Save());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("保存できませんでした"), std::string::npos);
}

}  // namespace
}  // namespace zar
