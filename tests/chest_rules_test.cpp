// The chest's rules without a window: the chest level, inspection by class at
// the Agility bounds, DISBA, disarming by name, every trap effect with its
// texts, the teleporter's landing, the wipe and the lone opener's erasure, and
// the loot with its masks and full packs. A teller of the test's own answers.
#include "maze/chest_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/party.h"
#include "core/rules.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

struct Recorder : Teller {
    Lines told;
    void Tell(const std::string&, const std::string& message) override { told.push_back(message); }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
};

// アルフ (fighter), ベラ (cleric) and カイ (wizard) on floor 1, group 1, 20 HP
// each, no luck; an empty catalogue, so that no loot follows a trap.
struct Party {
    explicit Party(int members = 3, uint64_t seed = 1) : rng(seed) {
        const char* names[] = {"アルフ", "ベラ", "カイ"};
        const int16_t classes[] = {cls::Fighter, cls::Cleric, cls::Wizard};
        for (int i = 1; i <= members; ++i) {
            CharacterRecord& c = s->Roster[i];
            c.Id = i;
            c.Name = names[i - 1];
            c.Class = classes[i - 1];
            c.Level = 1;
            c.HP = c.MaxHP = 20;
            c.Race = race::Human;
            c.Sex = sex::Male;
            c.Alignment = align::Good;
            c.LocFloor = 1;
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s->Floor = 1;
        s->CurrentGroup = 1;
        s->PartySize = RebuildParty(*s, 1, 1);
    }
    ChestEnd Spring(int code, int opener = 1) {
        Chest chest;
        chest.ChestTrap.TrapEffect = static_cast<int16_t>(code);
        return TriggerChestTrap(*s, rng, teller, chest, opener, true);
    }
    CharacterRecord& operator[](int i) { return s->Roster[i]; }

    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    Random rng;
    Recorder teller;
};

TEST(ChestRules, ChestLevelIsTheAverageSlainLevelPlusOneAtMost26) {
    EXPECT_EQ(ChestLevelFor(10, 3), 4);
    EXPECT_EQ(ChestLevelFor(5, 1), 6);
    EXPECT_EQ(ChestLevelFor(1000, 2), 26);
    EXPECT_EQ(ChestLevelFor(0, 0), 1);  // nothing slain
}

// The chest's trap is one of records 1..14, never the blank 0 or 15.
TEST(ChestRules, TheTrapIsDrawnFromRecordsOneToFourteen) {
    auto s = std::make_unique<GameState>();
    for (int i = 0; i < kChestTrapCount; ++i)
        s->ChestTrapTable[i].TrapEffect = static_cast<int16_t>(i);
    Random rng(3);
    std::vector<int> seen(kChestTrapCount, 0);
    for (int i = 0; i < 3000; ++i) ++seen[NewChest(*s, rng, 5).ChestTrap.TrapEffect];
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[15], 0);
    for (int i = 1; i <= 14; ++i) EXPECT_GT(seen[i], 0) << i;
}

// Each class has its roll against Agility: a thief of Agility 1, a ninja of
// 2 and any other class of 16 never see the true name; one point more and
// they do. The trap sometimes goes off instead (1 in 100, 50, 10).
TEST(ChestRules, InspectionByClassAtTheAgilityBounds) {
    auto s = std::make_unique<GameState>();
    for (int i = 0; i < kChestTrapCount; ++i)
        s->ChestTrapTable[i].TrapName = "偽" + std::to_string(i);
    Chest chest;
    chest.ChestTrap.TrapName = "本物";
    struct Row {
        int16_t cls, agility;
        bool trueName;             // the true name is ever shown
        int sprungMin, sprungMax;  // of 3000 tries
    } const table[] = {
        {cls::Thief, 1, false, 10, 60},      {cls::Thief, 2, true, 0, 40},
        {cls::Ninja, 2, false, 30, 100},     {cls::Ninja, 3, true, 10, 70},
        {cls::Fighter, 16, false, 220, 380}, {cls::Fighter, 17, true, 200, 360},
    };
    for (const Row& r : table) {
        CharacterRecord c;
        c.Class = r.cls;
        c.Agility = r.agility;
        Random rng(11);
        int trueNames = 0, sprung = 0;
        for (int i = 0; i < 3000; ++i) {
            const Inspection seen = InspectChest(*s, rng, chest, c);
            if (seen.sprung) {
                ++sprung;
                EXPECT_EQ(seen.name, "");
            } else {
                EXPECT_FALSE(seen.name.empty());
                trueNames += seen.name == "本物";
            }
        }
        EXPECT_EQ(trueNames > 0, r.trueName) << r.cls << " " << r.agility;
        EXPECT_GE(sprung, r.sprungMin) << r.cls << " " << r.agility;
        EXPECT_LE(sprung, r.sprungMax) << r.cls << " " << r.agility;
    }
}

