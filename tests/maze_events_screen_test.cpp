// The maze window plays the event script of the shipped world: a new floor
// reached by stairs or a teleporter plays its music and is saved; a deadly
// trap wipes the party out and sends the town back; the way out to the castle
// brings the party home.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/party.h"
#include "core/random.h"
#include "maze/maze_screen.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "support/shipped_world.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// The shipped world in a whole headless game, the town window behind the
// maze; `answers` is what the modal windows read.
struct Shipped {
    explicit Shipped(const std::string& answers) : f(answers) {
        testing::ShippedWorld world;
        EXPECT_TRUE(world.loaded);
        f.state() = *world.state;
        SetupPartyGrid(townGrid);
        f.ctx.townPartyGrid = &townGrid;
        maze.SetTownWindow(&town);
        f.music.MusicTable[10] = "/music/maze.mid";
        f.music.MusicTable[11] = "/music/deep.mid";
        town.Show();
    }
    ~Shipped() { EXPECT_EQ(f.backend.remaining(), 0u) << "the modal windows left answers"; }

    // c1 (and c2) of group 1 stand at (x, y) of `floor` facing `facing`.
    void Down(int floor, int x, int y, int facing, int members = 1) {
        for (int i = 1; i <= members; ++i) {
            CharacterRecord& c = s.Roster[i];
            c.Id = i;
            c.Name = "c" + std::to_string(i);
            c.HP = c.MaxHP = 10;
            c.Luck = 10;
            c.BaseAC = 10;
            c.AC = 2;
            c.LocFloor = static_cast<int16_t>(floor);
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s.Floor = static_cast<int16_t>(floor);
        s.CurrentGroup = 1;
        LoadFloor(s);
        s.PartyX = static_cast<int16_t>(x);
        s.PartyY = static_cast<int16_t>(y);
        s.Facing = static_cast<int16_t>(facing);
        maze.Enter();
        f.media.ClearCommands();
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) out.push_back(e.kind + ":" + e.text);
        return out;
    }
    GameState& Saved() {
        saved = std::make_unique<GameState>();
        EXPECT_TRUE(
            DecodeZar1(testing::ReadBytes(f.temp / "game" / kPlayerFileName), *saved).complete);
        return *saved;
    }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window town{f.ui, "frmCastle"};
    ui::Grid& townGrid = town.Add<ui::Grid>("grdParty");
    MazeScreen maze{f.ctx};
    std::unique_ptr<GameState> saved;
};

TEST(MazeEventsScreen, ANewFloorPlaysItsMusicAndIsSaved) {
    {
        // Through the stair closet's door onto the stairs of floor 1.
        Shipped b("key Y");
        b.Down(1, 11, 12, facing::East);
        b.maze.Toward();
        EXPECT_EQ(b.Told(), Lines{"question:下る階段がある\n下がりますか？"});
        EXPECT_EQ(b.s.Floor, 2);
        EXPECT_EQ(b.f.media.openPath(), "/music/maze.mid");
        const CharacterRecord& c = b.Saved().Roster[1];
        EXPECT_EQ(c.LocFloor, 2);
        EXPECT_EQ(c.LocX, 12);
        EXPECT_EQ(c.LocY, 12);
        EXPECT_TRUE(b.maze.Showing());
    }
    {
        // The forced teleport under the gate of floor 10, met on a turn.
        Shipped b("key Enter\nkey Enter");
        b.Down(10, 2, 13, facing::North);
        b.maze.Turn(turn::Right);
        EXPECT_EQ(b.s.Floor, 11);
        EXPECT_EQ(b.f.media.openPath(), "/music/deep.mid");
        EXPECT_EQ(b.Saved().Roster[1].LocFloor, 11);
    }
    {
        // A teleporter within floor 8 plays nothing and saves nothing.
        Shipped b("");
        b.Down(8, 15, 1, facing::North);
        b.maze.Toward();
        EXPECT_EQ(b.s.PartyX, 16);
        EXPECT_EQ(b.s.PartyY, 1);
        EXPECT_EQ(b.s.Facing, facing::East);
        EXPECT_TRUE(b.f.media.commands().empty());
        EXPECT_FALSE(std::filesystem::exists(b.f.temp / "game" / kPlayerFileName));
    }
}

// A guardian of the last floor met with its key: the key is spent and the
// fight's own key handed to the encounter start with the guardians' music,
// instead of the random encounter draw.
TEST(MazeEventsScreen, AFixedFightIsHandedToTheEncounterStart) {
    Shipped b("key Enter\nkey Enter\nkey Enter");
    b.Down(11, 17, 1, facing::South);
    b.s.Roster[1].Items[2] = 175;
    std::vector<int> fights;
    b.maze.startEncounter = [&](int key) { fights.push_back(key); };
    Random mirror(b.f.game.rng());
    b.maze.Toward();
    EXPECT_EQ(fights, std::vector<int>{106});
    EXPECT_EQ(b.s.BattleMusic, 14);
    EXPECT_EQ(b.s.Roster[1].Items[2], 0);
    EXPECT_EQ(b.f.game.rng().Rnd(), mirror.Rnd());  // no encounter draw
}

// A trap that leaves nobody standing is the end of the party, as poison's
// wipe is: the town comes back, the bodies stay on the trap.
TEST(MazeEventsScreen, ADeadlyTrapWipesThePartyOut) {
    Shipped b("key Enter\nkey Enter\nkey Enter\nkey Enter");
    b.Down(8, 2, 1, facing::North);
    b.s.Roster[1].Luck = 21;
    b.s.Roster[1].HP = 1;
    b.maze.Toward();
    EXPECT_EQ(b.Told(), (Lines{"message:トラップだ！", "message:c1は\nダメージを受けた",
                               "message:c1は\n死んだ", "message:パーティーは全滅した"}));
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.Floor, 0);
    const CharacterRecord& c = b.Saved().Roster[1];
    EXPECT_EQ(c.LocFloor, 8);
    EXPECT_EQ(c.LocX, 2);
    EXPECT_EQ(c.LocY, 0);
    EXPECT_EQ(c.HP, 0);
    EXPECT_EQ(c.Status, status::Dead);
}

// The way out at the entrance: yes brings the party home to the town, its
// armour as bare as its BaseAC.
TEST(MazeEventsScreen, TheWayOutBringsThePartyHome) {
    Shipped b("key N\nkey Y");
    b.Down(1, 0, 1, facing::North, 2);
    b.maze.Toward();
    EXPECT_TRUE(b.maze.Showing());
    EXPECT_EQ(b.s.Roster[1].LocFloor, 1);
    b.maze.Turn(turn::About);
    b.maze.Turn(turn::About);  // a turn on the way out asks nothing
    b.s.PartyY = 1;
    b.maze.Toward();
    EXPECT_EQ(b.Told(), (Lines{"question:城へ戻りますか？", "question:城へ戻りますか？"}));
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.Floor, 0);
    EXPECT_EQ(b.s.PartySize, 2);
    EXPECT_EQ(b.townGrid.rows(), 3);
    for (int i : {1, 2}) {
        const CharacterRecord& c = b.Saved().Roster[i];
        EXPECT_EQ(c.LocFloor, -1) << i;
        EXPECT_EQ(c.AC, 10) << i;
    }
    EXPECT_EQ(b.f.media.openPath(), b.f.music.MusicTable[kMusicTown]);
}

}  // namespace
}  // namespace zar
