/*
 * Runs the tavern panel, a five-entry menu for adding members through the roster screen, removing
 * or inspecting one member through the borrowed party table, splitting the party's gold, and going
 * back to the castle town. pick_ records what the next pick in the party table will do.
 * BeginPicking sets it and hands the focus to the table, and GridPicked or GridBack clear it
 * through EndPicking, which gives the focus back to the menu. Every change to the party or to a
 * character ends with RebuildParty, whose result becomes PartySize.
 */
#include "town/tavern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "camp/roster_screen.h"
#include "core/party.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "dialogs/dialogs.h"
#include "screens/party_table.h"
#include "town/menu_keys.h"
#include "ui/keys.h"

namespace zar {

namespace {

// The entries are in the order of Entry, and the letters "ARIGC" given to WireMenuKeys follow that
// same order.
const char* const kMenu[] = {
    "A)仲 間 に 入 れ る",        "R)仲 間 か ら は ず す", "I)調 べ る",
    "G)お 金 を 山 分 け す る ", "C)城 へ 戻 る ",
};
enum Entry { kAdd, kRemove, kInspect, kSplit, kBack };

constexpr int kNoParty = 1063;  // "パーティーを組んでいません"
constexpr int kSheetFromTown = 2;

}  // namespace

int32_t GoldShare(double total, int members) {
    // Zero or negative member counts give 0 instead of dividing by zero.
    if (members < 1) return 0;
    const float share = static_cast<float>(total) / static_cast<float>(members);
    double cut = std::floor(static_cast<double>(share));
    // The min with the exact double quotient undoes float rounding upward: 16777219 gold for one
    // member becomes 16777220 as a float, and the min brings it back to 16777219.
    cut = std::min(cut, std::floor(total / members));
    // Clamping to the int32 range keeps the cast defined for totals whose share would not fit.
    cut = std::clamp(cut, static_cast<double>(std::numeric_limits<int32_t>::min()),
                     static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(cut);
}

Tavern::Tavern(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid,
               std::function<void()> showTown)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      showTown_(std::move(showTown)),
      fraMorvath_(window.Add<ui::Frame>("fraMorvath")),
      lstMorvath_(window.Add<ui::ListBox>("lstMorvath", &fraMorvath_)) {
    fraMorvath_.SetCaption("カイーナ の 酒 場");
    fraMorvath_.SetVisible(false);
    for (const char* item : kMenu) lstMorvath_.AddItem(item);

    // A letter selects its entry and carries it out; a digit inspects the
    // member in that row of the party table.
    WireMenuKeys(
        lstMorvath_, "ARIGC", kBack, [this](int entry) { Perform(entry); },
        [this](ui::KeyEvent& e) {
            // Only the digits 1 through kMaxPartySize are handled here; any other key is left
            // untouched.
            if (e.code < ui::key::Digit0 + 1 || e.code > ui::key::Digit0 + kMaxPartySize) return;
            const int row = e.code - ui::key::Digit0;
            // The code is cleared before the row is checked, so a digit for an empty row is
            // consumed as well.
            e.code = 0;
            // The digit is the row number, so 1 means row 1; a digit past the table's last row
            // counts as nobody.
            const int index = row < grid_.rows() ? grid_.RowData(row) : 0;
            if (index < 1 || ctx_.state().RosterEntry(index) == nullptr) return;
            // The menu's selection moves to Inspect to show what the digit did, and the focus
            // returns to the menu after the sheet.
            lstMorvath_.SetListIndex(kInspect);
            Inspect(index);
            window_.SetFocus(&lstMorvath_);
        });
}

void Tavern::Open() {
    // Clears any pick left over from an earlier visit.
    pick_ = Pick::None;
    fraMorvath_.SetVisible(true);
    lstMorvath_.SetEnabled(true);
    lstMorvath_.SetListIndex(0);
    window_.SetFocus(&lstMorvath_);
}

bool Tavern::Showing() const { return fraMorvath_.visible(); }

void Tavern::Place(const ui::Rect& frame) {
    fraMorvath_.Move(frame);
    // The list is inset 120 across and 300 down and is never smaller than 600 by 600, even in a
    // small frame.
    lstMorvath_.Move(120, 300, std::max(frame.width - 240, 600), std::max(frame.height - 420, 600));
}

void Tavern::Tell(const std::string& title, const std::string& text) {
    ctx_.dialogs.Tell(title, text);
}

void Tavern::Perform(int index) {
    switch (index) {
    case kAdd:
        AddMembers();
        break;
    case kRemove:
        BeginPicking(Pick::Remove);
        break;
    case kInspect:
        BeginPicking(Pick::Inspect);
        break;
    case kSplit:
        SplitGold();
        break;
    case kBack:
        Leave();
        break;
    default:
        break;
    }
}

// The characters in town whose alignment goes with the party's are offered on
// the roster screen, where each pick joins at once; the party is rebuilt when
// it closes.
void Tavern::AddMembers() {
    GameState& s = ctx_.state();
    // The full-party check runs before ListJoinable, so nothing is listed when nobody could join.
    if (s.PartySize >= kMaxPartySize) {
        Tell("", "これ以上メンバーを増やせません");
        return;
    }
    ListJoinable(s);
    if (s.TownListCount == 0) {
        Tell("", "キャラクターはいません");
        return;
    }
    s.ScreenMode = rostermode::Join;
    // Without a roster-screen hook nobody joins, but the table is still rebuilt.
    if (ctx_.openRosterScreen) ctx_.openRosterScreen();
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
    window_.SetFocus(&lstMorvath_);
}

// The party table takes the focus for picking a member.
void Tavern::BeginPicking(Pick what) {
    // Both the state and the table must show a member; a table of one row or fewer has nobody to
    // pick.
    if (ctx_.state().PartyCount() == 0 || grid_.rows() <= 1) {
        Tell("", StringTable(kNoParty));
        return;
    }
    pick_ = what;
    lstMorvath_.SetEnabled(false);
    grid_.SetEnabled(true);
    // An existing selection is kept; otherwise the pick starts on the first member row.
    if (grid_.row() < 1) grid_.SetRow(1);
    window_.SetFocus(&grid_);
}

void Tavern::GridPicked(int row) {
    // Picks outside a pick, on row 0 or past the last row are ignored without ending the pick, so
    // the player can try again.
    if (pick_ == Pick::None || row < 1 || row >= grid_.rows()) return;
    const int index = grid_.RowData(row);
    const CharacterRecord* c = index >= 1 ? ctx_.state().RosterEntry(index) : nullptr;
    if (c == nullptr) return;
    if (pick_ == Pick::Remove) {
        Remove(index);
    } else {
        Inspect(index);
    }
    // The pick ends after the action, so the focus returns to the menu once the removal or the
    // sheet is done.
    EndPicking();
}

void Tavern::GridBack() {
    if (pick_ != Pick::None) EndPicking();
}

void Tavern::EndPicking() {
    pick_ = Pick::None;
    grid_.SetEnabled(false);
    lstMorvath_.SetEnabled(true);
    window_.SetFocus(&lstMorvath_);
}

// The member leaves the party and stays in town.
void Tavern::Remove(int rosterIndex) {
    GameState& s = ctx_.state();
    CharacterRecord& c = s.Roster[rosterIndex];
    // Clearing the floor, the group tag and the party slot takes the character out of the party;
    // RebuildParty then recounts it.
    c.LocFloor = 0;
    c.GroupTag = 0;
    c.PartySlot = 0;
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
}

// The character sheet as seen from the town; the table shows what changed.
void Tavern::Inspect(int rosterIndex) {
    GameState& s = ctx_.state();
    s.SheetCharacter = static_cast<int16_t>(rosterIndex);
    s.ScreenMode = kSheetFromTown;
    if (ctx_.openCharacterSheet) ctx_.openCharacterSheet();
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
}

void Tavern::SplitGold() {
    GameState& s = ctx_.state();
    const int members = s.PartyCount();
    if (members == 0) {
        Tell("お金の山分け", StringTable(kNoParty));
        return;
    }
    // The gold is summed in a double, so large purses cannot overflow; an absent member adds
    // nothing but still counts in the divisor.
    double total = 0;
    for (int p = 1; p <= members; ++p) {
        if (const CharacterRecord* c = s.Member(p)) total += c->Gold;
    }
    const int32_t share = GoldShare(total, members);
    for (int p = 1; p <= members; ++p) {
        // Every member's gold is replaced by the share, so the remainder is gone: 100 gold among 3
        // leaves 33 each, and 1 is lost.
        if (CharacterRecord* c = s.Member(p)) c->Gold = share;
    }
    // The number's format shows no digit for zero.
    Tell("",
         "お金を山分けしました\n一人" + (share == 0 ? std::string() : WideNumber(share)) + "です");
    ctx_.game.Save();
}

void Tavern::Leave() {
    pick_ = Pick::None;
    // The panel is hidden before showTown_ runs, so Showing is already false when the town menu
    // returns.
    fraMorvath_.SetVisible(false);
    if (showTown_) showTown_();
}

}  // namespace zar
