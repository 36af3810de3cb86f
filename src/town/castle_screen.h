// The town screen: the castle-town menu beside the party table. It stays open
// from the end of the title screen until the program ends; closing it saves
// and ends the program.
#pragma once

#include "core/context.h"
#include "ui/window.h"

namespace zar {

class CastleScreen {
public:
    explicit CastleScreen(GameContext& ctx);

    // Opening: the window's place and size from the settings, the party table,
    // the first menu entry selected; then shows the window.
    void Open();

    ui::Window& window() { return window_; }
    ui::Grid& partyGrid() { return grdParty_; }
    ui::ListBox& menu() { return lstQuenthal_; }

private:
    void Layout();
    void Closing(ui::CloseReason reason);

    GameContext& ctx_;
    ui::Window window_;
    ui::Label& lbl_;
    ui::Frame& fraQuenthal_;
    ui::ListBox& lstQuenthal_;
    ui::Grid& grdParty_;
    ui::Timer& tmr_;
};

}  // namespace zar
