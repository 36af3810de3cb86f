// The tavern on the town screen: forming the party through the roster screen,
// removing and inspecting members through the party table (with an item handed
// over on the sheet), splitting the gold, the refusals, and the way back.
#include "town/tavern.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "camp/character_sheet.h"
#include "camp/roster_screen.h"
#include "core/data_files.h"
#include "support/game_fixture.h"
#include "town/castle_screen.h"
#include "ui/input.h"

namespace zar {
namespace {

// The town screen over a whole game, with the real roster screen and character
// sheet. Keys go straight to the town; `answers` is the script that the modal
// windows opened meanwhile (roster screen, sheet, dialogs, chooser) read.
struct Town {
    explicit Town(const std::string& answers = "") : f(answers), sheet(f.ctx) {
        f.ctx.openCharacterSheet = [this] { sheet.Show(); };
        f.ctx.openRosterScreen = [this] { return OpenRosterScreen(f.ctx); };
        f.music.MusicTable[kMusicTown] = "town.mid";
        f.music.MusicTable[kMusicTavern] = "tavern.mid";
        ItemRecord& sword = s.ItemCatalogue[1];
        sword.Id = 1;
        sword.Name = "ロングソード";
        sword.Kind = itemkind::Weapon;
        sword.ClassMask = 0x7FFF;
        sword.SexMask = 3;
        sword.AlignMask = 7;
        sword.RaceMask = 31;
    }
    ~Town() {
        EXPECT_EQ(f.backend.remaining(), 0u) << "the modal windows did not read every answer";
    }

    CharacterRecord& Add(int index, const char* name, int16_t alignment, int32_t gold = 0) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Alignment = alignment;
        c.Class = cls::Fighter;
        c.Race = race::Human;
        c.Sex = sex::Male;
        c.Level = 1;
        c.HP = c.MaxHP = 10;
        c.Gold = gold;
        return c;
    }
    // Puts characters into the party, then shows the town.
    void Open(std::vector<int> party = {}) {
        for (int index : party) {
            s.Roster[index].LocFloor = -1;
            s.Roster[index].GroupTag = s.CurrentGroup;
            s.Roster[index].PartySlot = static_cast<int16_t>(++slot);
        }
        castle.Open();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    std::vector<std::string> Told() {
        std::vector<std::string> out;
        for (const auto& e : f.ui.transcript())
            out.push_back(e.kind + ":" + e.title + ":" + e.text);
        return out;
    }
    ui::Control* Focused() { return castle.window().focused(); }
    ui::ListBox& Menu() { return castle.tavern().menu(); }
    ui::Grid& Grid() { return castle.partyGrid(); }

    testing::GameFixture f;
    GameState& s = f.state();
    CharacterSheet sheet;
    CastleScreen castle{f.ctx};
    int slot = 0;
};

using Lines = std::vector<std::string>;

// Two join (the third clashes and is never offered, nor is one in the maze),
// an item changes hands on the sheet, one is removed; music in and out.
TEST(Tavern, FormInspectHandOverRemoveAndLeave) {
    Town t(
        "key Enter\nkey Enter\nkey Enter\n"  // アルフ, then ベラ join; 戻る
        "key Enter\n"                        // nobody else may join
        "key T\nkey Down\nkey Enter\nkey 0\nkey Esc\nkey L\n"  // アルフ hands the sword to ベラ
        "key L\n");                                            // ベラ's sheet, from a digit
    t.Add(1, "アルフ", align::Good).Items[0] = 1;
    t.Add(2, "ベラ", align::Neutral);
    t.Add(3, "ザック", align::Evil);
    t.Add(4, "迷子", align::Good).LocFloor = 3;
    t.Open();
    t.Feed("key K");
    EXPECT_FALSE(t.castle.window().Find("fraQuenthal")->visible());
    EXPECT_TRUE(t.castle.tavern().Showing());
    EXPECT_EQ(t.Menu().listIndex(), 0);
    EXPECT_EQ(t.Focused(), &t.Menu());
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "tavern.mid");

    t.Feed("key A");
    ASSERT_EQ(t.s.PartySize, 2);
    EXPECT_EQ(t.s.Party[1], 1);
    EXPECT_EQ(t.s.Party[2], 2);
    EXPECT_EQ(t.Grid().rows(), 3);
    EXPECT_EQ(t.Grid().Cell(2, 2), "ベラ");
    EXPECT_EQ(t.s.Roster[3].LocFloor, 0);
    t.Feed("key A");
    EXPECT_EQ(t.Told(), Lines{"message::キャラクターはいません"});

