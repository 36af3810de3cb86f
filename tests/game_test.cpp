// A running game tells the player, once, about a damaged player file, and about
// every save that failed.
#include "core/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "support/sample_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// Keeps what the game tells; answers every question no.
struct RecordingTeller : Teller {
    void Tell(const std::string&, const std::string& message) override { told.push_back(message); }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::string AskText(const std::string&, const std::string&, const std::string& text) override {
        return text;
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
    std::vector<std::string> told;
};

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
    RecordingTeller teller;
    std::vector<std::string>& told = teller.told;
    Game game(base / "game", SettingsStore(base / "config"), 1);
    game.SetTeller(&teller);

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

    RecordingTeller teller;
    std::vector<std::string>& told = teller.told;
    Game g(game, SettingsStore(temp / "config"), 1);
    g.SetTeller(&teller);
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
