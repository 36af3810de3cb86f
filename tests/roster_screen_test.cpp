// The roster screen under a script: its table, the joinable list, joining,
// moving, renaming, deleting, resuming and backing out.
#include "camp/roster_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_files.h"
#include "support/game_fixture.h"

namespace zar {
namespace {

// Wraps a GameFixture driven by a script of keys, clicks and text, and adds helpers to fill roster
// slots and open the screen in a chosen mode.
struct Roster {
    explicit Roster(const std::string& script) : f(script) {}
    // A test also fails if the screen stopped before reading all of its script. For example, a
    // screen that closed early would leave keys unread.
    ~Roster() { EXPECT_EQ(f.backend.remaining(), 0u) << "the script was not read to its end"; }

    // Setting Id to the slot number marks the slot as used. ListAll and the free-slot cases below
    // tell used from free by Id >= 1.
    CharacterRecord& Add(int slot, const std::string& name, int alignment = align::Good) {
        CharacterRecord& c = f.state().Roster[slot];
        c.Id = slot;
        c.Name = name;
        c.Alignment = static_cast<int16_t>(alignment);
        c.Class = cls::Fighter;
        c.Race = race::Human;
        c.Level = 1;
        return c;
    }
    // Lists every character, in roster order.
    void ListAll() {
        GameState& s = f.state();
        s.TownListCount = 0;
        // Both Roster and TownList start at index 1. The pre-increment writes the first listed
        // slot to TownList[1].
        for (int i = 1; i <= kRosterSize; ++i) {
            if (s.Roster[i].Id >= 1) s.TownList[++s.TownListCount] = static_cast<int16_t>(i);
        }
    }
    // ScreenMode is set before OpenRosterScreen because the same screen serves viewing, joining,
    // moving, renaming, deleting, class change and resuming.
    void Open(int mode, RosterScreen::ResumeHook resume = {}) {
        f.state().ScreenMode = static_cast<int16_t>(mode);
        OpenRosterScreen(f.ctx, std::move(resume));
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        // A message with an empty title comes out as ":text". The refusals below are matched in
        // that form.
        for (const auto& e : f.ui.transcript()) out.push_back(e.title + ":" + e.text);
        return out;
    }