    // Inspect: the table takes the focus; a digit opens the sheet from the town.
    t.Feed("key I");
    EXPECT_FALSE(t.Menu().enabled());
    EXPECT_EQ(t.Focused(), &t.Grid());
    t.Feed("key 1");
    EXPECT_EQ(t.s.SheetCharacter, 1);
    EXPECT_EQ(t.s.ScreenMode, 2);
    EXPECT_EQ(t.s.Roster[1].Items[0], 0);
    EXPECT_EQ(t.s.Roster[2].Items[0], 1);
    EXPECT_EQ(t.f.ui.transcript().back().kind, "choice");
    EXPECT_EQ(t.f.ui.transcript().back().answer, "ベラ");
    EXPECT_FALSE(t.Grid().enabled());
    EXPECT_TRUE(t.Menu().enabled());
    EXPECT_EQ(t.Focused(), &t.Menu());
    // A digit on the menu inspects that row at once.
    t.Feed("key 2");
    EXPECT_EQ(t.s.SheetCharacter, 2);
    EXPECT_EQ(t.Menu().listIndex(), 2);
    EXPECT_EQ(t.Focused(), &t.Menu());

    // Esc in the table gives the focus back; nothing changes.
    t.Feed("key R\nkey Esc");
    EXPECT_EQ(t.Focused(), &t.Menu());
    EXPECT_FALSE(t.Grid().enabled());
    EXPECT_EQ(t.s.PartySize, 2);
    // Remove: a digit beyond the last row picks the last row.
    t.Feed("key R\nkey 6");
    EXPECT_EQ(t.s.PartySize, 1);
    EXPECT_EQ(t.Grid().rows(), 2);
    EXPECT_EQ(t.s.Party[2], 0);
    const CharacterRecord& bella = t.s.Roster[2];
    EXPECT_EQ(bella.LocFloor, 0);
    EXPECT_EQ(bella.GroupTag, 0);
    EXPECT_EQ(bella.PartySlot, 0);
    EXPECT_EQ(t.Focused(), &t.Menu());

    t.Feed("key C");
    EXPECT_FALSE(t.castle.tavern().Showing());
    EXPECT_TRUE(t.castle.window().Find("fraQuenthal")->visible());
    EXPECT_EQ(t.Focused(), &t.castle.menu());
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "town.mid");
    EXPECT_EQ(t.Told().size(), 2u);  // the refusal and the chooser
}

// Without a party remove, inspect and split are refused; a full party takes
// nobody more; the entries work by Enter and by a click too.
TEST(Tavern, RefusalsAndTheWayBack) {
    Town t("key Enter\nkey Enter\nkey Enter\nkey R\nkey Enter");
    for (int i = 1; i <= 7; ++i) t.Add(i, "x", align::Neutral);
    t.Open();
    t.Feed("key Enter\nkey R\nkey I\nkey 1\nkey Home\nkey Down\nkey Down\nkey Down\nkey Enter");
    t.Feed("click lstMorvath 0");  // add: the roster screen, left at once
    EXPECT_EQ(t.s.PartySize, 0);
    ASSERT_EQ(t.Told(),
              (Lines{"message::パーティーを組んでいません", "message::パーティーを組んでいません",
                     "message:お金の山分け:パーティーを組んでいません"}));
    EXPECT_TRUE(t.Menu().enabled());
    EXPECT_EQ(t.Focused(), &t.Menu());

    for (int i = 1; i <= 6; ++i) t.s.Roster[i].LocFloor = -1;
    t.s.PartySize = 6;
    t.Feed("key A");
    EXPECT_EQ(t.Told().back(), "message::これ以上メンバーを増やせません");
    t.Feed("key Esc");
    EXPECT_TRUE(t.castle.window().Find("fraQuenthal")->visible());
    EXPECT_EQ(t.f.music.CurrentMusicPath(), "town.mid");
}

// Evenly split, the rest lost, the share shown in full-width digits (none for
// zero), and saved.
TEST(Tavern, SplittingTheGold) {
    struct Case {
        std::vector<int32_t> gold;
        int32_t share;
        const char* told;
    } cases[] = {
        {{100, 0, 0}, 33, "お金を山分けしました\n一人３３です"},
        {{1, 0}, 0, "お金を山分けしました\n一人です"},
        {{7, 8, 9, 10, 11, 12}, 9, "お金を山分けしました\n一人９です"},
    };
    for (const Case& k : cases) {
        Town t("key Enter");
        std::vector<int> party;
        for (size_t i = 0; i < k.gold.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            t.Add(index, "x", align::Neutral, k.gold[i]);
            party.push_back(index);
        }
        t.Open(party);
        t.Feed("key K\nkey G");
        EXPECT_EQ(t.Told(), Lines{std::string("message::") + k.told});
        GameState saved;
        ASSERT_TRUE(
            DecodeZar1(testing::ReadBytes(t.f.temp / "game" / kPlayerFileName), saved).complete);
        for (int index : party) {
            EXPECT_EQ(t.s.Roster[index].Gold, k.share);
            EXPECT_EQ(saved.Roster[index].Gold, k.share);
        }
    }
}

// Single precision never rounds a share up beyond what there is.
TEST(Tavern, GoldShareNeverCreatesGold) {
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(GoldShare(100, 3), 33);
    EXPECT_EQ(GoldShare(3.0 * 8388607 + 2, 3), 8388607);  // the float quotient is 8388608
    EXPECT_EQ(GoldShare(6 * kMax, 6), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(GoldShare(10, 0), 0);
}

}  // namespace
}  // namespace zar
