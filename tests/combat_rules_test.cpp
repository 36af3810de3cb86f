// The fight's rules without a window: to-hit thresholds, swings, criticals,
// breath, the monster list, the order of a round and its end, spells both
// ways with resistances and dispels, calls for help, the victory's shares and
// the command menus. A teller of the test's own records what is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/action_rules.h"
#include "combat/command_rules.h"
#include "combat/fight_rules.h"
#include "core/party.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// Seeds far apart: the generator's first draws of nearby seeds lie close together.
uint64_t Spread(uint64_t i) { return i * 0x9E3779B97F4A7C15ull; }

struct RecordingTeller : Teller {
    Lines told;
    bool answer = true;
    void Tell(const std::string&, const std::string& message) override { told.push_back(message); }
    bool AskYesNo(const std::string&, const std::string& q) override {
        told.push_back("?" + q);
        return answer;
    }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
};

// A party on floor 1 and a fight against monsters of the test's making.
struct Arena {
    explicit Arena(uint64_t seed = 7) : rng(seed) {
        s->Floor = 1;
        s->CurrentGroup = 1;
    }
    CharacterRecord& Member(int index, const std::string& name = "") {
        CharacterRecord& c = s->Roster[index];
        c.Id = index;
        c.Name = name.empty() ? "m" + std::to_string(index) : name;
        c.Level = 1;
        c.Class = cls::Fighter;
        c.HP = c.MaxHP = 50;
        c.Luck = 10;
        c.Agility = 10;
        c.Vitality = 10;
        c.Str = 10;
        c.LocFloor = 1;
        c.GroupTag = 1;
        c.PartySlot = static_cast<int16_t>(index);
        return c;
    }
    void Party(int n) {
        for (int i = 1; i <= n; ++i) {
            if (s->Roster[i].Id == 0) Member(i);
        }
        s->PartySize = RebuildParty(*s, 1, 1);
        for (int p = 1; p <= kMaxPartySize; ++p) f.SetAct(p, actcol::Member, s->Party[p]);
    }
    // Group g of n members copied from `kind`, identified.
    MonsterRecord& Group(int g, const MonsterRecord& kind, int n) {
        for (int k = 0; k <= kGroupMembers; ++k) {
            f.Foes[g][k] = MonsterRecord{};
            f.Foes[g][k].State = monsterstate::Gone;
        }
        for (int k = 0; k <= n; ++k) f.Foes[g][k] = kind;
        f.Foes[g][0].Identified = -1;
        return f.Foes[g][0];
    }
    static MonsterRecord Kind(const std::string& name = "オーク") {
        MonsterRecord m;
        m.Id = 10;
        m.Level = 2;
        m.Name = name;
        m.UnknownName = "なにか";
        m.KindBits = "1";
        m.HP = 20;
        m.Speed = 5;
        m.Luck = 10;
        m.MaxHits = 1;
        m.DamageCount = 1;
        m.DamageSides = 4;
        return m;
    }
    Combat c() { return Combat{*s, f, rng, teller, {}}; }
    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    Fight f;
    Random rng;
    RecordingTeller teller;
};

// --- Tables ---------------------------------------------------------------------------

