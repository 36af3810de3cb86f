// Faults a player meets outside the maze, played by the real program headless:
// a player file that could neither be read whole nor copied aside is never
// overwritten, and settings that cannot be kept are told once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "support/real_game.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

using testing::Holds;
using testing::RealGame;

// A cut-short ZAR1.DAT whose copy aside cannot be made (the copy's name leads
// into a folder that does not exist): the start says so, every save is refused
// and the file keeps its bytes. Once the copy can be made, saving goes on.
TEST(RealProgram, AnUnreadPlayerFileWithoutACopyIsNeverOverwritten) {
    RealGame g;
    const fs::path player = g.game / kPlayerFileName;
    const std::string cut = testing::ReadBytes(player).substr(0, 1000);
    testing::WriteBytes(player, cut);
    fs::create_symlink(g.temp / "no-such-folder" / "copy", g.game / "ZAR1.DAT.damaged-1");

    // アルフ, read whole, joins the party; closing the town saves.
    ASSERT_EQ(g.Play("key Space\nkey Enter\nwait 500\nkey K\nkey A\nkey Enter\nkey Enter\n"
                     "key Enter\nkey C\nclose frmCastle\nkey Enter\n"),
              0);
    ASSERT_GE(g.told.size(), 2u);
    EXPECT_TRUE(Holds(g.told[0], "元のファイルを残せませんでした")) << g.told[0];
    EXPECT_TRUE(Holds(g.told[0], "上書きしません")) << g.told[0];
    EXPECT_TRUE(Holds(g.told[1], "保存しませんでした")) << g.told[1];
    EXPECT_EQ(testing::ReadBytes(player), cut);

    // The player removes what stood in the way: the next start copies the file
    // aside and saves.
    fs::remove(g.game / "ZAR1.DAT.damaged-1");
    ASSERT_EQ(g.Play("key Space\nkey Enter\nwait 500\n"), 0);
    EXPECT_EQ(testing::ReadBytes(g.game / "ZAR1.DAT.damaged-1"), cut);
    EXPECT_NE(testing::ReadBytes(player), cut);
}

// Settings that cannot be kept: the data version at the start, the training
// grounds' and the town's window places all fail to be stored, and the player
// hears of it once, at the start, whether the settings folder cannot be made (a
// file stands where it should be) or the settings file cannot be read (a
// folder stands there). The game itself plays and saves as ever.
TEST(RealProgram, SettingsThatCannotBeKeptAreToldOnce) {
    struct Case {
        const char* what;
        const char* told;
    };
    const Case cases[] = {
        {"folder", "設定（データの版、ウィンドウの位置）を保存できませんでした"},
        {"file", "設定ファイルを読めませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealGame g;
        g.configHome = g.temp / "config";
        if (std::string(c.what) == "folder") {
            testing::WriteBytes(g.configHome, "");
        } else {
            fs::create_directories(g.configHome / "zar" / "zar.ini");
        }
        // The message; the training grounds and back; the gold shared (a
        // save); the town closed.
        ASSERT_EQ(g.Play("key Enter\nkey Space\nwait 500\nkey E\nkey T\nkey L\nkey C\nkey K\n"
                         "key A\nkey Enter\nkey Enter\nkey Enter\nkey G\nkey Enter\n"
                         "close frmCastle\n"),
                  0);
        ASSERT_EQ(g.told.size(), 2u);
        EXPECT_TRUE(Holds(g.told[0], c.told)) << g.told[0];
        EXPECT_TRUE(Holds(g.told[0], (g.configHome / "zar").string())) << g.told[0];
        EXPECT_TRUE(Holds(g.told[1], "お金を山分けしました")) << g.told[1];
        EXPECT_TRUE(fs::exists(g.game / "ZAR1.DAT.bak"));
        GameState saved;
        ASSERT_TRUE(DecodeZar1(testing::ReadBytes(g.game / kPlayerFileName), saved).complete);
        EXPECT_EQ(saved.Roster[1].Name, "アルフ");
    }
}

}  // namespace
}  // namespace zar
