// The temple: who is a patient and what each treatment costs, the raisings and
// their failures, who pays, the refusals, and the way in and out over a bare
// town window (party table and prompt as the town screen has them).
#include "town/temple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/party.h"
#include "core/rules.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "town/temple_rules.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

CharacterRecord Patient(int16_t status, int32_t level = 1, int16_t locFloor = 0) {
    CharacterRecord c;
    c.Id = 1;
    c.Status = status;
    c.Level = level;
    c.LocFloor = locFloor;
    return c;
}

// A seed whose first roll of one die of `sides` is (`fail`) or is not 1.
uint64_t SeedWhereRaising(bool fail, int sides) {
    for (uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if ((RollDice(r, 1, sides, 0) <= 1) == fail) return seed;
    }
}

TEST(TempleRules, FeesAndPatients) {
    struct Case {
        int16_t status;
        int32_t level;
        int16_t locFloor;
        bool patient;
        int64_t fee;
    } cases[] = {
        {status::Paralysed, 3, 0, true, 300},
        {status::Stoned, 3, -1, true, 1500},  // in the party in town
        {status::Dead, 3, 0, true, 750},
        {status::Ashes, 3, 0, true, 3000},
        {status::Dead | status::Paralysed, 4, 0, true, 400},  // the paralysis rate
        {status::Ashes | status::Cursed, 1, 0, true, 1000},
        {status::Dead | status::Lost, 3, 0, false, 750},
        {status::Dead, 3, 2, false, 750},  // in the maze
        {status::Poisoned | status::Asleep, 3, 0, false, 0},
        {status::Dead, -5, 0, true, 0},
        {status::Ashes, 2147483647, 0, true, 2147483647000},
    };
    for (const Case& k : cases) {
        const CharacterRecord c = Patient(k.status, k.level, k.locFloor);
        EXPECT_EQ(IsTemplePatient(c), k.patient) << k.status << " on floor " << k.locFloor;
        EXPECT_EQ(TempleFee(c), k.fee) << k.status << " level " << k.level;
    }
    CharacterRecord freeSlot = Patient(status::Dead);
    freeSlot.Id = 0;
    EXPECT_FALSE(IsTemplePatient(freeSlot));
}

// Raisings that succeed keep only the curse; with Vitality 1 every raising
// fails; with Vitality 10 about one in ten does.
TEST(TempleRules, RaisingsAndTheirFailures) {
    Random rng(7);
    CharacterRecord dead = Patient(status::Dead | status::Paralysed | status::Cursed);
    dead.Vitality = 1;
    dead.HP = 0;
    dead.MaxHP = 30;
    dead.PartySlot = 3;
    EXPECT_EQ(Treat(dead, rng), Treatment::TurnedToAshes);
    EXPECT_EQ(dead.Status, status::Ashes | status::Cursed);
    EXPECT_EQ(dead.Rip, 0);
    EXPECT_EQ(dead.PartySlot, 3);
    EXPECT_EQ(Treat(dead, rng), Treatment::Vanished);

    int failures = 0;
    for (int i = 0; i < 10000; ++i) {
        CharacterRecord c = Patient(i % 2 ? status::Dead : status::Ashes);
        c.Vitality = 10;
        if (Treat(c, rng) != Treatment::Healed) ++failures;
    }
    EXPECT_GT(failures, 850);
    EXPECT_LT(failures, 1150);

    struct Case {
        int16_t status;
        int16_t vitality;
        int32_t hp;
        int16_t statusAfter;
        int16_t vitalityAfter;
        int32_t ripAfter;
    } cases[] = {
        {status::Dead | status::Cursed | status::Poisoned, 18, 1, status::Cursed, 17, 3},
        {status::Ashes, 2, 30, 0, 1, 3},
        {status::Stoned | status::Paralysed, 18, 0, status::Paralysed, 18, 2},
        {status::Paralysed | status::Asleep, 18, 0, status::Asleep, 18, 2},
    };
    for (const Case& k : cases) {
        Random sure(SeedWhereRaising(false, k.vitality));
        CharacterRecord c = Patient(k.status);
        c.Vitality = k.vitality;
        c.MaxHP = 30;
        c.Rip = 2;
        c.PartySlot = 2;
        EXPECT_EQ(Treat(c, sure), Treatment::Healed);
        EXPECT_EQ(c.Status, k.statusAfter);
        EXPECT_EQ(c.HP, k.hp);
        EXPECT_EQ(c.Vitality, k.vitalityAfter);
        EXPECT_EQ(c.Rip, k.ripAfter);
        EXPECT_EQ(c.PartySlot, (k.statusAfter & kTempleStates) ? 2 : 0);
    }
}