TEST(CombatTables, SwingCountsByClassAndLevel) {
    struct Row {
        int cls;
        int level;
        int swings;
    };
    const Row rows[] = {
        {cls::Fighter, 1, 1}, {cls::Fighter, 20, 5},  {cls::Fighter, 99, 10},
        {cls::Thief, 5, 2},   {cls::Lord, 45, 10},    {cls::Valkyrie, 4, 1},
        {cls::Wizard, 7, 2},  {cls::Sage, 60, 6},     {cls::Cleric, 12, 3},
        {cls::Cleric, 99, 7}, {cls::Samurai, 80, 12}, {cls::Ninja, 1, 2},
        {cls::Ninja, 20, 6},  {cls::Ninja, 70, 12},   {0, 50, 0},
        {3, 50, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SwingCount(r.cls, r.level), r.swings) << r.cls << "/" << r.level;
    const int bonus[][2] = {{3, 0}, {12, 0}, {13, 1}, {15, 1}, {16, 2}, {17, 2}, {18, 3}, {20, 5}};
    for (const auto& b : bonus) EXPECT_EQ(StrengthBonus(b[0]), b[1]) << b[0];
}

TEST(CombatTables, ToHitThresholdsBareHandsWeaponsAndParrying) {
    CharacterRecord fighter;
    fighter.Level = 1;
    fighter.Str = 10;
    MonsterRecord m;
    m.AC = 10;
    // Bare hands: 50 - 1 - 0 - 10.
    EXPECT_EQ(PartyToHit(fighter, nullptr, m), 39);
    // A weapon's hit bonus counts through the strength bonus: Str 10 + 5 = 15 gives 1.
    ItemRecord sword;
    sword.HitBonus = 5;
    EXPECT_EQ(PartyToHit(fighter, &sword, m), 38);
    fighter.Str = 18;
    EXPECT_EQ(PartyToHit(fighter, nullptr, m), 36);

    MonsterRecord orc;
    orc.Level = 4;
    orc.Strength = 16;
    CharacterRecord target;
    target.AC = 5;
    EXPECT_EQ(MonsterToHit(orc, target, false), 50 - 4 - 2 - 5);
    // A parrying member is easier to hit, not harder.
    EXPECT_EQ(MonsterToHit(orc, target, true), 50 - 4 - 2 - 5 - 20);

    // Draws 2..101 against a threshold of 39: 2 fumbles, 3..38 miss, 39.. hit,
    // and 100 hits whatever the threshold.
    EXPECT_EQ(SwingResult(2, 39), Swing::Fumble);
    EXPECT_EQ(SwingResult(3, 39), Swing::Miss);
    EXPECT_EQ(SwingResult(38, 39), Swing::Miss);
    EXPECT_EQ(SwingResult(39, 39), Swing::Hit);
    EXPECT_EQ(SwingResult(101, 39), Swing::Hit);
    EXPECT_EQ(SwingResult(100, 500), Swing::Hit);
    EXPECT_EQ(SwingResult(101, 500), Swing::Miss);
    EXPECT_EQ(SwingResult(2, -50), Swing::Fumble);
}

TEST(CombatTables, NinjaCriticalsAndBreath) {
    // A level-20 ninja with two items on rolls 36 sides; past level 100 the
    // level no longer counts.
    EXPECT_EQ(NinjaCriticalSides(20, 2), 36);
    EXPECT_EQ(NinjaCriticalSides(100, 0), 122);
    EXPECT_EQ(NinjaCriticalSides(101, 2), 90);
    // Half the breather's hit points, halves to the even neighbour.
    const int breath[][2] = {{9, 4}, {5, 2}, {7, 4}, {8, 4}, {1, 0}, {3, 2}, {0, 0}};
    for (const auto& b : breath) EXPECT_EQ(BreathDamage(b[0]), b[1]) << b[0];
}

// --- Melee -----------------------------------------------------------------------------

// Criticals: never with Powers 0; with Powers a non-ninja's critical comes on
// a draw of 99 or more and slays.
TEST(CombatMelee, CriticalsNeedPowersAndBeatTheResistance) {
    int fatal = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        for (int powers : {0, 1}) {
            Arena a(Spread(seed));
            CharacterRecord& m = a.Member(1, "アルフ");
            m.Level = 30;
            m.Powers = static_cast<int16_t>(powers);
            a.Party(1);
            MonsterRecord kind = Arena::Kind();
            kind.HP = 30000;
            a.Group(1, kind, 1);
            a.f.ActingSlot = 1;
            a.f.SetAct(1, actcol::Target, 1);
            a.s->SheetCharacter = 1;
            Combat c = a.c();
            PartyMeleeAttack(c);
            const bool critical =
                !a.teller.told.empty() && a.teller.told[0].find("致命傷") != std::string::npos;
            if (powers == 0) {
                EXPECT_FALSE(critical);
                EXPECT_EQ(m.Criticals, 0);
            } else if (critical) {
                ++fatal;
                EXPECT_EQ(m.Criticals, 1);
                EXPECT_EQ(a.f.Foes[1][1].State, monsterstate::Gone);
                EXPECT_EQ(a.f.FoesKilled, 1);
            }
        }
    }
    EXPECT_GT(fatal, 0);
}

// A ninja with Powers beheads when the to-hit draw lies below its critical
// die; a monster's beheading kills unless the member's equipment wards it off.
TEST(CombatMelee, Beheading) {
    int beheaded = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Arena a(Spread(seed));
        CharacterRecord& m = a.Member(1, "カゲ");
        m.Class = cls::Ninja;
        m.Level = 20;
        m.Powers = 1;
        m.ItemFlags[3] = 2;
        m.ItemFlags[4] = 6;  // two items worn: 36 sides
        a.Party(1);
        MonsterRecord kind = Arena::Kind();
        kind.HP = 30000;
        a.Group(1, kind, 1);
        a.f.ActingSlot = 1;
        a.f.SetAct(1, actcol::Target, 1);
        a.s->SheetCharacter = 1;
        Combat c = a.c();
        PartyMeleeAttack(c);
        if (a.teller.told[0].find("\nオークはくびをはねられた！！") != std::string::npos) {
            ++beheaded;
            EXPECT_EQ(a.teller.told[1], "オークは\n死んだ・・・");
            EXPECT_EQ(m.Criticals, 1);
        }
    }
    EXPECT_GT(beheaded, 0);  // a draw of 30..36 that hits and lies below the die: rare
    for (int32_t ward : {0, resist::Beheading}) {
        Arena a;
        CharacterRecord& m = a.Member(1, "アルフ");
        m.EquipBitsA = ward;
        m.AC = -1000;  // only a draw of 100 hits
        m.HP = m.MaxHP = 30000;
        a.Party(1);
        MonsterRecord kind = Arena::Kind();
        kind.Level = 2000;  // every draw but 2 hits
        kind.BeheadChance = 101;
        a.Group(1, kind, 1);
        a.f.ActingGroup = 1;
        a.f.ActingMember = 1;
        Combat c = a.c();
        for (int i = 0; i < 5 && !(m.Status & status::Dead); ++i) MonsterMeleeAttack(c);
        if (ward) {
            EXPECT_EQ(m.Status, 0);
        } else {
            EXPECT_EQ(m.Status, status::Dead);
            EXPECT_EQ(m.HP, 0);
            EXPECT_EQ(a.teller.told.back(), "アルフは\n死んだ・・・");
            EXPECT_EQ(a.teller.told[a.teller.told.size() - 2], "アルフは\nくびをはねられた");
        }
    }
}