// DISBA is the first spell with Effect 18; it costs a point of its level and
// needs the spell learned.
TEST(ChestRules, DisbaWithAndWithoutPoints) {
    auto s = std::make_unique<GameState>();
    s->SpellTable[3] = {3, school::Cleric, 2, 1, "SEIRENS", 7};
    s->SpellTable[7] = {7, school::Cleric, 2, 1, "DISBA", 18};
    s->SpellTable[9] = {9, school::Wizard, 1, 1, "OTHER", 18};
    ASSERT_EQ(DisbaSpell(*s), &s->SpellTable[7]);
    CharacterRecord c;
    *c.SpellPointsRef(school::Cleric, 2) = 1;
    EXPECT_FALSE(CastDisba(*s, c));  // not learned
    EXPECT_EQ(c.SpellPointsAt(school::Cleric, 2), 1);
    *c.KnownSpellRef(school::Cleric, 2, 1) = 1;
    EXPECT_TRUE(CastDisba(*s, c));
    EXPECT_EQ(c.SpellPointsAt(school::Cleric, 2), 0);
    EXPECT_FALSE(CastDisba(*s, c));  // no point left
    EXPECT_EQ(c.SpellPointsAt(school::Cleric, 2), 0);
    s->SpellTable[7].Effect = 0;
    s->SpellTable[9].Effect = 0;
    EXPECT_EQ(DisbaSpell(*s), nullptr);
    EXPECT_FALSE(CastDisba(*s, c));
}

// The typed name is upper-cased; a right name can still set the trap off on
// the roll of 1; a wrong one always does; an empty answer does nothing.
TEST(ChestRules, DisarmByName) {
    Chest chest;
    chest.ChestLevel = 1;
    chest.ChestTrap.TrapName = "NEEDLE";
    CharacterRecord deft;
    deft.Agility = 100;
    deft.Level = 100;
    CharacterRecord clumsy;
    Random rng(5);
    EXPECT_EQ(DisarmChest(rng, chest, deft, ""), DisarmResult::Cancelled);
    EXPECT_EQ(DisarmChest(rng, chest, deft, "needles"), DisarmResult::Sprung);
    int ones = 0;
    for (uint64_t seed = 1; seed < 2000; ++seed) {
        Random r(seed), mirror(seed);
        const bool one = RollDice(mirror, 1, 51, 0) == 1;
        ones += one;
        EXPECT_EQ(DisarmChest(r, chest, deft, "needle"),
                  one ? DisarmResult::Sprung : DisarmResult::Disarmed);
        Random r2(seed);
        EXPECT_EQ(DisarmChest(r2, chest, clumsy, "Needle"),
                  one ? DisarmResult::Sprung : DisarmResult::Failed);
    }
    EXPECT_GT(ones, 0);
}