// The temple over a bare town window: the prompt, the party table with the
// town's keys, and a way back that counts. `answers` are read by the dialogs.
struct Town {
    explicit Town(const std::string& answers = "") : f(answers) {
        f.music.MusicTable[kMusicTown] = "town.mid";
        f.music.MusicTable[kMusicTemple] = "temple.mid";
        SetupPartyGrid(party);
        party.SetEnabled(false);
        party.onKeyDown = [this](ui::KeyEvent& e) {
            if (e.code > ui::key::Digit0 && e.code <= ui::key::Digit0 + kMaxPartySize) {
                const int row = std::min(e.code - ui::key::Digit0, party.rows() - 1);
                e.code = 0;
                if (row < 1) return;
                party.SetRow(row);
                temple.GridPicked(row);
            } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
                e.code = 0;
                temple.GridBack();
            }
        };
        party.onKeyPress = [this](ui::CharEvent& e) {
            if (e.ch != ui::ch::Enter) return;
            e.ch = 0;
            temple.GridPicked(party.row());
        };
        party.onClick = [this] { temple.GridPicked(party.row()); };
        temple.Place({120, 1440, 9000, 2400});
        party.Move(120, 4000, 9000, 2200);
    }
    ~Town() { EXPECT_EQ(f.backend.remaining(), 0u) << "the dialogs did not read every answer"; }

    CharacterRecord& Add(int index, const char* name, int16_t status, int32_t gold = 0) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Alignment = align::Good;
        c.Class = cls::Cleric;
        c.Level = 2;
        c.HP = 0;
        c.MaxHP = 20;
        c.Vitality = 10;
        c.Status = status;
        c.Gold = gold;
        return c;
    }
    // Puts characters into the party, shows the window and enters the temple.
    bool Enter(std::vector<int> members) {
        int slot = 0;
        for (int index : members) {
            s.Roster[index].LocFloor = -1;
            s.Roster[index].PartySlot = static_cast<int16_t>(++slot);
        }
        s.PartySize = RebuildParty(s, &party, -1, s.CurrentGroup);
        window.Show();
        return temple.Open();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) out.push_back(e.title + ":" + e.text);
        return out;
    }
    Lines Row(int row) {
        Lines out;
        for (int col = 1; col <= 5; ++col) out.push_back(Patients().Cell(row, col));
        return out;
    }
    GameState Saved() {
        GameState saved;
        EXPECT_TRUE(
            DecodeZar1(testing::ReadBytes(f.temp / "game" / kPlayerFileName), saved).complete);
        return saved;
    }
    ui::Grid& Patients() { return temple.patients(); }
    ui::Control* Focused() { return window.focused(); }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window window{f.ctx.ui, "frmCastle"};
    ui::Label& lbl = window.Add<ui::Label>("lbl");
    ui::Grid& party = window.Add<ui::Grid>("grdParty");
    int backToTown = 0;
    Temple temple{f.ctx, window, party, lbl, [this] {
                      ++backToTown;
                      f.music.PlayScene(kMusicTown);
                  }};
};

const char* const kChoosePatient =
    "アンティノラ寺院\n誰を助けますか？ 選んで下さい\n\nＥＳＣ or ＢＳでぬける";
const char* const kChoosePayer = "だれが助けますか？\nＥＳＣ or ＢＳでぬける";