// Monsters reach only the first three members, and a kind the member's
// equipment wards off never attacks it.
TEST(CombatMelee, MonstersReachTheFrontThreeOnly) {
    Arena a;
    a.Party(6);
    for (int i = 1; i <= 6; ++i) a.s->Roster[i].AC = -100;  // every hit lands only on a 100
    a.s->Roster[2].EquipBitsB = 1;                          // wards off kind 1
    MonsterRecord kind = Arena::Kind();
    kind.Level = 200;  // a threshold far below 2: every draw but 2 hits
    a.Group(1, kind, 1);
    a.f.ActingGroup = 1;
    a.f.ActingMember = 1;
    Combat c = a.c();
    for (int i = 0; i < 300; ++i) MonsterMeleeAttack(c);
    EXPECT_LT(a.s->Roster[1].HP, 50);
    EXPECT_EQ(a.s->Roster[2].HP, 50);
    EXPECT_LT(a.s->Roster[3].HP, 50);
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(a.s->Roster[i].HP, 50) << i;
    for (const std::string& line : a.teller.told) {
        EXPECT_EQ(line.find("m2に"), std::string::npos) << line;
    }
}

// Level drain needs fewer hits than the target's levels.
TEST(CombatMelee, DrainOnlyBelowTheTargetsLevel) {
    for (int level : {2, 3}) {
        Arena a;
        CharacterRecord& m = a.Member(1);
        m.Level = level;
        m.AC = -1000;
        m.HP = m.MaxHP = 30000;
        a.Party(1);
        MonsterRecord kind = Arena::Kind();
        kind.Level = 2000;
        kind.MaxHits = 2;
        kind.DrainChance = 101;
        a.Group(1, kind, 1);
        a.f.ActingGroup = 1;
        a.f.ActingMember = 1;
        Combat c = a.c();
        bool twoHits = false;
        for (int i = 0; i < 40 && !twoHits; ++i) {
            a.teller.told.clear();
            m.Level = level;
            MonsterMeleeAttack(c);
            twoHits =
                !a.teller.told.empty() && a.teller.told[0].find("２あたり") != std::string::npos;
        }
        ASSERT_TRUE(twoHits);
        const bool drained = a.teller.told.back().find("レベルを２下げられた") != std::string::npos;
        EXPECT_EQ(drained, level == 3) << level;
    }
}

// --- The monster list and the encounter ---------------------------------------------------

TEST(CombatList, GroupLinesArePaddedAndCountPresentAndAble) {
    Arena a;
    MonsterRecord kind = Arena::Kind("オーク");
    a.Group(1, kind, 3);
    a.f.Foes[1][2].State = monsterstate::Paralysed;
    a.f.Foes[1][3].State = monsterstate::Gone;
    Combat c = a.c();
    GroupLine(c, 1);
    // " 1 オーク" is 6 characters: 60 - 12 = 48 blanks, then " 2( 1)".
    ASSERT_EQ(a.f.MonsterList.size(), 1u);
    EXPECT_EQ(a.f.MonsterList[0].group, 1);
    EXPECT_EQ(a.f.MonsterList[0].text, " 1 オーク" + std::string(48, ' ') + " 2( 1)");
    // Unidentified: the unknown name, and that name is the group's from then on.
    a.f.Foes[1][0].Identified = 0;
    WakeGroup(c, 1);
    EXPECT_EQ(a.f.Foes[1][0].Name, "なにか");
    // A name longer than the line has room for is not padded at all.
    a.f.Foes[1][0].Name = std::string(40, 'X');
    EXPECT_EQ(GroupLineText(a.f, 1), " 1 " + std::string(40, 'X') + " 2( 1)");
    // Text and state apart: drawing the line again changes nothing.
    const Fight before = a.f;
    EXPECT_EQ(GroupLineText(a.f, 1), GroupLineText(a.f, 1));
    EXPECT_EQ(a.f.Foes, before.Foes);
}

