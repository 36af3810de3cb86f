// The rank house: the panel of the town screen that shows the rankings of the
// roster and the lists of items found and monsters defeated, each in the list
// window.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class RankHouse {
public:
    // Adds the panel (hidden) to the town screen's `window`; `partyGrid` is the
    // town's party table, `prompt` the town's prompt label; `showTown` shows the
    // castle-town menu again (with the town music).
    RankHouse(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
              std::function<void()> showTown);

    // Shows the panel with its first entry selected and focused.
    void Open();
    // Whether the panel is up.
    bool Showing() const;
    // Places the panel (the town screen's layout).
    void Place(const ui::Rect& frame);

    // The party table's pick while the rank house holds it (the town's place
    // 7): no list asks for a member, so a pick changes nothing.
    void GridPicked(int row);
    // Esc or Backspace in the party table: back to the rank house's list (the
    // table disabled, the list enabled and focused).
    void GridBack();

    ui::Frame& frame() { return fraRank_; }
    ui::ListBox& menu() { return lstRank_; }

private:
    void Perform(int index);
    void Leave();

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    ui::Label& prompt_;
    std::function<void()> showTown_;
    ui::Frame& fraRank_;
    ui::ListBox& lstRank_;
};

}  // namespace zar
