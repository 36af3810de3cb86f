// The character sheet: its fields and spell book, the command list of each
// mode, stepping through the party, and the item commands with equipping,
// curses, released powers and breakage, handing over, gold and identifying.
#include "camp/character_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camp/equipment_rules.h"
#include "core/party.h"
#include "core/text_format.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "ui/input.h"

namespace zar {
namespace {

constexpr int16_t kAnyClass = 0x7FFF;

enum ItemNo : int16_t { kCursedSword = 1, kArmour, kPowerSword, kBrokenSword, kFighterStaff };

// A sheet over a whole game, shown without waiting, so that a test can look at
// it between keys. `answers` is the script the dialogs opened meanwhile read.
struct Camp {
    explicit Camp(const std::string& answers = "") : f(answers), sheet(f.ctx) {
        auto item = [&](int16_t n, const char* name, const char* unknown,
                        int16_t kind) -> ItemRecord& {
            ItemRecord& r = s.ItemCatalogue[n];
            r.Id = n;
            r.Name = name;
            r.UnknownName = unknown;
            r.Kind = kind;
            r.ClassMask = kAnyClass;
            r.SexMask = 3;
            r.AlignMask = 7;
            r.RaceMask = 31;
            return r;
        };
        item(kCursedSword, "呪いの剣", "剣", itemkind::Weapon).Cursed = -1;
        item(kArmour, "鉄の鎧", "鎧", itemkind::Armour).ACBonus = -3;
        ItemRecord& power = item(kPowerSword, "力の剣", "剣", itemkind::Weapon);
        power.PowerKind = 1;
        power.BreaksInto = kBrokenSword;
        power.ACBonus = -1;
        item(kBrokenSword, "折れた剣", "剣", itemkind::Other);
        item(kFighterStaff, "聖なる杖", "杖", itemkind::Weapon).ClassMask = cls::Fighter;
    }
    ~Camp() { EXPECT_EQ(f.backend.remaining(), 0u) << "the dialogs did not read every answer"; }

    // Puts a character into the roster and at the end of the party.
    CharacterRecord& Join(int index, const char* name, int16_t cls) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Class = cls;
        c.Race = race::Human;
        c.Sex = sex::Male;
        c.Alignment = align::Good;
        c.Level = 1;
        c.BaseAC = 10;
        c.HP = c.MaxHP = 10;
        c.LocFloor = -1;
        s.Party[++s.PartySize] = static_cast<int16_t>(index);
        c.PartySlot = static_cast<int16_t>(s.PartySize);
        return c;
    }
    void Open(int index, int mode) {
        s.SheetCharacter = static_cast<int16_t>(index);
        s.ScreenMode = static_cast<int16_t>(mode);
        sheet.window().Show();
    }
    // One key or click of the script language, straight to the active window.
    void Do(const std::string& line) {
        ui::ParsedLine parsed = ui::ParseScriptLine(line);
        ASSERT_TRUE(parsed.event) << line;
        EXPECT_EQ(f.ui.Input(*parsed.event), "") << line;
    }
    template <class T>
    T& Ctl(const std::string& name) {
        return dynamic_cast<T&>(*sheet.window().Find(name));
    }
    std::vector<std::string> Lines(const std::string& list) {
        auto& l = Ctl<ui::ListBox>(list);
        std::vector<std::string> lines;
        for (int i = 0; i < l.count(); ++i) lines.push_back(l.ItemText(i));
        return lines;
    }
    std::string Caption(const std::string& label) { return Ctl<ui::Label>(label).caption(); }
    // The texts of the messages and questions shown so far.
    std::vector<std::string> Told() {
        std::vector<std::string> texts;
        for (const auto& e : f.ui.transcript()) {
            if (e.kind == "message" || e.kind == "question") texts.push_back(e.text);
        }
        return texts;
    }

