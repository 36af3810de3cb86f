// The shared character rules: dice, experience, level loss, the bare 忍者's
// armour class, alignment, code texts and the searches over the party's
// belongings.
#include "core/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "camp/equipment_rules.h"
#include "town/inn_rules.h"

namespace zar {
namespace {

// ---------------------------------------------------------------------------
// Dice

TEST(RollDice, StaysWithinItsRangeOverManyDraws) {
    struct Case {
        int n, s, a;
        int lo, hi;
    };
    const Case cases[] = {
        {0, 6, 3, 3, 3},               // no dice: just the addend
        {-5, 6, 3, 3, 3},
        {2, 0, 0, 2, 2},               // zero sides: every die is 1
        {1, 1, 0, 1, 1},
        {1, 6, 0, 1, 6},
        {3, 6, 2, 5, 20},
        {1, -5, 0, -4, 1},             // negative sides: Int(s * r) + 1
        {1, 1, 32767, 32767, 32767},   // kept within the Integer range
        {2, 0, -32768, -32766, -32766},
        {0, 6, 40000, 32767, 32767},
        {0, 0, -40000, -32768, -32768},
        {INT_MAX, 10, 0, 32767, 32767},  // a huge count still ends at once
        {1, 30000, 0, 1, 30000},
    };
    Random rng(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 500; ++i) {
            const int v = RollDice(rng, c.n, c.s, c.a);
            ASSERT_GE(v, c.lo) << c.n << "d" << c.s << "+" << c.a;
            ASSERT_LE(v, c.hi) << c.n << "d" << c.s << "+" << c.a;
        }
    }
}

TEST(RollDice, EveryFaceComesUp) {
    Random rng(3);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 600; ++i) ++seen[RollDice(rng, 1, 6, 0)];
    for (int face = 1; face <= 6; ++face) EXPECT_GT(seen[face], 50) << face;
}

TEST(RollDice, TopmostDrawDoesNotRollPastTheLastFace) {
    // Seed 107631 yields the largest possible draw, 1 - 2^-24, as its 14th number. In single
    // precision 2 * r + 1 rounds to 3 there; the roll must still be 2.
    Random rng(107631);
    for (int i = 0; i < 13; ++i) rng.Rnd();
    Random probe = rng;
    ASSERT_EQ(probe.Rnd(), 1.0f - 1.0f / 16777216.0f) << "the generator changed";
    EXPECT_EQ(RollDice(rng, 1, 2, 0), 2);
}

