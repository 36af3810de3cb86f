// The inn on the town screen: picking the guest (and turning away a member who
// cannot rest), resting in each room, the level check and the gain of a level
// (hit points, stats, spells; the 忍者's armour class is in the character
// rules' table), birthdays, death of old age, the refusals (also of stays whose
// price, hit points or days would pass their range) and the way back.
#include "town/inn.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "town/inn_rules.h"
#include "ui/input.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

const std::string kWelcome = StringTable(500);

// The inn over a bare town window with its prompt and party table. Keys go to
// the window; `answers` is what the dialogs opened meanwhile read.
struct InnVisit {
    explicit InnVisit(const std::string& answers = "", uint64_t seed = 1)
        : f(answers, seed),
          window(f.ctx.ui, "frmCastle"),
          lbl(window.Add<ui::Label>("lbl")),
          grid(window.Add<ui::Grid>("grdParty")),
          inn(f.ctx, window, grid, lbl, [this] { ++backToTown; }) {
        SetupPartyGrid(grid);
        grid.SetEnabled(false);
        window.Move(100, 100, 9000, 8000);
        inn.Place({120, 1440, 6000, 2400});
        grid.Move(120, 4000, 8000, 2200);
        f.music.MusicTable[kMusicInn] = "inn.mid";
        window.Show();
    }
    ~InnVisit() {
        EXPECT_EQ(f.backend.remaining(), 0u) << "the dialogs did not read every answer";
    }

    CharacterRecord& Add(int index, const char* name, int16_t cls = cls::Fighter) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Class = cls;
        c.Alignment = align::Neutral;
        c.Race = race::Human;
        c.Sex = sex::Male;
        c.Level = c.MaxLevel = 1;
        c.Age = 20;
        c.HP = c.MaxHP = 10;
        c.Str = c.IQ = c.Piety = c.Vitality = c.Agility = c.Luck = 10;
        return c;
    }
    // Puts the characters added into the party in index order and enters the inn.
    void Open() {
        int slot = 0;
        for (int i = 1; i <= kRosterSize; ++i) {
            if (s.Roster[i].Id == 0) continue;
            s.Roster[i].LocFloor = -1;
            s.Roster[i].PartySlot = static_cast<int16_t>(++slot);
        }
        s.PartySize = RebuildParty(s, &grid, -1, s.CurrentGroup);
        ASSERT_TRUE(inn.Open());
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) {
            out.push_back(e.kind + ":" + e.title + ":" + e.text);
        }
        return out;
    }
    GameState Saved() {
        GameState saved;
        EXPECT_TRUE(
            DecodeZar1(testing::ReadBytes(f.temp / "game" / kPlayerFileName), saved).complete);
        return saved;
    }
    bool RowShows(int row, const std::string& text) {
        for (int col = 0; col < grid.cols(); ++col) {
            if (grid.Cell(row, col) == text) return true;
        }
        return false;
    }
    bool SavedAtAll() { return std::filesystem::exists(f.temp / "game" / kPlayerFileName); }
    ui::Control* Focused() { return window.focused(); }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window window;
    ui::Label& lbl;
    ui::Grid& grid;
    int backToTown = 0;
    Inn inn;
};

