// The maze's event script and floor hazards on the shipped world, without a
// window: one case per kind of event with the exact texts shown, the answers
// given and the records afterwards; a teller of the test's own answers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/ending.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/strings.h"
#include "maze/event_rules.h"
#include "maze/hazard_rules.h"
#include "maze/maze_rules.h"
#include "support/shipped_world.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// "message:TEXT" (a title as "message:TITLE|TEXT") for entries a..b of the
// string table.
Lines Entries(int a, int b = 0, const std::string& title = "") {
    Lines out;
    // The loop runs from a up to the larger of a and b, so the default b of 0 (or any b below a)
    // gives the single entry a. For example, Entries(17, 22) gives six lines, and Entries(33, 0,
    // kRobert) gives one line, "message:ロバート|" followed by entry 33. An empty title adds no "|"
    // prefix.
    for (int n = a; n <= std::max(a, b); ++n) {
        out.push_back("message:" + (title.empty() ? "" : title + "|") + StringTable(n));
    }
    return out;
}
// Say and Asked wrap one text as a one-line transcript, so it can be chained with the entries by
// +.
Lines Say(const std::string& text) { return {"message:" + text}; }
Lines Asked(const std::string& text) { return {"question:" + text}; }
// The left list is taken by value and extended, so a chain of + keeps the order in which the
// teller is expected to be told.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The title shown over the merchant's own entries.
const std::string kRobert = "ロバート";

// One square of the script, run once. The party stands at (x, y) of floor, facing facing. setup
// and check may be null; the loop below then skips them.
struct Case {
    const char* name;
    int floor, x, y, facing;
    // Whether the party arrived by a step (true) or by a turn (false); this is passed straight to
    // MazeEvent.
    bool moved;
    std::function<void(testing::EventWorld&)> setup;
    // The answers to the yes/no questions, in order. The loop expects every one to be used up.
    std::deque<bool> yes;
    // The texts typed at the input prompts, used up the same way as yes.
    std::deque<std::string> texts;
    Lines told;
    std::function<void(const testing::EventWorld&, const EventOutcome&)> check;
};

// The party's members carry `items` in their first places, the first
// member first.
void Carry(testing::EventWorld& w, std::initializer_list<int> items, int member = 1) {
    // Writes items into the first places of one member's Items, from place 0 on, over whatever was
    // there; ItemFlags are left as they were.
    int place = 0;
    for (int item : items) w.s->Roster[member].Items[place++] = static_cast<int16_t>(item);
}

// Gives every place of every party member item 1, so no member has room for a found item.
void FillPacks(testing::EventWorld& w) {
    for (int p = 1; p <= w.s->PartyCount(); ++p) {
        for (auto& item : w.s->Member(p)->Items) item = 1;
    }
}

// Checks a move: floor, place and facing; the previous square set to the new one; each member's
// Loc fields following the party; and the floor's walls reloaded.
void ExpectAt(const testing::EventWorld& w, int floor, int x, int y, int facing) {
    const GameState& s = *w.s;
    EXPECT_EQ(s.Floor, floor);
    EXPECT_EQ(s.PartyX, x);
    EXPECT_EQ(s.PartyY, y);
    EXPECT_EQ(s.Facing, facing);
    EXPECT_EQ(s.PrevX, x);
    EXPECT_EQ(s.PrevY, y);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        EXPECT_EQ(s.Member(p)->LocFloor, floor);
        EXPECT_EQ(s.Member(p)->LocX, x);
        EXPECT_EQ(s.Member(p)->LocY, y);
    }
    // FloorWalls is indexed (x, y) while MazeWalls is indexed (floor, y, x). ASSERT ends this
    // helper at the first wrong square instead of reporting all 400.
    for (int cx = 0; cx < 20; ++cx) {
        for (int cy = 0; cy < 20; ++cy) {
            ASSERT_EQ(s.FloorWalls.at(cx, cy), s.MazeWalls.at(floor, cy, cx));
        }
    }
}

// Checks only the party's place and facing, not the members' records or the walls. This is enough
// for a square that does not move the party.
void ExpectStill(const testing::EventWorld& w, int floor, int x, int y, int facing) {
    EXPECT_EQ(w.s->Floor, floor);
    EXPECT_EQ(w.s->PartyX, x);
    EXPECT_EQ(w.s->PartyY, y);
    EXPECT_EQ(w.s->Facing, facing);
}