TEST(RollDice, SeedOneSequenceIsPinned) {
    // A change of the generator breaks replays of seeded games; this notices it.
    Random rng(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(RollDice(rng, 1, 100, 0));
    EXPECT_EQ(got, (std::vector<int>{42, 100, 73, 94, 1, 13, 31, 100}));
}

// ---------------------------------------------------------------------------
// Experience

TEST(ExpForLevel, TableStepsAndUnknownCodes) {
    struct Case {
        int32_t level;
        int cls;
        int32_t exp;
    };
    const Case cases[] = {
        {0, cls::Fighter, 0},
        {1, cls::Fighter, 1000},
        {9, cls::Sage, 306063},
        {13, cls::Lord, 999101},
        {15, cls::Ninja, 1794434},
        {16, cls::Thief, 1321231 + 308026},
        {17, cls::Samurai, 1670034 + 2 * 439033},
        {3, 32, 0},        // not a class
        {3, 0, 0},
        {-1, cls::Fighter, 0},
        {INT32_MIN, cls::Wizard, 0},
        {INT32_MAX, cls::Ninja, INT32_MAX},  // kept within the Long range
        {6140, cls::Fighter, 1521231 + 6125 * 350123},
        {6200, cls::Fighter, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpForLevel(c.level, c.cls), c.exp) << c.level << " / " << c.cls;
    }
}

TEST(ExpForLevel, RisesWithEveryLevelForEveryClass) {
    for (int c : {1, 2, 4, 8, 16, 128, 256, 512, 1024}) {
        for (int level = 1; level <= 20; ++level) {
            EXPECT_GT(ExpForLevel(level, c), ExpForLevel(level - 1, c)) << c << " " << level;
        }
    }
}

// ---------------------------------------------------------------------------
// Level loss

TEST(HitPointsForRoll, Bands) {
    struct Case {
        int c;
        int lo, hi;
    };
    const Case cases[] = {
        {-3, 1, 1}, {0, 1, 1},   {4, 1, 1},    {5, 1, 1},    {6, 2, 2},    {7, 2, 2},
        {8, 3, 3},  {9, 3, 3},   {10, 2, 6},   {11, 4, 22},  {12, 4, 22},  {13, 6, 33},
        {15, 6, 33}, {16, 8, 44}, {17, 8, 44},  {18, 10, 55}, {20, 10, 55}, {21, 16, 70},
        {30, 25, 160}, {INT_MAX, 32767, 32767},
    };
    Random rng(11);
    for (const Case& c : cases) {
        for (int i = 0; i < 300; ++i) {
            const int v = HitPointsForRoll(c.c, rng);
            ASSERT_GE(v, c.lo) << "c = " << c.c;
            ASSERT_LE(v, c.hi) << "c = " << c.c;
        }
    }
}

CharacterRecord Fighter() {
    CharacterRecord c;
    c.Id = 1;
    c.Class = cls::Fighter;
    c.Level = 5;
    c.MaxLevel = 5;
    c.Exp = 40000;
    c.Vitality = 1;
    c.HP = 100;
    c.MaxHP = 100;
    c.Str = c.IQ = c.Piety = c.Agility = c.Luck = 10;
    return c;
}

TEST(DrainLevels, VitalityOneFighterLosesOneOrTwoHitPoints) {
    // The base roll is 1d5+1, so 2..6: below 6 costs one hit point, 6 costs two.
    std::vector<int> seenRolls;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Random probe(seed);
        const int c = RollDice(probe, 1, 5, 1);
        seenRolls.push_back(c);
        CharacterRecord ch = Fighter();
        Random rng(seed);
        DrainLevels(ch, 1, rng);
        ASSERT_GE(c, 2);
        ASSERT_LE(c, 6);
        EXPECT_EQ(100 - ch.MaxHP, c == 6 ? 2 : 1) << "seed " << seed << ", c = " << c;
        EXPECT_EQ(ch.HP, ch.MaxHP);
    }
    for (int c : {2, 4, 5, 6}) {
        EXPECT_NE(std::find(seenRolls.begin(), seenRolls.end(), c), seenRolls.end()) << c;
    }
}

TEST(DrainLevels, LevelExperienceAndMaxLevel) {
    CharacterRecord ch = Fighter();
    ch.Class = cls::Samurai;
    ch.MaxLevel = 7;
    ch.Vitality = 15;
    ch.Str = 0;
    Random rng(5);
    DrainLevels(ch, 2, rng);
    EXPECT_EQ(ch.Level, 3);
    EXPECT_EQ(ch.Exp, ExpForLevel(2, cls::Samurai));  // the least experience of level 3
    EXPECT_EQ(ch.MaxLevel, 7);
    EXPECT_LT(ch.MaxHP, 100);
    EXPECT_EQ(ch.HP, ch.MaxHP);
    EXPECT_EQ(ch.Str, 0);  // a stat at 0 stays there
    for (int16_t stat : {ch.IQ, ch.Piety, ch.Agility, ch.Luck}) {
        EXPECT_GE(stat, 8);
        EXPECT_LE(stat, 10);
    }
}

TEST(DrainLevels, EachStatFallsOneTimeInFive) {
    Random rng(21);
    int fallen = 0;
    for (int i = 0; i < 1000; ++i) {
        CharacterRecord ch = Fighter();
        DrainLevels(ch, 1, rng);
        fallen += 10 - ch.Luck;
    }
    EXPECT_GT(fallen, 150);
    EXPECT_LT(fallen, 250);
}

TEST(DrainLevels, MaximumHitPointsStayAtLeastOne) {
    CharacterRecord ch = Fighter();
    ch.Vitality = 30;  // big losses
    ch.MaxHP = 3;
    ch.HP = 0;  // a wounded character is not healed by the cap
    Random rng(2);
    DrainLevels(ch, 4, rng);
    EXPECT_EQ(ch.MaxHP, 1);
    EXPECT_EQ(ch.HP, 0);

    ch = Fighter();
    ch.MaxHP = 0;
    DrainLevels(ch, 1, rng);
    EXPECT_EQ(ch.MaxHP, 1);
}