// Entering, picking the guest, leaving the rooms and going back to town.
TEST(Inn, PickingTheGuestAndTheWaysBack) {
    {
        InnVisit v("key Enter");
        EXPECT_FALSE(v.inn.Open());
        EXPECT_EQ(v.Told(), Lines{"message::パーティーを組んでいません"});
        EXPECT_FALSE(v.grid.enabled());
    }
    InnVisit v;
    v.Add(1, "アルフ");
    v.Add(2, "ベラ");
    v.Open();
    EXPECT_EQ(v.lbl.caption(), kWelcome);
    EXPECT_TRUE(v.grid.enabled());
    EXPECT_EQ(v.Focused(), &v.grid);
    EXPECT_EQ(v.f.music.CurrentMusicPath(), "inn.mid");
    ASSERT_EQ(v.inn.rooms().count(), 6);
    EXPECT_EQ(v.inn.rooms().ItemText(4), "5)Ｖ Ｉ Ｐ ル ー ム            １Ｗ／５００ ＨＰ＋１０");
    EXPECT_EQ(v.inn.rooms().ItemText(5), "6)宿　か  ら  出 る");

    v.inn.GridPicked(2);
    EXPECT_EQ(v.s.SheetCharacter, 2);
    EXPECT_EQ(v.lbl.caption(), "いらっしゃい ベラ　さん   どの部屋に泊まりますか？");
    EXPECT_TRUE(v.inn.Showing());
    EXPECT_FALSE(v.grid.enabled());
    EXPECT_EQ(v.Focused(), &v.inn.rooms());

    // Esc, Backspace and the digit 6 leave the rooms; nothing is told or saved.
    for (const char* leave : {"key Esc", "key Backspace", "key 6"}) {
        SCOPED_TRACE(leave);
        v.inn.rooms().SetListIndex(0);
        v.inn.GridPicked(1);
        v.Feed(leave);
        EXPECT_FALSE(v.inn.Showing());
        EXPECT_EQ(v.inn.rooms().listIndex(), 5);
        EXPECT_TRUE(v.grid.enabled());
        EXPECT_EQ(v.Focused(), &v.grid);
        EXPECT_EQ(v.lbl.caption(), kWelcome);
    }
    EXPECT_TRUE(v.Told().empty());
    EXPECT_FALSE(v.SavedAtAll());

    v.inn.GridBack();  // Esc or Backspace in the table
    EXPECT_EQ(v.backToTown, 1);
    EXPECT_FALSE(v.grid.enabled());
    EXPECT_EQ(v.lbl.caption(), "");
}