// The merchant: a party of two, the second (ベラ) pays.
Case Merchant(const char* name, int32_t gold, const std::string& answer, Lines after,
              int32_t goldAfter, bool full = false, bool getsKey = false) {
    // The merchant stands on floor 1 at (17, 8), met by a step facing 1. The one typed text is the
    // offer.
    Case c{name, 1, 17, 8, 1, true, nullptr, {}, {answer}, {}, nullptr};
    // Gold goes to the second member, and the choice 2 is queued before the loop fills yes and
    // texts, so that member is the one picked to pay.
    c.setup = [gold, full](testing::EventWorld& w) {
        w.s->Roster[2].Gold = gold;
        if (full) FillPacks(w);
        w.teller.choices.push_back(2);
    };
    // Every run hears entries 27..32 under the merchant's title, then the payer's choice and the
    // offer's prompt, then the case's own lines.
    c.told = Entries(27, 32, kRobert) +
             Lines{"choice:誰がお金を払いますか？", "input:「いくらくれる？ベイビー？"} + after;
    // The key, item 79, goes to the first member's first place unidentified, even though the
    // second member paid. With full packs it goes to nobody and the gold is kept.
    c.check = [goldAfter, getsKey](const testing::EventWorld& w, const EventOutcome&) {
        EXPECT_EQ(w.s->Roster[2].Gold, goldAfter);
        EXPECT_EQ(!NobodyCarries(*w.s, 79, true), getsKey);
        if (getsKey) {
            EXPECT_EQ(w.s->Roster[1].Items[0], 79);
            EXPECT_EQ(w.s->Roster[1].ItemFlags[0], itemflag::Unidentified);
        }
    };
    return c;
}