TEST(DrainLevels, UnknownClassLosesOnePointPerLevel) {
    CharacterRecord ch = Fighter();
    ch.Class = 64;
    Random rng(4);
    DrainLevels(ch, 3, rng);
    EXPECT_EQ(ch.Level, 2);
    EXPECT_EQ(ch.Exp, 0);
    EXPECT_EQ(ch.MaxHP, 97);
}

TEST(DrainLevels, NoPositiveCountRollsNothing) {
    for (int n : {0, -2}) {
        CharacterRecord ch = Fighter();
        Random rng(9);
        DrainLevels(ch, n, rng);
        EXPECT_EQ(ch.Level, 5 - n);
        EXPECT_EQ(ch.Exp, ExpForLevel(4 - n, cls::Fighter));
        EXPECT_EQ(ch.MaxHP, 100);
        EXPECT_EQ(ch.Str, 10);
        Random fresh(9);
        EXPECT_EQ(rng.Rnd(), fresh.Rnd()) << "no draw was made";
    }
}

TEST(DrainLevels, ExtremeCountsStayInRangeAndEndAtOnce) {
    // The hit points and stats go as for the five levels the character had.
    CharacterRecord ch = Fighter();
    CharacterRecord allFive = Fighter();
    Random rng(6);
    Random same(6);
    DrainLevels(ch, INT_MAX, rng);
    DrainLevels(allFive, 5, same);
    EXPECT_EQ(ch.Level, 5 - int64_t{INT_MAX});
    EXPECT_EQ(ch.Exp, 0);
    allFive.Level = ch.Level;
    EXPECT_EQ(ch, allFive);

    ch = Fighter();
    DrainLevels(ch, INT_MIN, rng);
    EXPECT_EQ(ch.Level, INT32_MAX);
    EXPECT_EQ(ch.Exp, INT32_MAX);
    EXPECT_EQ(ch.MaxHP, 100);

    ch = Fighter();
    ch.Level = INT32_MAX;
    ch.Vitality = 30;
    DrainLevels(ch, INT_MAX, rng);
    EXPECT_EQ(ch.Level, 0);
    EXPECT_EQ(ch.MaxHP, 1);
    EXPECT_EQ(ch.HP, 1);
    EXPECT_EQ(ch.Str + ch.IQ + ch.Piety + ch.Vitality + ch.Agility + ch.Luck, 0);
}

// ---------------------------------------------------------------------------
// The bare 忍者's armour class

// One table for the rule and for both places that apply it: the inn, after the
// level a stay brings (so with the new level), and the end of equipping on the
// character sheet (with the level the character has).
TEST(BareNinjaArmour, FollowsTheLevelWhileNothingIsWorn) {
    struct Case {
        int16_t cls;
        int32_t level;  // once the inn's level is gained
        int16_t flags;  // of the one carried item
        int32_t before, after;
    } cases[] = {
        {cls::Ninja, 6, 0, 10, 6},
        {cls::Ninja, 6, itemflag::Cursed | itemflag::Unidentified, 10, 6},  // carried, not worn
        {cls::Ninja, 6, itemkind::Armour, 10, 10},
        {cls::Ninja, 9, itemkind::Armour, 7, 7},  // the armour's bonus stays
        {cls::Ninja, 2, 0, 10, 8},
        {cls::Ninja, 9, 0, 10, 5},
        {cls::Ninja, 800, 0, 10, -255},  // no better than -255
        {cls::Fighter, 9, 0, 10, 10},
    };
    Random rng(2);
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.cls << " level " << k.level << " flags " << k.flags);
        CharacterRecord c;
        c.Class = k.cls;
        c.Level = c.MaxLevel = k.level;
        c.BaseAC = k.before;
        c.Vitality = 10;
        c.Items[4] = 1;
        c.ItemFlags[4] = k.flags;

        CharacterRecord rule = c;
        BareNinjaArmour(rule);
        EXPECT_EQ(rule.BaseAC, k.after) << "the rule";

        CharacterRecord sheet = c;
        FinishEquipping(sheet);
        EXPECT_EQ(sheet.BaseAC, k.after) << "the end of equipping";

        CharacterRecord guest = c;
        guest.Level = guest.MaxLevel = k.level - 1;
        GainLevel(guest, rng);
        ASSERT_EQ(guest.Level, k.level);
        EXPECT_EQ(guest.BaseAC, k.after) << "the inn's level";
    }
}