// A member who is dead, ashes, stoned or paralysed is sent to the temple and a
// lost one turned away: no room is offered, so nothing is paid, healed, gained
// or saved, and the table stays up for another pick. The asleep, the poisoned,
// the afraid and the cursed are offered a room as anyone.
TEST(Inn, MembersWhoCannotRestAreNotOfferedARoom) {
    const std::string temple =
        "message:ジュデッカ宿主:ベラさんは泊められませんよ\n寺院へ連れて行ってあげて下さい";
    const std::string away = "message:ジュデッカ宿主:ベラさんは泊められませんよ";
    struct Case {
        int16_t status;
        const std::string* told;  // null: offered a room
    } cases[] = {
        {status::Dead, &temple},
        {status::Ashes, &temple},
        {status::Stoned, &temple},
        {status::Paralysed | status::Poisoned, &temple},
        {status::Lost, &away},
        {status::Lost | status::Dead, &away},
        {status::Asleep, nullptr},
        {status::Poisoned | status::Afraid | status::Cursed, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        InnVisit v(k.told != nullptr ? "key Enter" : "");
        v.Add(1, "アルフ");
        CharacterRecord& bella = v.Add(2, "ベラ");
        bella.Status = k.status;
        bella.HP = 1;
        bella.Exp = 5000;  // a stay would heal her and raise her level
        v.Open();
        ASSERT_EQ(v.grid.RowData(2), 2);
        v.inn.GridPicked(2);
        if (k.told == nullptr) {
            EXPECT_TRUE(v.inn.Showing());
            EXPECT_EQ(v.s.SheetCharacter, 2);
            EXPECT_TRUE(v.Told().empty());
            continue;
        }
        EXPECT_EQ(v.Told(), Lines{*k.told});
        EXPECT_FALSE(v.inn.Showing());
        EXPECT_EQ(v.s.SheetCharacter, 0);
        EXPECT_TRUE(v.grid.enabled());
        EXPECT_EQ(v.Focused(), &v.grid);
        EXPECT_EQ(v.lbl.caption(), kWelcome);
        EXPECT_EQ(bella.HP, 1);
        EXPECT_EQ(bella.Level, 1);
        EXPECT_FALSE(v.SavedAtAll());
        // Another member is offered a room as before.
        v.inn.GridPicked(1);
        EXPECT_TRUE(v.inn.Showing());
        EXPECT_EQ(v.s.SheetCharacter, 1);
    }
}

// Several weeks in each room (and a night in the dog house): the price, the hit
// points (capped), the days; spell points restored; the level check; the next
// member offered; saved.
TEST(Inn, RestingInEachRoom) {
    struct Case {
        const char* keys;
        const char* answers;
        Lines told;
        int32_t gold, hp;
        int16_t days;
    } cases[] = {
        {"key 1", "key Enter",
         {"message:いぬごや:アルフは\n寝苦しそうに眠っている・・・"}, 1000, 5, 1},
        {"key 2", "text 3\nkey Enter\nkey Enter",
         {"input:簡易寝台:何週間宿泊しますか?", "message:簡易寝台:アルフは\n眠っている・・・"},
         850, 8, 21},
        {"key 3", "text 2.5\nkey Enter\nkey Enter",  // halves go to the even neighbour
         {"input:シングルルーム:何週間宿泊しますか?",
          "message:シングルルーム:アルフは\n健やかに眠っている・・・"},
         800, 11, 14},
        {"key Down\nkey Down\nkey Down\nkey Enter", "text 3.5\nkey Enter\nkey Enter",
         {"input:スイートルーム:何週間宿泊しますか?",
          "message:スイートルーム:アルフは\n気持ちよく眠っている・・・"},
         200, 22, 28},
        {"key 5", "text 2\nkey Enter\nkey Enter",
         {"input:ＶＩＰルーム:何週間宿泊しますか?",
          "message:ＶＩＰルーム:アルフは\nリッチな気分で眠っている・・・"},
         0, 22, 14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        InnVisit v(std::string(k.answers) + "\nkey Enter");
        CharacterRecord& alf = v.Add(1, "アルフ");
        alf.Gold = 1000;
        alf.HP = 5;
        alf.MaxHP = 22;
        alf.Exp = 400;
        *alf.MaxSpellPointsRef(school::Cleric, 7) = 2;
        v.Add(2, "ベラ");
        v.Open();
        v.inn.rooms().SetListIndex(0);
        v.inn.GridPicked(1);
        v.Feed(k.keys);

        Lines told = k.told;
        told.push_back("message::次のＬＶまであと６００ポイントです");
        EXPECT_EQ(v.Told(), told);
        EXPECT_EQ(alf.Gold, k.gold);
        EXPECT_EQ(alf.HP, k.hp);
        EXPECT_EQ(alf.AgeDays, k.days);
        EXPECT_EQ(alf.Level, 1);
        EXPECT_EQ(alf.SpellPointsAt(school::Cleric, 7), 2);
        EXPECT_FALSE(v.inn.Showing());
        EXPECT_EQ(v.Focused(), &v.grid);
        EXPECT_EQ(v.lbl.caption(), kWelcome);
        EXPECT_EQ(v.grid.row(), 2);
        EXPECT_TRUE(v.RowShows(1, std::to_string(k.hp) + " "));  // the table refreshed
        const auto savedState = std::make_unique<GameState>(v.Saved());
        const CharacterRecord& saved = savedState->Roster[1];
        EXPECT_EQ(saved.Gold, k.gold);
        EXPECT_EQ(saved.HP, k.hp);
        EXPECT_EQ(saved.AgeDays, k.days);
    }
    // After the last row the first is offered.
    InnVisit v("key Enter\nkey Enter");
    v.Add(1, "アルフ");
    v.Add(2, "ベラ").Exp = 999;
    v.Open();
    v.inn.GridPicked(2);
    v.Feed("key 1");
    EXPECT_EQ(v.Told().back(), "message::次のＬＶまであと１ポイントです");
    EXPECT_EQ(v.grid.row(), 1);
}

// A 魔導士 exactly at the threshold rises one level: one hit point from a
// die of no sides, stat lines as the record changed, five new spells (the new
// ones may take the maximum past 9, a known one never); the room list stays
// open for the guest. The next stay finds the next level far off.
TEST(Inn, LevelUpWithNewSpells) {
    InnVisit v("text 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
               "text 1\nkey Enter\nkey Enter\nkey Enter");
    CharacterRecord& mira = v.Add(1, "ミラ", cls::Wizard);
    v.Add(2, "ベラ");
    mira.Level = mira.MaxLevel = 2;  // the new level 3 reaches spell level 2
    mira.Exp = ExpForLevel(2, cls::Wizard);
    mira.Age = 60;      // stats change more often past 50
    mira.Vitality = 1;  // Int(1 / 1.5) = 0 sides: the roll is 2
    mira.IQ = 30000;    // every wizard slot succeeds
    mira.Gold = 500;
    mira.HP = 3;
    mira.MaxHP = 12;
    *mira.KnownSpellRef(school::Wizard, 1, 1) = -1;
    *mira.MaxSpellPointsRef(school::Wizard, 1) = 9;
    const CharacterRecord before = mira;
    v.Open();
    v.inn.GridPicked(1);
    v.Feed("key 3");

    EXPECT_EQ(mira.Level, 3);
    EXPECT_EQ(mira.MaxLevel, 3);
    EXPECT_EQ(mira.MaxHP, 13);
    EXPECT_EQ(mira.HP, 7);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_NE(mira.KnownSpell(school::Wizard, 1, slot), 0);
        EXPECT_NE(mira.KnownSpell(school::Wizard, 2, slot), 0);
        EXPECT_EQ(mira.KnownSpell(school::Wizard, 3, slot), 0);
        EXPECT_EQ(mira.KnownSpell(school::Cleric, 1, slot), 0);
    }
    EXPECT_EQ(mira.MaxSpellPointsAt(school::Wizard, 1), 11);
    EXPECT_EQ(mira.MaxSpellPointsAt(school::Wizard, 2), 3);
    EXPECT_EQ(mira.SpellPointsAt(school::Wizard, 1), 11);
    EXPECT_EQ(mira.SpellPointsAt(school::Wizard, 2), 3);

    std::string stats;
    const char* names[] = {"力", "知恵", "信仰心", "生命力", "素早さ", "運"};
    const int16_t CharacterRecord::*fields[] = {
        &CharacterRecord::Str,      &CharacterRecord::IQ,      &CharacterRecord::Piety,
        &CharacterRecord::Vitality, &CharacterRecord::Agility, &CharacterRecord::Luck};
    for (int i = 0; i < 6; ++i) {
        const int change = mira.*fields[i] - before.*fields[i];
        ASSERT_LE(std::abs(change), 1);
        if (change != 0) {
            stats += std::string(names[i]) +
                     (change < 0 ? "が１ポイント下がった\n" : "が１ポイント上がった\n");
        }
    }
    Lines told{"input:シングルルーム:何週間宿泊しますか?",
               "message:シングルルーム:ミラは\n健やかに眠っている・・・",
               "message:ＬＶＵＰ:ミラはＬＶが上がった\n最大ＨＰが１ポイントあがった"};
    ASSERT_FALSE(stats.empty());  // at 60 all six stay unchanged once in 4096 levels
    told.push_back("message::" + stats);
    told.push_back("message::５個の呪文を憶えた");
    ASSERT_EQ(v.Told(), told);
    EXPECT_TRUE(v.inn.Showing());
    EXPECT_EQ(v.Focused(), &v.inn.rooms());
    EXPECT_EQ(v.grid.row(), 1);
    EXPECT_EQ(v.Saved().Roster[1].Level, 3);
    EXPECT_EQ(v.Saved().Roster[1].MaxSpellPoints, mira.MaxSpellPoints);

    v.Feed("key 3");
    EXPECT_EQ(v.Told().back(), "message::次のＬＶまであと２２００ポイントです");
    EXPECT_EQ(mira.Level, 3);
    EXPECT_FALSE(v.inn.Showing());
    EXPECT_EQ(v.grid.row(), 2);
}

// Hit points of a level: a lost level regained gives one; otherwise the gain
// shown is the gain made. However much experience, one level per stay.
TEST(Inn, HitPointsOfALevel) {
    for (const bool regained : {true, false}) {
        SCOPED_TRACE(regained);
        InnVisit v("text 4\nkey Enter\nkey Enter\nkey Enter\nkey Enter", 7);
        CharacterRecord& gus = v.Add(1, "ガス");
        gus.Level = 2;
        gus.MaxLevel = regained ? 5 : 2;
        gus.Exp = 10000000;
        gus.Gold = 200;
        gus.Vitality = 18;
        gus.Age = 60;
        gus.HP = gus.MaxHP = 30;
        v.Open();
        v.inn.GridPicked(1);
        v.Feed("key 2");
        const int32_t gain = gus.MaxHP - 30;
        if (regained) {
            EXPECT_EQ(gain, 1);
        }
        EXPECT_GE(gain, 1);
        EXPECT_EQ(gus.HP, gus.MaxHP);
        EXPECT_EQ(gus.Level, 3);
        EXPECT_EQ(gus.MaxLevel, regained ? 5 : 3);
        EXPECT_EQ(v.Told().at(2), "message:ＬＶＵＰ:ガスはＬＶが上がった\n最大ＨＰが" +
                                       WideNumber(gain) + "ポイントあがった");
        EXPECT_EQ(v.Told().size(), 4u);  // with the stat lines
    }
}

// The gain table: 1 to 5 give 1, 6 and 7 give 2, 8 and 9 give 3, then dice.
TEST(Inn, HitPointGainTable) {
    Random rng(3);
    struct Band {
        int c, low, high;
    } bands[] = {{1, 1, 1},   {4, 1, 1},   {5, 1, 1},   {6, 2, 2},   {7, 2, 2},   {8, 3, 3},
                 {9, 3, 3},   {10, 2, 6},  {11, 4, 18}, {12, 4, 18}, {13, 6, 27}, {15, 6, 27},
                 {16, 8, 36}, {18, 8, 36}, {19, 10, 45}, {21, 10, 45}, {22, 11, 53},
                 {30, 19, 117}};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.c);
        int low = 1000, high = -1;
        for (int i = 0; i < 400; ++i) {
            const int gain = HitPointGainForRoll(b.c, rng);
            low = std::min(low, gain);
            high = std::max(high, gain);
        }
        EXPECT_GE(low, b.low);
        EXPECT_LE(high, b.high);
        if (b.low == b.high) {
            EXPECT_EQ(low, high);
        }
    }
}