TEST(CombatList, EncounterRowsGroupSizesAndBadNumbers) {
    Arena a;
    GameState& s = *a.s;
    s.EncounterTable(5, 1) = 6;
    s.EncounterTable(5, 2) = 200;
    s.EncounterTable(6, 1) = 6;
    s.EncounterTable(6, 3) = 0;
    s.EncounterTable(6, 4) = 0;
    s.EncounterTable(6, 5) = 10;   // group 3 only
    s.EncounterTable(6, 6) = 999;  // outside the catalogue: no group
    s.EncounterTable(7, 1) = 400;  // a row outside the table
    s.EncounterTable(7, 2) = 201;
    s.MonsterCatalogue[10] = Arena::Kind();
    s.MonsterCatalogue[10].GroupCount = 20;
    s.MonsterCatalogue[10].GroupSides = 6;
    EXPECT_EQ(EncounterRow(s, a.rng, 200), 6);
    EXPECT_EQ(EncounterRow(s, a.rng, 201), 0);
    EXPECT_EQ(EncounterRow(s, a.rng, 202), 0);
    EXPECT_EQ(EncounterRow(s, a.rng, 0), 0);  // the floor lists no rows
    s.FloorEncounterCount = 1;
    s.FloorEncounterRows[1] = 6;
    EXPECT_EQ(EncounterRow(s, a.rng, 0), 6);

    Combat c = a.c();
    RollGroups(c, 6);
    ASSERT_EQ(a.f.MonsterList.size(), 1u);
    EXPECT_EQ(a.f.MonsterList[0].group, 3);
    int present = 0;
    for (int k = 1; k <= kGroupMembers; ++k) present += Present(a.f.Foes[3][k]);
    EXPECT_EQ(present, 9);  // twenty dice held to nine
    EXPECT_EQ(a.f.Foes[1][0].Id, 0);
    EXPECT_EQ(a.f.Foes[4][0].Id, 0);
}

// --- The round ---------------------------------------------------------------------------

// Equal luck: the member first; a monster luckier than the member: the
// monster first; the other acts at the same initiative afterwards.
TEST(CombatRound, TiesGoToTheMemberLuckToTheMonster) {
    for (int luck : {12, 11}) {
        Arena a;
        CharacterRecord& m = a.Member(1, "アルフ");
        m.Luck = static_cast<int16_t>(luck);
        a.Party(1);
        MonsterRecord kind = Arena::Kind("オーク");
        kind.Luck = 12;
        kind.HP = 30000;
        a.Group(1, kind, 1);
        a.f.Foes[1][1].Initiative = 10;
        a.f.SetAct(1, actcol::Command, command::Fight);
        a.f.SetAct(1, actcol::Target, 1);
        a.f.SetAct(1, actcol::Initiative, 10);
        Combat c = a.c();
        EXPECT_EQ(RunRound(c), RoundEnd::NextInput);
        ASSERT_GE(a.teller.told.size(), 2u);
        const std::string first = luck == 12 ? "アルフの攻撃！！" : "オークの攻撃！！";
        const std::string second = luck == 12 ? "オークの攻撃！！" : "アルフの攻撃！！";
        EXPECT_EQ(a.teller.told[0].rfind(first, 0), 0u) << a.teller.told[0];
        EXPECT_EQ(a.teller.told[1].rfind(second, 0), 0u) << a.teller.told[1];
        EXPECT_EQ(a.f.Act(1, actcol::Command), 0);
        EXPECT_EQ(a.f.Act(1, actcol::Initiative), 0);
    }
}

// A frightened member does not act, a frightened monster does; both lose
// their fear at the end of the round.
TEST(CombatRound, FearStopsMembersNotMonsters) {
    Arena a;
    CharacterRecord& m = a.Member(1, "アルフ");
    m.Status = status::Afraid;
    a.Party(1);
    MonsterRecord kind = Arena::Kind("オーク");
    kind.HP = 30000;
    a.Group(1, kind, 1);
    a.f.Foes[1][1].State = monsterstate::Afraid;
    a.f.Foes[1][1].Initiative = 3;
    a.f.SetAct(1, actcol::Command, command::Fight);
    a.f.SetAct(1, actcol::Target, 1);
    a.f.SetAct(1, actcol::Initiative, 5);
    Combat c = a.c();
    RunRound(c);
    ASSERT_EQ(a.teller.told.size(), 1u);
    EXPECT_EQ(a.teller.told[0].rfind("オークの攻撃！！", 0), 0u);
    EXPECT_EQ(m.Status & status::Afraid, 0);
    EXPECT_EQ(a.f.Foes[1][1].State & monsterstate::Afraid, 0);
}

// Dead, stoned, paralysed, ashes and lost members wipe the party even with
// monsters that cannot act left; asleep members keep it in the fight.
TEST(CombatRound, WipeCountsEveryMemberOutOfAction) {
    for (int16_t last : {status::Stoned, status::Lost, status::Asleep}) {
        Arena a;
        a.Member(1).Status = status::Dead;
        a.Member(2).Status = status::Paralysed;
        a.Member(3).Status = status::Ashes;
        a.Member(4).Status = last;
        a.Party(4);
        MonsterRecord kind = Arena::Kind();
        a.Group(1, kind, 2);
        a.f.Foes[1][1].State = monsterstate::Asleep;
        a.f.Foes[1][2].State = monsterstate::Paralysed;
        Combat c = a.c();
        const RoundEnd end = RunRound(c);
        EXPECT_EQ(end, last == status::Asleep ? RoundEnd::NextInput : RoundEnd::Wiped) << last;
        if (end == RoundEnd::Wiped) {
            EXPECT_EQ(a.teller.told.back(), "パーティーは全滅した");
        }
    }
}