// ---------------------------------------------------------------------------
// The party

class PartyRulesTest : public ::testing::Test {
protected:
    // Puts roster entry `index` into the party behind the current members.
    CharacterRecord& Join(int index, int alignment = align::Neutral) {
        CharacterRecord& c = s->Roster[index];
        c.Id = index;
        c.Alignment = static_cast<int16_t>(alignment);
        s->Party[++s->PartySize] = static_cast<int16_t>(index);
        return c;
    }
    static void Fill(CharacterRecord& c, int item = 1) { c.Items.fill(static_cast<int16_t>(item)); }

    std::unique_ptr<GameState> s = std::make_unique<GameState>();
};

TEST_F(PartyRulesTest, PartyAlignmentFollowsTheFirstOfGoodOrEvil) {
    struct Case {
        std::vector<int> alignments;
        int expected;
    };
    const Case cases[] = {
        {{}, 2},
        {{2, 1, 4}, 1},
        {{4, 1}, 4},
        {{2, 2}, 2},
        {{2, 4, 1, 2}, 4},
        {{1, 2}, 1},
        {{0, 3}, 2},  // codes that are neither good nor evil count as neutral
    };
    for (const Case& c : cases) {
        s = std::make_unique<GameState>();
        int index = 10;
        for (int a : c.alignments) Join(index++, a);
        EXPECT_EQ(PartyAlignment(*s), c.expected) << ::testing::PrintToString(c.alignments);
    }
}

TEST_F(PartyRulesTest, BrokenPartyEntriesAreSkipped) {
    s->PartySize = 3;
    s->Party[1] = 99;  // not a roster index
    s->Party[2] = -4;
    Join(7, align::Evil);  // becomes position 4
    s->PartySize = 4;
    EXPECT_EQ(PartyAlignment(*s), 4);
    EXPECT_EQ(FindFreeItemPlace(*s), 0);
    EXPECT_EQ(s->SheetCharacter, 7);

    s->PartySize = 1000;  // walks at most six positions
    EXPECT_EQ(PartyAlignment(*s), 4);
    EXPECT_TRUE(NobodyCarries(*s, 5, false));
}

TEST_F(PartyRulesTest, GroupAllDown) {
    EXPECT_TRUE(GroupAllDown(*s, 3));  // nobody in the group

    CharacterRecord& a = Join(1);
    CharacterRecord& b = Join(2);
    CharacterRecord& other = Join(3);
    a.GroupTag = b.GroupTag = 3;
    other.GroupTag = 4;
    a.Status = status::Dead;
    b.Status = status::Asleep;  // asleep is not down
    EXPECT_FALSE(GroupAllDown(*s, 3));
    for (int down : std::initializer_list<int>{status::Stoned, status::Paralysed, status::Ashes,
                                                status::Dead | status::Poisoned}) {
        b.Status = static_cast<int16_t>(down);
        EXPECT_TRUE(GroupAllDown(*s, 3)) << down;
    }
    EXPECT_FALSE(GroupAllDown(*s, 4));  // the healthy member of another group

    // A free slot is nobody, whatever stale values it holds.
    s->Roster[20].GroupTag = 3;
    EXPECT_TRUE(GroupAllDown(*s, 3));
}

TEST_F(PartyRulesTest, NobodyCarriesLooksAtPartyOrWholeRoster) {
    CharacterRecord& member = Join(2);
    EXPECT_TRUE(NobodyCarries(*s, 175, false));
    EXPECT_TRUE(NobodyCarries(*s, 175, true));

    s->Roster[30].Id = 30;  // in town, not in the party
    s->Roster[30].Items[9] = 175;
    EXPECT_TRUE(NobodyCarries(*s, 175, false));
    EXPECT_FALSE(NobodyCarries(*s, 175, true));

    member.Items[4] = 176;
    EXPECT_FALSE(NobodyCarries(*s, 176, false));

    s->Roster[40].Items[0] = 177;  // a free slot with a stale item
    EXPECT_TRUE(NobodyCarries(*s, 177, true));
}

