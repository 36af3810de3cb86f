// The town screen: the castle-town menu beside the party table. It stays open
// from the end of the title screen until the program ends; closing it saves
// and ends the program.
#pragma once

#include "screens/context.h"
#include "town/edge_of_town.h"
#include "town/inn.h"
#include "town/rank_house.h"
#include "town/shop.h"
#include "town/tavern.h"
#include "town/temple.h"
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
    Tavern& tavern() { return tavern_; }
    Temple& temple() { return temple_; }
    Shop& shop() { return shop_; }
    Inn& inn() { return inn_; }
    EdgeOfTown& edgeOfTown() { return edgeOfTown_; }
    RankHouse& rankHouse() { return rankHouse_; }
    // Which facility uses the party table: 0 none, 2 tavern, 3 shop, 4 temple,
    // 5 inn, 7 the rank house's member choice.
    int townPlace() const { return townPlace_; }

private:
    void Layout();
    // Carries out the castle-town menu's entry.
    void RunMenuItem(int index);
    void OpenTavern();
    void OpenTemple();
    void OpenShop();
    void OpenInn();
    void OpenRankHouse();
    void OpenEdgeOfTown();
    // The castle-town panel shown and focused again, with the town music.
    void ShowMenu();
    // The party table's pick (a digit, Enter or a click) and its way back (Esc,
    // Backspace), passed to the facility that uses the table.
    void GridPicked();
    void GridBack();
    void Closing(ui::CloseReason reason);

    GameContext& ctx_;
    ui::Window window_;
    ui::Label& lbl_;
    ui::Frame& fraQuenthal_;
    ui::ListBox& lstQuenthal_;
    ui::Grid& grdParty_;
    ui::Timer& tmr_;
    Tavern tavern_;
    Temple temple_;
    Shop shop_;
    Inn inn_;
    EdgeOfTown edgeOfTown_;
    RankHouse rankHouse_;
    int townPlace_ = 0;
};

}  // namespace zar
