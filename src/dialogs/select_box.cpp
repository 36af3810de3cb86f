// frmSelectBox, the character chooser: the party's names, Enter or a click on
// a name to choose, Esc or Backspace to back out; in the wide form the
// highlighted member's belongings are listed beside the names.
#include <cstdio>
#include <string>

#include "core/item_marks.h"
#include "dialogs/dialog_windows.h"
#include "ui/keys.h"

namespace zar::dialogs {

namespace {
// Layout, in twips.
constexpr int kNarrowWidth = 4500;
constexpr int kWideWidth = 8700;
constexpr int kHeight = 4800;
}  // namespace

// The marks live with the game core, which the character sheet shares.
std::string ItemMark(int flags) { return zar::ItemMark(flags); }

// A list box that also reports a pick through onPick when a click lands on a real row.
PickList::PickList(ui::Window& w, std::string name, ui::Control* container)
    : ui::ListBox(w, std::move(name), container) {}

void PickList::Click(int row) {
    ui::ListBox::Click(row);
    // A click below the last item, or on no row, picks nothing.
    if (row >= 0 && row < count() && onPick) onPick();
}

SelectBox::SelectBox(ui::Ui& ui, GameState& state, const DialogHooks& hooks)
    : ui::Window(ui, "frmSelectBox"),
      lblMsg(Add<ui::Label>("lblMsg")),
      lst(Add<PickList>("lst")),
      lblCancel(Add<ui::Label>("lblCancel")),
      lblmsgItem(Add<ui::Label>("lblmsgItem")),
      lstItem(Add<ui::ListBox>("lstItem")),
      tmr(AddMusicTimer(*this, hooks)),
      state_(state) {
    // The window starts narrow; the SetWide(false) call below also hides the item panel.
    Move(2400, 1800, kNarrowWidth, kHeight);
    lblMsg.Move(120, 120, 4140, 600);
    // The list is tall enough for nine whole rows of names.
    lst.Move(120, 780, 4140, ui::WholeRowsHeight(lst.font(), 9));
    lblCancel.Move(120, 3600, 4140, 330);
    lblCancel.SetCaption(" [ESC or BS]でキャンセル");
    lblmsgItem.Move(4380, 120, 4080, 600);
    // The item panel lies past the narrow width, so it can be seen only after SetWide(true) widens
    // the window.
    lstItem.Move(4380, 780, 4080, ui::WholeRowsHeight(lstItem.font(), 9));
    SetWide(false);

    keyPreview = true;
    onKeyPress = [this](ui::CharEvent& e) {
        // Keys are ignored while the window is hidden.
        if (!visible()) return;
        if (e.ch == ui::ch::Enter) {
            // Enter with nothing highlighted is swallowed without choosing anything.
            if (lst.listIndex() >= 0) Pick();
            e.ch = 0;
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            Cancel();
            e.ch = 0;
        }
    };
    lst.onPick = [this] { Pick(); };
    lst.onClick = [this] { RefreshPreview(); };
    // Activation refreshes the preview before focusing the list, so the panel matches the
    // highlighted member.
    onActivate = [this] {
        RefreshPreview();
        lst.SetFocus();
    };
    onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        if (reason != ui::CloseReason::User) return;
        cancel = true;
        Cancel();
    };
}

// Only the width changes; the window keeps its left and top.
void SelectBox::SetWide(bool wide) {
    wide_ = wide;
    const ui::Rect& g = geometry();
    Move(g.left, g.top, wide ? kWideWidth : kNarrowWidth, kHeight);
    lblmsgItem.SetVisible(wide);
    lstItem.SetVisible(wide);
}

// Each list item's data is the member's roster index taken from Party. Positions whose Member is
// null are skipped, so they leave no gap in the list. The result is that roster index, or -1 when
// the player backs out.
int SelectBox::Choose(const std::string& prompt) {
    pickedName_.clear();
    lst.Clear();
    for (int position = 1; position <= state_.PartyCount(); ++position) {
        if (const CharacterRecord* member = state_.Member(position)) {
            lst.AddItem(member->Name, state_.Party[position]);
        }
    }
    if (lst.count() > 0) lst.SetListIndex(0);
    lblMsg.SetCaption(prompt);
    RefreshPreview();
    SetFocus(&lst);
    // PickedCharacter is set to -1 before the show, so closing without a pick reads as cancelled.
    state_.PickedCharacter = -1;
    ShowModalWithTimer(*this, tmr);
    return state_.PickedCharacter;
}

void SelectBox::Pick() {
    const int index = lst.listIndex();
    if (index < 0) return;
    // The stored value is the roster index kept as item data, not the list position.
    state_.PickedCharacter = static_cast<int16_t>(lst.ItemData(index));
    pickedName_ = lst.ItemText(index);
    Hide();
}

void SelectBox::Cancel() {
    state_.PickedCharacter = -1;
    pickedName_.clear();
    Hide();
}

void SelectBox::RefreshPreview() {
    // The narrow form has no preview to fill.
    if (!wide_) return;
    lstItem.Clear();
    lblmsgItem.SetCaption("");
    const int index = lst.listIndex();
    const CharacterRecord* c = index >= 0 ? state_.RosterEntry(lst.ItemData(index)) : nullptr;
    if (c == nullptr) return;
    lblmsgItem.SetCaption(c->Name + "の\n持ち物");
    for (int place = 0; place < kItemPlaces; ++place) {
        // A zero item number marks an empty place.
        if (c->Items[place] == 0) continue;
        const ItemRecord* item = state_.Item(c->Items[place]);
        if (item == nullptr) continue;  // a number outside the catalogue shows nothing
        const int flags = c->ItemFlags[place];
        char number[16];
        // Numbers count listed items, not places: items in places 0 and 3 show as 01 and 02.
        std::snprintf(number, sizeof number, "%02d", lstItem.count() + 1);
        lstItem.AddItem(std::string(number) + ":" + zar::ItemMark(flags) +
                        ShownItemName(*item, flags));
    }
}

}  // namespace zar::dialogs
