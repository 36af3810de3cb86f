// The edge of town and the rank house on a bare town window: the refusals
// before the maze, going down and resuming through their maze hooks, the
// training grounds, the end of the game, and each list of the rank house.
#include "town/edge_of_town.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/party.h"
#include "core/records_list.h"
#include "screens/party_table.h"
#include "screens/rank_table.h"
#include "support/game_fixture.h"
#include "town/rank_house.h"
#include "ui/input.h"

namespace zar {
namespace {

// The town window with its prompt, castle-town menu and party table; `answers`
// is what the modal windows opened meanwhile read.
struct Town {
    explicit Town(const std::string& answers = "") : f(answers) {
        SetupPartyGrid(grid);
        f.ctx.townPartyGrid = &grid;
        for (int slot : {kMusicTown, kMusicEdgeOfTown, kMusicTraining, kMusicMaze1})
            f.music.MusicTable[slot] = (slot < 10 ? "m0" : "m") + std::to_string(slot) + ".mid";
    }
    ~Town() { EXPECT_EQ(f.backend.remaining(), 0u) << "the modal windows left answers"; }

    CharacterRecord& Add(int index, int16_t floor = 0, int16_t tag = 0) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = "c" + std::to_string(index);
        c.Level = 1;
        c.HP = c.MaxHP = 8;
        c.LocFloor = floor;
        c.GroupTag = tag;
        return c;
    }
    // Puts characters into the party in town, then shows the edge of town.
    void Open(std::vector<int> party = {}) {
        int slot = 0;
        for (int index : party) {
            Add(index, -1, s.CurrentGroup).PartySlot = static_cast<int16_t>(++slot);
        }
        s.PartySize = RebuildParty(s, &grid, -1, s.CurrentGroup);
        window.Show();
        edge.Open();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    std::vector<std::string> Told() {
        std::vector<std::string> out;
        for (const auto& e : f.ui.transcript()) out.push_back(e.kind + ":" + e.text);
        return out;
    }
    // The music pieces opened since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const std::string& c : f.media.commands()) {
            const size_t at = c.find(".mid");
            if (c.rfind("open", 0) == 0 && at != std::string::npos && at >= 2)
                out.push_back(c.substr(at - 2, 2));
        }
        f.media.ClearCommands();
        return out;
    }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window window{f.ui, "frmCastle"};
    ui::Label& lbl = window.Add<ui::Label>("lbl");
    ui::ListBox& townMenu = window.Add<ui::ListBox>("lstQuenthal");
    ui::Grid& grid = window.Add<ui::Grid>("grdParty");
    int townShown = 0;
    int townBehindMaze = 0;
    EdgeOfTown edge{f.ctx, window, grid,
                    [this] {
                        ++townShown;
                        f.music.PlayScene(kMusicTown);
                    },
                    [this] { ++townBehindMaze; }};
    RankHouse rank{f.ctx, window, grid, lbl, [this] { ++townShown; }};
};

using Lines = std::vector<std::string>;

// No party, a party all down, nobody in the maze; without the maze's hooks an
// able party and the characters in the maze stay where they are.
TEST(EdgeOfTown, RefusalsBeforeTheMaze) {
    Town t("key Enter\nkey Enter");
    t.Add(1, 2, 5).Id = 0;  // a free slot is nobody
    t.Open();
    t.Feed("key O\nkey D");
    EXPECT_EQ(t.Told(),
              (Lines{"message:迷宮の中には誰もいません", "message:パーティーを組んでいません"}));

    Town down("key Enter");
    int entered = 0;
    down.edge.enterMaze = [&] { ++entered; };
    down.Open({1, 2});
    down.s.Roster[1].Status = status::Dead;
    down.s.Roster[2].Status = status::Ashes;
    down.Feed("key D");
    EXPECT_EQ(down.Told(), Lines{"message:そのパーティーは全滅しています"});
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(down.s.Roster[1].LocFloor, -1);
    EXPECT_TRUE(down.edge.Showing());

    Town unbuilt;
    int rosterShown = 0;
    unbuilt.f.ctx.openRosterScreen = [&] {
        ++rosterShown;
        return std::optional<int>();
    };
    unbuilt.Add(3, 4, 9);
    unbuilt.Open({1});
    unbuilt.Feed("key D\nkey O");
    EXPECT_TRUE(unbuilt.Told().empty());
    EXPECT_EQ(unbuilt.s.Roster[1].LocFloor, -1);
    EXPECT_EQ(unbuilt.s.Floor, 0);
    EXPECT_EQ(rosterShown, 0);
    EXPECT_EQ(unbuilt.s.PartySize, 1);
}