// A poisoned member at 1 hit point dies at the end of the round, even when
// the round is won.
TEST(CombatRound, PoisonKillsAtTheEndOfAWonRound) {
    Arena a;
    CharacterRecord& m = a.Member(1, "アルフ");
    m.Status = status::Poisoned;
    m.HP = 1;
    a.Member(2);
    a.Party(2);
    Combat c = a.c();
    EXPECT_EQ(RunRound(c), RoundEnd::Won);
    EXPECT_EQ(a.teller.told, (Lines{"アルフは\n死んだ・・・"}));
    EXPECT_TRUE(m.Status & status::Dead);
}

// --- Spells ------------------------------------------------------------------------------

struct CastArena : Arena {
    CastArena() {
        CharacterRecord& m = Member(1, "ミラ");
        m.Class = cls::Wizard;
        *m.KnownSpellRef(0, 1, 2) = 1;
        *m.SpellPointsRef(0, 1) = 3;
        Party(2);
        SpellRecord& bolt = s->SpellTable[2];
        bolt.SpellId = 2;
        bolt.School = 0;
        bolt.SpellLevel = 1;
        bolt.Slot = 2;
        bolt.Name = "HALT";
        bolt.Effect = 2;
        bolt.Target = 1;
        bolt.Usage = 5;
        bolt.AmountN = 1;
        bolt.AmountS = 1;
        bolt.AmountA = 4;
        f.ActingSlot = 1;
        s->SheetCharacter = 1;
        f.SetAct(1, actcol::Command, command::Spell);
        f.SetAct(1, actcol::Spell, 2);
        f.SetAct(1, actcol::Target, 1);
    }
    int16_t Points() { return s->Roster[1].SpellPointsAt(0, 1); }
};

TEST(CombatSpells, CastingNeedsTheSpellPointsAndAVoice) {
    {
        CastArena a;
        a.Group(1, Arena::Kind("オーク"), 3);
        a.f.Foes[1][1].State = monsterstate::Gone;  // the first present is member 2
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.Points(), 2);
        EXPECT_EQ(a.f.Foes[1][2].HP, 15);
        EXPECT_EQ(a.f.Foes[1][3].HP, 20);
        EXPECT_EQ(a.teller.told,
                  (Lines{"ミラは\nHALTの呪文を唱えた\nオークは\n５のダメージをうけた"}));
    }
    {
        CastArena a;
        a.Group(1, Arena::Kind(), 1);
        a.s->Roster[1].Status = status::Silenced;
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.Points(), 3);
        EXPECT_EQ(a.teller.told,
                  (Lines{"ミラはＨＡＬＴの呪文を唱えた\nしかし呪文は音にならなかった"}));
    }
    {
        CastArena a;
        a.Group(1, Arena::Kind(), 1);
        *a.s->Roster[1].KnownSpellRef(0, 1, 2) = 0;
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.Points(), 3);
        EXPECT_EQ(a.teller.told, (Lines{"ミラには\nＨＡＬＴを唱える魔力がなかった"}));
    }
    {
        CastArena a;
        a.f.SetAct(1, actcol::Spell, 0);
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.teller.told, (Lines{"ミラは呪文に失敗した"}));
    }
    {
        // Not usable in a fight: the point is spent, nothing happens.
        CastArena a;
        a.Group(1, Arena::Kind(), 1);
        a.s->SpellTable[2].Usage = 2;
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.Points(), 2);
        EXPECT_EQ(a.f.Foes[1][1].HP, 20);
        EXPECT_EQ(a.teller.told, (Lines{"ミラはＨＡＬＴの呪文を唱えた\nしかし何もおこらなかった"}));
    }
    {
        // An item works for a silenced member, spends no point, and may break.
        CastArena a;
        a.Group(1, Arena::Kind(), 1);
        a.s->Roster[1].Status = status::Silenced;
        a.s->Roster[1].Items[3] = 7;
        a.s->ItemCatalogue[7].Id = 7;
        a.s->ItemCatalogue[7].UseBreakChance = 101;
        a.s->ItemCatalogue[7].BreaksInto = 1;
        a.f.SetAct(1, actcol::Command, command::Item);
        a.f.SetAct(1, actcol::Item, 7);
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.Points(), 3);
        EXPECT_EQ(a.f.Foes[1][1].HP, 15);
        EXPECT_EQ(a.s->Roster[1].Items[3], 1);
    }
    {
        // A heal on a dead member.
        CastArena a;
        a.s->SpellTable[2].Effect = 7;
        a.s->SpellTable[2].Target = 4;
        a.s->Roster[2].Status = status::Dead;
        a.s->Roster[2].HP = 0;
        a.f.SetAct(1, actcol::Target, 2);
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.teller.told, (Lines{"ミラは\nHALTの呪文を唱えた", "しかし何もおこらなかった"}));
        EXPECT_EQ(a.s->Roster[2].HP, 0);
    }
}

