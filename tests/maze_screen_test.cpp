// The maze window on a whole game headless: what a bump, a step and a turn
// run (the event script, the encounter draw, poison), the window closed in a
// fight and out of it, the camp over the maze's party table with its landing
// check, reordering, the message window and the inspecting keys, and the
// window's place in the settings.
#include "maze/maze_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp/character_sheet.h"
#include "core/party.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "ui/input.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// The town window and the maze over a game; `answers` is what the modal
// windows read.
struct Below {
    explicit Below(const std::string& answers = "") : f(answers) {
        SetupPartyGrid(townGrid);
        f.ctx.townPartyGrid = &townGrid;
        maze.SetTownWindow(&town);
        town.Show();
    }
    ~Below() { EXPECT_EQ(f.backend.remaining(), 0u) << "the modal windows left answers"; }

    CharacterRecord& Add(int index) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = "c" + std::to_string(index);
        c.HP = c.MaxHP = 10;
        return c;
    }
    // The members go down to (x, y) of floor 1 facing `facing` as group 1.
    void Down(const std::vector<int>& members, int x = 5, int y = 5, int facing = 0) {
        int slot = 0;
        for (int i : members) {
            CharacterRecord& c = s.Roster[i].Id ? s.Roster[i] : Add(i);
            c.LocFloor = 1;
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(++slot);
        }
        s.Floor = 1;
        s.CurrentGroup = 1;
        LoadFloor(s);
        s.PartyX = static_cast<int16_t>(x);
        s.PartyY = static_cast<int16_t>(y);
        s.Facing = static_cast<int16_t>(facing);
        maze.Enter();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) out.push_back(e.kind + ":" + e.text);
        return out;
    }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window town{f.ui, "frmCastle"};
    ui::Grid& townGrid = town.Add<ui::Grid>("grdParty");
    MazeScreen maze{f.ctx};
};

// A bump into a wall shows "いてっ！" and nothing else runs: no event, no
// draw, no poison. A turn and a step run the event script (moved false and
// true), one encounter draw each and the poison. A fixed fight's key from the
// event script starts that fight without a draw.
TEST(MazeScreen, BumpsTurnsAndStepsRunWhatTheyShould) {
    Below b("key Enter");
    b.Down({1}, 5, 5, 0);
    b.s.Roster[1].Status = status::Poisoned;
    b.s.FloorWalls(5, 5) = 1;
    std::vector<bool> events;
    std::vector<int> fights;
    b.maze.mazeEvent = [&](bool moved) {
        events.push_back(moved);
        return b.s.PartyX == 7 ? 105 : 0;
    };
    b.maze.startEncounter = [&](int key) { fights.push_back(key); };
    Random mirror(1);

    b.Feed("key Up");
    EXPECT_EQ(b.Told(), Lines{"message:いてっ！"});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(b.s.Roster[1].HP, 10);

    b.Feed("key Right\nkey Up\nkey Up");
    EXPECT_EQ(events, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(b.s.PartyX, 7);
    EXPECT_EQ(b.s.PrevX, 6);
    EXPECT_EQ(b.s.Roster[1].HP, 7);
    EXPECT_EQ(b.maze.partyGrid().Cell(1, 5), "7-");
    // Two draws for the turn and the first step; the fixed fight took none.
    int expectedRandom = 0;
    for (int i = 0; i < 2; ++i) expectedRandom += EncounterDrawn(mirror);
    EXPECT_EQ(fights.back(), 105);
    EXPECT_EQ(static_cast<int>(fights.size()), expectedRandom + 1);
    EXPECT_EQ(b.f.game.rng().Rnd(), mirror.Rnd());

    // Random encounters: one in fifty turns, with the battle music chosen.
    fights.clear();
    b.maze.mazeEvent = nullptr;
    b.s.Roster[1].Status = 0;
    int drawn = 0;
    for (int i = 0; i < 400; ++i) {
        drawn += EncounterDrawn(mirror);
        b.maze.Turn(turn::Right);
    }
    EXPECT_EQ(fights, std::vector<int>(drawn, 0));
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(b.s.BattleMusic, kMusicBattle1);
}

// Space and Enter pass a door, hidden or not; Up stops at both. The move mark
// shows for a moment, turned for a turn.
TEST(MazeScreen, DoorsAndTheMoveMark) {
    Below b("key Enter\nkey Enter");
    b.Down({1}, 5, 5, 1);
    b.s.FloorCells(5, 5) = 2;  // hidden door to the east
    b.s.FloorWalls(6, 5) = 2;
    b.s.FloorCells(6, 5) = 2;  // a visible one beyond
    b.Feed("key Up\nkey Enter");
    EXPECT_EQ(b.s.PartyX, 6);
    b.Feed("key Up\nkey Space");
    EXPECT_EQ(b.s.PartyX, 7);
    EXPECT_EQ(b.Told(), (Lines{"message:いてっ！", "message:いてっ！"}));

    b.Feed("key Left");
    EXPECT_TRUE(b.maze.moveMark().visible());
    EXPECT_EQ(b.maze.moveMark().caption(), "▲");
    EXPECT_TRUE(b.maze.moveMark().font().vertical);
    b.Feed("wait 200");
    EXPECT_FALSE(b.maze.moveMark().visible());
    b.Feed("key Down");
    EXPECT_EQ(b.maze.moveMark().caption(), "▼");
    EXPECT_FALSE(b.maze.moveMark().font().vertical);
}

// Entering hides the town; in a fight or at a chest the window will not be
// closed; otherwise closing it leaves the party where it stands, as Q does,
// and the town comes back. The next entry starts exploring again.
TEST(MazeScreen, ClosingTheWindowAndTheTownBehindIt) {
    Below b;
    b.s.PrevX = b.s.PrevY = 9;  // from an earlier expedition
    b.Down({1, 2}, 3, 4);
    EXPECT_EQ(b.s.PrevX, 3);
    EXPECT_EQ(b.s.PrevY, 4);
    EXPECT_TRUE(b.maze.Showing());
    EXPECT_FALSE(b.town.visible());
    b.maze.SetMazePhase(mazephase::Fighting);
    b.Feed("close frmMap");
    EXPECT_TRUE(b.maze.Showing());
    EXPECT_EQ(b.s.PartySize, 2);

    b.maze.SetMazePhase(mazephase::Exploring);
    b.Feed("close frmMap");
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.PartySize, 0);
    EXPECT_EQ(b.s.Floor, 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(b.s.Roster[i].LocFloor, 1);
        EXPECT_EQ(b.s.Roster[i].LocX, 3);
        EXPECT_EQ(b.s.Roster[i].LocY, 4);
    }

    b.maze.SetMazePhase(mazephase::Chest);
    b.Down({1, 2}, 3, 4);
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Exploring);
    EXPECT_FALSE(b.maze.window().Find("fraTreasure")->visible());
    b.Feed("key Q");
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.Roster[2].LocX, 3);
}

