// Spells outside combat without a window: finding a spell by the typed name,
// paying from points or through an item that may break, and every camp
// effect with its texts; the locate spell's list and report, and the teleport
// by its three fields.
#include "camp/camp_spell_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/party.h"
#include "core/rules.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

struct Answers : Teller {
    Lines told;
    std::deque<std::optional<int>> members;
    void Tell(const std::string& title, const std::string& message) override {
        told.push_back(title.empty() ? message : title + ":" + message);
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string& prompt) override {
        told.push_back("choose:" + prompt);
        if (members.empty()) return std::nullopt;
        auto m = members.front();
        members.pop_front();
        return m;
    }
};

// Spell numbers of the test's spell table.
enum Spell {
    kPosition = 1,
    kArmour2,
    kArmour5,
    kLevitate,
    kHeal,
    kLocate,
    kCureParalysis,
    kIdentify,
    kCurePoison,
    kRaise,
    kReturn,
    kFullCure,
    kResurrect,
    kTeleport,
    kCombatOnly,
    kNothing,
};

// アルフ (a caster who knows every spell, one point of each level) and ベラ, in
// the party on floor 2 at (18, 0) facing east.
struct Camp {
    explicit Camp(uint64_t seed = 1) : rng(seed) {
        struct Def {
            const char* name;
            int effect, n, s, a;
            int16_t usage = spellusage::Camp;
        } const defs[] = {
            {"MAPKIT", 3, 0, 0, 0},    {"MAC", 5, 2, 0, 0},         {"RESMETAL", 5, 5, 0, 0},
            {"DAMDO", 6, 0, 0, 0},     {"BRES", 7, 0, 0, 3},        {"SARCHES", 8, 0, 0, 0},
            {"PARABRES", 10, 0, 0, 0}, {"IDENT", 11, 0, 0, 0},      {"POISORES", 12, 0, 0, 0},
            {"DABRES", 13, 0, 0, 0},   {"DALNIFOLTO", 14, 0, 0, 0}, {"CELEBRES", 15, 0, 0, 0},
            {"ADEOSU", 16, 0, 0, 0},   {"MORVATH", 17, 0, 0, 0},    {"GLAY", 2, 1, 8, 0, 1},
            {"FELS", 9, 0, 0, 0},
        };
        int n = 0;
        for (const Def& d : defs) {
            ++n;
            SpellRecord& r = s->SpellTable[n];
            r = {static_cast<int16_t>(n),
                 static_cast<int16_t>(n % 2),
                 static_cast<int16_t>(n % 7 + 1),
                 static_cast<int16_t>(n % 3 + 1),
                 d.name,
                 static_cast<int16_t>(d.effect)};
            r.Usage = d.usage;
            r.AmountN = static_cast<int16_t>(d.n);
            r.AmountS = static_cast<int16_t>(d.s);
            r.AmountA = static_cast<int16_t>(d.a);
        }
        for (int i : {1, 2}) {
            CharacterRecord& c = s->Roster[i];
            c.Id = i;
            c.Name = i == 1 ? "アルフ" : "ベラ";
            c.HP = 5;
            c.MaxHP = 20;
            c.BaseAC = 10;
            c.AC = 10;
            c.Vitality = 10;
            c.Gold = 100;
            c.LocFloor = 2;
            c.LocX = 18;
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        for (int n = 1; n <= 16; ++n) {
            const SpellRecord& r = s->SpellTable[n];
            *s->Roster[1].KnownSpellRef(r.School, r.SpellLevel, r.Slot) = 1;
        }
        for (int school : {0, 1}) {
            for (int level = 1; level <= 7; ++level)
                *s->Roster[1].SpellPointsRef(school, level) = 1;
        }
        s->Floor = 2;
        s->CurrentGroup = 1;
        s->PartyX = 18;
        s->PartyY = 0;
        s->Facing = 1;
        s->PartySize = RebuildParty(*s, 2, 1);
        s->SheetCharacter = 1;
    }
    // Pays from アルフ's points and carries the effect out.
    CampCast Cast(const std::string& typed) {
        const int n = PayForSpell(*s, rng, teller, 1, typed, true);
        return n == 0 ? CampCast::Done : CastCampEffect(*s, rng, teller, n);
    }
    CharacterRecord& operator[](int i) { return s->Roster[i]; }
    int16_t Points(int spell) {
        const SpellRecord& r = s->SpellTable[spell];
        return s->Roster[1].SpellPointsAt(r.School, r.SpellLevel);
    }

    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    Random rng;
    Answers teller;
};

// The typed name is upper-cased; an unknown word or a spell not cast outside
// combat is "なに？", a spell not learned "おや？", no point "無理だ": none of them
// spends anything.
TEST(CampSpellRules, FindingAndPaying) {
    Camp c;
    EXPECT_EQ(SpellNumberNamed(*c.s, "mapkit"), kPosition);
    EXPECT_EQ(SpellNumberNamed(*c.s, "ｍａｐｋｉｔ"), 0);
    EXPECT_EQ(SpellNumberNamed(*c.s, "XYZZY"), 0);
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 1, "xyzzy", true), 0);
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 1, "glay", true), 0);
    *c[1].KnownSpellRef(c.s->SpellTable[kLevitate].School, c.s->SpellTable[kLevitate].SpellLevel,
                        c.s->SpellTable[kLevitate].Slot) = 0;
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 1, "damdo", true), 0);
    EXPECT_EQ(c.teller.told, (Lines{"なに？", "なに？", "おや？"}));
    EXPECT_EQ(c.Points(kLevitate), 1);

    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 1, "Mapkit", true), kPosition);
    EXPECT_EQ(c.Points(kPosition), 0);
    c.teller.told.clear();
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 1, "MAPKIT", true), 0);
    EXPECT_EQ(c.teller.told, Lines{"無理だ"});
    EXPECT_EQ(c.Points(kPosition), 0);
}