TEST_F(PartyRulesTest, TakeItemFromPartyEmptiesTheFirstPlaceInPartyOrder) {
    CharacterRecord& first = Join(9);  // later in the roster, first in the party
    CharacterRecord& second = Join(3);
    second.Items[0] = 79;
    second.ItemFlags[0] = 1;
    first.Items[6] = 79;
    first.ItemFlags[6] = 32;
    first.Items[8] = 79;
    first.ItemFlags[8] = 32;

    TakeItemFromParty(*s, 79);
    EXPECT_EQ(first.Items[6], 0);
    EXPECT_EQ(first.ItemFlags[6], 0);
    EXPECT_EQ(first.Items[8], 79);
    EXPECT_EQ(second.Items[0], 79);
    EXPECT_EQ(second.ItemFlags[0], 1);

    const auto before = s->Roster;
    TakeItemFromParty(*s, 500);  // nobody carries it
    EXPECT_EQ(s->Roster, before);
}

TEST_F(PartyRulesTest, FindFreeItemPlace) {
    s->SheetCharacter = 42;
    EXPECT_EQ(FindFreeItemPlace(*s), -1);  // no party
    CharacterRecord& a = Join(5);
    CharacterRecord& b = Join(2);
    Fill(a);
    Fill(b);
    EXPECT_EQ(FindFreeItemPlace(*s), -1);
    EXPECT_EQ(s->SheetCharacter, 42);

    b.Items[3] = 0;
    EXPECT_EQ(FindFreeItemPlace(*s), 3);
    EXPECT_EQ(s->SheetCharacter, 2);
    a.Items[7] = 0;
    EXPECT_EQ(FindFreeItemPlace(*s), 7);
    EXPECT_EQ(s->SheetCharacter, 5);
}

// ---------------------------------------------------------------------------
// Texts for codes

TEST(StatusName, FirstBitInTheTablesOrderWins) {
    struct Case {
        int status;
        const char* name;
    };
    const Case cases[] = {
        {0, ""},
        {1024 + 32, "失われた"},
        {2048 + 4, "呪われている"},
        {512 + 32 + 16, "灰"},
        {32 + 8, "死んでいる"},
        {16 + 2, "石化"},
        {8 + 2048, "麻痺"},
        {2 + 1, "眠っている"},
        {2048 + 1, "呪われている"},
        {1 + 256, "恐怖している"},
        {256 + 4, "隠れている"},
        {4 + 64, "毒"},
        {64 + 128, "沈黙"},
        {128, "浮遊"},
        {4096, ""},
        {-1, "失われた"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatusName(c.status), c.name) << c.status;
}

TEST(RaceShortName, Codes) {
    EXPECT_EQ(RaceShortName(1), "Ｈｕｍ");
    EXPECT_EQ(RaceShortName(2), "Ｅｌｆ");
    EXPECT_EQ(RaceShortName(4), "Ｄｗａ");
    EXPECT_EQ(RaceShortName(8), "Ｇｎｏ");
    EXPECT_EQ(RaceShortName(16), "Ｈｏｂ");
    EXPECT_EQ(RaceShortName(0), "");
    EXPECT_EQ(RaceShortName(3), "");
}

TEST(ClassLabel, PrefixAndAbbreviation) {
    struct Case {
        int alignment, cls;
        const char* label;
    };
    const Case cases[] = {
        {3, 2, "Ｗｉｚ"},
        {2, 64, "Ｎ－"},
        {1, 512, "Ｌ－Ｌｏｒ"},
        {4, 1024, "Ｃ－Ｎｉｎ"},
        {1, 1, "Ｌ－Ｆｉｇ"},
        {2, 4, "Ｎ－Ｃｌｅ"},
        {4, 8, "Ｃ－Ｔｈｉ"},
        {1, 16, "Ｌ－Ｓａｇ"},
        {1, 128, "Ｌ－Ｖａｌ"},
        {4, 256, "Ｃ－Ｓａｍ"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassLabel(c.alignment, c.cls), c.label) << c.alignment << "/" << c.cls;
    }
}

}  // namespace
}  // namespace zar
