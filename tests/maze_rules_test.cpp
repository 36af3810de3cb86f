// The maze's rules without a window: stepping and wrapping, the encounter
// draw, poison and regeneration, the landings, the search for characters left
// in the maze, leaving and resuming. A teller of the test's own answers.
#include "maze/maze_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/party.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// Records what the rules tell and answers the chooser from a list.
struct ScriptedTeller : Teller {
    Lines told;
    std::deque<std::optional<int>> choices;
    std::vector<std::vector<int>> offered;  // the party as each chooser showed it
    GameState* state = nullptr;

    void Tell(const std::string&, const std::string& message) override { told.push_back(message); }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string& prompt) override {
        told.push_back("choose:" + prompt);
        std::vector<int> party;
        for (int p = 1; state && p <= state->PartyCount(); ++p) party.push_back(state->Party[p]);
        offered.push_back(party);
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
};

struct Maze {
    Maze() { teller.state = s.get(); }
    CharacterRecord& Add(int index, int16_t floor = 1, int16_t group = 1) {
        CharacterRecord& c = s->Roster[index];
        c.Id = index;
        c.Name = "c" + std::to_string(index);
        c.HP = c.MaxHP = 10;
        c.LocFloor = floor;
        c.GroupTag = group;
        c.BaseAC = 7;
        c.AC = 3;
        return c;
    }
    // A party of the given members on floor 1, group 1, at (x, y).
    void Party(std::vector<int> members, int x = 4, int y = 5) {
        s->Floor = 1;
        s->CurrentGroup = 1;
        s->PartyX = static_cast<int16_t>(x);
        s->PartyY = static_cast<int16_t>(y);
        int slot = 0;
        for (int m : members) {
            CharacterRecord& c = s->Roster[m].Id ? s->Roster[m] : Add(m);
            c.PartySlot = static_cast<int16_t>(++slot);
            c.LocX = c.LocY = 0;
        }
        s->PartySize = RebuildParty(*s, 1, 1);
    }
    std::vector<int> Members() const {
        std::vector<int> out;
        for (int p = 1; p <= s->PartyCount(); ++p) out.push_back(s->Party[p]);
        return out;
    }
    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    ScriptedTeller teller;
};

// Stepping off an edge enters the opposite edge; PrevX/PrevY keep the square
// left. Walls and doors are read on the square being left only.
TEST(MazeRules, StepsWrapAtTheEdgesAndTurnsGoRound) {
    struct Row {
        int x, y, facing, toX, toY;
    } const table[] = {
        {3, 0, 0, 3, 19}, {19, 4, 1, 0, 4}, {3, 19, 2, 3, 0}, {0, 4, 3, 19, 4}, {7, 7, 1, 8, 7},
    };
    for (const Row& r : table) {
        Maze m;
        m.s->PartyX = static_cast<int16_t>(r.x);
        m.s->PartyY = static_cast<int16_t>(r.y);
        m.s->Facing = static_cast<int16_t>(r.facing);
        StepParty(*m.s);
        EXPECT_EQ(m.s->PartyX, r.toX) << r.x << "," << r.y << " facing " << r.facing;
        EXPECT_EQ(m.s->PartyY, r.toY);
        EXPECT_EQ(m.s->PrevX, r.x);
        EXPECT_EQ(m.s->PrevY, r.y);
    }
    Maze m;
    m.s->Facing = 3;
    TurnParty(*m.s, turn::Right);
    EXPECT_EQ(m.s->Facing, 0);
    TurnParty(*m.s, turn::Left);
    EXPECT_EQ(m.s->Facing, 3);
    TurnParty(*m.s, turn::About);
    EXPECT_EQ(m.s->Facing, 1);

    // A wall on the east side of (4, 5), a hidden door on its south side: the
    // cell to the east has no west wall, which does not matter.
    m.s->FloorWalls(4, 5) = 2;
    m.s->FloorCells(4, 5) = 4;
    m.s->PartyX = 4;
    m.s->PartyY = 5;
    m.s->Facing = facing::East;
    EXPECT_TRUE(WallAhead(*m.s));
    EXPECT_FALSE(DoorAhead(*m.s));
    m.s->Facing = facing::South;
    EXPECT_FALSE(WallAhead(*m.s));
    EXPECT_TRUE(DoorAhead(*m.s));
    m.s->PartyX = 5;
    m.s->Facing = facing::West;
    EXPECT_FALSE(WallAhead(*m.s));

    int x = -1, y = 20;
    WrapPosition(x, y);
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 0);
}