// Through an item no point is taken and nothing need be learned; the item
// breaks into what it breaks into when the roll is below its chance.
TEST(CampSpellRules, ItemsCastAndMayBreak) {
    Camp c;
    c[2].Items[3] = 7;
    c[2].ItemFlags[3] = itemflag::Unidentified;
    c[2].Items[5] = 7;
    ItemRecord& rod = c.s->ItemCatalogue[7];
    rod = {7, 1, "癒しの杖", "杖"};
    rod.BreaksInto = 8;
    c.s->ItemCatalogue[8] = {8, 1, "折れた杖", "杖"};
    c.s->SheetItem = 7;
    rod.UseBreakChance = 0;
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 2, "bres", false), kHeal);
    EXPECT_EQ(c[2].Items[3], 7);
    rod.UseBreakChance = 101;
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 2, "bres", false), kHeal);
    EXPECT_EQ(c[2].Items[3], 8);  // the first of them
    EXPECT_EQ(c[2].ItemFlags[3], 0);
    EXPECT_EQ(c[2].Items[5], 7);
    EXPECT_TRUE(c.teller.told.empty());
    // An item's spell that is no camp spell is "なに？" too.
    EXPECT_EQ(PayForSpell(*c.s, c.rng, c.teller, 2, "glay", false), 0);
    EXPECT_EQ(c.teller.told, Lines{"なに？"});
}

TEST(CampSpellRules, PositionLevitationAndIdentification) {
    Camp c;
    EXPECT_EQ(c.Cast("mapkit"), CampCast::Done);
    EXPECT_EQ(c.teller.told,
              Lines{"現在位置:パーティーは現在　東を向いています\n城から東に　１８南に０\n"
                    "地下２階にいます"});
    c.teller.told.clear();
    c.Cast("damdo");
    c.Cast("ident");
    EXPECT_EQ(c.teller.told, (Lines{"浮かんだ", "唱えた"}));
    EXPECT_EQ(c.s->PartyEffects, effect::Levitation | effect::Identify);
    c.teller.told.clear();
    c.Cast("fels");  // 4 and 9 do nothing once paid for
    EXPECT_TRUE(c.teller.told.empty());
    EXPECT_EQ(c.Points(kNothing), 0);
}