// Patients in and out of the party are listed in roster order (the lost and
// those in the maze never); a dead member is raised, paid by another member,
// and a stoned one pays for its own cure; the temple empties and closes.
TEST(Temple, ListRaiseCureAndLeave) {
    Town t("key Enter\nkey Enter");
    t.Add(1, "アルフ", 0, 1000);
    t.Add(2, "ベラ", status::Stoned, 1000).Level = 1;
    t.Add(3, "迷子", status::Dead | status::Lost);
    t.Add(4, "ザック", status::Dead | status::Cursed).Rip = 1;
    t.Add(5, "深層", status::Paralysed).LocFloor = 4;
    t.f.game.rng().Seed(SeedWhereRaising(false, 10));
    ASSERT_TRUE(t.Enter({1, 2}));

    EXPECT_EQ(t.Patients().format(),
              "|<NO|<Ｎａｍｅ                      |<Ｃｌａｓｓ    |<Ｓｔａｔｅ        "
              "|>Ｇｏｌｄ   ");
    ASSERT_EQ(t.Patients().rows(), 3);
    EXPECT_EQ(t.Row(1), (Lines{"1", "ベラ", "Ｌ－Ｃｌｅ", "石化", "500"}));
    EXPECT_EQ(t.Row(2), (Lines{"2", "ザック", "Ｌ－Ｃｌｅ", "死んでいる", "500"}));
    EXPECT_EQ(t.Patients().RowData(2), 4);
    EXPECT_EQ(t.lbl.caption(), kChoosePatient);
    EXPECT_TRUE(t.temple.Showing());
    EXPECT_EQ(t.Focused(), &t.Patients());
    EXPECT_EQ(t.Patients().row(), 1);
    EXPECT_FALSE(t.party.enabled());
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "temple.mid");

    // ザック by a digit; アルフ pays by a digit, whose release picks nobody.
    t.Feed("key 2");
    EXPECT_EQ(t.temple.patient(), 4);
    EXPECT_EQ(t.lbl.caption(), kChoosePayer);
    EXPECT_FALSE(t.Patients().enabled());
    EXPECT_EQ(t.Focused(), &t.party);
    t.Feed("key 1");
    EXPECT_EQ(t.Told(), Lines{"アンティノラ司祭:回復した"});
    const CharacterRecord& zack = t.s.Roster[4];
    EXPECT_EQ(zack.Status, status::Cursed);
    EXPECT_EQ(zack.HP, 1);
    EXPECT_EQ(zack.Rip, 2);
    EXPECT_EQ(zack.Vitality, 9);
    EXPECT_EQ(t.s.Roster[1].Gold, 500);
    EXPECT_EQ(t.s.SheetCharacter, 1);
    EXPECT_EQ(t.Saved().Roster[4].Status, status::Cursed);
    EXPECT_EQ(t.Saved().Roster[1].Gold, 500);
    ASSERT_EQ(t.Patients().rows(), 2);
    EXPECT_EQ(t.temple.patient(), 0);
    EXPECT_EQ(t.lbl.caption(), kChoosePatient);
    EXPECT_EQ(t.Focused(), &t.Patients());
    EXPECT_FALSE(t.party.enabled());

    // ベラ, stoned in the party, pays her own 500 with Enter on both lists.
    t.Feed("key Enter\nkey Down\nkey Enter");
    EXPECT_EQ(t.Told().back(), "アンティノラ司祭:回復した");
    EXPECT_EQ(t.s.Roster[2].Status, 0);
    EXPECT_EQ(t.s.Roster[2].Gold, 500);
    EXPECT_EQ(t.s.Roster[2].PartySlot, 1);  // healed, she leads the rebuilt party
    EXPECT_EQ(t.s.Party[1], 2);
    EXPECT_EQ(t.lbl.caption(), "");
    EXPECT_FALSE(t.temple.Showing());
    EXPECT_FALSE(t.party.enabled());
    EXPECT_EQ(t.backToTown, 1);
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "town.mid");
}

// Too little gold is refused and the payer choice stays open; a fee equal to
// the gold is taken to the last piece.
TEST(Temple, WhoPaysAndTooLittleGold) {
    Town t("key Enter\nkey Enter");
    t.Add(1, "アルフ", 0, 1999);
    t.Add(2, "ベラ", 0, 2000);
    t.Add(3, "灰の人", status::Ashes, 0).Vitality = 18;
    t.f.game.rng().Seed(SeedWhereRaising(false, 18));
    ASSERT_TRUE(t.Enter({1, 2}));
    EXPECT_EQ(t.Row(1)[4], "2000");
    t.Feed("click grdTemple 1\nkey 1");
    EXPECT_EQ(t.Told(), Lines{"アンティノラ司祭:貧乏人め！！"});
    EXPECT_EQ(t.s.Roster[1].Gold, 1999);
    EXPECT_EQ(t.s.Roster[3].Status, status::Ashes);
    EXPECT_EQ(t.lbl.caption(), kChoosePayer);
    EXPECT_EQ(t.Focused(), &t.party);
    t.Feed("click grdParty 2");
    EXPECT_EQ(t.Told().back(), "アンティノラ司祭:回復した");
    EXPECT_EQ(t.s.Roster[2].Gold, 0);
    EXPECT_EQ(t.s.Roster[3].Status, 0);
    EXPECT_EQ(t.s.Roster[3].HP, 20);
    EXPECT_EQ(t.s.Roster[3].Vitality, 17);
    EXPECT_EQ(t.backToTown, 1);
}