// Stats fall below the age's chance (not below 0), rise above 0.65 (not past 19).
TEST(Inn, StatChanges) {
    struct Case {
        int stat;
        double r, p;
        int change;
    } cases[] = {
        {10, 0.05, 0.1, -1}, {1, 0.05, 0.1, -1}, {0, 0.05, 0.1, 0}, {10, 0.3, 0.4, -1},
        {10, 0.3, 0.1, 0},   {10, 0.65, 0.1, 0}, {18, 0.66, 0.1, 1}, {19, 0.99, 0.1, 0},
        {0, 0.7, 0.4, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(StatChange(k.stat, k.r, k.p), k.change) << k.stat << " " << k.r << " " << k.p;
    }
}

// The school and highest spell level reached by each class at a level.
TEST(Inn, SpellReach) {
    struct Case {
        int16_t cls;
        int level, school, highest;
    } cases[] = {
        {cls::Wizard, 1, school::Wizard, 1},   {cls::Wizard, 2, school::Wizard, 1},
        {cls::Wizard, 3, school::Wizard, 2},   {cls::Cleric, 15, school::Cleric, 8},
        {cls::Sage, 4, school::Cleric, 2},     {cls::Sage, 5, school::Cleric, 2},
        {cls::Sage, 6, school::Wizard, 2},     {cls::Sage, 7, school::Wizard, 2},
        {cls::Valkyrie, 3, school::Cleric, 1}, {cls::Samurai, 5, school::Wizard, 1},
        {cls::Lord, 6, school::Cleric, 2},     {cls::Fighter, 9, -1, 0},
        {cls::Thief, 9, -1, 0},                {cls::Ninja, 9, -1, 0},
    };
    for (const Case& k : cases) {
        const SpellReach reach = SpellReachFor(k.cls, k.level);
        EXPECT_EQ(reach.school, k.school) << k.cls << " " << k.level;
        EXPECT_EQ(reach.highest, k.highest) << k.cls << " " << k.level;
    }
    // A 僧侶 of level 15 learns up to level 7 only; without faith nothing.
    Random rng(5);
    CharacterRecord c;
    c.Class = cls::Cleric;
    c.Level = c.MaxLevel = 14;
    c.Piety = 30000;
    c.IQ = 8;
    EXPECT_EQ(GainLevel(c, rng).newSpells, 21);
    EXPECT_EQ(c.MaxSpellPointsAt(school::Cleric, 7), 3);
    CharacterRecord d;
    d.Class = cls::Cleric;
    d.Level = d.MaxLevel = 14;
    d.Piety = 8;  // a die of 1, 0 or -1 sides: never above 1
    EXPECT_EQ(GainLevel(d, rng).newSpells, 0);
}

// 365 days are not yet a year; 366 are a year and a day, with the greeting.
TEST(Inn, Birthdays) {
    struct Case {
        int16_t days, age, daysAfter;
    } cases[] = {{365, 20, 365}, {366, 21, 1}, {730, 22, 0}, {731, 22, 1}};
    for (const Case& k : cases) {
        CharacterRecord c;
        c.Age = 20;
        c.AgeDays = k.days;
        EXPECT_EQ(CelebrateBirthday(c), k.age > 20) << k.days;
        EXPECT_EQ(c.Age, k.age) << k.days;
        EXPECT_EQ(c.AgeDays, k.daysAfter) << k.days;
    }
    InnVisit v("key Enter\nkey Enter\nkey Enter");
    CharacterRecord& alf = v.Add(1, "アルフ");
    alf.AgeDays = 365;
    v.Open();
    v.inn.GridPicked(1);
    v.Feed("key 1");
    EXPECT_EQ(v.Told().at(1), "message::ハッピーバースデー\n＼(^o^)／\nアルフは\n誕生日を迎えました");
    EXPECT_EQ(alf.Age, 21);
    EXPECT_EQ(alf.AgeDays, 1);
    EXPECT_EQ(v.Saved().Roster[1].Age, 21);
}

// A seed whose first roll of three is 1: a guest above 80 then dies.
uint64_t FatalSeed() {
    for (uint64_t seed = 1;; ++seed) {
        Random probe(seed);
        if (RollDice(probe, 1, 3, 0) == 1) return seed;
    }
}

// Old age: the three messages, the slot erased and saved; with others left the
// guest is picked again, with nobody left the inn closes to the town menu.
TEST(Inn, DeathOfOldAge) {
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone);
        InnVisit v("key Enter\nkey Enter\nkey Enter\nkey Enter", FatalSeed());
        v.Add(1, "老人").Age = 81;
        if (!alone) v.Add(2, "ベラ");
        v.Open();
        v.inn.GridPicked(1);
        v.Feed("key 1");
        EXPECT_EQ(v.Told(), (Lines{"message:いぬごや:老人は\n寝苦しそうに眠っている・・・",
                                   "message::・・・・・・・・",
                                   "message::どうやら私はここまでのようだ・・・",
                                   "message::老人は\n静かに息を引き取った"}));
        EXPECT_EQ(v.s.Roster[1], v.s.Roster[0]);
        EXPECT_EQ(v.Saved().Roster[1].Id, 0);
        EXPECT_FALSE(v.inn.Showing());
        EXPECT_EQ(v.s.PartySize, alone ? 0 : 1);
        EXPECT_EQ(v.grid.rows(), alone ? 1 : 2);
        EXPECT_EQ(v.grid.enabled(), !alone);
        EXPECT_EQ(v.lbl.caption(), alone ? "" : kWelcome);
        EXPECT_EQ(v.backToTown, alone ? 1 : 0);
    }
    // At 80 the same roll spares the guest.
    InnVisit v("key Enter\nkey Enter", FatalSeed());
    v.Add(1, "老人").Age = 80;
    v.Open();
    v.inn.GridPicked(1);
    v.Feed("key 1");
    EXPECT_EQ(v.s.Roster[1].Id, 1);
}

