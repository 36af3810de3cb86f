// The maze played by the real program headless on a world whose first floor
// has a hidden door out of the entrance and solid rock beside it: going down,
// walking, the camp, reordering, leaving, resuming, finding a party left in
// the maze; the rock; a poisoned party wiped out on a turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/game_state.h"
#include "support/real_game.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::RealGame;
using Lines = std::vector<std::string>;

// A game folder of the maze world with the player file changed first.
struct MazeGame {
    explicit MazeGame(const std::function<void(GameState&)>& change) {
        const fs::path player = g.game / kPlayerFileName;
        EXPECT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
        change(*s);
        testing::WriteBytes(player, EncodeZar1(*s));
    }
    // The player file after a play.
    GameState& Saved() {
        saved = std::make_unique<GameState>();
        EXPECT_TRUE(DecodeZar1(testing::ReadBytes(g.game / kPlayerFileName), *saved).complete);
        return *saved;
    }
    RealGame g{"maze_walk"};
    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    std::unique_ptr<GameState> saved;
};

// アルフ and ベラ in the party in town.
void PartyInTown(GameState& s) {
    for (int i : {1, 2}) {
        s.Roster[i].LocFloor = -1;
        s.Roster[i].PartySlot = static_cast<int16_t>(i);
    }
}

const char* const kStart = "key Space\nwait 500\nkey E\n";

// Down from the edge of town: the hidden door stops Up ("いてっ！") but not
// Enter; a turn; the camp with N and B; the order turned round; Q. Resumed
// with O from the roster screen, the party finds カイ, left on its square by
// another group, and takes her in; the script ends there, and the player
// closes the maze window, then the town. Each member keeps the square of
// (0, 1) on floor 1, the party's group and the marching order.
TEST(MazeProgram, DownWalkCampReorderLeaveResumeAndFind) {
    MazeGame m([](GameState& s) {
        PartyInTown(s);
        s.Roster[3] = s.Roster[2];
        s.Roster[3].Id = 3;
        s.Roster[3].Name = "カイ";
        s.Roster[3].LocFloor = 1;
        s.Roster[3].LocX = 0;
        s.Roster[3].LocY = 1;
        s.Roster[3].GroupTag = 9;
    });
    ASSERT_EQ(m.g.Play(std::string(kStart) + "key D\nkey Up\nkey Enter\nkey Enter\nkey Left\n"
                                             "key 1\nkey N\nkey B\nkey L\n"
                                             "key E\nkey F\nkey O\nkey Q\n"
                                             "key E\nkey O\nkey Enter\nkey S\nkey Enter\n"),
              0);
    EXPECT_EQ(m.g.told, (Lines{"message:いてっ！", "choice:見つかりました"}));
    const GameState& saved = m.Saved();
    for (int i : {1, 2, 3}) {
        const CharacterRecord& c = saved.Roster[i];
        EXPECT_EQ(c.LocFloor, 1) << i;
        EXPECT_EQ(c.LocX, 0) << i;
        EXPECT_EQ(c.LocY, 1) << i;
        EXPECT_EQ(c.GroupTag, 1) << i;
    }
    EXPECT_EQ(saved.Roster[2].PartySlot, 1);
    EXPECT_EQ(saved.Roster[1].PartySlot, 2);
    EXPECT_EQ(saved.Roster[3].PartySlot, 3);
}

// From (0, 1) the east side is open into the rock of (1, 1): the party is
// lost for good, and the town comes back.
TEST(MazeProgram, StepIntoRockLosesTheParty) {
    MazeGame m(PartyInTown);
    ASSERT_EQ(
        m.g.Play(std::string(kStart) + "key D\nkey Enter\nkey Left\nkey Up\nkey Enter\nkey Enter\n"
                                       "key E\nkey O\nkey Enter\n"),
        0);
    EXPECT_EQ(m.g.told, (Lines{"message:\n石の中にいる", "message:パーティーは全滅した",
                               "message:迷宮の中には誰もいません"}));
    const GameState& saved = m.Saved();
    EXPECT_EQ(saved.Roster[1].Id, 0);
    EXPECT_EQ(saved.Roster[2].Name, "");
}

// A lone poisoned member at 1 hit point dies on a turn at the entrance; the
// party is wiped out and the body stays there, dead, for another party to
// find; taking the dead party back is refused.
TEST(MazeProgram, APoisonedPartyDiesOnATurn) {
    MazeGame m([](GameState& s) {
        s.Roster[1].LocFloor = -1;
        s.Roster[1].PartySlot = 1;
        s.Roster[1].Status = status::Poisoned;
        s.Roster[1].HP = 1;
        s.Roster[1].Regen = 0;
    });
    ASSERT_EQ(m.g.Play(std::string(kStart) +
                       "key D\nkey Right\nkey Enter\nkey Enter\nkey E\nkey O\nkey Enter\n"
                       "key Enter\nkey Esc\n"),
              0);
    EXPECT_EQ(m.g.told, (Lines{"message:アルフは\n死にました", "message:パーティーは全滅した",
                               "message:そのパーティーは全滅しています"}));
    const CharacterRecord& c = m.Saved().Roster[1];
    EXPECT_EQ(c.LocFloor, 1);
    EXPECT_EQ(c.LocX, 0);
    EXPECT_EQ(c.LocY, 0);
    EXPECT_EQ(c.HP, 0);
    EXPECT_EQ(c.Status, status::Poisoned | status::Dead);
}

}  // namespace
}  // namespace zar