// Resist2 of 101 stops all spell damage and NullifyChance 101 every spell; a
// resistance to another effect does not count.
TEST(CombatSpells, ResistancesAndNullification) {
    struct Case {
        int16_t MonsterRecord::*field;
        const char* told;  // nullptr: damaged
    };
    const Case cases[] = {{&MonsterRecord::Resist2, "呪文に抵抗した"},
                          {&MonsterRecord::NullifyChance, "呪文を無効化した"},
                          {&MonsterRecord::Resist1, nullptr},
                          {&MonsterRecord::Resist64, nullptr}};
    for (const Case& k : cases) {
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            CastArena a;
            a.rng.Seed(Spread(seed));
            MonsterRecord kind = Arena::Kind();
            kind.*k.field = 101;
            a.Group(1, kind, 1);
            Combat c = a.c();
            PartyCast(c);
            ASSERT_EQ(a.teller.told.size(), 1u);
            if (k.told) {
                EXPECT_NE(a.teller.told[0].find(k.told), std::string::npos) << a.teller.told[0];
                EXPECT_EQ(a.f.Foes[1][1].HP, 20);
            } else {
                EXPECT_EQ(a.f.Foes[1][1].HP, 15);
            }
        }
    }
}

TEST(CombatSpells, DispelByKindLevelAndIdentification) {
    struct Case {
        const char* kind;
        int level;
        int16_t identified;
        bool works;
    };
    const Case cases[] = {{"1024", 3, -1, true}, {"1024", 5, -1, true},  {"1024", 6, -1, false},
                          {"1024", 3, 0, false}, {"1280", 3, -1, false}, {"3072", 1, -1, false}};
    for (const Case& k : cases) {
        Arena a;
        CharacterRecord& m = a.Member(1, "セラ");
        m.Class = cls::Cleric;
        m.Level = 5;
        m.Piety = 300;  // every draw above 6
        a.Party(1);
        MonsterRecord kind = Arena::Kind("骸骨");
        kind.KindBits = k.kind;
        kind.Level = k.level;
        a.Group(1, kind, 3).Identified = k.identified;
        a.f.Foes[1][2].State = monsterstate::Gone;
        a.s->SheetCharacter = 1;
        Combat c = a.c();
        Dispel(c, 1);
        ASSERT_EQ(a.teller.told.size(), 1u);
        if (k.works) {
            EXPECT_EQ(a.teller.told[0], "セラは２体のモンスターをディスペルした");
            EXPECT_EQ(a.f.FoesKilled, 0);
            EXPECT_EQ(a.f.ExpPool, 0);
            EXPECT_FALSE(Present(a.f.Foes[1][1]));
        } else {
            EXPECT_EQ(a.teller.told[0], "セラは呪いを解けなかった");
            EXPECT_TRUE(Present(a.f.Foes[1][1]));
        }
    }
}

// Raising never acts on ashes or the lost; resurrecting not on the lost.
TEST(CombatSpells, RaiseAndResurrectLeaveAshesAndTheLostAlone) {
    struct Case {
        int effect;
        int16_t status;
    };
    const Case cases[] = {{13, status::Ashes | status::Dead},
                          {13, status::Lost | status::Dead},
                          {16, status::Lost | status::Dead}};
    for (const Case& k : cases) {
        CastArena a;
        SpellRecord& raise = a.s->SpellTable[2];
        raise.Effect = static_cast<int16_t>(k.effect);
        raise.Target = 4;
        a.s->Roster[2].Status = k.status;
        a.s->Roster[2].Vitality = 18;
        a.f.SetAct(1, actcol::Target, 2);
        Combat c = a.c();
        PartyCast(c);
        EXPECT_EQ(a.s->Roster[2].Status, k.status);
        EXPECT_EQ(a.s->Roster[2].Rip, 0);
        EXPECT_EQ(a.teller.told.back(), "しかし何もおこらなかった");
    }
}

// A monster finds its spells by SpellId; without one it casts the blank spell
// and nothing is told; silenced, it loses its turn.
TEST(CombatSpells, MonstersCastBySpellId) {
    Arena a;
    a.Party(1);
    SpellRecord& sleep = a.s->SpellTable[30];
    sleep.SpellId = 7;  // stored under another index
    sleep.School = 1;
    sleep.SpellLevel = 1;
    sleep.Name = "ネムレ";
    sleep.Effect = 1;
    sleep.Usage = 4;
    a.s->Roster[1].Luck = 1;  // every luck draw below 7
    MonsterRecord kind = Arena::Kind("まどうし");
    a.Group(1, kind, 1);
    a.f.ActingGroup = 1;
    a.f.ActingMember = 1;
    Combat c = a.c();
    MonsterCast(c);
    EXPECT_TRUE(a.teller.told.empty());  // no cleric levels: the blank spell
    a.f.Foes[1][1].ClericLevel = 1;
    MonsterCast(c);
    EXPECT_EQ(a.teller.told, (Lines{"まどうしは\nネムレの呪文を唱えた\nm1は\n眠りに落ちた"}));
    a.f.Foes[1][1].State = monsterstate::Silenced;
    a.teller.told.clear();
    MonsterCast(c);
    EXPECT_EQ(a.teller.told,
              (Lines{"まどうしは\nネムレの呪文を唱えた\nしかし呪文は音にならなかった"}));
}