// One draw per call, one chance in fifty: over many draws about 2 %, and the
// draw is exactly the tenth of fifty equal parts.
TEST(MazeRules, TheEncounterDrawIsOneInFifty) {
    Random rng(7), mirror(7);
    int hits = 0;
    for (int i = 0; i < 50000; ++i) {
        const bool drawn = EncounterDrawn(rng);
        const float r = mirror.Rnd();
        EXPECT_EQ(drawn, r * 50.0f >= 10.0f && r * 50.0f < 11.0f);
        hits += drawn;
    }
    EXPECT_NEAR(hits, 1000, 150);
}

// Poison takes a hit point a step; below 1 the member dies, the party is
// rebuilt with the dead behind, and nobody is skipped or taken twice. A
// regenerating member heals up to MaxHP; the stoned do not. The last able
// member's death wipes the party out.
TEST(MazeRules, PoisonAndRegenerationStepByStep) {
    Maze m;
    m.Party({1, 2, 3, 4});
    m.s->Roster[1].Status = status::Poisoned;
    m.s->Roster[1].HP = 1;
    m.s->Roster[2].Status = status::Poisoned;
    m.s->Roster[2].HP = 5;
    m.s->Roster[3].Regen = 3;
    m.s->Roster[3].HP = 8;
    m.s->Roster[4].Regen = 2;
    m.s->Roster[4].Status = status::Stoned;
    m.s->Roster[4].HP = 1;
    StepEffects e = ApplyStepEffects(*m.s, m.teller);
    EXPECT_EQ(m.teller.told, Lines{"c1は\n死にました"});
    EXPECT_FALSE(e.wiped);
    EXPECT_TRUE(e.partyRebuilt);
    EXPECT_EQ(m.s->Roster[1].Status, status::Poisoned | status::Dead);
    EXPECT_EQ(m.s->Roster[1].HP, 0);
    EXPECT_EQ(m.s->Roster[2].HP, 4);  // once, although c1's death moved it up
    EXPECT_EQ(m.s->Roster[3].HP, 10);
    EXPECT_EQ(m.s->Roster[4].HP, 1);
    EXPECT_EQ(m.Members(), (std::vector<int>{2, 3, 1, 4}));
    ASSERT_EQ(e.marks.size(), 3u);
    EXPECT_EQ(e.marks[0].index, 2);
    EXPECT_EQ(e.marks[0].mark, '-');
    EXPECT_EQ(e.marks[1].mark, '+');

    // A poisoned member with regeneration is only poisoned; a poisoned member
    // who is also afraid shows fear in the table and loses nothing.
    Maze p;
    p.Party({5, 6});
    p.s->Roster[5].Status = status::Poisoned;
    p.s->Roster[5].Regen = 4;
    p.s->Roster[5].HP = 6;
    p.s->Roster[6].Status = status::Poisoned | status::Afraid;
    p.s->Roster[6].HP = 6;
    ApplyStepEffects(*p.s, p.teller);
    EXPECT_EQ(p.s->Roster[5].HP, 5);
    EXPECT_EQ(p.s->Roster[6].HP, 6);

    Maze w;
    w.Party({7, 8});
    w.s->Roster[7].Status = status::Poisoned;
    w.s->Roster[7].HP = 1;
    w.s->Roster[8].Status = status::Ashes;
    e = ApplyStepEffects(*w.s, w.teller);
    EXPECT_TRUE(e.wiped);
    EXPECT_TRUE(PartyCannotAct(*w.s));
    EXPECT_EQ(w.teller.told, Lines{"c7は\n死にました"});
}