    testing::GameFixture f;
    GameState& s = f.state();
    CharacterSheet sheet;
};

using Lines = std::vector<std::string>;

TEST(CharacterSheet, DrawsAKnownCharacterAndItsSpellBook) {
    Camp c;
    CharacterRecord& a = c.Join(1, "アルス", cls::Fighter);
    a.Level = 5;
    a.Exp = 4000;
    a.Gold = 321;
    a.Age = 19;
    a.BaseAC = 7;
    a.HP = 12;
    a.MaxHP = 20;
    a.Str = 17;
    a.Luck = 9;
    a.Status = status::Poisoned;
    *a.SpellPointsRef(school::Wizard, 1) = 3;
    *a.SpellPointsRef(school::Wizard, 2) = 2;
    *a.SpellPointsRef(school::Cleric, 7) = 9;
    *a.KnownSpellRef(school::Wizard, 1, 1) = -1;
    *a.KnownSpellRef(school::Cleric, 2, 3) = -1;
    a.Items[0] = kCursedSword;
    a.ItemFlags[0] = itemflag::Cursed | 1;
    a.Items[3] = kFighterStaff;
    a.ItemFlags[3] = itemflag::Unidentified;
    a.Items[5] = 999;  // outside the catalogue: listed without a name
    c.s.SpellTable[1] = {1, school::Wizard, 1, 1, "HYDE"};
    c.s.SpellTable[2] = {2, school::Wizard, 1, 2, "GLAY"};
    c.s.SpellTable[7] = {7, school::Cleric, 2, 3, "AM"};
    c.s.PartyEffects = effect::ArmourBy2;
    c.Open(1, 0);

    EXPECT_EQ(c.sheet.window().caption(), "アルス");
    EXPECT_EQ(c.Ctl<ui::Frame>("fraMain").caption(), "アルス");
    EXPECT_EQ(c.Caption("lblLevel"), "5");
    EXPECT_EQ(c.Caption("lblGold"), "321");
    EXPECT_EQ(c.Caption("lblAC"), "7");
    EXPECT_EQ(a.AC, 5);  // recomputed with the party's armour effect
    EXPECT_EQ(c.Caption("lblClass"), "Ｌ－Ｆｉｇ");
    EXPECT_EQ(c.Caption("lblRace"), "Ｈｕｍ");
    EXPECT_EQ(c.Caption("lblSex"), "男");
    EXPECT_EQ(c.Caption("lblStr"), "17");
    EXPECT_EQ(c.Caption("lblLuck"), "9");
    EXPECT_EQ(c.Caption("lblStatus"), "毒");
    EXPECT_EQ(c.Caption("lblHP"), "ＨＰ      12／      20");
    EXPECT_EQ(c.Caption("lblWizard"), "Ｗｉｚａｒｄ  3 / 2 / 0 / 0 / 0 / 0 / 0");
    EXPECT_EQ(c.Caption("lblCleric"), "Ｃｌｅｒｉｃ  0 / 0 / 0 / 0 / 0 / 0 / 9");
    EXPECT_EQ(c.Lines("lstItem"), (Lines{"0: - 呪いの剣", "1: ? 杖", "2:   "}));
    EXPECT_EQ(c.Ctl<ui::ListBox>("lstItem").ItemData(1), 3);  // the line keeps its place
    EXPECT_EQ(c.Lines("lstCommand"), (Lines{"R)呪文書を読む", "L)戻る"}));

    // A fighter reads the wizard panel first; C and W swap, Esc closes the book.
    c.Do("key R");
    EXPECT_TRUE(c.Ctl<ui::Frame>("fraWiz").visible());
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraCur").visible());
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraMain").visible());
    EXPECT_EQ(c.Caption("lblWiz11"), "HYDE");
    EXPECT_TRUE(c.Ctl<ui::Label>("lblWiz11").visible());
    EXPECT_EQ(c.Caption("lblWiz12"), "GLAY");
    EXPECT_FALSE(c.Ctl<ui::Label>("lblWiz12").visible());  // not known
    EXPECT_EQ(c.Caption("lblWiz13"), "");                  // no such spell
    c.Do("key C");
    EXPECT_TRUE(c.Ctl<ui::Frame>("fraCur").visible());
    EXPECT_EQ(c.Caption("lblCur23"), "AM");
    EXPECT_TRUE(c.Ctl<ui::Label>("lblCur23").visible());
    EXPECT_FALSE(c.Ctl<ui::Label>("lblCur11").visible());
    c.Do("key W");
    EXPECT_TRUE(c.Ctl<ui::Frame>("fraWiz").visible());
    c.Do("key Esc");
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraWiz").visible());
    EXPECT_TRUE(c.Ctl<ui::Frame>("fraMain").visible());
    EXPECT_TRUE(c.sheet.window().visible());  // the Esc closed only the book
    EXPECT_EQ(c.sheet.window().focused(), &c.Ctl<ui::ListBox>("lstCommand"));
    c.Do("key L");
    EXPECT_FALSE(c.sheet.window().visible());
}

TEST(CharacterSheet, ShownModallySavesOnLeavingAndDrawsAfreshNextTime) {
    testing::GameFixture f("key Esc\nkey Backspace");
    CharacterSheet sheet(f.ctx);
    GameState& s = f.state();
    s.Roster[3].Id = 3;
    s.Roster[3].Name = "いち";
    s.Roster[5].Id = 5;
    s.Roster[5].Name = "に";
    s.SheetCharacter = 3;
    sheet.Show();
    EXPECT_EQ(sheet.window().caption(), "いち");
    EXPECT_FALSE(sheet.window().visible());
    EXPECT_TRUE(std::filesystem::exists(f.temp / "game" / "ZAR1.DAT"));
    s.SheetCharacter = 5;
    sheet.Show();
    EXPECT_EQ(sheet.window().caption(), "に");
    s.SheetCharacter = 4;  // a free slot: nothing is shown, and no key is read
    sheet.Show();
    EXPECT_EQ(f.backend.remaining(), 0u);
}

TEST(CharacterSheet, CommandsOfEachMode) {
    const Lines town{"E)装備", "T)渡す", "P)お金を集める", "D)捨てる",
                     "N)次へ", "B)前へ", "R)呪文書を読む", "L)戻る"};
    const Lines campSage{"S)呪文を唱える", "E)装備",         "T)渡す",     "U)使う",
                         "P)お金を集める", "D)捨てる",       "I)識別する", "N)次へ",
                         "B)前へ",         "R)呪文書を読む", "L)戻る"};
    Lines campAfraidSage = campSage;
    campAfraidSage.erase(campAfraidSage.begin() + 6);
    const Lines cannotAct{"T)渡す", "P)お金を集める", "R)呪文書を読む", "L)戻る"};
    struct Case {
        int mode;
        int16_t cls;
        int16_t status;
        Lines entries;
    } cases[] = {
        {2, cls::Sage, 0, town},
        {3, cls::Sage, 0, campSage},
        {3, cls::Sage, status::Afraid, campAfraidSage},
        {3, cls::Sage, status::Paralysed, cannotAct},
        {3, cls::Fighter, status::Asleep,
         campAfraidSage},  // asleep still acts; no I) for a fighter
        {1, cls::Sage, 0, {"R)呪文書を読む", "L)戻る"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        Camp c;
        c.Join(1, "テスト", k.cls).Status = k.status;
        c.Open(1, k.mode);
        EXPECT_EQ(c.Lines("lstCommand"), k.entries);
        EXPECT_EQ(c.Ctl<ui::ListBox>("lstCommand").listIndex(), 0);
        // A hot key whose entry is not in the list does nothing.
        if (std::find(k.entries.begin(), k.entries.end(), "I)識別する") == k.entries.end()) {
            c.Do("key I");
            EXPECT_TRUE(c.f.ui.transcript().empty());
            EXPECT_FALSE(c.Ctl<ui::Frame>("fraItem").enabled());
        }
    }
}

TEST(CharacterSheet, NextAndPreviousWrapRoundTheTownPartyTable) {
    Camp c;
    ui::Window town(c.f.ui, "frmCastle");
    ui::Grid& grid = town.Add<ui::Grid>("grdParty");
    SetupPartyGrid(grid);
    c.f.ctx.townPartyGrid = &grid;
    c.Join(4, "いち", cls::Fighter);
    c.Join(7, "に", cls::Cleric);
    c.Join(2, "さん", cls::Thief);
    ASSERT_EQ(RebuildParty(c.s, &grid, -1, 0), 3);
    grid.SetRow(3);
    c.Open(2, 2);
    c.Do("key N");
    EXPECT_EQ(c.s.SheetCharacter, 4);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(c.sheet.window().caption(), "いち");
    c.Do("key B");
    EXPECT_EQ(c.s.SheetCharacter, 2);
    EXPECT_EQ(grid.row(), 3);
    c.Do("key B");
    EXPECT_EQ(c.s.SheetCharacter, 7);
    EXPECT_EQ(c.sheet.window().focused(), &c.Ctl<ui::ListBox>("lstCommand"));
}

TEST(CharacterSheet, ACursedItemCannotBeTakenOffOrDropped) {
    // Answers: the curse message at the first and the second equipping, and at
    // the attempt to drop the sword.
    Camp c("key Enter\nkey Enter\nkey Enter");
    CharacterRecord& a = c.Join(1, "アルス", cls::Fighter);
    a.Items[0] = kCursedSword;
    a.Items[1] = kArmour;
    c.Open(1, 3);

    c.Do("key E");
    EXPECT_EQ(c.Caption("lblEQ"), "武器を選んで下さい");
    EXPECT_EQ(c.Lines("lstEQ"), (Lines{"呪いの剣", "なにもつけない"}));
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraCommand").enabled());
    c.Do("key Enter");
    EXPECT_EQ(c.Caption("lblEQ"), "鎧を選んで下さい");
    c.Do("key Enter");
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraEQ").visible());
    EXPECT_EQ(a.ItemFlags[0], itemflag::Cursed | 1);
    EXPECT_EQ(a.ItemFlags[1], 2);
    EXPECT_EQ(a.BaseAC, 7);
    EXPECT_EQ(c.Caption("lblAC"), "7");
    EXPECT_EQ(c.Lines("lstItem"), (Lines{"0: - 呪いの剣", "1: * 鉄の鎧"}));

    // Equipping again puts the sword on at once; the armour may stay off.
    c.Do("key E");
    EXPECT_EQ(c.Caption("lblEQ"), "鎧を選んで下さい");
    c.Do("key Down");
    c.Do("key Enter");
    EXPECT_EQ(a.ItemFlags[0], itemflag::Cursed | 1);
    EXPECT_EQ(a.ItemFlags[1], 0);
    EXPECT_EQ(a.BaseAC, 10);

    c.Do("key D");
    c.Do("key 0");
    EXPECT_EQ(a.Items[0], kCursedSword);
    EXPECT_EQ(c.Told(), (Lines{"呪われている！", "呪われている！", "呪われている！"}));
}

TEST(CharacterSheet, ReleasingAPowerUntilTheItemBreaks) {
    // Answers: yes to the first release; yes to the second, then the breakage.
    Camp c("key Y\nkey Y\nkey Enter");
    CharacterRecord& a = c.Join(1, "アルス", cls::Fighter);
    a.Str = 24;
    a.Items[0] = kPowerSword;
    c.Open(1, 2);

    c.Do("key E");
    c.Do("key Enter");  // never breaks at chance 0
    EXPECT_EQ(a.Str, 25);
    EXPECT_EQ(a.ItemFlags[0], 1);
    EXPECT_EQ(a.BaseAC, 9);

    c.s.ItemCatalogue[kPowerSword].PowerBreakChance = 101;  // always breaks
    c.Do("key E");
    c.Do("key Enter");
    EXPECT_EQ(a.Str, 25);  // at the ceiling, and still rolled for breaking
    EXPECT_EQ(a.Items[0], kBrokenSword);
    EXPECT_EQ(a.ItemFlags[0], 0);
    EXPECT_EQ(a.BaseAC, 10);  // nothing was put on
    EXPECT_EQ(c.Lines("lstItem"), (Lines{"0:   折れた剣"}));
    const std::string question = "あなたは力の剣の\n真の力を解放しますか？";
    EXPECT_EQ(c.Told(), (Lines{question, question, "壊れました"}));
}

TEST(CharacterSheet, HandingAnItemOver) {
    struct Case {
        const char* name;
        int16_t flags;
        bool receiverFull;
        const char* answers;  // the chooser, then any message
        const char* told;
        int16_t receivedFlags;  // -1: nothing received
    } cases[] = {
        {"unidentified to a cleric who may not use it", itemflag::Unidentified, false,
         "key Down\nkey Enter", nullptr, itemflag::Unidentified | itemflag::Unusable},
        {"worn", itemflag::Unidentified | 1, false, "key Down\nkey Enter\nkey Enter",
         "装備しています", -1},
        {"cursed", itemflag::Cursed | 1, false, "key Down\nkey Enter\nkey Enter", "呪われている！",
         -1},
        {"to a full receiver", 0, true, "key Down\nkey Enter\nkey Enter",
         "アイテムがいっぱいですよ", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Camp c(k.answers);
        CharacterRecord& giver = c.Join(1, "アルス", cls::Fighter);
        CharacterRecord& cleric = c.Join(2, "ミナ", cls::Cleric);
        giver.Items[4] = kFighterStaff;
        giver.ItemFlags[4] = k.flags;
        if (k.receiverFull) cleric.Items.fill(kArmour);
        c.Open(1, 2);
        c.Do("key T");
        EXPECT_EQ(c.Ctl<ui::Frame>("fraTitle").caption(), "アイテムを渡す");
        EXPECT_EQ(c.Caption("lblTitle"), "どれを渡しますか？");
        EXPECT_EQ(c.Caption("lblTitle2"), "ＥＳＣでやめる");
        c.Do("key 0");
        EXPECT_EQ(c.Told(), k.told ? Lines{k.told} : Lines{});
        if (k.receivedFlags >= 0) {
            EXPECT_EQ(cleric.Items[0], kFighterStaff);
            EXPECT_EQ(cleric.ItemFlags[0], k.receivedFlags);
            EXPECT_EQ(giver.Items[4], 0);
            EXPECT_EQ(giver.ItemFlags[4], 0);
            EXPECT_TRUE(c.Lines("lstItem").empty());
        } else {
            EXPECT_EQ(giver.Items[4], kFighterStaff);
        }
        // A full receiver closes the list; otherwise Esc does.
        if (!k.receiverFull) c.Do("key Esc");
        EXPECT_FALSE(c.Ctl<ui::Frame>("fraItem").enabled());
        EXPECT_FALSE(c.Ctl<ui::Frame>("fraTitle").visible());
        EXPECT_TRUE(c.sheet.window().visible());
    }
}

// Equipping on the sheet ends with the bare 忍者's armour class; the rule's own
// cases (the floor of -255 among them) are in the character rules' table.
TEST(CharacterSheet, ANinjaWearingNothing) {
    struct Case {
        int32_t level;
        bool wearsArmour;
        int32_t baseAC;
    } cases[] = {{9, false, 5}, {9, true, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        Camp c;
        CharacterRecord& n = c.Join(1, "カゲ", cls::Ninja);
        n.Level = k.level;
        n.Items[2] = kArmour;
        c.Open(1, 2);
        c.Do("key E");  // no weapon: straight to the armour
        EXPECT_EQ(c.Caption("lblEQ"), "鎧を選んで下さい");
        if (!k.wearsArmour) c.Do("key Down");
        c.Do("key Enter");
        EXPECT_EQ(n.BaseAC, k.baseAC);
        EXPECT_EQ(n.Powers, -1);
        EXPECT_TRUE(c.Told().empty());
    }
}

TEST(CharacterSheet, GatheringGoldDroppingAndUsing) {
    Camp c("key Enter\nkey Enter\nkey Enter");
    c.Join(1, "いち", cls::Fighter).Gold = 10;
    CharacterRecord& b = c.Join(2, "に", cls::Fighter);
    b.Gold = 20;
    c.Join(3, "さん", cls::Fighter).Gold = 30;
    c.Open(2, 3);
    c.Do("key P");
    EXPECT_EQ(b.Gold, 60);
    EXPECT_EQ(c.s.Roster[1].Gold + c.s.Roster[3].Gold, 0);
    EXPECT_EQ(c.Caption("lblGold"), "60");
    EXPECT_EQ(c.f.ui.transcript().back().title, "お金を集める");
    EXPECT_TRUE(std::filesystem::exists(c.f.temp / "game" / "ZAR1.DAT"));

    c.Do("key D");  // nothing to drop
    EXPECT_EQ(c.f.ui.transcript().back().title, "捨てる");
    EXPECT_EQ(c.f.ui.transcript().back().text, "アイテムを持ってません");

    // Dropping tells what went; an item carrying a spell not cast in camp
    // gets "なに？", and another routine set in place of the sheet's own gets
    // the item's spell.
    b.Items[0] = kArmour;
    b.Items[1] = kFighterStaff;
    b.ItemFlags[1] = itemflag::Unidentified;
    c.s.ItemCatalogue[kFighterStaff].ItemSpell = 12;
    c.s.SpellTable[5] = {12, school::Cleric, 1, 1, "BRES"};
    c.Do("key L");
    c.Open(2, 3);
    c.Do("key D");
    c.Do("key Enter");
    EXPECT_EQ(b.Items[0], 0);
    EXPECT_EQ(c.Caption("lblTitle"), "  鉄の鎧を\n捨てました");
    c.Do("key Esc");
    c.Do("key U");
    c.Do("key Enter");
    EXPECT_EQ(c.Told().back(), "なに？");
    std::string cast;
    c.sheet.SetSpellCaster([&](const std::string& name, bool fromPoints) {
        cast = name + (fromPoints ? " points" : " item");
    });
    c.Do("key U");
    c.Do("key Enter");
    EXPECT_EQ(cast, "BRES item");
    EXPECT_EQ(c.s.SheetItem, kFighterStaff);
    EXPECT_FALSE(c.Ctl<ui::Frame>("fraItem").enabled());  // using closes the list
}

TEST(CharacterSheet, GatheredGoldStaysWithinTheLongRange) {
    auto state = std::make_unique<GameState>();
    GameState& s = *state;
    s.Roster[1].Id = 1;
    s.Roster[1].Gold = 2147483600;
    s.Roster[2].Id = 2;
    s.Roster[2].Gold = 100;
    s.Party[1] = 1;
    s.Party[2] = 2;
    s.PartySize = 2;
    EXPECT_EQ(GatherGold(s, s.Roster[1]), 2147483647);
    EXPECT_EQ(s.Roster[2].Gold, 53);  // the rest stays with its owner
}

TEST(CharacterSheet, IdentifyingAndReleasedPowers) {
    auto state = std::make_unique<GameState>();
    GameState& s = *state;
    Random rng(7);
    CharacterRecord sage;
    sage.Class = cls::Sage;
    sage.Level = 1;
    sage.Items[0] = kArmour;
    s.ItemCatalogue[kArmour].IdentifyLevel = 0;
    for (int i = 0; i < 50; ++i) {  // d = 0 against r >= 2: always identified
        sage.ItemFlags[0] = itemflag::Unidentified;
        ASSERT_EQ(Identify(s, sage, 0, rng), IdentifyResult::Identified);
    }
    EXPECT_EQ(Identify(s, sage, 0, rng), IdentifyResult::AlreadyKnown);
    EXPECT_EQ(Identify(s, sage, 5, rng), IdentifyResult::NoItem);
    EXPECT_EQ(Identify(s, sage, 10, rng), IdentifyResult::NoItem);

    struct Case {
        int kind;
        int16_t CharacterRecord::*field;
        int16_t before, after;
    } cases[] = {
        {1, &CharacterRecord::Str, 24, 25}, {1, &CharacterRecord::Str, 25, 25},
        {6, &CharacterRecord::Luck, 3, 4},  {7, &CharacterRecord::Age, 16, 15},
        {7, &CharacterRecord::Age, 15, 15}, {0, &CharacterRecord::Str, 3, 3},
    };
    for (const Case& k : cases) {
        CharacterRecord c;
        c.*k.field = k.before;
        ApplyPower(s, c, k.kind, rng);
        EXPECT_EQ(c.*k.field, k.after) << k.kind;
    }
}

TEST(TextFormat, WideNumbersAndRightAlignment) {
    EXPECT_EQ(WideNumber(0), "０");
    EXPECT_EQ(WideNumber(1907), "１９０７");
    EXPECT_EQ(WideNumber(-45), "－４５");
    EXPECT_EQ(RightAlign("12", 5), "   12");
    EXPECT_EQ(RightAlign("ＨＰ", 3), " ＨＰ");
    EXPECT_EQ(RightAlign("123456", 3), "123456");
}

// A typed name is upper-cased before it is compared: half- and full-width
// letters become capitals, kana and everything else stay.
TEST(TextFormat, TypedNamesUpperCased) {
    EXPECT_EQ(UpperCase("hyde"), "HYDE");
    EXPECT_EQ(UpperCase("ｂｒｅｓ1"), "ＢＲＥＳ1");
    EXPECT_EQ(UpperCase("テレポーターx"), "テレポーターX");
    EXPECT_EQ(UpperCase(""), "");
}

}  // namespace
}  // namespace zar