// The weaker armour cast after the stronger leaves the stronger in force;
// each bit says "すでに効いている" when cast again.
TEST(CampSpellRules, PartyArmour) {
    Camp c;
    c.Cast("mac");
    EXPECT_EQ(c.s->PartyEffects, effect::ArmourBy2);
    EXPECT_EQ(c[1].AC, 8);
    EXPECT_EQ(c[2].AC, 8);
    *c[1].SpellPointsRef(c.s->SpellTable[kArmour2].School, c.s->SpellTable[kArmour2].SpellLevel) =
        1;
    c.Cast("mac");
    c.Cast("resmetal");
    EXPECT_EQ(c[2].AC, 5);
    EXPECT_EQ(c.teller.told, (Lines{"唱えた", "すでに効いている", "唱えた"}));

    Camp d;
    d.Cast("resmetal");
    d.Cast("mac");
    EXPECT_EQ(d.s->PartyEffects, effect::ArmourBy2 | effect::ArmourBy5);
    EXPECT_EQ(d[1].AC, 5);
    EXPECT_EQ(d[2].AC, 5);
}

// Healing 3 points, to the full, on the dead; backing out of "誰に？" keeps the
// point spent.
TEST(CampSpellRules, HealingAndCures) {
    Camp c;
    c.teller.members = {2};
    c.Cast("bres");
    EXPECT_EQ(c.teller.told, (Lines{"choose:誰に？", "ベラは\n３ポイント回復した\n8/20"}));
    EXPECT_EQ(c[2].HP, 8);
    c.s->SpellTable[kHeal].AmountA = 15;  // 5 + 15 reaches 20
    c[2].HP = 5;
    c[1].SpellPoints.fill(1);
    c.teller.members = {2};
    c.teller.told.clear();
    c.Cast("bres");
    EXPECT_EQ(c.teller.told.back(), "ベラは全快した");
    EXPECT_EQ(c[2].HP, 20);
    c[2].Status = status::Dead;
    c[2].HP = 0;
    c[1].SpellPoints.fill(1);
    c.teller.members = {2};
    c.Cast("bres");
    EXPECT_EQ(c.teller.told.back(), "効果がなかった");
    EXPECT_EQ(c[2].HP, 0);
    c.teller.told.clear();
    c.Cast("parabres");  // backed out
    EXPECT_EQ(c.teller.told, Lines{"choose:誰に？"});
    EXPECT_EQ(c.Points(kCureParalysis), 0);

    Camp cure;
    cure[2].Status = status::Paralysed | status::Poisoned | status::Afraid | status::Cursed;
    cure.teller.members = {2, 2};
    cure.Cast("parabres");
    EXPECT_EQ(cure[2].Status, status::Poisoned | status::Afraid | status::Cursed);
    cure.Cast("poisores");
    EXPECT_EQ(cure[2].Status, status::Afraid | status::Cursed);
    EXPECT_EQ(cure.teller.told, (Lines{"choose:誰に？", "回復した", "choose:誰に？", "回復した"}));

    Camp full;
    full[2].Status = status::Stoned | status::Asleep | status::Cursed | 4096;
    full.teller.members = {2, 1};
    full.Cast("celebres");
    EXPECT_EQ(full[2].Status, status::Cursed);
    EXPECT_EQ(full[2].HP, 20);
    full[1].Status = status::Ashes;
    full[1].SpellPoints.fill(1);
    full.Cast("celebres");
    EXPECT_EQ(full.teller.told,
              (Lines{"choose:誰に？", "ベラは全快した", "choose:誰に？", "効果がなかった"}));
}

