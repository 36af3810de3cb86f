// The shop: the panel of the town screen where one party member at a time
// buys, sells, has curses lifted and items identified, and gathers the party's
// gold. The town screen owns the window, the prompt and the party table; the
// shop puts its panel (menu and item grid) on that window and borrows the
// table to choose the customer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screens/context.h"
#include "town/shop_rules.h"
#include "ui/window.h"

namespace zar {

class Shop {
public:
    // What the shop is doing: no customer yet (the party table chooses one),
    // then buying, selling, uncursing or identifying in the item grid. Outside
    // the shop it is None.
    enum class Mode {
        None = 0,
        Choosing = 1,
        Buying = 3,
        Selling = 4,
        Uncursing = 5,
        Identifying = 6
    };

    // Adds the panel (hidden) to the town screen's `window`; `partyGrid` is the
    // town's party table and `prompt` its prompt label; `showTown` shows the
    // castle-town menu again (with the town music) when the player leaves.
    Shop(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
         std::function<void()> showTown);

    // The castle-town menu's entry: without a party tells so and returns false;
    // else the party table is enabled and focused to choose who enters, with
    // the shop's prompt and music, and returns true (the town then hides its
    // menu).
    bool Open();

    // Whether the shop's panel is up (a customer is being served).
    bool Showing() const;
    Mode mode() const { return mode_; }

    // The party table's pick of the customer (a digit, Enter or a click on
    // `row`); ignored unless the shop is choosing, and for a row with nobody.
    void GridPicked(int row);
    // Esc or Backspace in the party table: the party leaves the shop for the
    // castle-town menu.
    void GridBack();

    // Places the panel and its grid (the town screen's layout).
    void Place(const ui::Rect& frame);

    ui::Frame& frame() { return fraShop_; }
    ui::ListBox& menu() { return lstShop_; }
    ui::Grid& items() { return grdItem_; }

private:
    void Perform(int entry);
    void CarryOutRow();
    CharacterRecord* Customer();

    void ShowBuyList();
    // The list of `mode`, or when it is empty the shop's word for that (the
    // menu then stays, or comes back).
    void ShowPlaceList(Mode mode);
    void ShowGrid(Mode mode, std::vector<ShopRow> rows);
    void FillGrid();
    void RemoveRow(int row);
    void BackToMenu();
    void GatherGold();
    // The party table takes the focus to choose the next customer.
    void Leave();

    void BuyRow(int row);
    void SellRow(int row);
    void ServeRow(int row, FeeResult (*service)(GameState&, CharacterRecord&, int),
                  const char* done, Mode list);

    std::string Greeting();
    void SetGridPrompt();
    void Tell(const std::string& text);

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    ui::Label& lbl_;
    std::function<void()> showTown_;
    ui::Frame& fraShop_;
    ui::ListBox& lstShop_;
    ui::Grid& grdItem_;
    Mode mode_ = Mode::None;
    int customer_ = 0;
    std::vector<ShopRow> rows_;
};

}  // namespace zar
