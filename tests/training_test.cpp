// The training grounds: the creation rules, the class change, and the screen
// under a script -- from the town's menu through creation, view, rename,
// reorder, class change and deletion to the saved ZAR1.DAT.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "camp/roster_screen.h"
#include "core/data_files.h"
#include "core/rules.h"
#include "support/game_fixture.h"
#include "town/castle_screen.h"
#include "training/creation_rules.h"
#include "training/proving_grounds.h"
#include "ui/input.h"

namespace zar {
namespace {

using testing::GameFixture;

TEST(CreationRules, BonusPointsByRoll) {
    const std::pair<int, int> cases[] = {{6, 5},   {19, 5},  {20, 6},  {25, 6},  {26, 7},  {29, 7},
                                         {30, 8},  {34, 8},  {35, 9},  {38, 9},  {39, 10}, {42, 10},
                                         {43, 15}, {44, 15}, {45, 16}, {46, 16}, {47, 17}, {48, 17},
                                         {49, 18}, {50, 18}, {51, 19}, {60, 28}};
    for (auto [c, points] : cases) EXPECT_EQ(BonusPointsFor(c), points) << c;
}

TEST(CreationRules, FloorsAreRaceBasePlusSexBonus) {
    EXPECT_EQ(StatFloors(race::Human, sex::Male), (StatArray{9, 8, 5, 9, 9, 7}));
    EXPECT_EQ(StatFloors(race::Hobbit, sex::Female), (StatArray{5, 7, 6, 7, 11, 16}));
    EXPECT_EQ(StatFloors(race::Dwarf, sex::Female), (StatArray{10, 5, 9, 10, 7, 7}));
    EXPECT_EQ(StatFloors(3, 9), (StatArray{}));  // codes that are none
}

TEST(CreationRules, WhichClassesTheStatsAllow) {
    using V = std::vector<int16_t>;
    struct Case {
        const char* what;
        StatArray stats;
        int alignment, sex;
        bool change;
        V classes;
    } cases[] = {
        {"nothing reaches 12", {11, 11, 11, 11, 11, 11}, align::Good, sex::Male, false, {}},
        {"valkyrie",
         {11, 0, 12, 11, 12, 0},
         align::Neutral,
         sex::Female,
         false,
         {cls::Thief, cls::Valkyrie}},
        {"never a male valkyrie",
         {11, 0, 12, 11, 12, 0},
         align::Neutral,
         sex::Male,
         false,
         {cls::Thief}},
        {"lord at creation with IQ 11",
         {15, 11, 15, 12, 13, 13},
         align::Good,
         sex::Male,
         false,
         {cls::Fighter, cls::Cleric, cls::Lord}},
        {"not at a class change",
         {15, 11, 15, 12, 13, 13},
         align::Good,
         sex::Male,
         true,
         {cls::Fighter, cls::Cleric}},
        {"everything evil",
         {15, 15, 15, 15, 15, 15},
         align::Evil,
         sex::Male,
         false,
         {cls::Fighter, cls::Wizard, cls::Cleric, cls::Thief, cls::Sage, cls::Ninja}},
        {"samurai, list order",
         {14, 12, 12, 14, 12, 0},
         align::Good,
         sex::Female,
         false,
         {cls::Fighter, cls::Wizard, cls::Cleric, cls::Sage, cls::Samurai}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllowedClasses(c.stats, c.alignment, c.sex, c.change), c.classes) << c.what;
    }
}

// Hundreds of new characters of every kind stay within their rolled ranges.
TEST(CreationRules, NewRecordsStayInTheirRanges) {
    Random rng(7);
    CharacterRecord blank;
    blank.Criticals = 3;  // kept from the blank record
    blank.Items[4] = 9;   // but nothing is carried
    for (int round = 0; round < 300; ++round) {
        for (int16_t code : AllClasses()) {
            CreationChoice choice{"x",         race::Elf, align::Good,
                                  sex::Female, code,      {12, 12, 12, 16, 12, 12}};
            CharacterRecord c = NewCharacter(blank, 7, choice, rng);
            SCOPED_TRACE(ClassName(code));
            ASSERT_EQ(c.Id, 7);
            EXPECT_EQ(c.Level, 1);
            EXPECT_EQ(c.Criticals, 3);
            EXPECT_EQ(c.Items[4], 0);
            EXPECT_EQ(c.BaseAC, 10);
            EXPECT_EQ(c.Vitality, 16);
            ASSERT_TRUE(c.Age >= 13 && c.Age <= 17) << c.Age;
            ASSERT_TRUE(c.Gold >= 110 && c.Gold <= 200) << c.Gold;
            EXPECT_EQ(c.HP, c.MaxHP);
            const std::pair<int, int> hp =
                code == cls::Wizard || code == cls::Sage   ? std::pair{2, 9}
                : code == cls::Thief || code == cls::Ninja ? std::pair{2, 17}
                : code == cls::Samurai                     ? std::pair{11, 26}
                                                           : std::pair{6, 21};
            ASSERT_TRUE(c.HP >= hp.first && c.HP <= hp.second) << c.HP;
            EXPECT_EQ(c.Powers, code == cls::Ninja ? -1 : 0);
            const int school = code == cls::Cleric                        ? school::Cleric
                               : code == cls::Wizard || code == cls::Sage ? school::Wizard
                                                                          : -1;
            int known = 0;
            for (int k = 0; k < 64; ++k) known += c.KnownSpells[k] != 0;
            if (school < 0) {
                EXPECT_EQ(known, 0);
                continue;
            }
            const int points = c.SpellPointsAt(school, 1);
            ASSERT_TRUE(points >= 1 && points <= 3) << points;  // IQ 12
            EXPECT_EQ(c.MaxSpellPointsAt(school, 1), points);
            int levelOne = 0;
            for (int slot = 1; slot <= 3; ++slot) levelOne += c.KnownSpell(school, 1, slot) == -1;
            ASSERT_GE(levelOne, 1);
            EXPECT_EQ(known, levelOne);  // slot 0 and other levels never
        }
    }
}

TEST(ClassChange, ResetsStatsEquipmentAndSpellPoints) {
    GameState s;
    s.ItemCatalogue[5].ClassMask = cls::Wizard;  // a wizard's staff
    s.ItemCatalogue[5].SexMask = s.ItemCatalogue[5].AlignMask = s.ItemCatalogue[5].RaceMask = 31;
    s.ItemCatalogue[6] = s.ItemCatalogue[5];
    s.ItemCatalogue[6].ClassMask = 0x7FFF;  // anyone's
    CharacterRecord c;
    c.Id = 1;
    c.Race = race::Human;
    c.Sex = sex::Male;
    c.Alignment = align::Good;
    c.Class = cls::Wizard;
    c.Level = 9;
    c.Age = 20;
    c.Exp = 5000;
    c.BaseAC = 4;
    SetStats(c, {18, 18, 18, 18, 18, 18});
    c.Items = {5, 6, 600, 0, 0, 0, 0, 0, 0, 6};
    c.ItemFlags = {itemkind::Weapon,  itemkind::Armour | itemflag::Cursed, 0, 0, 0, 0, 0, 0, 0,
                   itemflag::Unusable};
    *c.KnownSpellRef(school::Wizard, 1, 1) = -1;
    *c.KnownSpellRef(school::Wizard, 1, 3) = -1;
    *c.KnownSpellRef(school::Wizard, 4, 2) = -1;
    *c.KnownSpellRef(school::Wizard, 1, 0) = -1;  // slot 0 is not counted
    *c.SpellPointsRef(school::Wizard, 4) = 9;

    Random rng(3);
    CharacterRecord fighter = c;
    ChangeClass(s, fighter, cls::Fighter, rng);
    EXPECT_EQ(fighter.Class, cls::Fighter);
    EXPECT_EQ(fighter.Level, 1);
    EXPECT_EQ(fighter.Exp, 0);
    EXPECT_EQ(fighter.BaseAC, 10);
    EXPECT_TRUE(fighter.Age >= 21 && fighter.Age <= 25);
    EXPECT_EQ(StatsOf(fighter), (StatArray{12, 8, 5, 9, 9, 7}));
    // The staff is no fighter's; the cursed armour comes off but stays cursed; an
    // item outside the catalogue is nobody's; an old "cannot use" mark stays.
    EXPECT_EQ(fighter.ItemFlags,
              (std::array<int16_t, 10>{itemflag::Unusable, itemflag::Cursed, itemflag::Unusable, 0,
                                       0, 0, 0, 0, 0, itemflag::Unusable}));
    EXPECT_EQ(fighter.KnownSpells, c.KnownSpells);
    EXPECT_EQ(fighter.SpellPointsAt(school::Wizard, 1), 2);
    EXPECT_EQ(fighter.MaxSpellPointsAt(school::Wizard, 1), 2);
    EXPECT_EQ(fighter.SpellPointsAt(school::Wizard, 4), 1);
    EXPECT_EQ(fighter.SpellPointsAt(school::Cleric, 1), 0);

    // The years a change adds stop at the end of the Integer range.
    CharacterRecord old = c;
    old.Age = 32766;
    ChangeClass(s, old, cls::Fighter, rng);
    EXPECT_EQ(old.Age, 32767);

    CharacterRecord lord = c;
    ChangeClass(s, lord, cls::Lord, rng);
    EXPECT_EQ(StatsOf(lord), (StatArray{15, 11, 15, 12, 13, 13}));  // IQ and Luck lowered

    CharacterRecord ninja = c;
    ChangeClass(s, ninja, cls::Ninja, rng);
    EXPECT_EQ(StatsOf(ninja), (StatArray{15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(ninja.Powers, -1);
    EXPECT_EQ(ninja.BaseAC, 8);

    // A cleric's points are rolled on the floor IQ 8: 1 + 1..2.
    for (int i = 0; i < 50; ++i) {
        CharacterRecord cleric = c;
        ChangeClass(s, cleric, cls::Cleric, rng);
        const int p = cleric.SpellPointsAt(school::Cleric, 1);
        ASSERT_TRUE(p >= 2 && p <= 3) << p;
        EXPECT_EQ(cleric.MaxSpellPointsAt(school::Cleric, 1), p);
        int learned = 0;
        for (int slot = 1; slot <= 3; ++slot)
            learned += cleric.KnownSpell(school::Cleric, 1, slot) != 0;
        ASSERT_GE(learned, 1);
        EXPECT_EQ(cleric.Piety, 12);
    }
    EXPECT_EQ(ClassChangeOptions(lord), (std::vector<int16_t>{cls::Fighter, cls::Cleric}));
}

// --- The screen -------------------------------------------------------------

// Script lines for a whole creation: name, the list rows of race, alignment and
// sex, the stat raises (stat index, presses of Right) and the class row.
std::string Create(const std::string& name, int race, int alignment, int sex,
                   std::vector<std::pair<int, int>> raises, int classRow) {
    std::string s = "key C\ntext " + name + "\nkey Enter\n";
    for (int row : {race, alignment, sex}) {
        for (int i = 0; i < row; ++i) s += "key Down\n";
        s += "key Enter\n";
    }
    for (auto [stat, presses] : raises) {
        s += "key Home\n";
        for (int i = 0; i < stat; ++i) s += "key Down\n";
        for (int i = 0; i < presses; ++i) s += "key Right\n";
    }
    s += "key Enter\n";  // into the class list
    for (int i = 0; i < classRow; ++i) s += "key Down\n";
    return s + "key Enter\nkey Enter\n";  // the class, then "はい"
}

enum { kStr, kIQ, kPiety, kVit, kAgi, kLuck };

// A seed whose first bonus roll gives at least `points` points.
uint64_t SeedForPoints(int points) {
    for (uint64_t seed = 1;; ++seed) {
        Random rng(seed);
        if (RollBonusPoints(rng) >= points) return seed;
    }
}

std::vector<std::string> Messages(const ui::Ui& ui) {
    std::vector<std::string> out;
    for (const auto& e : ui.transcript()) out.push_back(e.kind + ":" + e.title + ":" + e.text);
    return out;
}

// The whole round from the town's menu: a 侍 with a typed Japanese name, a 僧侶
// and a 魔導士; viewed, renamed, reordered, a class changed, one deleted; the
// saved file holds exactly what the rules prescribe.
TEST(TrainingGrounds, CreateManageAndSave) {
    std::string script = "key E\nkey T\n";
    // 人間 秩序 男: Str 14, IQ 12, Vit 14, Agi 12 take 17 points, Luck the rest.
    script += Create("武蔵", 0, 0, 0, {{kStr, 5}, {kIQ, 4}, {kVit, 5}, {kAgi, 3}, {kLuck, 11}}, 2);
    // エルフ 秩序 女: Piety 12; the rest where it opens no other class.
    script += Create("セーラ", 1, 0, 1, {{kPiety, 2}, {kVit, 12}, {kAgi, 8}, {kLuck, 9}}, 0);
    // エルフ 秩序 男: IQ 12.
    script += Create("マーリン", 1, 0, 0, {{kIQ, 2}, {kVit, 11}, {kAgi, 9}, {kLuck, 10}}, 0);
    script +=
        "key I\nkey Down\nkey Enter\nkey R\n"                                 // view the second
        "key N\nclick grdCharacter 3\ntext メイ\nkey Enter\nkey Esc\n"        // rename the third
        "key R\nclick grdCharacter 3\nclick grdCharacter 1\nkey Backspace\n"  // to the front
        "key G\nclick grdCharacter 2\nkey Enter\nkey Y\nkey Enter\n"  // 武蔵 becomes 戦士
        "key D\nclick grdCharacter 3\nkey N\nclick grdCharacter 3\nkey Y\n"  // セーラ: no, yes
        "key L\n";
    GameFixture f(script, SeedForPoints(17));
    f.music.MusicTable[kMusicTraining] = (f.temp / "train.mid").string();
    std::vector<std::pair<int, int>> sheets;
    f.ctx.openCharacterSheet = [&] {
        sheets.emplace_back(f.state().SheetCharacter, f.state().ScreenMode);
    };
    f.ctx.openRosterScreen = [&] { return OpenRosterScreen(f.ctx); };
    CastleScreen castle(f.ctx);
    castle.Open();
    f.backend.Run();
    EXPECT_EQ(f.backend.remaining(), 0u);

    EXPECT_EQ(sheets, (std::vector<std::pair<int, int>>{{2, 1}}));
    const std::vector<std::string> expected = {
        "question:転職:武蔵は\n戦士に転職しますか？",
        "message::戦士に転職しました",
        "question:キャラクターの削除:セーラを削除します　よいですか？",
        "question:キャラクターの削除:セーラを削除します　よいですか？",
    };
    std::vector<std::string> got = Messages(f.ui);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "input:キャラクターの名前の変更:新しい名前を入力して下さい");
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), expected);

    GameState saved;
    const std::string bytes = testing::ReadBytes(f.temp / "game" / kPlayerFileName);
    ASSERT_TRUE(DecodeZar1(bytes, saved).complete);

    const CharacterRecord& wizard = saved.Roster[1];
    EXPECT_EQ(wizard.Id, 1);
    EXPECT_EQ(wizard.Name, "メイ");
    EXPECT_EQ(wizard.Class, cls::Wizard);
    EXPECT_EQ(wizard.Race, race::Elf);
    EXPECT_EQ(wizard.Sex, sex::Male);
    EXPECT_EQ(wizard.Alignment, align::Good);
    EXPECT_EQ(wizard.Str, 7);
    EXPECT_EQ(wizard.IQ, 12);
    EXPECT_EQ(wizard.Piety, 10);
    EXPECT_TRUE(wizard.HP >= 2 && wizard.HP <= wizard.Vitality / 2 + 1);
    EXPECT_TRUE(wizard.Age >= 13 && wizard.Age <= 17);
    EXPECT_TRUE(wizard.Gold >= 110 && wizard.Gold <= 200);
    const int points = wizard.SpellPointsAt(school::Wizard, 1);
    EXPECT_TRUE(points >= 1 && points <= 3);
    EXPECT_EQ(wizard.MaxSpellPointsAt(school::Wizard, 1), points);
    EXPECT_NE(wizard.KnownSpell(school::Wizard, 1, 1) | wizard.KnownSpell(school::Wizard, 1, 2) |
                  wizard.KnownSpell(school::Wizard, 1, 3),
              0);

    const CharacterRecord& fighter = saved.Roster[2];
    EXPECT_EQ(fighter.Id, 2);
    EXPECT_EQ(fighter.Name, "武蔵");
    EXPECT_EQ(fighter.Class, cls::Fighter);
    EXPECT_EQ(fighter.Level, 1);
    EXPECT_EQ(fighter.BaseAC, 10);
    EXPECT_EQ(StatsOf(fighter), (StatArray{12, 8, 5, 9, 9, 7}));
    EXPECT_TRUE(fighter.HP >= 11 && fighter.HP <= 24);  // the samurai's roll stays
    EXPECT_TRUE(fighter.Age >= 14 && fighter.Age <= 22);
    EXPECT_EQ(fighter.KnownSpells, (std::array<int16_t, 64>{}));

    for (int i = 3; i <= kRosterSize; ++i) EXPECT_EQ(saved.Roster[i], CharacterRecord{}) << i;
    EXPECT_EQ(f.state().Roster[3], f.state().Roster[0]);
}

// The party table shows the armour class a character has from the start: one
// created and one whose class change took its armour off join the party at the
// tavern, and the table shows both at 10, before any sheet was drawn.
TEST(TrainingGrounds, TheTavernsTableShowsTheArmourClassOfNewAndChangedCharacters) {
    std::string script = "key E\nkey T\n";
    // 鎧武者 (a 戦士 wearing armour) becomes a 魔導士.
    script += "key G\nclick grdCharacter 1\nkey Down\nkey Enter\nkey Y\nkey Enter\n";
    script += Create("新人", 0, 1, 0, {{kStr, 3}, {kLuck, 11}, {kVit, 9}, {kAgi, 9}}, 0);
    // Back to the castle; both join at the tavern.
    script += "key L\nkey C\nkey K\nkey A\nkey Enter\nkey Enter\nkey Enter\n";
    GameFixture f(script);
    f.ctx.openRosterScreen = [&] { return OpenRosterScreen(f.ctx); };
    CharacterRecord& armoured = f.state().Roster[1];
    armoured.Id = 1;
    armoured.Name = "鎧武者";
    armoured.Class = cls::Fighter;
    armoured.Race = race::Human;
    armoured.Sex = sex::Male;
    armoured.Alignment = align::Good;
    armoured.Level = 3;
    armoured.HP = armoured.MaxHP = 20;
    SetStats(armoured, {12, 12, 5, 8, 9, 7});
    armoured.Items[0] = 1;
    armoured.ItemFlags[0] = itemkind::Armour;
    armoured.BaseAC = armoured.AC = 4;
    CastleScreen castle(f.ctx);
    castle.Open();
    f.backend.Run();
    EXPECT_EQ(f.backend.remaining(), 0u);

    ASSERT_EQ(f.state().Roster[1].Class, cls::Wizard);
    ASSERT_EQ(f.state().Roster[2].Name, "新人");
    const ui::Grid& table = castle.partyGrid();
    ASSERT_EQ(table.rows(), 3);
    for (int row : {1, 2}) {
        SCOPED_TRACE(table.Cell(row, 2));
        EXPECT_EQ(table.Cell(row, 4), "10");
    }
}

// A game whose training grounds are shown without a modal loop, so that a test
// can look at the screen between keys. Dialogs answer from the script.
struct Grounds {
    explicit Grounds(const std::string& dialogAnswers = "", uint64_t seed = 1)
        : f(dialogAnswers, seed) {
        f.ctx.openCharacterSheet = [this] { sheets.push_back(f.state().SheetCharacter); };
        screen.window().Show();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    template <class T>
    T& Ctl(const std::string& name) {
        return dynamic_cast<T&>(*screen.window().Find(name));
    }
    std::string Caption(const std::string& label) { return Ctl<ui::Label>(label).caption(); }
    ui::Control* Focused() { return screen.window().focused(); }
    void AddCharacter(int slot, const std::string& name) {
        f.state().Roster[slot].Id = slot;
        f.state().Roster[slot].Name = name;
    }

    GameFixture f;
    ProvingGrounds screen{f.ctx};
    std::vector<int> sheets;
};

TEST(TrainingGrounds, NamesAreTrimmedForTheCheckAndStoredAsTyped) {
    Grounds g("key Enter");
    g.AddCharacter(1, "太郎");
    g.Feed("key C\ntext  太郎 \nkey Enter");  // the existing one's sheet instead
    EXPECT_EQ(g.sheets, std::vector<int>{1});
    EXPECT_EQ(g.f.state().ScreenMode, 1);
    EXPECT_TRUE(g.Ctl<ui::Frame>("fraProvingGrounds").visible());
    EXPECT_FALSE(g.Ctl<ui::TextBox>("txtName").visible());

    // "〜" (U+301C) as typed is "～" (U+FF5E) as saved: the same name.
    g.AddCharacter(3, "次郎～");
    g.Feed("key C\ntext 次郎〜\nkey Enter");
    EXPECT_EQ(g.sheets, (std::vector<int>{1, 3}));
    g.Feed("key C\ntext    \nkey Enter");  // blanks only: back to the menu
    EXPECT_TRUE(g.Ctl<ui::Frame>("fraProvingGrounds").visible());
    g.Feed("key C\ntext 名前😀\nkey Enter");  // refused with a message, still asked
    EXPECT_EQ(Messages(g.f.ui).back(), "message::「😀」は名前に使えません");
    EXPECT_TRUE(g.Ctl<ui::TextBox>("txtName").visible());
    EXPECT_EQ(g.Focused(), &g.Ctl<ui::TextBox>("txtName"));
    g.Feed("key Esc");
    EXPECT_TRUE(g.Ctl<ui::Frame>("fraProvingGrounds").visible());

    // 30 bytes: fifteen full-width characters.
    g.Feed("key C\ntext あいうえおかきくけこさしすせそたち");
    EXPECT_EQ(g.Ctl<ui::TextBox>("txtName").text(), "あいうえおかきくけこさしすせそ");
    g.Feed("key Esc");
    g.Feed(Create(" 花子 ", 0, 1, 0, {{kStr, 3}, {kLuck, 11}, {kVit, 9}, {kAgi, 9}}, 0));
    EXPECT_EQ(g.f.state().Roster[2].Name, " 花子 ");
    EXPECT_EQ(g.f.state().Roster[2].Class, cls::Fighter);
    EXPECT_EQ(g.screen.window().caption(), "訓練場");
}

TEST(TrainingGrounds, PointsFloorsCaptionAndTheClassList) {
    Grounds g;
    g.Feed("key C\ntext 太郎\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter");
    EXPECT_EQ(g.screen.window().caption(), "太郎  |種族 人間  |属性 中立  |性別 男");
    const int points = std::stoi(g.Caption("lblBounasPoint"));
    ASSERT_TRUE(points >= 5 && points <= 28);
    EXPECT_EQ(g.Ctl<ui::ListBox>("lstClass").count(), 0);
    // Not below the floor; not above 18.
    g.Feed("key Left");
    EXPECT_EQ(g.Caption("lblPoint0"), "9");
    g.Feed("key End");
    for (int i = 0; i < 20; ++i) g.Feed("key Right");
    const int luck = std::min(18, 7 + points);
    EXPECT_EQ(g.Caption("lblPoint5"), std::to_string(luck));
    int left = points - (luck - 7);
    EXPECT_EQ(g.Caption("lblBounasPoint"), std::to_string(left));
    // Points left: the class list cannot be entered, not even by a click.
    if (left > 0) {
        g.Feed("key Enter\nclick lstClass");
        EXPECT_EQ(g.Focused(), &g.Ctl<ui::ListBox>("lstStatus"));
    }
    // Spent where no class opens (neutral: piety opens none), the list stays empty.
    for (int stat : {kVit, kPiety}) {
        g.Feed("key Home");
        for (int i = 0; i < stat; ++i) g.Feed("key Down");
        for (int i = 0; i < 13; ++i) g.Feed("key Right");
    }
    ASSERT_EQ(g.Caption("lblBounasPoint"), "0");
    g.Feed("key Enter");
    EXPECT_EQ(g.Focused(), &g.Ctl<ui::ListBox>("lstStatus"));
    EXPECT_EQ(g.Ctl<ui::ListBox>("lstClass").count(), 0);
    // Three points back from Luck into Str open 戦士.
    g.Feed("key End\nkey Left\nkey Left\nkey Left\nkey Home\nkey Right\nkey Right\nkey Right");
    ASSERT_EQ(g.Ctl<ui::ListBox>("lstClass").count(), 1);
    EXPECT_EQ(g.Ctl<ui::ListBox>("lstClass").ItemText(0), "戦士");
    g.Feed("key Enter\nkey Enter");
    EXPECT_EQ(g.screen.window().caption(), "太郎  |種族 人間  |属性 中立  |性別 男  |職業 戦士");
    EXPECT_EQ(g.Caption("lbl"), "このキャラクターを使用しますか？");
    g.Feed("key Down\nkey Enter");  // いいえ: nothing stored
    EXPECT_EQ(g.screen.window().caption(), "訓練場");
    EXPECT_EQ(CharacterCount(g.f.state()), 0);
    EXPECT_EQ(g.Focused(), &g.Ctl<ui::ListBox>("lstProvingGrounds"));
}

TEST(TrainingGrounds, FiftiethCharacterAndTheFullRoster) {
    Grounds g("key Enter");
    for (int i = 1; i <= 49; ++i) g.AddCharacter(i, "c" + std::to_string(i));
    g.Feed(Create("最後", 0, 1, 0, {{kStr, 3}, {kLuck, 11}, {kVit, 9}, {kAgi, 9}}, 0));
    EXPECT_EQ(g.f.state().Roster[50].Id, 50);
    g.Feed("key C");
    EXPECT_EQ(Messages(g.f.ui), std::vector<std::string>{"message::これ以上作れませんよ"});
    EXPECT_TRUE(g.Ctl<ui::Frame>("fraProvingGrounds").visible());
}

TEST(TrainingGrounds, RefusalsOfTheRosterOperations) {
    Grounds g("key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter");
    g.Feed("key I\nkey D\nkey N\nkey G");
    g.AddCharacter(1, "一人");
    g.f.state().Roster[1].Status = status::Poisoned;  // not offered for a class change
    g.Feed("key R\nkey G");
    EXPECT_EQ(Messages(g.f.ui),
              (std::vector<std::string>{"message:キャラクターを見る:キャラクターはいません",
                                        "message:キャラクターを消す:キャラクターはいません",
                                        "message:名前を変える:キャラクターはいません",
                                        "message:職業を変える:キャラクターはいません",
                                        "message:並び替える:並び替えるキャラクターがいません",
                                        "message:職業を変える:キャラクターはいません"}));
}

TEST(TrainingGrounds, ClassChangePanel) {
    // The roster screen's picks and the dialogs' answers, in order.
    Grounds g(
        "key Esc\n"                 // backing out of the roster screen
        "key Enter\nkey Enter\n"    // no class qualifies
        "key Enter\nkey Enter\n"    // the same class
        "key Enter\nkey N\n"        // asked, no
        "key Enter\nkey Enter\n");  // picked, then left by 止める and by Backspace
    g.AddCharacter(1, "弱い");
    g.Feed("key G");
    EXPECT_FALSE(g.Ctl<ui::Frame>("fraClassChange").visible());
    g.Feed("key G");
    EXPECT_EQ(Messages(g.f.ui).back(), "message::転職できる職業がありません");
    SetStats(g.f.state().Roster[1], {12, 12, 5, 5, 5, 5});
    g.f.state().Roster[1].Class = cls::Fighter;
    g.f.state().Roster[1].Alignment = align::Good;
    g.f.state().Roster[1].Sex = sex::Female;
    g.Feed("key G");
    auto& list = g.Ctl<ui::ListBox>("lstClassChange");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.ItemText(1), "魔導士");
    EXPECT_EQ(list.ItemText(2), "止める");
    EXPECT_FALSE(g.Ctl<ui::Frame>("fraProvingGrounds").enabled());
    g.Feed("key Enter");
    EXPECT_EQ(Messages(g.f.ui).back(), "message::同じ職業にはなれませんよ");
    EXPECT_TRUE(g.Ctl<ui::Frame>("fraProvingGrounds").enabled());
    g.Feed("key G\nkey Down\nkey Enter");
    EXPECT_EQ(Messages(g.f.ui).back(), "question:転職:弱いは\n魔導士に転職しますか？");
    EXPECT_EQ(g.f.state().Roster[1].Class, cls::Fighter);
    g.Feed("key G\nkey End\nkey Enter");  // 止める
    EXPECT_FALSE(g.Ctl<ui::Frame>("fraClassChange").visible());
    g.Feed("key G\nkey Backspace");
    EXPECT_FALSE(g.Ctl<ui::Frame>("fraClassChange").visible());
    EXPECT_EQ(g.Focused(), &g.Ctl<ui::ListBox>("lstProvingGrounds"));
}

// From the town through the edge of town: the party is dissolved, the
// training music plays, and the party table is empty on return.
TEST(TrainingGrounds, ReachedFromTheTownMenu) {
    GameFixture f("key Esc\nkey T\nwait 10\nkey L");
    f.music.MusicTable[kMusicTraining] = (f.temp / "train.mid").string();
    f.music.MusicTable[kMusicEdgeOfTown] = (f.temp / "edge.mid").string();
    f.music.MusicTable[kMusicTown] = (f.temp / "town.mid").string();
    GameState& s = f.state();
    for (int i : {1, 2}) {
        s.Roster[i].Id = i;
        s.Roster[i].LocFloor = -1;
        s.Roster[i].GroupTag = 3;
        s.Roster[i].PartySlot = static_cast<int16_t>(i);
    }
    s.CurrentGroup = 3;
    CastleScreen castle(f.ctx);
    castle.Open();
    ASSERT_EQ(s.PartySize, 2);
    f.media.ClearCommands();
    f.backend.Run();
    EXPECT_EQ(s.PartySize, 0);
    EXPECT_EQ(s.Roster[1].LocFloor, 0);
    EXPECT_EQ(s.Roster[2].GroupTag, 0);
    EXPECT_EQ(castle.partyGrid().rows(), 1);
    EXPECT_EQ(castle.menu().listIndex(), 5);
    std::vector<std::string> opened;
    for (const std::string& c : f.media.commands()) {
        if (c.rfind("open", 0) == 0) opened.push_back(c);
    }
    // The edge of town's music, the training grounds', and the edge's again
    // (its panel stays up on return).
    ASSERT_GE(opened.size(), 3u);
    EXPECT_NE(opened[0].find("edge.mid"), std::string::npos);
    EXPECT_NE(opened[1].find("train.mid"), std::string::npos);
    EXPECT_NE(opened[2].find("edge.mid"), std::string::npos);
    EXPECT_EQ(f.ui.FindWindow("frmProvingGrounds"), nullptr);  // unloaded and gone
}

}  // namespace
}  // namespace zar
