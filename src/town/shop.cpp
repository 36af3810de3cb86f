/*
 * Drives the shop panel on the town window. A customer is picked in the party table, and the menu
 * then offers buying, selling, lifting curses, identifying, gathering the party's gold and
 * leaving. mode_ records the step: Choosing while the party table or the menu is up, a list mode
 * while grdItem_ shows rows_, and None after going back to town, which blocks table picks until
 * Open. Row r of the grid is rows_[r - 1], whose key is passed to the rules functions; their
 * results are told, and a success is saved.
 */
#include "town/shop.h"

#include <algorithm>
#include <string>

#include "camp/equipment_rules.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "town/menu_keys.h"
#include "ui/keys.h"

namespace zar {

namespace {

const char* const kMenu[] = {
    "B)買 う",          "S)売 る", "D)呪 い を 解 く", "I)識 別 す る", "P)お 金 を 集 め る",
    "L)店 か ら 出 る",
};
// The enumerators follow kMenu's order, so the index WireMenuKeys passes can be switched on
// directly.
enum Entry { kBuy, kSell, kUncurse, kIdentify, kGather, kLeave };
// The key of each entry, in menu order (gathering is on G).
constexpr char kKeys[] = "BSDIGL";

constexpr int kNoParty = 1063;          // "パーティーを組んでいません"
constexpr int kWhichToIdentify = 1043;  // "どれを識別しますか？"
constexpr int kShopkeeper = 1400;       // "トロメア亭主"

constexpr const char* kWhoEnters =
    "トロメア商店\n誰が入りますか？ 番号を選んで下さい\n\nＥＳＣ or ＢＳで抜ける";
constexpr const char* kNoGold = "お金が足りませんよ\nもっと稼いできて下さい";
constexpr const char* kThanks = "まいどありっ";

// The item grid's three columns: a mark or a place, a name, a price.
constexpr int kColumnWidths[] = {200, 3000, 1000};

}  // namespace

Shop::Shop(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
           std::function<void()> showTown)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      lbl_(prompt),
      showTown_(std::move(showTown)),
      fraShop_(window.Add<ui::Frame>("fraShop")),
      lstShop_(window.Add<ui::ListBox>("lstShop", &fraShop_)),
      grdItem_(window.Add<ui::Grid>("grdItem", &fraShop_)) {
    fraShop_.SetCaption("トロメア商店");
    fraShop_.SetVisible(false);
    for (const char* item : kMenu) lstShop_.AddItem(item);
    grdItem_.SetFormat("||>");
    for (int col = 0; col < 3; ++col) grdItem_.SetColWidth(col, kColumnWidths[col]);
    grdItem_.SetVisible(false);

    // A letter selects its entry and carries it out.
    WireMenuKeys(lstShop_, kKeys, kLeave, [this](int entry) { Perform(entry); });

    // Enter carries out the current row, as a click does; Esc or Backspace go
    // back to the menu.
    grdItem_.onKeyDown = [this](ui::KeyEvent& e) {
        // Only Esc and Backspace are consumed; any other key's code is left as it is.
        if (e.code != ui::key::Esc && e.code != ui::key::Backspace) return;
        e.code = 0;
        BackToMenu();
    };
    grdItem_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        CarryOutRow();
    };
    grdItem_.onClick = [this] { CarryOutRow(); };
}

bool Shop::Open() {
    if (ctx_.state().PartyCount() == 0 || grid_.rows() <= 1) {
        ctx_.dialogs.Tell("", StringTable(kNoParty));
        return false;
    }
    // Leave sets the opening state: no customer, the frame hidden, the who-enters prompt shown and
    // the party table focused.
    Leave();
    ctx_.music.PlayScene(kMusicShop);
    return true;
}

bool Shop::Showing() const { return fraShop_.visible(); }

void Shop::Place(const ui::Rect& frame) {
    fraShop_.Move(frame);
    const int width = std::max(frame.width - 240, 600);
    const int height = std::max(frame.height - 420, 600);
    lstShop_.Move(120, 300, width, height);
    grdItem_.Move(120, 300, width, height);
}

CharacterRecord* Shop::Customer() { return ctx_.state().RosterEntry(customer_); }

std::string Shop::Greeting() {
    const CharacterRecord* c = Customer();
    // With no customer the name is left empty.
    return "いらっしゃい " + (c ? c->Name : std::string()) + "　さん   今日はどのようなご用件で？";
}

void Shop::Tell(const std::string& text) {
    ctx_.dialogs.Tell(StringTable(kShopkeeper), text);
}