// The bodies stay on the party's square with fear, sleep and silence gone.
TEST(MazeRules, ADeadPartyLeavesItsBodiesWhereItFell) {
    Maze m;
    m.Party({1, 2}, 6, 9);
    m.s->Roster[1].Status = status::Dead | status::Afraid | status::Asleep | status::Poisoned;
    m.s->Roster[2].Status = status::Paralysed | status::Silenced;
    m.s->PartyEffects = 4;
    ReturnDeadParty(*m.s);
    EXPECT_EQ(m.s->Roster[1].Status, status::Dead | status::Poisoned);
    EXPECT_EQ(m.s->Roster[2].Status, status::Paralysed);
    for (int i : {1, 2}) {
        EXPECT_EQ(m.s->Roster[i].LocFloor, 1);
        EXPECT_EQ(m.s->Roster[i].LocX, 6);
        EXPECT_EQ(m.s->Roster[i].LocY, 9);
        EXPECT_EQ(m.s->Roster[i].AC, 7);
        EXPECT_EQ(m.s->Roster[i].GroupTag, 1);
    }
    EXPECT_EQ(m.s->PartySize, 0);
    EXPECT_EQ(m.s->Party[1], 0);
    EXPECT_EQ(m.s->Floor, 0);
    EXPECT_EQ(m.s->CurrentGroup, 0);
    EXPECT_EQ(m.s->PartyEffects, 0);
}

// Rock (outside the floor, past the last floor, or solid rock) erases the
// party; above the castle and in the moat it dies at home.
TEST(MazeRules, LandingsInRockTheSkyAndTheMoat) {
    struct Row {
        int floor, x, y;
        bool rockCell;
        Landing landing;
    } const table[] = {
        {1, 4, 5, false, Landing::Safe},  {1, 4, 5, true, Landing::Rock},
        {1, 20, 5, false, Landing::Rock}, {1, 4, -1, false, Landing::Rock},
        {12, 4, 5, false, Landing::Rock}, {-1, 4, 5, false, Landing::Sky},
        {0, 4, 5, false, Landing::Moat},
    };
    for (const Row& r : table) {
        Maze m;
        m.Party({1, 2});
        m.s->Floor = static_cast<int16_t>(r.floor);
        m.s->PartyX = static_cast<int16_t>(r.x);
        m.s->PartyY = static_cast<int16_t>(r.y);
        if (r.rockCell) m.s->FloorWalls(4, 5) = 15;
        EXPECT_EQ(LandingOf(*m.s), r.landing) << r.floor << " " << r.x << " " << r.y;
    }

    Maze rock;
    rock.Party({1, 2});
    LoseParty(*rock.s, Landing::Rock, rock.teller);
    EXPECT_EQ(rock.teller.told, Lines{"\n石の中にいる"});
    EXPECT_EQ(rock.s->Roster[1].Id, 0);
    EXPECT_EQ(rock.s->Roster[2].Name, "");
    EXPECT_EQ(rock.s->PartySize, 0);
    EXPECT_EQ(rock.s->Floor, 0);

    Maze sky;
    sky.Party({1, 2});
    sky.s->Roster[1].Status = status::Poisoned | status::Afraid;
    sky.s->Floor = -1;
    LoseParty(*sky.s, Landing::Sky, sky.teller);
    EXPECT_EQ(sky.teller.told,
              Lines{"パーティーは城の遥か上空に実体化し、重力に逆らうことができなかった\n\n"
                    "う～ん、空が飛べたら良かったのにねぇ～"});
    for (int i : {1, 2}) {
        EXPECT_EQ(sky.s->Roster[i].Status, status::Dead);
        EXPECT_EQ(sky.s->Roster[i].LocFloor, 0);
        EXPECT_EQ(sky.s->Roster[i].LocX, 0);
        EXPECT_EQ(sky.s->Roster[i].AC, 7);
    }
    Maze moat;
    moat.Party({1});
    LoseParty(*moat.s, Landing::Moat, moat.teller);
    EXPECT_EQ(moat.teller.told,
              Lines{"パーティーは城の堀の水中に実体化した\n\n最近，泳ぎは上手くなったかい？"});
    EXPECT_EQ(moat.s->Roster[1].Status, status::Dead);
    EXPECT_EQ(moat.s->CurrentGroup, 0);
}