// Every trap code with its texts and its effect, opened by アルフ; with no
// catalogue nothing follows.
TEST(ChestRules, EveryTrapWithItsTexts) {
    struct Row {
        int code;
        Lines told;
    };
    const Row table[] = {
        {2, {"罠に引っ掛かった", "しまった！ エナジーブラスト", "アルフは\nダメージを受けた"}},
        {3, {"罠に引っ掛かった", "げっ！ 毒針が飛んできた", "アルフは\n毒に犯された"}},
        {5, {"罠に引っ掛かった"}},
        {6, {"罠に引っ掛かった", "ぎょっ　硬直の目", "アルフは\n麻痺した"}},
        {7,
         {"罠に引っ掛かった", "うげっ　毒ガス", "アルフは\n毒に犯された", "ベラは\n毒に犯された",
          "カイは\n毒に犯された"}},
        {9,
         {"罠に引っ掛かった", "ひゃぁっ　クレリックブラスト", "アルフは\n罠を回避した",
          "ベラは\n麻痺した", "カイは\n罠を回避した"}},
        {10,
         {"罠に引っ掛かった", "ありゃ　ウィザードブラスト", "アルフは\n罠を回避した",
          "ベラは\n罠を回避した", "カイは\n麻痺した"}},
        {12, {"罠に引っ掛かった", "あ・・・　レインボーレインボー", "アルフは\n石化した"}},
        {16, {"罠に引っ掛かった"}},  // no such trap: nothing
    };
    for (const Row& r : table) {
        Party p;
        EXPECT_EQ(p.Spring(r.code), ChestEnd::Looted) << r.code;
        EXPECT_EQ(p.teller.told, r.told) << r.code;
    }
    Party p;
    p.Spring(2);
    EXPECT_EQ(p[1].HP, 10);
    p.Spring(3);
    EXPECT_EQ(p[1].Status, status::Poisoned);
    p.Spring(6);
    EXPECT_EQ(p[1].Status, status::Poisoned | status::Paralysed);
    Party gas;
    gas.Spring(7);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(gas[i].Status, status::Poisoned);
    Party clerics;
    clerics.Spring(9);
    EXPECT_EQ(clerics[2].Status, status::Paralysed);
    EXPECT_EQ(clerics[1].Status | clerics[3].Status, 0);
    Party wizards;
    wizards.Spring(10);
    EXPECT_EQ(wizards[3].Status, status::Paralysed);
    Party stone;
    stone.Spring(12);
    EXPECT_EQ(stone[1].Status, status::Stoned);
    // The stoned opener goes behind the able members.
    EXPECT_EQ(stone.s->Party[3], 1);

    // Luck helps against the needle and the eye: a roll of Luck above 9 (the
    // needle) or of 10 and more (the eye) avoids them.
    int avoided = 0;
    for (uint64_t seed = 1; seed < 200; ++seed) {
        Party lucky(1, seed);
        lucky[1].Luck = 18;
        Random mirror(seed);
        const bool dodge = RollDice(mirror, 1, 18, 0) > 9;
        lucky.Spring(3);
        EXPECT_EQ(lucky.teller.told.back(),
                  dodge ? "アルフは\n罠を回避した" : "アルフは\n毒に犯された");
        EXPECT_EQ(lucky[1].Status, dodge ? 0 : status::Poisoned);
        avoided += dodge;
    }
    EXPECT_GT(avoided, 0);
}

// The arrow and the magic missile take up to half the hit points less one: a
// member at 1 hit point loses nothing.
TEST(ChestRules, ArrowAndMissileNeverKill) {
    Party one;
    for (int i = 1; i <= 3; ++i) one[i].HP = 1;
    one.Spring(1);
    EXPECT_EQ(one.teller.told,
              (Lines{"罠に引っ掛かった", "おっと！ 矢が飛んできた", "アルフは\nダメージを受けた"}));
    EXPECT_EQ(one[1].HP, 1);
    one.teller.told.clear();
    one.Spring(4);
    EXPECT_EQ(
        one.teller.told,
        (Lines{"罠に引っ掛かった", "うわ！ マジックミサイル", "アルフは\n０のダメージを受けた",
               "ベラは\n０のダメージを受けた", "カイは\n０のダメージを受けた"}));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(one[i].HP, 1);
    for (uint64_t seed = 1; seed < 300; ++seed) {
        Party p(3, seed);
        p.Spring(seed % 2 ? 1 : 4);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_GE(p[i].HP, 11);
            EXPECT_LE(p[i].HP, 20);
        }
    }
}