TEST(MazeEvents, EveryKindOfEventOnTheShippedWorld) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    // For squares that need nothing set up beyond the world.
    const auto none = [](testing::EventWorld&) {};
    // Seven keys spread over two members: 79 and 174..176 on the first, 177..179 on the second.
    // sixKeys lacks only 179.
    const auto sevenKeys = [](testing::EventWorld& w) {
        Carry(w, {79, 174, 175, 176});
        Carry(w, {177, 178, 179}, 2);
    };
    const auto sixKeys = [](testing::EventWorld& w) {
        Carry(w, {79, 174, 175, 176});
        Carry(w, {177, 178}, 2);
    };
    // ルイ's kill count, as the last fight's victory books it.
    const auto ruiSlain = [](testing::EventWorld& w) {
        // One kill on the boss of the last fight's key is enough for the throne to take ルイ as
        // slain.
        w.s->Monster(FixedFightBoss(*w.s, LastFightKey()))->KillCount = 1;
    };
    // Builds a check for a move: the party stands at the given place, out.moved is set, and
    // out.newFloor tells whether the floor changed.
    const auto moveCheck = [](int floor, int x, int y, int facing, bool newFloor) {
        return [=](const testing::EventWorld& w, const EventOutcome& out) {
            ExpectAt(w, floor, x, y, facing);
            EXPECT_TRUE(out.moved);
            EXPECT_EQ(out.newFloor, newFloor);
        };
    };
    // Builds a check for a square that leaves the party where it stood, with out.moved false.
    const auto stillCheck = [](int floor, int x, int y, int facing) {
        return [=](const testing::EventWorld& w, const EventOutcome& out) {
            ExpectStill(w, floor, x, y, facing);
            EXPECT_FALSE(out.moved);
        };
    };
    const std::string down = "下る階段がある\n下がりますか？";
    const std::string up = "上る階段がある\n上がりますか？";

    // clang-format off
    std::vector<Case> cases = {
        // Signs and speeches, by facing or by step.
        {"a sign read by turning north", 1, 3, 1, 0, false, none, {}, {}, Entries(17, 22),
         stillCheck(1, 3, 1, 0)},
        {"a sign not faced", 1, 3, 1, 1, true, none, {}, {}, {}, stillCheck(1, 3, 1, 1)},
        {"a speech with its speaker's name", 3, 0, 0, 2, true, none, {}, {},
         Entries(190) + Entries(191, 195, "アンドリュー"), nullptr},
        {"a sign of the script's own words", 7, 10, 2, 1, true, none, {}, {},
         Entries(100) + Say("グレーターデーモンに１０かいあたり８１２のダメージ"), nullptr},
        {"a warning only on a step facing east", 9, 9, 18, 1, false, none, {}, {}, {}, nullptr},
        // Stairs both ways, yes and no.
        {"stairs down taken", 1, 3, 17, 3, true, none, {true}, {}, Asked(down),
         [&](const testing::EventWorld& w, const EventOutcome& out) {
             // The party lands on floor 2 at (9, 0), keeping facing 3. Floor 2's maze music is set
             // as entry 10.
             ExpectAt(w, 2, 9, 0, 3);
             EXPECT_TRUE(out.stairs);
             EXPECT_TRUE(out.newFloor);
             EXPECT_EQ(w.s->MazeMusic, 10);
         }},
        {"stairs down declined", 1, 3, 17, 3, true, none, {false}, {}, Asked(down),
         stillCheck(1, 3, 17, 3)},
        {"stairs up taken", 2, 12, 12, 0, true, none, {true}, {}, Asked(up),
         moveCheck(1, 12, 12, 0, true)},
        {"stairs up declined", 2, 12, 12, 0, true, none, {false}, {}, Asked(up),
         stillCheck(2, 12, 12, 0)},
        {"stairs to the last floor play its music", 9, 16, 7, 2, true, none, {true}, {},
         Asked(down),
         [](const testing::EventWorld& w, const EventOutcome&) { EXPECT_EQ(w.s->MazeMusic, 11); }},
        {"stairs within a floor on a turn", 10, 19, 7, 0, false, none, {true}, {}, Asked(down),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // These stairs lead from y 7 to y 10 of floor 10 itself. out.stairs is set, but
             // newFloor stays false because the floor does not change.
             ExpectAt(w, 10, 19, 10, 0);
             EXPECT_TRUE(out.stairs);
             EXPECT_FALSE(out.newFloor);
         }},
        // Teleporters and chutes.
        {"a teleporter that turns the party", 8, 15, 0, 2, true, none, {}, {}, {},
         moveCheck(8, 16, 1, 1, false)},
        {"a teleporter to another floor", 8, 13, 14, 2, true, none, {}, {}, {},
         moveCheck(9, 1, 0, 3, true)},
        {"the gate's forced teleport", 10, 2, 13, 0, false, none, {}, {},
         Entries(301) + Entries(303), moveCheck(11, 6, 17, 0, true)},
        {"the fairy's door without her key anywhere", 2, 9, 6, 2, true, none, {true}, {},
         Entries(90) + Asked(StringTable(300)) +
             Lines{"message:どこからともなく声がきこえた", "message:まだちょっとはやいなぁ～"},
         stillCheck(2, 9, 6, 2)},
        {"the fairy's door with her key left in town", 2, 9, 6, 2, false,
         [](testing::EventWorld& w) {
             // Roster 9 is outside the party but is a character once its Id is set. Its key in
             // place 4 still opens the door, met here on a turn.
             w.s->Roster[9].Id = 9;
             w.s->Roster[9].Items[4] = 176;
         },
         {true}, {},
         Entries(90) + Asked(StringTable(300)) + Entries(91) + Say("いってらっしゃ～い"),
         moveCheck(6, 2, 8, 2, true)},
        {"a chute", 9, 6, 2, 1, true, none, {}, {}, Say("シュート"), moveCheck(9, 8, 1, 1, false)},
        {"a chute to the floor above", 9, 3, 15, 1, true, none, {}, {}, Say("シュート"),
         moveCheck(8, 19, 0, 1, true)},
        {"the chute that asks", 7, 14, 8, 2, true, none, {true}, {},
         Entries(220, 222) + Asked("いきますか？") + Say("シュート"),
         moveCheck(8, 17, 4, 2, true)},
        // Spinners.
        {"a spinner", 1, 16, 11, 1, true, none, {}, {}, {},
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // The spinner's new facing is drawn; 3 is what the world's default generator yields
             // for this step. The same square met on a turn leaves the facing as it was.
             EXPECT_EQ(w.s->Facing, 3);
             EXPECT_TRUE(out.moved);
         }},
        {"a spinner's square turned on", 1, 16, 11, 1, false, none, {}, {}, {},
         stillCheck(1, 16, 11, 1)},
        // Trap squares.
        {"a trap under a levitating party", 8, 2, 0, 0, true,
         [](testing::EventWorld& w) { w.s->PartyEffects = kLevitating; }, {}, {},
         Say("トラップの上に浮かんでいる"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // The members of this world start at HP 30. Hovering over the trap costs nothing and
             // leaves the party unchanged.
             EXPECT_EQ(w.s->Roster[1].HP, 30);
             EXPECT_FALSE(out.partyChanged);
         }},
        {"a trap: Luck 1 is never hurt, Luck 21 always", 8, 2, 0, 0, true,
         [](testing::EventWorld& w) {
             // The second member is given 100 HP so the hit cannot kill. The bounds below mean a
             // loss from 1 (HP 99) up to 50 (HP 50).
             w.s->Roster[1].Luck = 1;
             w.s->Roster[2].Luck = 21;
             w.s->Roster[2].HP = w.s->Roster[2].MaxHP = 100;
         },
         {}, {},
         Say("トラップだ！") + Say("アルフは\nダメージを受けなかった") +
             Say("ベラは\nダメージを受けた"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             EXPECT_EQ(w.s->Roster[1].HP, 30);
             EXPECT_GE(w.s->Roster[2].HP, 50);
             EXPECT_LE(w.s->Roster[2].HP, 99);
             EXPECT_TRUE(out.partyChanged);
             EXPECT_FALSE(out.wiped);
         }},
        {"a trap that kills the last one standing", 8, 2, 0, 0, true,
         [](testing::EventWorld& w) {
             // The first member is already dead. The second, with Luck 21, is sure to be hit, and
             // at HP 1 falls, so nobody is left standing.
             w.s->Roster[1].Status = status::Dead;
             w.s->Roster[1].HP = 0;
             w.s->Roster[1].Luck = 21;
             w.s->Roster[2].Luck = 21;
             w.s->Roster[2].HP = 1;
         },
         {}, {}, Say("トラップだ！") + Say("ベラは\nダメージを受けた") + Say("ベラは\n死んだ"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             EXPECT_EQ(w.s->Roster[1].HP, 0);  // the dead are not hit again
             EXPECT_EQ(w.s->Roster[2].HP, 0);
             EXPECT_EQ(w.s->Roster[2].Status, status::Dead);
             EXPECT_TRUE(out.wiped);
         }},
        // Items found once.
        {"an item found with room", 7, 18, 3, 0, true, [](testing::EventWorld& w) { Carry(w, {5}); },
         {}, {}, Say("大理石の机の上にそれはあった") + Lines{"message:アルフは\n白い鍵を手に入れた"},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // Carry puts item 5 in place 0, so the found key 178 takes place 1. It is
             // unidentified, and SheetCharacter names the finder.
             EXPECT_EQ(w.s->Roster[1].Items[1], 178);
             EXPECT_EQ(w.s->Roster[1].ItemFlags[1], itemflag::Unidentified);
             EXPECT_EQ(w.s->SheetCharacter, 1);
         }},
        {"an item not found with full packs", 7, 18, 3, 0, true, FillPacks, {}, {}, {},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // With no room, nothing is told and no one gets the key.
             EXPECT_TRUE(NobodyCarries(*w.s, 178, true));
         }},
        {"an item found once only", 7, 18, 3, 0, true,
         [](testing::EventWorld& w) {
             // Anybody in the roster owning item 178, even outside the party, keeps the square
             // from giving it again; the run tells nothing.
             w.s->Roster[9].Id = 9;
             w.s->Roster[9].Items[0] = 178;
         },
         {}, {}, {}, nullptr},
        {"the plate's key with full packs", 10, 9, 16, 0, false, FillPacks, {}, {},
         Entries(270, 273) + Say("持ち物がいっぱいだ"), nullptr},
        {"the key found by not searching", 2, 15, 0, 0, true, none, {false}, {},
         Entries(70, 72) + Asked(StringTable(300)) + Say("探すつもりはなかったのだが・・・・") +
             Lines{"message:アルフは\n古びた鍵を手に入れた"},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // Answering no to the search is what yields key 175, in the first member's first
             // place.
             EXPECT_EQ(w.s->Roster[1].Items[0], 175);
         }},
        {"searching finds nothing", 2, 15, 0, 0, true, none, {true}, {},
         Entries(70, 72) + Asked(StringTable(300)) + Entries(302),
         [](const testing::EventWorld& w, const EventOutcome&) {
             // Answering yes tells entry 302 and gives nothing.
             EXPECT_TRUE(NobodyCarries(*w.s, 175, true));
         }},
        // The merchant: Gold 100 unless said.
        Merchant("the merchant: not a number", 100, "abc", {}, 100),
        Merchant("the merchant: a small offer", 100, "50", Entries(34, 35), 50),
        Merchant("the merchant: more than the purse is a lie", 100, "150",
                 Entries(33, 0, kRobert), 0),
        Merchant("the merchant: a negative offer is paid as it reads", 100, "-50", Entries(34, 35),
                 50),
        Merchant("the merchant: a negative lie", 100, "-99999999", Entries(33, 0, kRobert), 0),
        Merchant("the merchant: nine characters of a long offer", 200000000, "1234567890",
                 Entries(36, 37) + Lines{"message:アルフは\n金色の鍵を手に入れた"},
                 200000000 - 123456789, false, true),
        Merchant("the merchant's price paid", 10000000, "10000000",
                 Entries(36, 37) + Lines{"message:アルフは\n金色の鍵を手に入れた"}, 0, false, true),
        Merchant("the merchant's price with full packs", 10000000, "10000000",
                 Entries(36, 39), 10000000, true),
        // The statue's riddle.
        {"the statue named", 8, 16, 19, 0, true, none, {}, {"カラスマヒメコ"},
         Entries(230) + Entries(1, 3) + Lines{"input:" + StringTable(4)} + Entries(5) +
             Say("銅像が砕け散り，破片が鍵に変化した") + Lines{"message:アルフは\n銅色の鍵を手に入れた"},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // The queued text is the name typed at the statue's prompt. The key, item 177, goes
             // to the first member's first place.
             EXPECT_EQ(w.s->Roster[1].Items[0], 177);
         }},
        {"the statue named with full packs", 8, 16, 19, 0, true, FillPacks, {}, {"竜姫"},
         Entries(230) + Entries(1, 3) + Lines{"input:" + StringTable(4)} + Entries(5) +
             Say("持ち物がいっぱいだ"),
         nullptr},
        {"the statue named as an input method spells it", 8, 16, 19, 0, true, none, {}, {"龍姫"},
         Entries(230) + Entries(1, 3) + Lines{"input:" + StringTable(4)} + Entries(5) +
             Say("銅像が砕け散り，破片が鍵に変化した") + Lines{"message:アルフは\n銅色の鍵を手に入れた"},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // An input method's spelling of a listed name is taken as the name itself.
             EXPECT_EQ(w.s->Roster[1].Items[0], 177);
         }},
        {"the statue misnamed", 8, 16, 19, 0, true, none, {}, {"ｶﾗｽﾏﾋﾒｺ"},
         Entries(230) + Entries(1, 3) + Lines{"input:" + StringTable(4)},
         [](const testing::EventWorld& w, const EventOutcome&) {
             // The half-width form is not among the accepted spellings, so the statue tells
             // nothing more and gives no key.
             EXPECT_TRUE(NobodyCarries(*w.s, 177, true));
         }},
        // The gate of floor 10.
        {"the gate with six keys", 10, 12, 10, 3, false, sixKeys, {}, {},
         Entries(263) + Entries(274, 275), stillCheck(10, 12, 10, 3)},
        {"the gate with seven keys", 10, 12, 10, 3, true, sevenKeys, {}, {},
         Entries(263) + Entries(260, 262), moveCheck(11, 0, 10, 3, true)},
        // Fights of floor 11 and their keys.
        {"a guardian met with its key", 11, 17, 2, 1, true, [](testing::EventWorld& w) {
             // The guardian's key is carried by the second member. It is taken from their first
             // place, and the fight's key (106) is handed on with battle music 14.
             Carry(w, {175}, 2);
         },
         {}, {}, Entries(110, 112),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             EXPECT_EQ(out.encounterKey, 106);
             EXPECT_EQ(w.s->BattleMusic, 14);
             EXPECT_EQ(w.s->Roster[2].Items[0], 0);
         }},
        {"a guardian without its key", 11, 17, 2, 1, true, none, {}, {}, {},
         [](const testing::EventWorld& w, const EventOutcome& out) {
             EXPECT_EQ(out.encounterKey, 0);
             EXPECT_EQ(w.s->BattleMusic, 0);
         }},
        {"a guardian without its key that is felt", 11, 14, 19, 1, true, none, {}, {},
         Entries(304), nullptr},
        {"a guardian whose fight is declined", 11, 12, 1, 1, true,
         [](testing::EventWorld& w) { Carry(w, {79}); }, {false}, {},
         Entries(160, 164) + Asked("戦いますか？"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // Declining the fight sets no encounter and keeps the key that was carried.
             EXPECT_EQ(out.encounterKey, 0);
             EXPECT_EQ(w.s->Roster[1].Items[0], 79);
         }},
        {"the last fight", 11, 4, 1, 0, true, sevenKeys, {true}, {},
         Entries(40, 55) + Asked("ルイと戦いますか？") + Entries(56, 59),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // The last fight is key 107 with music 15. Every one of the seven keys is taken from
             // whoever carried it.
             EXPECT_EQ(out.encounterKey, 107);
             EXPECT_EQ(w.s->BattleMusic, 15);
             for (int16_t key : maze::kSevenKeys) EXPECT_TRUE(NobodyCarries(*w.s, key, true));
         }},
        {"the throne without the keys", 11, 4, 1, 0, true, sixKeys, {}, {}, Entries(304),
         [](const testing::EventWorld&, const EventOutcome& out) {
             // Without the seventh key the throne only tells entry 304.
             EXPECT_EQ(out.encounterKey, 0);
         }},
        {"the throne once ルイ lies slain", 11, 4, 1, 0, true, ruiSlain, {}, {}, Entries(1411),
         [](const testing::EventWorld&, const EventOutcome& out) {
             // Once ルイ is slain, the throne tells entry 1411 instead of 304.
             EXPECT_EQ(out.encounterKey, 0);
         }},
        {"the last fight again once ルイ lies slain", 11, 4, 1, 0, true,
         [&](testing::EventWorld& w) {
             // A slain ルイ does not stop the last fight when all seven keys are carried.
             ruiSlain(w);
             sevenKeys(w);
         },
         {true}, {}, Entries(40, 55) + Asked("ルイと戦いますか？") + Entries(56, 59),
         [](const testing::EventWorld&, const EventOutcome& out) {
             EXPECT_EQ(out.encounterKey, 107);
         }},
        {"the guard of floor 2", 2, 9, 9, 0, true, none, {true}, {},
         Entries(200, 203) + Asked(StringTable(300)),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // The guard's fight is key 200, played with music 13.
             EXPECT_EQ(out.encounterKey, 200);
             EXPECT_EQ(w.s->BattleMusic, 13);
         }},
        // The healing light.
        {"the healing light", 10, 1, 2, 3, false,
         [](testing::EventWorld& w) {
             // The first member is healed to 30. The poisoned second member is left at HP 4, yet
             // the party counts as changed.
             w.s->Roster[1].HP = 3;
             w.s->Roster[2].HP = 4;
             w.s->Roster[2].Status = status::Poisoned;
         },
         {}, {},
         Say("そこには黄金色にキラキラと輝く\n小さな雪のような粒が空中をゆらゆらと舞っていた\n"
             "君たちはその光の粒に包まれると体に力が満ち溢れてきた") +
             Say("ＨＰが回復した"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             EXPECT_EQ(w.s->Roster[1].HP, 30);
             EXPECT_EQ(w.s->Roster[2].HP, 4);
             EXPECT_TRUE(out.partyChanged);
         }},
        // The return to the castle.
        {"the way out taken", 1, 0, 0, 0, true, none, {true}, {}, Asked("城へ戻りますか？"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // Home means Floor 0, each member placed at floor -1 and (0, 0), and armour back to
             // BaseAC.
             EXPECT_TRUE(out.toCastle);
             EXPECT_EQ(w.s->Floor, 0);
             for (int i : {1, 2}) {
                 const CharacterRecord& c = w.s->Roster[i];
                 EXPECT_EQ(c.LocFloor, -1);
                 EXPECT_EQ(c.LocX, 0);
                 EXPECT_EQ(c.LocY, 0);
                 EXPECT_EQ(c.AC, c.BaseAC);
             }
         }},
        {"the way out declined", 1, 0, 0, 0, true, none, {false}, {}, Asked("城へ戻りますか？"),
         [](const testing::EventWorld& w, const EventOutcome& out) {
             // Declining keeps the members on floor 1 with the AC of 5 they had in the maze.
             EXPECT_FALSE(out.toCastle);
             EXPECT_EQ(w.s->Roster[1].LocFloor, 1);
             EXPECT_EQ(w.s->Roster[1].AC, 5);
         }},
        {"the gate of fate", 9, 16, 16, 2, true, none, {true}, {},
         Say("運命の門\n此方より 彼方へ\n御身が運命を願わくば送り給う") +
             Asked("城へ戻りますか？"),
         [](const testing::EventWorld&, const EventOutcome& out) { EXPECT_TRUE(out.toCastle); }},
    };
    // clang-format on

    for (Case& c : cases) {
        // Labels any failure of the run with the case's name.
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world built from the one loaded shipped world, so no case sees
        // another's changes.
        testing::EventWorld w(world, c.floor, c.x, c.y, c.facing);
        if (c.setup) c.setup(w);
        // These are assigned after setup, so they replace any answers left in the teller. Choices
        // pushed by setup stay queued.
        w.teller.yes = c.yes;
        w.teller.texts = c.texts;
        const EventOutcome out = MazeEvent(*w.s, w.rng, w.teller, c.moved);
        EXPECT_EQ(w.teller.told, c.told);
        // A question asked fewer times than the case expects leaves answers behind and fails here.
        EXPECT_TRUE(w.teller.yes.empty());
        EXPECT_TRUE(w.teller.texts.empty());
        if (c.check) c.check(w, out);
    }
}