void Shop::GridPicked(int row) {
    // A pick counts only while a customer is being chosen and the frame is hidden. The roster
    // index becomes both customer_ and SheetCharacter.
    if (mode_ != Mode::Choosing || Showing() || row < 1 || row >= grid_.rows()) return;
    const int index = grid_.RowData(row);
    if (index < 1 || ctx_.state().RosterEntry(index) == nullptr) return;
    customer_ = index;
    ctx_.state().SheetCharacter = static_cast<int16_t>(index);
    lbl_.SetCaption(Greeting());
    grid_.SetEnabled(false);
    fraShop_.SetVisible(true);
    grdItem_.SetVisible(false);
    lstShop_.SetVisible(true);
    lstShop_.SetListIndex(0);
    window_.SetFocus(&lstShop_);
}

void Shop::GridBack() {
    if (mode_ != Mode::Choosing || Showing()) return;
    // With None, GridPicked and GridBack do nothing until Open calls Leave again.
    mode_ = Mode::None;
    customer_ = 0;
    grid_.SetEnabled(false);
    lbl_.SetCaption("");
    if (showTown_) showTown_();
}

void Shop::Perform(int entry) {
    // Every entry, leaving included, needs a customer.
    if (Customer() == nullptr) return;
    switch (entry) {
    case kBuy:
        ShowBuyList();
        break;
    case kSell:
        ShowPlaceList(Mode::Selling);
        break;
    case kUncurse:
        ShowPlaceList(Mode::Uncursing);
        break;
    case kIdentify:
        ShowPlaceList(Mode::Identifying);
        break;
    case kGather:
        GatherGold();
        break;
    case kLeave:
        Leave();
        break;
    default:
        break;
    }
}

void Shop::Leave() {
    mode_ = Mode::Choosing;
    customer_ = 0;
    // Clearing rows_ leaves nothing for CarryOutRow's bounds check to accept.
    rows_.clear();
    fraShop_.SetVisible(false);
    grdItem_.SetVisible(false);
    lbl_.SetCaption(kWhoEnters);
    grid_.SetEnabled(true);
    if (grid_.row() < 1) grid_.SetRow(1);
    window_.SetFocus(&grid_);
}

void Shop::ShowBuyList() { ShowGrid(Mode::Buying, BuyList(ctx_.state(), *Customer())); }

// Called from the menu and again after each served row, so the list is rebuilt from the customer's
// record each time and a served place drops out. An empty list tells the mode's message instead.
void Shop::ShowPlaceList(Mode mode) {
    CharacterRecord& c = *Customer();
    std::vector<ShopRow> rows;
    const char* none = "";
    switch (mode) {
    case Mode::Selling:
        rows = SellList(ctx_.state(), c);
        none = "アンタ，売れるもの何も持ってないよ";
        break;
    case Mode::Uncursing:
        rows = UncurseList(ctx_.state(), c);
        none = "アンタ，呪われた装備してないよ";
        break;
    case Mode::Identifying:
        rows = IdentifyList(ctx_.state(), c);
        none = "どれも識別されてるよ";
        break;
    default:
        return;
    }
    if (!rows.empty()) {
        ShowGrid(mode, std::move(rows));
        return;
    }
    Tell(none);
    // With nothing cursed left the customer is no longer cursed.
    if (mode == Mode::Uncursing) c.Status = static_cast<int16_t>(c.Status & ~status::Cursed);
    // An emptied list (after the last curse lifted or item identified) gives
    // the menu back.
    if (grdItem_.visible()) BackToMenu();
}

// The menu is hidden before the grid is filled; the cursor and the scroll both start at the first
// data row.
void Shop::ShowGrid(Mode mode, std::vector<ShopRow> rows) {
    mode_ = mode;
    rows_ = std::move(rows);
    lstShop_.SetVisible(false);
    FillGrid();
    grdItem_.SetRow(1);
    grdItem_.SetTopRow(1);
    grdItem_.SetVisible(true);
    SetGridPrompt();
    window_.SetFocus(&grdItem_);
}

void Shop::FillGrid() {
    // Row 0 is the header, so the grid has one row more than rows_.
    grdItem_.SetRows(static_cast<int>(rows_.size()) + 1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        grdItem_.SetCell(r, 0, rows_[i].mark);
        grdItem_.SetCell(r, 1, rows_[i].name);
        grdItem_.SetCell(r, 2, std::to_string(rows_[i].price));
        grdItem_.SetRowData(r, rows_[i].key);
    }
}

// The cursor keeps its row, clamped to the rows left. With three rows and the cursor on the third,
// removing it leaves the cursor on 2; with no rows left it sits at 1.
void Shop::RemoveRow(int row) {
    rows_.erase(rows_.begin() + (row - 1));
    const int current = grdItem_.row();
    FillGrid();
    grdItem_.SetRow(std::clamp(current, 1, std::max(1, static_cast<int>(rows_.size()))));
}