// Raising turns a target to ashes on a roll of Vitality below 5, else brings
// it back at 1 hit point with one Vitality less and the death counted;
// resurrection erases ashes on a roll below 4. Neither touches the lost.
TEST(CampSpellRules, RaisingAndResurrection) {
    int ashes = 0, raised = 0;
    for (uint64_t seed = 1; seed < 60; ++seed) {
        Camp c(seed);
        c[2].Status = status::Dead | status::Cursed;
        c[2].HP = 0;
        c[2].Vitality = 8;
        c.teller.members = {2};
        Random mirror(seed);
        const bool fails = RollDice(mirror, 1, 8, 0) < 5;
        c.Cast("dabres");
        if (fails) {
            ++ashes;
            EXPECT_EQ(c.teller.told.back(), "ベラは\n灰塵と化した！！");
            EXPECT_EQ(c[2].Status, status::Ashes);
        } else {
            ++raised;
            EXPECT_EQ(c.teller.told.back(), "回復した");
            EXPECT_EQ(c[2].Status, status::Cursed);
            EXPECT_EQ(c[2].HP, 1);
            EXPECT_EQ(c[2].Vitality, 7);
            EXPECT_EQ(c[2].Rip, 1);
        }
    }
    EXPECT_GT(ashes, 0);
    EXPECT_GT(raised, 0);

    Camp alive;  // a living target of Vitality 1 always turns to ashes
    alive[2].Vitality = 1;
    alive.teller.members = {2};
    alive.Cast("dabres");
    EXPECT_EQ(alive[2].Status, status::Ashes);

    Camp erase;
    erase[2].Status = status::Ashes;
    erase[2].Vitality = 3;  // below 4 whatever the roll
    erase.teller.members = {2};
    erase.Cast("adeosu");
    EXPECT_EQ(erase.teller.told.back(), "ベラは消滅した！！！");
    EXPECT_EQ(erase[2], erase.s->Roster[0]);

    Camp back;
    back[2].Status = status::Ashes;
    back[2].Vitality = 30000;
    back.teller.members = {2};
    back.Cast("adeosu");
    EXPECT_EQ(back.teller.told.back(), "回復した");
    EXPECT_EQ(back[2].Status, 0);
    EXPECT_EQ(back[2].HP, 20);

    Camp lost;
    lost[2].Status = status::Lost | status::Ashes;
    lost[2].Vitality = 1;
    lost.teller.members = {2, 2};
    lost.Cast("dabres");
    lost.Cast("adeosu");
    EXPECT_EQ(lost.teller.told,
              (Lines{"choose:誰に？", "効果がなかった", "choose:誰に？", "効果がなかった"}));
    EXPECT_EQ(lost[2].Status, status::Lost | status::Ashes);
    EXPECT_EQ(lost[2].Name, "ベラ");
}

// The return: everyone at the entrance of floor 1, without gold.
TEST(CampSpellRules, ReturnToTheEntrance) {
    Camp c;
    c.s->MazeWalls(1, 0, 0) = 4;
    EXPECT_EQ(c.Cast("dalnifolto"), CampCast::Closed);
    EXPECT_EQ(c.teller.told, Lines{"唱えた"});
    EXPECT_EQ(c.s->Floor, 1);
    EXPECT_EQ(c.s->PartyX, 0);
    EXPECT_EQ(c.s->PartyY, 0);
    EXPECT_EQ(c.s->PrevX, 0);
    EXPECT_EQ(c.s->FloorWalls(0, 0), 4);  // floor 1 loaded
    for (int i : {1, 2}) {
        EXPECT_EQ(c[i].LocFloor, 1);
        EXPECT_EQ(c[i].LocX, 0);
        EXPECT_EQ(c[i].Gold, 0);
    }
}