// A party whose place lies outside the maze (damaged data) is not taken
// back: the player is told, the party in town stays, the town stays up.
TEST(MazeScreen, AResumeOutsideTheMazeIsRefused) {
    Below b("key Enter");
    CharacterRecord& lost = b.Add(3);
    lost.LocFloor = 1;
    lost.LocX = 31;
    lost.GroupTag = 4;
    CharacterRecord& home = b.Add(1);
    home.LocFloor = -1;
    home.PartySlot = 1;
    b.s.PartySize = RebuildParty(b.s, -1, 0);
    b.maze.Resume(3);
    EXPECT_EQ(b.Told(), Lines{"message:c3のいる場所は迷宮の外です\n（データが壊れています）"});
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.Roster[1].LocFloor, -1);
    EXPECT_EQ(b.s.Floor, 0);
    EXPECT_EQ(b.s.PartySize, 1);
}

// The camp: a digit opens the sheet in ScreenMode 3 for that row; N and B on
// the sheet walk the maze's party table round; afterwards the landing is
// checked, so a camp spell that put the party above the castle or in the
// moat kills it and brings the town back.
TEST(MazeScreen, CampWalksThePartyAndChecksTheLanding) {
    Below b("key N\nkey L\nkey B\nkey L");
    CharacterSheet sheet(b.f.ctx);
    sheet.SetMazePartyGrid(&b.maze.partyGrid());
    b.f.ctx.openCharacterSheet = [&] {
        EXPECT_EQ(b.s.ScreenMode, 3);
        sheet.Show();
    };
    b.Down({1, 2, 3});
    b.Feed("key 1");
    EXPECT_EQ(b.s.SheetCharacter, 2);
    b.Feed("key 1");
    EXPECT_EQ(b.s.SheetCharacter, 3);
    b.Feed("key 4");  // beyond the party: nothing
    EXPECT_TRUE(b.maze.Showing());
    EXPECT_FALSE(b.maze.partyGrid().enabled());

    struct Case {
        int floor;
        const char* told;
    } const cases[] = {
        {-1,
         "message:パーティーは城の遥か上空に実体化し、重力に逆らうことができなかった\n\n"
         "う～ん、空が飛べたら良かったのにねぇ～"},
        {0, "message:パーティーは城の堀の水中に実体化した\n\n最近，泳ぎは上手くなったかい？"},
    };
    for (const Case& c : cases) {
        Below l("key Enter\nkey Enter");
        l.Down({1, 2});
        l.f.ctx.openCharacterSheet = [&] { MoveParty(l.s, c.floor, 5, 5); };
        l.Feed("key 2");
        EXPECT_EQ(l.Told(), (Lines{c.told, "message:パーティーは全滅した"}));
        EXPECT_FALSE(l.maze.Showing());
        EXPECT_TRUE(l.town.visible());
        for (int i : {1, 2}) {
            EXPECT_EQ(l.s.Roster[i].Status, status::Dead);
            EXPECT_EQ(l.s.Roster[i].LocFloor, 0);
        }
    }
}