// The draws of the random squares come from the game's generator, one each:
// the spinners (four ways, or north to south on floor 9), the random
// teleporter, the fairy who shows herself on a draw of 1 while nobody owns
// her key.
TEST(MazeEvents, RandomSquaresDrawFromTheGamesGenerator) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    // Forty seeds, each checked against a Random mirror started from the same seed.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        {
            // The spinner of floor 5 turns the party to floor(r × 4), which is 0..3.
            testing::EventWorld w(world, 5, 3, 3, 0, seed);
            Random mirror(seed);
            MazeEvent(*w.s, w.rng, w.teller, true);
            EXPECT_EQ(w.s->Facing, static_cast<int>(std::floor(mirror.Rnd() * 4.0f)));
        }
        {
            // The spinner of floor 9 uses floor(r × 3), so only 0..2.
            testing::EventWorld w(world, 9, 4, 8, 3, seed);
            Random mirror(seed);
            MazeEvent(*w.s, w.rng, w.teller, true);
            EXPECT_EQ(w.s->Facing, static_cast<int>(std::floor(mirror.Rnd() * 3.0f)));
        }
        {
            // The random teleporter is met on a turn and takes two draws, x then y, onto floor 8
            // facing 0. For example, draws of 0.5 and 0.9 give (6, 17): floor(0.5 × 12) and
            // floor(0.9 × 19).
            testing::EventWorld w(world, 9, 13, 19, 0, seed);
            Random mirror(seed);
            const float a = mirror.Rnd();
            const float b = mirror.Rnd();
            MazeEvent(*w.s, w.rng, w.teller, false);
            ExpectAt(w, 8, static_cast<int>(std::floor(a * 12.0f)),
                     static_cast<int>(std::floor(b * 19.0f)), 0);
        }
        {
            testing::EventWorld w(world, 4, 10, 10, 0, seed);
            Random mirror(seed);
            // The fairy shows herself only when floor(r × 3) is 1, that is, for r in [1/3, 2/3).
            const bool shows = static_cast<int>(std::floor(mirror.Rnd() * 3.0f)) == 1;
            MazeEvent(*w.s, w.rng, w.teller, false);
            EXPECT_EQ(w.teller.told,
                      shows ? Entries(82, 85) + Lines{"message:アルフは\n小さな鍵を手に入れた"}
                            : Lines{});
            // Equal next draws prove the square took exactly one draw, whether she came or not.
            EXPECT_EQ(w.rng.Rnd(), mirror.Rnd());
        }
        {
            // While anybody owns her key she stays away, but the draw is made.
            testing::EventWorld w(world, 4, 10, 10, 0, seed);
            // Her key, item 176, owned by Roster 9 outside the party.
            w.s->Roster[9].Id = 9;
            w.s->Roster[9].Items[3] = 176;
            Random mirror(seed);
            // This skips the draw the square still makes, so the next draws of the two generators
            // line up.
            mirror.Rnd();
            MazeEvent(*w.s, w.rng, w.teller, true);
            EXPECT_EQ(w.teller.told, Lines{});
            EXPECT_EQ(w.rng.Rnd(), mirror.Rnd());
        }
    }
}