// The drain, the level drain and the ash mist fall on one member drawn from
// the party.
TEST(ChestRules, DrainsAndAshMistHitOneMember) {
    for (uint64_t seed = 1; seed < 40; ++seed) {
        Party p(3, seed);
        for (int i = 1; i <= 3; ++i) {
            for (int level = 1; level <= 7; ++level) {
                *p[i].SpellPointsRef(school::Wizard, level) = 1;
                *p[i].SpellPointsRef(school::Cleric, level) = 0;
            }
        }
        p.Spring(11);
        ASSERT_EQ(p.teller.told.size(), 3u);
        EXPECT_EQ(p.teller.told[1], "ぐえっ　マジックドレイン");
        int drained = 0;
        for (int i = 1; i <= 3; ++i) {
            const bool hit = p.teller.told[2] == p[i].Name + "は\n魔力が減った";
            drained += hit;
            for (int level = 1; level <= 7; ++level) {
                EXPECT_EQ(p[i].SpellPointsAt(school::Wizard, level), hit ? 0 : 1);
                EXPECT_EQ(p[i].SpellPointsAt(school::Cleric, level), 0);  // 0 stays 0
            }
        }
        EXPECT_EQ(drained, 1);

        Party d(3, seed);
        d[2].Level = 5;
        d[2].Exp = 5000;
        d.Spring(13);
        ASSERT_EQ(d.teller.told.size(), 3u);
        EXPECT_EQ(d.teller.told[1], "がびーん　エナジードレイン");
        if (d.teller.told[2] == "ベラは\nＬＶが１つ落ちた") {
            EXPECT_EQ(d[2].Level, 4);
        } else {
            EXPECT_EQ(d[2].Level, 5);
            EXPECT_TRUE(d.teller.told[2] == "アルフは\n罠を回避した" ||
                        d.teller.told[2] == "カイは\n罠を回避した")
                << d.teller.told[2];
        }

        Party a(3, seed);
        for (int i = 1; i <= 3; ++i) a[i].Age = 20;
        a.Spring(14);
        ASSERT_EQ(a.teller.told.size(), 3u);
        EXPECT_EQ(a.teller.told[1], "はうっ　アッシュミスト");
        int aged = 0;
        for (int i = 1; i <= 3; ++i) {
            if (a[i].Age == 20) continue;
            ++aged;
            EXPECT_GE(a[i].Age, 21);
            EXPECT_LE(a[i].Age, 25);
            EXPECT_EQ(a.teller.told[2], a[i].Name + "は\n年老いた");
        }
        EXPECT_EQ(aged, 1);
    }
}

// The teleporter on floor 3 lands on a square of the floor that is not rock,
// facing 0..3, and leaves PrevX/PrevY alone; a floor of rock throughout keeps
// the party where it is.
TEST(ChestRules, TheTeleporterNeverLandsInRock) {
    Party p;
    p.s->Floor = 3;
    p.s->PartyX = 5;
    p.s->PartyY = 6;
    p.s->PrevX = 4;
    p.s->PrevY = 6;
    for (int x = 0; x < kFloorSize; ++x) {
        for (int y = 0; y < kFloorSize; ++y) {
            if ((x + y) % 3 != 0) p.s->FloorWalls(x, y) = 15;  // rock, two squares in three
        }
    }
    p.s->FloorCells(1, 1) = 1;  // a door makes a walled square no rock
    std::vector<int> facings(4, 0);
    for (uint64_t seed = 1; seed <= 10000; ++seed) {
        p.rng.Seed(seed);
        p.teller.told.clear();
        ApplyTrapEffect(*p.s, p.rng, p.teller, 8, 1);
        ASSERT_EQ(p.teller.told, Lines{"おおっと　テレポーター"});
        const int x = p.s->PartyX, y = p.s->PartyY;
        ASSERT_TRUE(x >= 0 && x < 20 && y >= 0 && y < 20) << seed;
        ASSERT_TRUE((x + y) % 3 == 0 || (x == 1 && y == 1)) << x << "," << y;
        ASSERT_TRUE(p.s->Facing >= 0 && p.s->Facing <= 3);
        ++facings[p.s->Facing];
        ASSERT_EQ(p.s->PrevX, 4);
        ASSERT_EQ(p.s->PrevY, 6);
        ASSERT_EQ(p.s->Floor, 3);
    }
    for (int f : facings) EXPECT_GT(f, 0);

    for (int x = 0; x < kFloorSize; ++x) {
        for (int y = 0; y < kFloorSize; ++y) {
            p.s->FloorWalls(x, y) = 15;
            p.s->FloorCells(x, y) = 0;
        }
    }
    p.s->PartyX = 7;
    p.s->PartyY = 8;
    ApplyTrapEffect(*p.s, p.rng, p.teller, 8, 1);
    EXPECT_EQ(p.s->PartyX, 7);
    EXPECT_EQ(p.s->PartyY, 8);
}