// Tags 1 and 3 are carried by parties in the maze: the party goes down as
// group 2, at the entrance of floor 1 facing south; town music, then the
// maze's, and the game is saved.
TEST(EdgeOfTown, GoingDownTakesTheFirstFreeGroupTag) {
    Town t;
    int entered = 0;
    t.edge.enterMaze = [&] {
        ++entered;
        EXPECT_EQ(t.s.MazeMusic, kMusicMaze1);  // floor 1 is loaded first
    };
    t.Add(7, 3, 1);
    t.Add(8, 2, 3);
    t.Open({4, 2});
    t.Played();
    t.Feed("key D");
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(t.s.CurrentGroup, 2);
    EXPECT_EQ(t.s.Floor, 1);
    EXPECT_EQ(t.s.Facing, 2);
    EXPECT_EQ(t.s.PartyX, 0);
    EXPECT_EQ(t.s.PartyY, 0);
    for (int p : {1, 2}) {
        const CharacterRecord& c = *t.s.Member(p);
        EXPECT_EQ(c.GroupTag, 2);
        EXPECT_EQ(c.LocFloor, 1);
        EXPECT_EQ(c.PartySlot, p);
    }
    EXPECT_EQ(t.s.Roster[7].GroupTag, 1);
    EXPECT_FALSE(t.edge.Showing());
    EXPECT_EQ(t.townBehindMaze, 1);
    EXPECT_EQ(t.Played(), (Lines{"02", "10"}));
    EXPECT_TRUE(std::filesystem::exists(t.f.temp / "game" / "ZAR1.DAT"));
    EXPECT_TRUE(t.Told().empty());
}

// Every tag taken: the one the party itself carries is free for it.
TEST(EdgeOfTown, FreeGroupTagWhenEveryTagIsCarried) {
    auto s = std::make_unique<GameState>();
    for (int i = 1; i <= kRosterSize; ++i) {
        s->Roster[i].Id = i;
        s->Roster[i].GroupTag = static_cast<int16_t>(kRosterSize + 1 - i);
    }
    s->Party[1] = 20;  // carries tag 31
    s->PartySize = 1;
    EXPECT_EQ(FreeGroupTag(*s), 31);
}

// The characters in the maze are offered on the roster screen; when no party
// was taken down the town comes back with its music, group and party table.
TEST(EdgeOfTown, ResumeOffersTheCharactersInTheMaze) {
    Town t;
    bool inMaze = false;
    t.edge.mazeShowing = [&] { return inMaze; };
    std::vector<int> offered;
    t.f.ctx.openRosterScreen = [&] {
        EXPECT_EQ(t.s.ScreenMode, 8);
        for (int i = 1; i <= t.s.TownListCount; ++i) offered.push_back(t.s.TownList[i]);
        t.s.CurrentGroup = 9;
        return std::optional<int>();
    };
    t.Add(5, 1, 4);
    t.Add(3, 11, 6);
    t.Add(6, 0, 0);
    t.s.CurrentGroup = 2;
    t.Open({1});
    t.Played();
    t.Feed("key O");
    EXPECT_EQ(offered, (std::vector<int>{3, 5}));
    EXPECT_EQ(t.s.CurrentGroup, 2);
    EXPECT_EQ(t.s.PartySize, 1);
    EXPECT_EQ(t.grid.rows(), 2);
    EXPECT_EQ(t.Played(), Lines{"02"});
    EXPECT_TRUE(t.edge.Showing());
    EXPECT_EQ(t.window.focused(), &t.edge.menu());

    inMaze = true;  // the pick took the party down
    t.Feed("key O");
    EXPECT_FALSE(t.edge.Showing());
    EXPECT_EQ(t.townBehindMaze, 1);
    EXPECT_TRUE(t.Played().empty());
}