    testing::GameFixture f;
};

TEST(RosterScreen, TheTableAndBackingOut) {
    for (const char* script : {"key Esc", "key Backspace", "key R", "key End\nkey Enter"}) {
        SCOPED_TRACE(script);
        Roster r(script);
        CharacterRecord& a = r.Add(3, "アリス", align::Evil);
        a.Level = 12;
        a.Class = cls::Ninja;
        a.Race = race::Hobbit;
        a.Status = status::Dead | status::Ashes;
        a.LocFloor = 4;
        r.Add(7, "ボブ").Status = status::Dead;
        r.ListAll();
        // Set to a value no row holds, so the check at the end shows whether the screen wrote a
        // pick.
        r.f.state().PickedCharacter = 9;
        r.f.ctx.openCharacterSheet = [] {};
        r.f.state().ScreenMode = rostermode::View;
        // Built directly rather than through Open so that its grid can still be read after
        // ShowModal returns.
        RosterScreen screen(r.f.ctx);
        ui::Grid* grid = &screen.grid();
        screen.ShowModal();
        ASSERT_EQ(grid->rows(), 4);
        EXPECT_EQ(grid->format(), kRosterGridFormat);
        // The first column is the list position, not the slot (アリス is in slot 3). Ashes outranks
        // Dead in the status column.
        const std::vector<std::string> row1 = {"1",          "アリス", "ＬＶ   12",
                                               "Ｃ－Ｎｉｎ", "Ｈｏｂ", "Ashes.Out"};
        for (int col = 1; col <= 6; ++col) EXPECT_EQ(grid->Cell(1, col), row1[col - 1]) << col;
        EXPECT_EQ(grid->Cell(2, 6), "Dead.");
        // A row's data is the roster slot, here ボブ's slot 7.
        EXPECT_EQ(grid->RowData(2), 7);
        EXPECT_EQ(grid->Cell(3, 1), "R");
        EXPECT_EQ(grid->Cell(3, 2), "戻る");
        // Backing out by key keeps the old pick; the "戻る" row gives 0.
        EXPECT_EQ(r.f.state().PickedCharacter, std::string(script) == "key End\nkey Enter" ? 0 : 9);
    }
}

TEST(RosterScreen, JoinableCharactersGoWithThePartysAlignment) {
    Roster r("");
    r.Add(1, "善", align::Good);
    r.Add(2, "中", align::Neutral);
    r.Add(3, "悪", align::Evil);
    r.Add(4, "迷宮", align::Neutral).LocFloor = 2;
    // Slot 5 has Id 0, so its Good alignment must not get it listed.
    r.f.state().Roster[5].Alignment = align::Good;  // a free slot with a stale value
    GameState& s = r.f.state();
    auto listed = [&] {
        ListJoinable(s);
        // TownList is 1-based, so the list starts one past begin().
        return std::vector<int16_t>(s.TownList.begin() + 1,
                                    s.TownList.begin() + 1 + s.TownListCount);
    };
    EXPECT_EQ(listed(), (std::vector<int16_t>{1, 2, 3}));
    s.Roster[1].LocFloor = -1;
    s.Party[1] = 1;
    s.PartySize = 1;
    // Slot 1 is now in the party (LocFloor -1), so it drops out. The party is Good, so Evil slot 3
    // drops out too. Slot 4 is still on floor 2.
    EXPECT_EQ(listed(), (std::vector<int16_t>{2}));
    s.Roster[1].Alignment = align::Evil;
    EXPECT_EQ(listed(), (std::vector<int16_t>{2, 3}));
}

TEST(RosterScreen, JoiningFillsThePartyAndClosesAtSix) {
    Roster r("key Enter\nkey Enter");
    GameState& s = r.f.state();
    for (int i = 1; i <= 7; ++i) r.Add(i, "m" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) {
        s.Roster[i].LocFloor = -1;
        s.Party[i] = static_cast<int16_t>(i);
    }
    s.PartySize = 4;
    s.CurrentGroup = 2;
    // The screen's rows come from TownList, so the list is built before opening.
    ListJoinable(s);
    r.Open(rostermode::Join);
    // Four members plus two Enters makes six. The screen then closes by itself, so slot 7 is never
    // joined and the two keys are the whole script.
    EXPECT_EQ(s.PartySize, 6);
    EXPECT_EQ(s.Party[5], 5);
    EXPECT_EQ(s.Party[6], 6);  // the list was rebuilt after the first join
    EXPECT_EQ(s.Roster[6].LocFloor, -1);
    EXPECT_EQ(s.Roster[6].PartySlot, 6);
    // A joiner takes CurrentGroup (2) as its GroupTag.
    EXPECT_EQ(s.Roster[6].GroupTag, 2);
    EXPECT_EQ(s.Roster[7].LocFloor, 0);
}

TEST(RosterScreen, MovingEntryFiveToPlaceTwo) {
    // The first click picks the entry and the second picks its new place. Esc then leaves the
    // screen.
    Roster r("click grdCharacter 5\nclick grdCharacter 2\nkey Esc");
    for (int i = 1; i <= 6; ++i) r.Add(i, "c" + std::to_string(i));
    r.ListAll();
    r.Open(rostermode::Move);
    const GameState& s = r.f.state();
    const char* names[] = {"", "c1", "c5", "c2", "c3", "c4", "c6"};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(s.Roster[i].Name, names[i]);
        // Ids are renumbered to match each record's new slot after the shift.
        EXPECT_EQ(s.Roster[i].Id, i);
    }
}

TEST(RosterScreen, MovingDownward) {
    Roster r("click grdCharacter 1\nclick grdCharacter 3\nkey Esc");
    for (int i = 1; i <= 3; ++i) r.Add(i, "c" + std::to_string(i));
    r.ListAll();
    r.Open(rostermode::Move);
    const GameState& s = r.f.state();
    EXPECT_EQ(s.Roster[1].Name, "c2");
    EXPECT_EQ(s.Roster[2].Name, "c3");
    // Moving 1 to place 3 shifts c2 and c3 up one place each.
    EXPECT_EQ(s.Roster[3].Name, "c1");
}

TEST(RosterScreen, RenameRefusals) {
    Roster r(
        "key Enter\ntext アリス\nkey Enter\nkey Enter\n"  // its own name
        "key Enter\ntext ボブ\nkey Enter\nkey Enter\n"    // another's
        "key Enter\nkey Enter\n"                          // nothing typed
        "key Enter\ntext 😀\nkey Enter\nkey Enter\n"       // a character the file cannot hold
        "key Enter\ntext クララ\nkey Enter\nkey Esc");
    r.Add(1, "アリス");
    r.Add(2, "ボブ");
    r.ListAll();
    r.Open(rostermode::Rename);
    const std::vector<std::string> refusals = {":同じ名前のキャラクターがいますよ",
                                               ":同じ名前のキャラクターがいますよ",
                                               ":「😀」は名前に使えません"};
    std::vector<std::string> shown;
    for (const std::string& m : r.Messages()) {
        // Drops entries titled with the rename dialog, leaving only the untitled refusals.
        if (m.rfind("キャラクターの名前の変更", 0) != 0) shown.push_back(m);
    }
    EXPECT_EQ(shown, refusals);
    EXPECT_EQ(r.f.state().Roster[1].Name, "クララ");
    // A successful rename writes ZAR1.DAT. ReadBytes gives "<missing>" when the file is absent.
    EXPECT_NE(testing::ReadBytes(r.f.temp / "game" / "ZAR1.DAT"), "<missing>");
}

// A name typed with the wave dash "〜" (U+301C) that Linux input methods give
// for "～" is kept as the saved file gives it back (U+FF5E), so that the game
// shows what it will load, and a name that differs only there is the same.
TEST(RosterScreen, ARenameIsKeptAsTheFileGivesItBack) {
    Roster r("key Enter\ntext クララ〜\nkey Enter\n"
             "key Down\nkey Enter\ntext クララ～\nkey Enter\nkey Enter\nkey Esc");
    r.Add(1, "アリス");
    r.Add(2, "ボブ");
    r.ListAll();
    r.Open(rostermode::Rename);
    GameState& s = r.f.state();
    EXPECT_EQ(s.Roster[1].Name, "クララ～");
    EXPECT_EQ(s.Roster[2].Name, "ボブ");
    EXPECT_EQ(r.Messages().back(), ":同じ名前のキャラクターがいますよ");
    GameState saved;
    // The name read back from the save must equal the one kept in memory.
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(r.f.temp / "game" / "ZAR1.DAT"), saved).complete);
    EXPECT_EQ(saved.Roster[1].Name, s.Roster[1].Name);
}