// Too long a stay is refused with the room's words and nothing is paid, but the
// stay still ends with the level check; so is one whose price, hit points or
// days would pass their range. Too little gold, or fewer than one week, leave
// the room list at once.
TEST(Inn, Refusals) {
    const std::string host = "message:ジュデッカ宿主:";
    const std::string vip = "お客様，申し訳ありませんが\nそのような長居は困りますm(_ _)m";
    struct Case {
        const char* name;
        const char* room;
        const char* weeks;
        int32_t gold, hp;
        int16_t days;
        std::string refusal;  // empty: no refusal
        bool checked;          // the stay ends with the level check
    } cases[] = {
        {"too long", "key 2", "30001", 1000000, 5, 0, host + "そんな長く寝ると体をこわしますよ", true},
        {"too long, VIP", "key 5", "30000.5", 1000000, 5, 0, host + vip, true},
        {"price past the Integer range", "key 5", "66", 1000000, 5, 0, host + vip, true},
        {"cot price", "key 2", "656", 1000000, 5, 0, host + "そんな長く寝ると体をこわしますよ", true},
        {"single price", "key 3", "328", 1000000, 5, 0, host + "最近睡眠不足なのかい？", true},
        {"suite price", "key 4", "164", 1000000, 5, 0,
         host + "君の人生に悲しい事でもあったのかい？", true},
        {"not enough gold", "key 5", "2", 999, 5, 0, host + "お金が足りませんよ", false},
        {"no weeks", "key 4", "0.4", 1000, 5, 0, "", false},
        {"no number", "key 4", "abc", 1000, 5, 0, "", false},
        {"fewer than none", "key 4", "-3", 1000, 5, 0, "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string answers = std::string("text ") + k.weeks + "\nkey Enter";
        if (!k.refusal.empty()) answers += "\nkey Enter";
        if (k.checked) answers += "\nkey Enter";
        InnVisit v(answers);
        CharacterRecord& alf = v.Add(1, "アルフ");
        alf.Gold = k.gold;
        alf.HP = 5;
        alf.MaxHP = 20;
        v.Open();
        v.inn.GridPicked(1);
        v.Feed(k.room);
        Lines told = v.Told();
        ASSERT_GE(told.size(), 1u);
        EXPECT_EQ(told[0].substr(0, 6), "input:");
        if (!k.refusal.empty()) {
            EXPECT_EQ(told.at(1), k.refusal);
        }
        EXPECT_EQ(told.size(), 1u + !k.refusal.empty() + k.checked);
        if (k.checked) {
            EXPECT_EQ(told.back(), "message::次のＬＶまであと１０００ポイントです");
        }
        EXPECT_EQ(alf.Gold, k.gold);
        EXPECT_EQ(alf.HP, k.hp);
        EXPECT_EQ(alf.AgeDays, k.days);
        EXPECT_FALSE(v.inn.Showing());
        EXPECT_EQ(v.Focused(), &v.grid);
        EXPECT_EQ(v.SavedAtAll(), k.checked);
        if (!k.checked) {
            EXPECT_EQ(v.inn.rooms().listIndex(), 5);
        }
    }
}

// The largest stays that fit are taken; one more week, or a record whose days
// or hit points are near their limit, is refused. No wrapped value is stored.
TEST(Inn, RangeLimitsOfAStay) {
    struct Case {
        int room;
        int32_t weeks, hp;
        int16_t days;
        bool overflows;
    } cases[] = {
        {1, 655, 0, 0, false},   {1, 656, 0, 0, true},    {2, 327, 0, 0, false},
        {2, 328, 0, 0, true},    {3, 163, 0, 0, false},   {3, 164, 0, 0, true},
        {4, 65, 0, 0, false},    {4, 66, 0, 0, true},     {1, 2, 0, 32753, false},
        {1, 2, 0, 32754, true},  {4, 1, std::numeric_limits<int32_t>::max() - 10, 0, false},
        {4, 1, std::numeric_limits<int32_t>::max() - 9, 0, true},
    };
    for (const Case& k : cases) {
        CharacterRecord c;
        c.HP = k.hp;
        c.AgeDays = k.days;
        c.Gold = std::numeric_limits<int32_t>::max();
        const InnRoom& room = kInnRooms[k.room];
        EXPECT_EQ(StayOverflows(c, room, k.weeks), k.overflows)
            << room.name << " " << k.weeks << " " << k.hp << " " << k.days;
        if (k.overflows) continue;
        SpendStay(c, room, k.weeks);
        EXPECT_EQ(c.HP, k.hp + k.weeks * room.hitPoints);
        EXPECT_EQ(c.AgeDays, k.days + 7 * k.weeks);
        EXPECT_EQ(c.Gold, std::numeric_limits<int32_t>::max() - k.weeks * room.price);
    }
    // The dog house folds days at the limit into years instead of wrapping.
    CharacterRecord night;
    night.Age = 20;
    night.AgeDays = 32767;
    SpendNight(night);
    EXPECT_EQ(night.Age, 20 + 89);
    EXPECT_EQ(night.AgeDays, 32767 % 365 + 1);

    // Through the inn: a hand-edited record at the day limit is refused, pays
    // nothing, and the stay still ends with its birthday and level check.
    InnVisit v("text 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter");
    CharacterRecord& alf = v.Add(1, "アルフ");
    alf.Gold = 100;
    alf.AgeDays = 32767;
    v.Open();
    v.inn.GridPicked(1);
    v.Feed("key 2");
    EXPECT_EQ(v.Told().at(1), "message:ジュデッカ宿主:そんな長く寝ると体をこわしますよ");
    EXPECT_EQ(alf.Gold, 100);
    EXPECT_EQ(alf.Age, 20 + 89);
    EXPECT_EQ(alf.AgeDays, 32767 % 365);
}

// The typed answer's value, and the weeks it makes.
TEST(Inn, WeeksTyped) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"3", 3},     {" 1 0", 10}, {"2.5", 2.5}, {"12abc", 12}, {"abc", 0},   {"", 0},
        {"-4", -4},   {"+7", 7},    {"1e3", 1000}, {"1d2", 100}, {".5", 0.5},  {"1e", 1},
        {"３", 0},
    };
    for (const Case& k : cases) EXPECT_EQ(NumericValue(k.text), k.value) << k.text;
    EXPECT_TRUE(std::isinf(NumericValue("1e999")));
    EXPECT_TRUE(std::isinf(NumericValue(std::string(400, '9'))));
    EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0);
    const std::pair<double, int32_t> weeks[] = {{1, 1},   {1.49, 1}, {1.5, 2},
                                                {2.5, 2}, {3.5, 4},  {30000, 30000}};
    for (const auto& [value, w] : weeks) EXPECT_EQ(WholeWeeks(value), w) << value;
}

}  // namespace
}  // namespace zar