// A failed raising: the dead turn to ashes (the curse kept), the ashes then
// vanish and the slot is free; the fee is paid both times.
TEST(Temple, FailedRaisings) {
    Town t("key Enter\nkey Enter");
    t.Add(1, "アルフ", 0, 10000);
    t.Add(2, "ザック", status::Dead | status::Cursed).Vitality = 10;
    ASSERT_TRUE(t.Enter({1}));
    t.f.game.rng().Seed(SeedWhereRaising(true, 10));
    t.Feed("key 1\nkey 1");
    EXPECT_EQ(t.Told(), Lines{"アンティノラ司祭:ザックは\n灰塵と化した！！"});
    EXPECT_EQ(t.s.Roster[2].Status, status::Ashes | status::Cursed);
    EXPECT_EQ(t.s.Roster[1].Gold, 10000 - 500);
    EXPECT_EQ(t.Row(1), (Lines{"1", "ザック", "Ｌ－Ｃｌｅ", "灰", "2000"}));
    EXPECT_EQ(t.lbl.caption(), kChoosePatient);

    t.f.game.rng().Seed(SeedWhereRaising(true, 10));
    t.Feed("key 1\nkey 1");
    EXPECT_EQ(t.Told().back(), "アンティノラ司祭:ザックは消滅した！！");
    EXPECT_EQ(t.s.Roster[2].Id, 0);
    EXPECT_EQ(t.s.Roster[2].Name, "");
    EXPECT_EQ(t.s.Roster[1].Gold, 10000 - 500 - 2000);
    EXPECT_EQ(t.Saved().Roster[2].Id, 0);
    EXPECT_EQ(t.backToTown, 1);
}

// Ashes that pay for their own raising and vanish leave a clean free slot.
TEST(Temple, VanishedPayerLeavesNoGold) {
    Town t("key Enter");
    t.Add(1, "アルフ", 0, 100);
    t.Add(2, "灰の人", status::Ashes, 5000).Vitality = 1;
    ASSERT_TRUE(t.Enter({1, 2}));
    t.Feed("key 1\nkey 2");
    EXPECT_EQ(t.Told(), Lines{"アンティノラ司祭:灰の人は消滅した！！"});
    EXPECT_EQ(t.s.Roster[2].Id, 0);
    EXPECT_EQ(t.s.Roster[2].Gold, 0);
    EXPECT_EQ(t.s.PartySize, 1);
}

// No party, nobody in need: told, and the temple stays shut.
TEST(Temple, Refusals) {
    Town t("key Enter\nkey Enter");
    t.Add(1, "アルフ", 0);
    t.Add(2, "迷子", status::Dead | status::Lost);
    t.Add(3, "ザック", status::Dead);
    t.window.Show();
    EXPECT_FALSE(t.temple.Open());
    t.s.Roster[3].Status = status::Poisoned;
    EXPECT_FALSE(t.Enter({1}));
    EXPECT_EQ(t.Told(), (Lines{":パーティーを組んでいません", ":寺院の中にはだれもいません"}));
    EXPECT_FALSE(t.temple.Showing());
    EXPECT_EQ(t.backToTown, 0);
}

// Esc in the party table goes back to the patients; a click on the header picks
// nobody; Backspace in the patient list leaves the temple.
TEST(Temple, TheWayBack) {
    Town t;
    t.Add(1, "アルフ", 0, 100);
    t.Add(2, "ベラ", status::Paralysed);
    t.Add(3, "ザック", status::Stoned);
    ASSERT_TRUE(t.Enter({1}));
    t.Feed("key 2\nkey Esc");
    EXPECT_EQ(t.temple.patient(), 0);
    EXPECT_EQ(t.lbl.caption(), kChoosePatient);
    EXPECT_EQ(t.Focused(), &t.Patients());
    EXPECT_EQ(t.Patients().row(), 1);
    EXPECT_FALSE(t.party.enabled());
    t.Feed("click grdTemple 0\nkey 9");
    EXPECT_EQ(t.temple.patient(), 0);
    EXPECT_EQ(t.Focused(), &t.Patients());
    t.Feed("key Backspace");
    EXPECT_FALSE(t.temple.Showing());
    EXPECT_EQ(t.lbl.caption(), "");
    EXPECT_EQ(t.backToTown, 1);
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "town.mid");
    EXPECT_EQ(t.s.Roster[1].Gold, 100);
    EXPECT_TRUE(t.Told().empty());
}

}  // namespace
}  // namespace zar