// The locate spell's list drops the empty entries; the report tells a
// character's place, in town or below, and "おおっと！" for no pick.
TEST(CampSpellRules, Locate) {
    Camp c;
    EXPECT_EQ(c.Cast("sarches"), CampCast::Locate);
    c.s->Roster[5].Id = 5;
    c.s->Roster[5].Name = "カイ";
    c.s->Roster[5].LocFloor = 4;
    c.s->Roster[5].LocX = 3;
    c.s->Roster[5].LocY = 12;
    c.s->Roster[6].Id = 6;
    c.s->Roster[6].Name = "ドナ";
    c.s->Roster[7].Name = "stale";  // Id 0: blanked
    LocateList(*c.s);
    EXPECT_EQ(c.s->TownListCount, 4);
    EXPECT_EQ(c.s->TownList[3], 5);
    EXPECT_EQ(c.s->TownList[4], 6);
    EXPECT_EQ(c.s->Roster[7].Name, "");
    LocateReport(*c.s, c.teller, 5);
    LocateReport(*c.s, c.teller, 6);
    LocateReport(*c.s, c.teller, 0);
    LocateReport(*c.s, c.teller, 51);
    EXPECT_EQ(c.teller.told,
              (Lines{"現在位置:カイは現在\n城から東に　３南に１２\n地下４階にいます",
                     "現在位置:ドナは現在\n城内にいます", "おおっと！", "おおっと！"}));
}

// The teleport: x and y wrap round the floor, an offset of 100 as well; a
// floor above 9 sends the party back where it was; a floor of 0 or less is
// left to the maze's landing check.
TEST(CampSpellRules, Teleport) {
    EXPECT_EQ(TeleportFieldValue("12abc"), 12);
    EXPECT_EQ(TeleportFieldValue("-3"), -3);
    EXPECT_EQ(TeleportFieldValue(""), 0);
    EXPECT_EQ(TeleportFieldValue("-"), 0);
    EXPECT_EQ(TeleportFieldValue("x5"), 0);
    EXPECT_EQ(TeleportFieldValue("99999999"), 32767);
    EXPECT_EQ(TeleportFieldValue("-99999999"), -32768);

    Camp c;
    EXPECT_EQ(c.Cast("morvath"), CampCast::Teleport);
    EXPECT_TRUE(TeleportParty(*c.s, c.teller, 3, -1, 0));
    EXPECT_EQ(c.s->PartyX, 1);
    EXPECT_EQ(c.s->PartyY, 19);
    EXPECT_EQ(c.s->PrevX, 1);
    EXPECT_EQ(c.s->PrevY, 19);
    EXPECT_EQ(c.s->Floor, 2);
    EXPECT_EQ(c[2].LocX, 1);
    EXPECT_EQ(c[2].LocY, 19);
    EXPECT_TRUE(TeleportParty(*c.s, c.teller, 100, -100, 1));
    EXPECT_EQ(c.s->PartyX, 1);
    EXPECT_EQ(c.s->PartyY, 19);
    EXPECT_EQ(c.s->Floor, 3);
    EXPECT_EQ(c[1].LocFloor, 3);
    EXPECT_TRUE(TeleportParty(*c.s, c.teller, 32767, -32768, 0));
    EXPECT_EQ(c.s->PartyX, (1 + 32767) % 20);
    EXPECT_EQ(c.s->PartyY, ((19 - 32768) % 20 + 20) % 20);
    EXPECT_TRUE(c.teller.told.empty());

    Camp deep;
    EXPECT_FALSE(TeleportParty(*deep.s, deep.teller, 1, 1, 8));  // floor 10
    EXPECT_EQ(deep.teller.told, Lines{"パーティーは元の位置に戻された\n"});
    EXPECT_EQ(deep.s->PartyX, 18);
    EXPECT_EQ(deep.s->Floor, 2);
    EXPECT_EQ(deep[1].LocFloor, 2);

    Camp up;
    EXPECT_TRUE(TeleportParty(*up.s, up.teller, 0, 0, -2));  // the castle's moat
    EXPECT_EQ(up.s->Floor, 0);
    EXPECT_EQ(up[1].LocFloor, 0);
    EXPECT_TRUE(TeleportParty(*up.s, up.teller, 0, 0, -32768));
    EXPECT_EQ(up.s->Floor, -32768);
}

}  // namespace
}  // namespace zar
