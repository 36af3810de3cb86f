// The tavern: the panel of the town screen where the party is formed.
// Characters in town join it, members leave it, a member is inspected, and the
// party's gold is split evenly. The town screen owns the window and the party
// table; the tavern puts its panel on that window and borrows the table to
// pick a member.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class Tavern {
public:
    // Adds the panel (hidden) to the town screen's `window`; `partyGrid` is the
    // town's party table; `showTown` shows the castle-town menu again (with the
    // town music) when the player leaves.
    Tavern(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid,
           std::function<void()> showTown);

    // Shows the panel with its first entry selected and focused.
    void Open();

    // Whether the tavern's panel is up (the party table's picks then belong to it).
    bool Showing() const;

    // The party table's pick for removing or inspecting (a digit, Enter or a
    // click on `row`); a row that holds no member is ignored.
    void GridPicked(int row);
    // Esc or Backspace in the party table: the menu takes the focus back.
    void GridBack();

    // Places the panel (the town screen's layout).
    void Place(const ui::Rect& frame);

    ui::Frame& frame() { return fraMorvath_; }
    ui::ListBox& menu() { return lstMorvath_; }

private:
    enum class Pick { None, Remove, Inspect };

    void Perform(int index);
    void AddMembers();
    void BeginPicking(Pick what);
    void Remove(int rosterIndex);
    void Inspect(int rosterIndex);
    void EndPicking();
    void SplitGold();
    void Leave();
    void Tell(const std::string& title, const std::string& text);

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    std::function<void()> showTown_;
    ui::Frame& fraMorvath_;
    ui::ListBox& lstMorvath_;
    Pick pick_ = Pick::None;
};

// The share of each of `members` (1..6) in `total` gold: the sum divided in
// single precision and cut to an integer; what does not divide evenly is lost.
// Never more than the exact share, so that rounding creates no gold.
int32_t GoldShare(double total, int members);

}  // namespace zar