void Shop::SetGridPrompt() {
    const CharacterRecord* c = Customer();
    switch (mode_) {
    // Buying shows the gold held, and BuyRow calls this after each purchase so the figure stays
    // current.
    case Mode::Buying:
        lbl_.SetCaption("何をお買い上げですか？\n所持金 " + std::to_string(c ? c->Gold : 0) +
                        "\nＥｎｔｅｒで購入  Ｅｓｃ or ＢＳで抜ける");
        break;
    case Mode::Selling:
        lbl_.SetCaption("何を売ってくれますか？\n\nＥｎｔｅｒで売却  Ｅｓｃ or ＢＳで抜ける");
        break;
    case Mode::Uncursing:
        lbl_.SetCaption("どの呪いを解きますか？\n\nＥｎｔｅｒで決定  Ｅｓｃ or ＢＳで抜ける");
        break;
    case Mode::Identifying:
        lbl_.SetCaption(StringTable(kWhichToIdentify) +
                        "\n\nＥｎｔｅｒで識別  Ｅｓｃ or ＢＳで抜ける");
        break;
    default:
        break;
    }
}

void Shop::BackToMenu() {
    mode_ = Mode::Choosing;
    rows_.clear();
    grdItem_.SetVisible(false);
    lstShop_.SetVisible(true);
    lbl_.SetCaption(Greeting());
    window_.SetFocus(&lstShop_);
}

void Shop::CarryOutRow() {
    const int row = grdItem_.row();
    // The bounds check keeps rows_[row - 1] valid in the row handlers below.
    if (!grdItem_.visible() || Customer() == nullptr || row < 1 ||
        row > static_cast<int>(rows_.size()))
        return;
    switch (mode_) {
    case Mode::Buying:
        BuyRow(row);
        break;
    case Mode::Selling:
        SellRow(row);
        break;
    case Mode::Uncursing:
        // Both services share ServeRow; the mode passed on is the list rebuilt after the service.
        ServeRow(row, Uncurse, "呪いを解きました", Mode::Uncursing);
        break;
    case Mode::Identifying:
        ServeRow(row, IdentifyForFee, "識別できました", Mode::Identifying);
        break;
    default:
        break;
    }
}

void Shop::BuyRow(int row) {
    // NotOffered and the failures return before the save. A plain purchase keeps the row, and
    // buying the last of an item removes it.
    switch (Buy(ctx_.state(), *Customer(), rows_[row - 1].key)) {
    case BuyResult::NoGold:
        Tell(kNoGold);
        return;
    case BuyResult::PackFull:
        Tell("アイテムが一杯ですよ\n何か売って下さい");
        return;
    case BuyResult::NotOffered:
        return;
    case BuyResult::Bought:
        Tell(std::string(kThanks) + "\n他にも何かいかがですか？");
        break;
    case BuyResult::BoughtLast:
        Tell(std::string(kThanks) + "\nこれが最後の一つですよ");
        RemoveRow(row);
        break;
    }
    SetGridPrompt();
    ctx_.game.Save();
}

void Shop::SellRow(int row) {
    switch (Sell(ctx_.state(), *Customer(), rows_[row - 1].key)) {
    case SellResult::Cursed:
        Tell("呪われてますよ");
        return;
    case SellResult::Equipped:
        Tell("装備してるものは引き取れませんよ");
        return;
    case SellResult::NotTaken:
        Tell("それはうちじゃ引き取れないよ");
        return;
    case SellResult::NoItem:
        return;
    case SellResult::Sold:
        break;
    }
    // Selling the last row leads back to choosing a customer rather than leaving an empty grid.
    if (rows_.size() > 1) {
        Tell(std::string(kThanks) + "\n他にも何か売って下さい");
        RemoveRow(row);
    } else {
        Tell(kThanks);
        Leave();
    }
    // Saved also after the last sale, so that no sale waits for the next save.
    ctx_.game.Save();
}

// Lifting a curse and identifying take a fee the same way: not enough gold is
// told, a done service is told and the list of the remaining places shown.
void Shop::ServeRow(int row, FeeResult (*service)(GameState&, CharacterRecord&, int),
                    const char* done, Mode list) {
    switch (service(ctx_.state(), *Customer(), rows_[row - 1].key)) {
    case FeeResult::NoGold:
        Tell(kNoGold);
        return;
    case FeeResult::NoItem:
        return;
    case FeeResult::Done:
        break;
    }
    Tell(done);
    // When nothing is left, the rebuilt list tells its message and returns to the menu, because
    // the grid is still visible at this point.
    ShowPlaceList(list);
    ctx_.game.Save();
}

// Everybody's gold goes to the customer; the total is shown in full-width
// digits (none for nothing, as the number's format writes zero).
void Shop::GatherGold() {
    // Qualified so that the namespace-level GatherGold is called, not this member.
    const int32_t total = zar::GatherGold(ctx_.state(), *Customer());
    Tell("お金を一人占めしました\n" + (total == 0 ? std::string() : WideNumber(total)) +
         "Ｇ持っています");
}

}  // namespace zar