// The party in town goes home, parties in the maze stay; the town screen is
// closed as the program's own unloading.
TEST(EdgeOfTown, EndOfTheGameDissolvesThePartyInTownAndCloses) {
    Town t;
    std::vector<ui::CloseReason> closing;
    t.window.onQueryUnload = [&](ui::CloseReason r, bool&) {
        closing.push_back(r);
        EXPECT_EQ(t.s.Roster[1].LocFloor, 0);  // dissolved before the closing steps
    };
    t.s.CurrentGroup = 3;
    t.Add(5, 2, 4).LocX = 7;
    t.Open({1, 2});
    t.s.Roster[2].LocX = 5;
    t.Feed("key E");
    ASSERT_EQ(closing, std::vector<ui::CloseReason>{ui::CloseReason::Program});
    EXPECT_TRUE(t.window.unloaded());
    for (int i : {1, 2}) {
        EXPECT_EQ(t.s.Roster[i].LocFloor, 0);
        EXPECT_EQ(t.s.Roster[i].GroupTag, 0);
    }
    EXPECT_EQ(t.s.Roster[2].LocX, 5);
    EXPECT_EQ(t.s.Roster[5].LocFloor, 2);
    EXPECT_EQ(t.s.Roster[5].GroupTag, 4);
}

// The training grounds dissolve the party (the table is empty on return); the
// configuration screen; the way back by Esc, a click and C.
TEST(EdgeOfTown, TrainingGroundsConfigurationAndTheWayBack) {
    Town t("key L");
    int configured = 0;
    t.edge.openConfiguration = [&] { ++configured; };
    t.Open({1, 2});
    t.Played();
    t.Feed("key T");
    EXPECT_EQ(t.s.PartySize, 0);
    EXPECT_EQ(t.grid.rows(), 1);
    EXPECT_EQ(t.s.Roster[1].LocFloor, 0);
    EXPECT_EQ(t.Played(), (Lines{"09", "03"}));
    EXPECT_EQ(t.f.ui.FindWindow("frmProvingGrounds"), nullptr);
    EXPECT_TRUE(t.edge.Showing());
    EXPECT_EQ(t.window.focused(), &t.edge.menu());

    t.Feed("key F");
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(t.window.focused(), &t.edge.menu());
    for (const char* back : {"key Esc", "key Backspace", "key C", "click lstEdgeOfTown 5"}) {
        t.edge.Open();
        t.Feed(back);
        EXPECT_FALSE(t.edge.Showing()) << back;
    }
    EXPECT_EQ(t.townShown, 4);
    EXPECT_EQ(t.Played(), (Lines{"02", "02", "02", "02"}));
}

// Each entry shows its list in the list window; C empties the prompt and
// shows the town; Esc in the party table returns to the list.
TEST(RankHouse, EachEntryShowsItsListAndTheWayBack) {
    const std::string keys = "LHMRKIGDE";
    std::string answers;
    for (size_t i = 0; i <= keys.size(); ++i) answers += "key Esc\n";
    Town t(answers);
    t.Add(1);
    t.window.Show();
    t.rank.Open();
    struct Shown {
        int cols;
        std::string lastHeader;
    } const expected[] = {
        {3, "現在の職業     "}, {4, "ＭＡＸＨＰ "},     {4, "Ｍａｒｋｓ "},
        {4, "Ｒｉｐ "},         {4, "クリティカル数 "}, {3, "獲得数     "},
        {4, "獲得数     "},     {2, "倒した数 "},       {3, "倒した数"},
    };
    ui::Grid& list = t.f.dialogs.RankGrid();
    for (size_t i = 0; i < keys.size(); ++i) {
        t.Feed(std::string("key ") + keys[i]);
        EXPECT_EQ(list.cols(), expected[i].cols) << keys[i];
        EXPECT_EQ(list.Cell(0, list.cols() - 1), expected[i].lastHeader) << keys[i];
        EXPECT_EQ(t.window.focused(), &t.rank.menu());
    }
    EXPECT_EQ(t.f.dialogs.RankLabel().caption(), "全０種中０種倒打 　　　  残り０");
    t.Feed("key Home\nkey Enter");  // Enter shows the selected list
    EXPECT_EQ(list.Cell(1, 1), "c1");

    t.grid.SetEnabled(true);
    t.rank.menu().SetEnabled(false);
    t.rank.GridBack();
    EXPECT_FALSE(t.grid.enabled());
    EXPECT_EQ(t.window.focused(), &t.rank.menu());

    t.lbl.SetCaption("何か");
    t.Feed("key C");
    EXPECT_FALSE(t.rank.Showing());
    EXPECT_EQ(t.lbl.caption(), "");
    EXPECT_EQ(t.townShown, 1);
}

}  // namespace
}  // namespace zar
