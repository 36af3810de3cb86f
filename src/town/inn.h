// The inn: the panel of the town screen where a party member rests, ages and
// rises in level. The guest is picked in the town's party table; the room
// list then offers the rooms. The town screen owns the window, the party table
// and the prompt; the inn puts its panel on that window.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class Inn {
public:
    // Adds the room panel (hidden) to the town screen's `window`; `partyGrid`
    // is the town's party table and `prompt` its prompt label; `showTown`
    // shows the castle-town menu again (with the town music) when the player
    // leaves.
    Inn(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
        std::function<void()> showTown);

    // Entering from the castle-town menu: with a party, the inn's prompt and
    // music and the party table focused to pick the guest, and true; without
    // one, the refusal is told and false is returned (nothing else changes).
    bool Open();

    // Whether the room list is up.
    bool Showing() const;

    // The party table's pick of the guest (a digit, Enter or a click on `row`);
    // a row that holds no character is ignored, and a member who cannot rest
    // (dead, ashes, stoned, paralysed or lost) is told so and not offered a room.
    void GridPicked(int row);
    // Esc or Backspace in the party table: back to the castle-town menu.
    void GridBack();

    // Places the panel (the town screen's layout).
    void Place(const ui::Rect& frame);

    ui::Frame& frame() { return fraINN_; }
    ui::ListBox& rooms() { return lstINN_; }

private:
    void Perform(int index);
    void Stay(int room);
    // Steps after the rest: old age, birthday, level check, and the end of the stay.
    void AfterRest(int guestIndex);
    void DieOfOldAge(int guestIndex);
    void EndStay(int guestIndex, bool nextMember);
    // Back to picking the guest in the party table.
    void LeaveRooms();
    int GuestRow(int guestIndex) const;
    void RefreshParty();
    void Tell(const std::string& title, const std::string& text);

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    ui::Label& prompt_;
    std::function<void()> showTown_;
    ui::Frame& fraINN_;
    ui::ListBox& lstINN_;
};

}  // namespace zar