// The statue takes its names as the square lists them, or as an input method
// spells them (龍 for 竜, a reading left in hiragana, 姫子, 烏丸), after the
// upper-casing of every typed name; anything else is no answer.
TEST(MazeEvents, TheStatueTakesTheSpellingsOfItsNames) {
    // The last Riddle square of the table is the one tested.
    const maze::EventSquare* statue = nullptr;
    for (const maze::EventSquare& row : maze::EventSquares()) {
        if (row.kind == maze::EventKind::Riddle) statue = &row;
    }
    ASSERT_NE(statue, nullptr);
    const char* const accepted[] = {
        // As the square lists them.
        "竜姫", "カラスマ姫", "からすま姫", "カラスマヒメコ", "からすまひめこ", "竜ひめこ",
        "竜ヒメコ", "ヒーメラス", "ﾋｰﾒﾗｽ", "ひーめらす",
        // As an input method gives them.
        "龍姫", "りゅうひめ", "烏丸姫", "からすまひめ", "カラスマ姫子", "烏丸姫子", "りゅうひめこ",
        "竜姫子", "龍姫子", "龍ヒメコ", "龍ひめこ"};
    // Refused: parts of a name, added spaces (half- or full-width) or a newline, doubling, mixed
    // spellings, other kana forms, and romaji.
    const char* const refused[] = {"",         "竜",       "姫",         "ヒメコ",     "ルイ",
                                   "竜姫 ",    " 竜姫",    "竜姫　",     "竜姫竜姫",   "ｶﾗｽﾏﾋﾒｺ",
                                   "りゅうき", "竜ひめ",   "リュウヒメ", "ヒ－メラス", "ﾋ-ﾒﾗｽ",
                                   "カラスマ", "RYUUHIME", "ryuuhime",   "竜姫\n"};
    // The message after each check names the spelling that failed.
    for (const char* typed : accepted) EXPECT_TRUE(RiddleAccepts(*statue, typed)) << typed;
    for (const char* typed : refused) EXPECT_FALSE(RiddleAccepts(*statue, typed)) << typed;

    // The typed name is upper-cased first (a..z and ａ..ｚ); an input method's
    // spelling counts only for an answer the square lists.
    const maze::EventSquare latin{.kind = maze::EventKind::Riddle, .answers = {"ＺＡＲ", "ZAR"}};
    for (const char* typed : {"zar", "Zar", "ｚａｒ", "ZAR"}) {
        EXPECT_TRUE(RiddleAccepts(latin, typed)) << typed;
    }
    // With only 竜姫 listed, 龍姫 is taken as its input-method spelling. 龍姫子 and 竜ヒメコ are refused
    // because this square does not list 竜姫子 or any kana form.
    const maze::EventSquare dragon{.kind = maze::EventKind::Riddle, .answers = {"竜姫"}};
    EXPECT_TRUE(RiddleAccepts(dragon, "龍姫"));
    EXPECT_FALSE(RiddleAccepts(dragon, "龍姫子"));
    EXPECT_FALSE(RiddleAccepts(dragon, "竜ヒメコ"));
}