// A breath halved for a lucky member stays halved for those after it.
TEST(CombatSpells, BreathHalvingCarriesOn) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Arena a(Spread(seed));
        a.Member(1).Luck = 16;  // 1..16: never escapes, halves on 11..16
        a.Member(2).Luck = 1;   // never halves
        a.Party(2);
        MonsterRecord kind = Arena::Kind("ドラゴン");
        a.Group(1, kind, 1);
        a.f.Foes[1][1].HP = 9;
        a.f.ActingGroup = 1;
        a.f.ActingMember = 1;
        Combat c = a.c();
        Breathe(c);
        const int first = 50 - a.s->Roster[1].HP;
        const int second = 50 - a.s->Roster[2].HP;
        EXPECT_TRUE(first == 4 || first == 2) << first;
        EXPECT_EQ(second, first);
    }
}

// --- Help, victory --------------------------------------------------------------------------

TEST(CombatHelp, NewcomersTakeTheFirstFreeSlotWithTheCataloguesName) {
    int came = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Arena a(Spread(seed));
        a.s->MonsterCatalogue[10] = Arena::Kind("オーク");
        MonsterRecord kind = Arena::Kind("オーク");
        a.Group(1, kind, 3).Name = "なにか";
        a.f.Foes[1][0].HP = 33;
        a.f.Foes[1][2].State = monsterstate::Gone;
        a.f.ActingGroup = 1;
        a.f.ActingMember = 1;
        Combat c = a.c();
        CallForHelp(c);
        if (a.teller.told[0] == "なにかは\n助けを呼んだ\n仲間が１体あらわれた") {
            ++came;
            EXPECT_TRUE(Present(a.f.Foes[1][2]));
            EXPECT_EQ(a.f.Foes[1][2].HP, 33);
            EXPECT_EQ(a.f.Foes[1][2].Name, "オーク");
            EXPECT_FALSE(Present(a.f.Foes[1][4]));
        } else {
            EXPECT_EQ(a.teller.told[0], "なにかは\n助けを呼んだ\nしかし助けは来なかった・・・");
        }
        // A group of nine never gets help.
        Arena full(Spread(seed));
        full.Group(1, kind, 9);
        full.f.ActingGroup = 1;
        full.f.ActingMember = 1;
        Combat cf = full.c();
        CallForHelp(cf);
        EXPECT_EQ(full.teller.told[0], "オークは\n助けを呼んだ\nしかし助けは来なかった・・・");
    }
    EXPECT_GT(came, 0);
}

TEST(CombatVictory, SharesGoToTheStandingAsleepIncluded) {
    Arena a;
    a.Member(1);
    a.Member(2).Status = status::Asleep;
    a.Member(3).Status = status::Paralysed;
    a.Member(4);
    a.Member(5).Status = status::Lost | status::Dead;
    a.Party(5);
    a.s->MonsterCatalogue[10] = Arena::Kind();
    a.s->MonsterCatalogue[10].KillCount = 32760;
    a.f.Foes[1][0].Id = 10;
    a.f.Foes[1][0].KillsThisFight = 9;
    a.f.ExpPool = 100;
    a.f.GoldPool = 10;
    a.f.FoesKilled = 1;
    a.s->PartyEffects = effect::ArmourBy2;
    for (int i = 1; i <= 5; ++i) a.s->Roster[i].BaseAC = 5;
    Combat c = a.c();
    Victory(c);
    EXPECT_EQ(a.teller.told[0], "モンスターを倒した\n経験値３３ＥＸＰ獲得");
    EXPECT_EQ(a.teller.told[1], "パーティーはそれぞれ\n３Ｇ手に入れた");
    EXPECT_EQ(a.s->Roster[1].Exp, 33);
    EXPECT_EQ(a.s->Roster[2].Exp, 33);
    EXPECT_EQ(a.s->Roster[2].Status, 0);
    EXPECT_EQ(a.s->Roster[3].Exp, 0);
    EXPECT_EQ(a.s->Roster[4].Gold, 3);
    EXPECT_EQ(a.s->Roster[1].AC, 3);
    EXPECT_EQ(a.s->Roster[5].Id, 0);  // the lost are erased
    EXPECT_EQ(a.s->PartySize, 4);
    EXPECT_EQ(a.s->MonsterCatalogue[10].KillCount, 32767);
}

// Nobody standing divides by one; a fight won without a kill never leaves a
// chest; with kills a chest comes about one time in three.
TEST(CombatVictory, NoDivisionByZeroAndNoChestWithoutAKill) {
    int chests = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Arena a(Spread(seed));
        a.Member(1).Status = status::Paralysed;
        a.Party(1);
        a.f.ExpPool = 100;
        Combat c = a.c();
        EXPECT_FALSE(Victory(c));
        EXPECT_EQ(a.teller.told[0], "モンスターを倒した\n経験値１００ＥＸＰ獲得");
        Arena b(Spread(seed));
        b.Party(1);
        b.f.FoesKilled = 1;
        Combat cb = b.c();
        chests += Victory(cb);
    }
    EXPECT_GT(chests, 60);
    EXPECT_LT(chests, 140);
}

// --- Commands -------------------------------------------------------------------------------