// The end of life erases the opener. With others left the loot follows; a
// lone opener leaves an empty party out of the maze and no loot.
TEST(ChestRules, EndOfLife) {
    const Lines farewell{"罠に引っ掛かった",  "やっちまった・・・・　エンドオブライフ・・・・",
                         "さようなら アルフ", "さらば\nそしてありがとう",
                         "君の事は忘れない",  "アルフは消滅した！！"};
    Party three;
    EXPECT_EQ(three.Spring(15), ChestEnd::Looted);
    EXPECT_EQ(three.teller.told, farewell);
    EXPECT_EQ(three[1], three.s->Roster[0]);
    EXPECT_EQ(three.s->PartySize, 2);
    EXPECT_EQ(three.s->Party[1], 2);

    Party lone(1);
    lone.s->PartyEffects = effect::Levitation;
    lone.s->ItemCatalogue[1] = {1, 1, "剣", "？剣"};
    EXPECT_EQ(lone.Spring(15), ChestEnd::Erased);
    EXPECT_EQ(lone.teller.told, farewell);  // no loot
    EXPECT_EQ(lone[1].Id, 0);
    EXPECT_EQ(lone.s->PartySize, 0);
    EXPECT_EQ(lone.s->Party[1], 0);
    EXPECT_EQ(lone.s->Floor, 0);
    EXPECT_EQ(lone.s->CurrentGroup, 0);
    EXPECT_EQ(lone.s->PartyEffects, 0);
}

// A trap that leaves nobody able to act ends in the wipe: no loot.
TEST(ChestRules, ATrapThatLeavesNobodyAbleWipesTheParty) {
    Party p(2);
    p[2].Status = status::Dead;
    p.s->ItemCatalogue[1] = {1, 1, "剣", "？剣"};
    EXPECT_EQ(p.Spring(6), ChestEnd::Wiped);
    EXPECT_EQ(p.teller.told.back(), "アルフは\n麻痺した");
    EXPECT_EQ(p[1].Items[0], 0);
    Party q(2);
    q[2].Status = status::Dead;
    q.s->ItemCatalogue[1] = {1, 1, "剣", "？剣"};
    EXPECT_EQ(q.Spring(15), ChestEnd::Wiped);  // the dead member is left
    EXPECT_EQ(q.s->Party[1], 2);
}

// The loot goes to the first member with room, unidentified, unusable unless
// all four masks admit that member; full packs lose it.
TEST(ChestRules, LootMasksAndFullPacks) {
    for (uint64_t seed = 1; seed < 30; ++seed) {
        Party p(2, seed);
        ItemRecord& sword = p.s->ItemCatalogue[4];
        sword = {4, 3, "ロングソード", "剣"};
        sword.SexMask = 3;
        sword.AlignMask = 7;
        sword.RaceMask = 31;
        sword.ClassMask = cls::Fighter;
        p.s->ItemCatalogue[9] = {9, 4, "魔法の剣", "剣"};  // above the chest's level
        p.s->ItemCatalogue[10] = {10, 0, "鍵", "鍵"};      // no treasure level
        for (int i = 0; i < 9; ++i) p[1].Items[i] = 1;     // one place left for アルフ
        Random mirror(seed);
        const int n = RollDice(mirror, 1, 3, 0);
        HandOutLoot(*p.s, p.rng, p.teller, 3);
        ASSERT_EQ(static_cast<int>(p.teller.told.size()), n);
        EXPECT_EQ(p.teller.told[0], "アルフは\n剣を手に入れた");
        EXPECT_EQ(p[1].Items[9], 4);
        EXPECT_EQ(p[1].ItemFlags[9], itemflag::Unidentified);
        for (int i = 1; i < n; ++i) {
            EXPECT_EQ(p.teller.told[i], "ベラは\n剣を手に入れた");
            EXPECT_EQ(p[2].Items[i - 1], 4);
            EXPECT_EQ(p[2].ItemFlags[i - 1], itemflag::Unidentified | itemflag::Unusable);
        }
        EXPECT_EQ(sword.FoundCount, n);
        EXPECT_EQ(p.s->ItemCatalogue[9].FoundCount, 0);
    }
    Party full(2);
    full.s->ItemCatalogue[4] = {4, 1, "ロングソード", "剣"};
    for (int i = 1; i <= 2; ++i) full[i].Items.fill(1);
    HandOutLoot(*full.s, full.rng, full.teller, 1);
    EXPECT_EQ(full.teller.told, Lines{"パーティーの持ち物はいっぱいだった"});
    EXPECT_EQ(full.s->ItemCatalogue[4].FoundCount, 0);
    // A chest whose level no catalogue item reaches holds nothing.
    Party empty(1);
    HandOutLoot(*empty.s, empty.rng, empty.teller, 26);
    EXPECT_TRUE(empty.teller.told.empty());
}

}  // namespace
}  // namespace zar