// The merchant reads the number at the start of the first nine characters.
TEST(MazeEvents, TheMerchantReadsTheOffer) {
    // The offer read from each typed answer. Only the first nine characters are read: "1234567890"
    // gives 123456789. Reading stops at the first character that cannot continue a number, so
    // "12345678金9" gives 12345678 and "1e" gives 1. Out-of-range exponents clamp to the int32
    // limits. Full-width digits, and text before the number, give 0.
    struct Row {
        const char* answer;
        int32_t offer;
    } const table[] = {
        {"", 0},
        {"abc", 0},
        {"50", 50},
        {" 50 gold", 50},
        {"-50", -50},
        {"+7", 7},
        {"12.9", 12},
        {"-12.9", -12},
        {"1234567890", 123456789},
        {"1e7", 10000000},
        {"9e99", 2147483647},
        {"-9e99", -2147483648},
        {"0e999", 0},
        {"５０", 0},
        {"ab50", 0},
        {"金50", 0},
        {"12345678金9", 12345678},
        {".5", 0},
        {"-", 0},
        {"1e", 1},
    };
    // The typed answer is printed with any failure.
    for (const Row& r : table) EXPECT_EQ(MerchantOffer(r.answer), r.offer) << r.answer;
}

}  // namespace
}  // namespace zar