TEST(CombatCommands, MenusByPositionClassAndSpells) {
    Arena a;
    CharacterRecord& lord = a.Member(1);
    lord.Class = cls::Lord;
    lord.Level = 9;
    a.Member(2).Class = cls::Cleric;
    *a.Member(3).KnownSpellRef(1, 2, 1) = 1;  // a level-2 spell only
    *a.Member(4).KnownSpellRef(0, 1, 3) = 1;
    a.Party(4);
    a.f.InputSlot = 1;
    using C = Cmd;
    CommandMenu menu = SetUpCommands(*a.s, a.f, Direction::Forward);
    EXPECT_EQ(menu.entries,
              (std::vector<C>{C::Fight, C::Parry, C::Item, C::Run, C::Status, C::Reorder}));
    EXPECT_EQ(menu.caption, "m1はどうしますか？");
    lord.Level = 10;
    EXPECT_EQ(
        SetUpCommands(*a.s, a.f, Direction::Forward).entries,
        (std::vector<C>{C::Fight, C::Parry, C::Dispel, C::Item, C::Run, C::Status, C::Reorder}));
    a.f.InputSlot = 2;
    EXPECT_EQ(SetUpCommands(*a.s, a.f, Direction::Forward).entries,
              (std::vector<C>{C::Fight, C::Parry, C::Dispel, C::Item, C::Run, C::Status, C::Back}));
    a.f.InputSlot = 3;
    EXPECT_EQ(SetUpCommands(*a.s, a.f, Direction::Forward).entries,
              (std::vector<C>{C::Fight, C::Parry, C::Item, C::Run, C::Status, C::Back}));
    a.f.InputSlot = 4;
    EXPECT_EQ(SetUpCommands(*a.s, a.f, Direction::Forward).entries,
              (std::vector<C>{C::Parry, C::Spell, C::Item, C::Run, C::Status, C::Back}));
    a.f.InputSlot = 5;
    menu = SetUpCommands(*a.s, a.f, Direction::Forward);
    EXPECT_EQ(menu.entries, (std::vector<C>{C::Start, C::Back, C::Over}));
    EXPECT_EQ(menu.caption, "");
    EXPECT_EQ(CommandText(C::Dispel), "D)呪　い　を　解　く");
    EXPECT_EQ(CommandKey(C::Run), 'R');
}

// A sleeping first member is passed over (and keeps no old command);
// stepping back from the second member gives the final menu.
TEST(CombatCommands, AsleepFirstMemberIsPassedOver) {
    Arena a;
    a.Member(1);
    a.Member(2);
    a.Party(2);
    a.s->Roster[a.s->Party[1]].Status = status::Asleep;
    a.f.SetAct(1, actcol::Command, command::Fight);
    a.f.InputSlot = 1;
    EXPECT_EQ(SetUpCommands(*a.s, a.f, Direction::Forward).caption,
              a.s->Roster[a.s->Party[2]].Name + "はどうしますか？");
    EXPECT_EQ(a.f.InputSlot, 2);
    EXPECT_EQ(a.f.Act(1, actcol::Command), 0);
    a.f.InputSlot = 1;
    EXPECT_EQ(SetUpCommands(*a.s, a.f, Direction::Backward).entries,
              (std::vector<Cmd>{Cmd::Start, Cmd::Back, Cmd::Over}));
}

TEST(CombatCommands, SpellNamesAndItems) {
    Arena a;
    CharacterRecord& m = a.Member(1);
    a.Party(1);
    a.s->SpellTable[3].Name = "HALT";
    a.s->SpellTable[3].Target = 2;
    a.s->SpellTable[9].SpellId = 40;
    a.s->SpellTable[9].Target = 4;
    a.f.InputSlot = 1;
    EXPECT_EQ(ChooseSpell(*a.s, a.f, "halt"), Aim::Group);
    EXPECT_EQ(a.f.Act(1, actcol::Spell), 3);
    EXPECT_EQ(ChooseSpell(*a.s, a.f, "NOPE"), Aim::None);
    EXPECT_EQ(a.f.Act(1, actcol::Spell), 0);

    a.s->ItemCatalogue[5].Name = "くすり";
    a.s->ItemCatalogue[5].UnknownName = "びん";
    a.s->ItemCatalogue[5].ItemSpell = 40;
    a.s->ItemCatalogue[6].ItemSpell = 41;  // no such spell
    a.s->ItemCatalogue[7].Name = "いし";   // casts nothing
    m.Items[0] = 7;
    m.Items[2] = 5;
    m.ItemFlags[2] = itemflag::Unidentified;
    m.Items[3] = 6;
    m.Items[4] = 600;  // outside the catalogue
    const std::vector<ItemChoice> items = UsableItems(*a.s, m);
    EXPECT_EQ(items, (std::vector<ItemChoice>{{"びん", 5}, {"", 6}}));
    EXPECT_EQ(ChooseItem(*a.s, a.f, 5), Aim::Member);
    EXPECT_EQ(a.f.Act(1, actcol::Spell), 9);
    ChooseItem(*a.s, a.f, 6);
    EXPECT_EQ(a.f.Act(1, actcol::Spell), 9);  // kept from before
    EXPECT_EQ(a.f.Act(1, actcol::Item), 6);
}

}  // namespace
}  // namespace zar