// The search offers the characters of other groups on the party's square;
// one chosen joins last; cancelling leaves the party exactly as it was, with
// the entries beyond it cleared.
TEST(MazeRules, SearchingForCharactersLeftInTheMaze) {
    Maze m;
    m.Party({1, 2}, 4, 5);
    CharacterRecord& a = m.Add(10, 1, 3);
    a.LocX = 4;
    a.LocY = 5;
    CharacterRecord& b = m.Add(11, 1, 4);
    b.LocX = 4;
    b.LocY = 5;
    CharacterRecord& elsewhere = m.Add(12, 1, 3);
    elsewhere.LocX = 5;
    elsewhere.LocY = 5;
    CharacterRecord& free = m.Add(13, 1, 3);  // a free slot with stale values
    free.LocX = 4;
    free.LocY = 5;
    free.Id = 0;

    m.teller.choices = {std::nullopt};
    EXPECT_EQ(SearchForCharacters(*m.s, m.teller), SearchResult::Cancelled);
    EXPECT_EQ(m.teller.offered, (std::vector<std::vector<int>>{{10, 11}}));
    EXPECT_EQ(m.Members(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m.s->PartySize, 2);
    EXPECT_EQ(m.s->Party[3], 0);  // the chooser's second find is not left behind
    EXPECT_EQ(m.s->Party[4], 0);

    m.teller.choices = {11};
    EXPECT_EQ(SearchForCharacters(*m.s, m.teller), SearchResult::Joined);
    EXPECT_EQ(m.Members(), (std::vector<int>{1, 2, 11}));
    EXPECT_EQ(b.GroupTag, 1);
    EXPECT_EQ(b.PartySlot, 3);
    EXPECT_EQ(b.LocFloor, 1);
    EXPECT_EQ(a.GroupTag, 3);

    Maze nobody;
    nobody.Party({1}, 4, 5);
    EXPECT_EQ(SearchForCharacters(*nobody.s, nobody.teller), SearchResult::Nobody);
    Maze full;
    full.Party({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(SearchForCharacters(*full.s, full.teller), SearchResult::Full);
    EXPECT_EQ(nobody.teller.told, Lines{"誰もいない"});
    EXPECT_EQ(full.teller.told, Lines{"これ以上パーティーを増やせません"});
}

// Leaving keeps the party's square in every member; resuming takes the group
// back there facing north, with PrevX/PrevY on that square; a place outside
// the maze is refused.
TEST(MazeRules, LeavingAndResumingAParty) {
    Maze m;
    m.Party({1, 2}, 7, 3);
    m.s->Floor = 2;
    m.s->PrevX = 8;
    m.s->PartyEffects = 64;
    for (int i : {1, 2}) m.s->Roster[i].LocFloor = 2;
    LeaveMaze(*m.s);
    for (int i : {1, 2}) {
        EXPECT_EQ(m.s->Roster[i].LocFloor, 2);
        EXPECT_EQ(m.s->Roster[i].LocX, 7);
        EXPECT_EQ(m.s->Roster[i].LocY, 3);
        EXPECT_EQ(m.s->Roster[i].AC, 7);
    }
    EXPECT_EQ(m.s->PartySize, 0);
    EXPECT_EQ(m.s->Floor, 0);
    EXPECT_EQ(m.s->PartyEffects, 0);

    // The party in town is released; the group comes back at its square.
    m.Add(5, -1, 0).PartySlot = 1;
    m.s->PartySize = RebuildParty(*m.s, -1, 0);
    EXPECT_EQ(ResumeRefusal(*m.s, 2), "");
    ResumeParty(*m.s, 2);
    EXPECT_EQ(m.s->Roster[5].LocFloor, 0);
    EXPECT_EQ(m.Members(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m.s->Floor, 2);
    EXPECT_EQ(m.s->PartyX, 7);
    EXPECT_EQ(m.s->PartyY, 3);
    EXPECT_EQ(m.s->PrevX, 7);
    EXPECT_EQ(m.s->PrevY, 3);
    EXPECT_EQ(m.s->Facing, facing::North);
    EXPECT_EQ(m.s->CurrentGroup, 1);

    m.s->Roster[1].LocX = 25;
    EXPECT_EQ(ResumeRefusal(*m.s, 1), "c1のいる場所は迷宮の外です\n（データが壊れています）");
    m.s->Roster[1].LocX = 0;
    m.s->Roster[1].LocFloor = 12;
    EXPECT_NE(ResumeRefusal(*m.s, 1), "");
}

TEST(MazeRules, TheStatusLineShowsThePartyEffects) {
    const std::string line = "Ｅ)再編成　Ｉ）調べる　Ｓ）探す　Ｗ）ウィンドウ　Ｑ）冒険の中断　";
    EXPECT_EQ(MazeStatusLine(0), line);
    EXPECT_EQ(MazeStatusLine(1 | 4 | 64), line + "【識別】【浮遊】【保護】");
    EXPECT_EQ(MazeStatusLine(128), line + "【保護】");
    EXPECT_EQ(MazeStatusLine(256 + 63), line + "【識別】【浮遊】");
}

}  // namespace
}  // namespace zar