// A name longer than the file's field holds is kept cut as the save cuts it,
// never split inside a two-byte character.
TEST(RosterScreen, ARenameTooLongForTheFileIsKeptCutAsItIsSaved) {
    const std::string name = "ア" + std::string(70000, 'X');
    Roster r("key Enter\ntext " + name + "\nkey Enter\nkey Esc");
    r.Add(1, "アリス");
    r.ListAll();
    r.Open(rostermode::Rename);
    GameState& s = r.f.state();
    // The kept name is the two-byte "ア" plus 65533 X's, 65535 bytes in all.
    EXPECT_EQ(s.Roster[1].Name, "ア" + std::string(0xFFFF - 2, 'X'));
    GameState saved;
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(r.f.temp / "game" / "ZAR1.DAT"), saved).complete);
    EXPECT_EQ(saved.Roster[1].Name, s.Roster[1].Name);
}

TEST(RosterScreen, DeleteAsksFirst) {
    // The first click is declined with N and leaves ボブ in place. The second click is confirmed
    // with Y and deletes.
    Roster r("click grdCharacter 2\nkey N\nclick grdCharacter 2\nkey Y");
    r.Add(1, "アリス");
    r.Add(2, "ボブ").Gold = 50;
    // Slot 0 serves as the blank record a deleted slot must equal. Gold 50 on ボブ shows that more
    // than the name is cleared.
    r.f.state().Roster[0].Name = "";
    r.ListAll();
    r.Open(rostermode::Delete);
    EXPECT_EQ(r.Messages(),
              (std::vector<std::string>(2, "キャラクターの削除:ボブを削除します　よいですか？")));
    EXPECT_EQ(r.f.state().Roster[2], r.f.state().Roster[0]);
    EXPECT_EQ(r.f.state().Roster[1].Name, "アリス");
}

TEST(RosterScreen, PickTakesTheRowsCharacterEvenWhenNamesRepeat) {
    Roster r("key Down\nkey Enter");
    r.Add(1, "同名");
    r.Add(2, "同名");
    r.ListAll();
    r.Open(rostermode::ClassChange);
    // Row 2 maps to slot 2 through the row data, not by searching for the name.
    EXPECT_EQ(r.f.state().PickedCharacter, 2);
    EXPECT_EQ(r.f.state().SheetCharacter, 2);
}

TEST(RosterScreen, ResumingAWipedOutParty) {
    // Enter on row 1 picks the wiped-out group and Enter dismisses the notice. Down and Enter then
    // pick the group that still stands.
    Roster r("key Enter\nkey Enter\nkey Down\nkey Enter");
    GameState& s = r.f.state();
    for (int i : {1, 2}) {
        CharacterRecord& c = r.Add(i, "down" + std::to_string(i));
        c.LocFloor = 3;
        c.GroupTag = 4;
        // Stoned and Ashes both count as down, so group 4 is wholly down.
        c.Status = i == 1 ? status::Stoned : status::Ashes;
    }
    CharacterRecord& alive = r.Add(3, "alive");
    alive.LocFloor = 5;
    alive.GroupTag = 6;
    r.Add(9, "in town").LocFloor = -1;
    s.Party[1] = 9;
    s.PartySize = 1;
    // TownList is filled by hand, so the rows are slots 1 and 3 only.
    s.TownList[1] = 1;
    s.TownList[2] = 3;
    s.TownListCount = 2;
    std::vector<int> resumed;
    r.Open(rostermode::Resume, [&](int picked) { resumed.push_back(picked); });
    EXPECT_EQ(r.Messages(), std::vector<std::string>{":そのパーティーは全滅しています"});
    // Only slot 3 reaches the hook, so the wiped-out group is never resumed.
    EXPECT_EQ(resumed, std::vector<int>{3});
    EXPECT_EQ(s.PartySize, 1);
    // Resuming leaves the party in town as it was.
    EXPECT_EQ(s.Roster[9].LocFloor, -1);
}

}  // namespace
}  // namespace zar