// The reorder window: F moves the selected member up (the first goes to the
// end), B down (the last to the top); O takes the order; Esc leaves it.
TEST(MazeScreen, ReorderingTheParty) {
    Below b;
    b.Down({1, 2, 3});
    b.Feed("key E\nkey F\nkey O");
    std::vector<int> party{b.s.Party[1], b.s.Party[2], b.s.Party[3]};
    EXPECT_EQ(party, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(b.s.Roster[1].PartySlot, 3);
    EXPECT_EQ(b.maze.partyGrid().RowData(3), 1);
    b.Feed("key E\nkey End\nkey B\nkey Enter");
    party = {b.s.Party[1], b.s.Party[2], b.s.Party[3]};
    EXPECT_EQ(party, (std::vector<int>{1, 2, 3}));
    b.Feed("key E\nkey B\nkey Esc");
    EXPECT_EQ(b.s.Party[1], 1);
    EXPECT_FALSE(b.maze.window().Find("fraReorder")->visible());
    b.Feed("key Up");  // the maze has the keys again
    EXPECT_EQ(b.s.PartyY, 4);
}

// W hides and shows the status line and the table; I hands the keys to the
// table until Esc; X maximises and restores the window, N minimises it.
TEST(MazeScreen, MessageWindowAndInspecting) {
    Below b;
    b.Down({1});
    b.Feed("key W");
    EXPECT_FALSE(b.maze.statusLine().visible());
    EXPECT_FALSE(b.maze.partyGrid().visible());
    b.Feed("key W\nkey I");
    EXPECT_TRUE(b.maze.partyGrid().enabled());
    EXPECT_EQ(b.maze.window().focused(), &b.maze.partyGrid());
    b.Feed("key Up\nkey Esc");
    EXPECT_EQ(b.s.PartyY, 5);  // Up moved the table's row, not the party
    EXPECT_FALSE(b.maze.partyGrid().enabled());
    b.Feed("key Up");
    EXPECT_EQ(b.s.PartyY, 4);
    EXPECT_EQ(b.maze.statusLine().text(), MazeStatusLine(0));
    b.Feed("key X");
    EXPECT_EQ(b.maze.window().state(), ui::Window::State::Maximized);
    b.Feed("key X");
    EXPECT_EQ(b.maze.window().state(), ui::Window::State::Normal);
    b.Feed("key N");
    EXPECT_EQ(b.maze.window().state(), ui::Window::State::Minimized);
}

// With nothing stored the window opens at 100, 100 sized 8000 x 8000; the
// place is kept when the party leaves; a stored value the window cannot take
// gives 5000 x 5000 at 100, 100.
TEST(MazeScreen, TheWindowsPlaceInTheSettings) {
    Below b;
    EXPECT_EQ(b.maze.window().geometry(), (ui::Rect{100, 100, 8000, 8000}));
    b.Down({1});
    b.Feed("move frmMap 700 800\nresize frmMap 9000 6000\nkey Q");
    MazeScreen kept(b.f.ctx);
    EXPECT_EQ(kept.window().geometry(), (ui::Rect{700, 800, 9000, 6000}));
    b.f.game.settings().Save(b.s.AppTitle, "迷宮", "Height", "-3");
    MazeScreen refused(b.f.ctx);
    EXPECT_EQ(refused.window().geometry(), (ui::Rect{100, 100, 5000, 5000}));
}

}  // namespace
}  // namespace zar
