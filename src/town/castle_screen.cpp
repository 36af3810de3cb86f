#include "town/castle_screen.h"

#include <algorithm>
#include <charconv>

#include "core/party.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "town/menu_keys.h"
#include "ui/keys.h"

namespace zar {

namespace {

constexpr const char* kCaption = "dadozu";

const char* const kMenu[] = {
    "K)カ イ ー ナ の 酒 場",     "J)ジ ュ デ ッ カ の 宿 屋",    "T)ト ロ メ ア 商 店",
    "A)ア ン テ ィ ノ ラ 寺 院 ", "I)エ リ ュ シ オ ン 星 占 所", "E)町 外 れ ",
};
constexpr int kTavern = 0;
constexpr int kInn = 1;
constexpr int kShop = 2;
constexpr int kTemple = 3;
constexpr int kRankHouse = 4;
constexpr int kEdgeOfTown = 5;

// TownPlace: which facility uses the party table.
constexpr int kPlaceShop = 3;
constexpr int kPlaceTemple = 4;
constexpr int kPlaceInn = 5;
constexpr int kPlaceRankHouse = 7;

int SettingOr(const std::string& text, int fallback) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size() ? v : fallback;
}

}  // namespace

CastleScreen::CastleScreen(GameContext& ctx)
    : ctx_(ctx),
      window_(ctx.ui, "frmCastle"),
      lbl_(window_.Add<ui::Label>("lbl")),
      fraQuenthal_(window_.Add<ui::Frame>("fraQuenthal")),
      lstQuenthal_(window_.Add<ui::ListBox>("lstQuenthal", &fraQuenthal_)),
      grdParty_(window_.Add<ui::Grid>("grdParty")),
      tmr_(window_.Add<ui::Timer>("tmr")),
      tavern_(ctx, window_, grdParty_, [this] { ShowMenu(); }),
      temple_(ctx, window_, grdParty_, lbl_, [this] { ShowMenu(); }),
      shop_(ctx, window_, grdParty_, lbl_, [this] { ShowMenu(); }),
      inn_(ctx, window_, grdParty_, lbl_, [this] { ShowMenu(); }),
      edgeOfTown_(ctx, window_, grdParty_, [this] { ShowMenu(); },
                  [this] {
                      fraQuenthal_.SetVisible(true);
                      lstQuenthal_.SetListIndex(0);
                      window_.SetFocus(&lstQuenthal_);
                  }),
      rankHouse_(ctx, window_, grdParty_, lbl_, [this] { ShowMenu(); }) {
    window_.SetCaption(kCaption);
    fraQuenthal_.SetCaption("dadozu城 城下町");
    for (const char* item : kMenu) lstQuenthal_.AddItem(item);
    SetupPartyGrid(grdParty_);
    grdParty_.SetEnabled(false);
    ctx_.townPartyGrid = &grdParty_;

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };
    tmr_.SetRunning(true);

    // The keys of the entries in menu order; Esc and Backspace go to the edge of town.
    WireMenuKeys(lstQuenthal_, "KJTAIE", kEdgeOfTown, [this](int entry) { RunMenuItem(entry); });

    // The party table: a digit picks that row (beyond the last row, the last)
    // and acts as a click, as does Enter; Esc or Backspace go back one step.
    grdParty_.onKeyDown = [this](ui::KeyEvent& e) {
        if (e.code >= ui::key::Digit0 + 1 && e.code <= ui::key::Digit0 + kMaxPartySize) {
            const int row = std::min(e.code - ui::key::Digit0, grdParty_.rows() - 1);
            e.code = 0;
            if (row < 1) return;
            grdParty_.SetRow(row);
            GridPicked();
        } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            e.code = 0;
            GridBack();
        }
    };
    grdParty_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        GridPicked();
    };
    grdParty_.onClick = [this] { GridPicked(); };

    // The town is laid out once for its default size; any other size shows
    // the same picture scaled.
    window_.SetDesignSize(kTownDesignWidth, kTownDesignHeight);
    window_.onQueryUnload = [this](ui::CloseReason reason, bool&) { Closing(reason); };
}

void CastleScreen::Open() {
    SettingsStore& settings = ctx_.game.settings();
    const std::string& owner = ctx_.state().AppTitle;
    auto get = [&](const char* key, int fallback) {
        return SettingOr(settings.Get(owner, kCaption, key), fallback);
    };
    // A settings file edited by hand cannot put the window out of reach.
    window_.Move(
        std::clamp(get("Left", 100), -2000, 40000), std::clamp(get("Top", 100), -2000, 40000),
        std::clamp(get("Width", 8000), 3000, 60000), std::clamp(get("Height", 8000), 3000, 60000));
    ctx_.state().PartySize = RebuildParty(ctx_.state(), &grdParty_, -1, ctx_.state().CurrentGroup);
    Layout();
    lstQuenthal_.SetListIndex(0);
    window_.Show();
    window_.SetFocus(&lstQuenthal_);
}

void CastleScreen::RunMenuItem(int index) {
    switch (index) {
    case kTavern:
        OpenTavern();
        break;
    case kInn:
        OpenInn();
        break;
    case kShop:
        OpenShop();
        break;
    case kTemple:
        OpenTemple();
        break;
    case kRankHouse:
        OpenRankHouse();
        break;
    case kEdgeOfTown:
        OpenEdgeOfTown();
        break;
    default:
        break;
    }
}

void CastleScreen::OpenTavern() {
    lstQuenthal_.SetListIndex(kTavern);
    fraQuenthal_.SetVisible(false);
    tavern_.Open();
    ctx_.music.PlayScene(kMusicTavern);
}

void CastleScreen::OpenTemple() {
    lstQuenthal_.SetListIndex(kTemple);
    // Without a party, or with nobody in need, the temple says so and the menu stays.
    if (!temple_.Open()) return;
    fraQuenthal_.SetVisible(false);
    townPlace_ = kPlaceTemple;
}

void CastleScreen::OpenInn() {
    lstQuenthal_.SetListIndex(kInn);
    // Without a party the inn says so and the menu stays.
    if (!inn_.Open()) return;
    fraQuenthal_.SetVisible(false);
    townPlace_ = kPlaceInn;
}

void CastleScreen::OpenShop() {
    lstQuenthal_.SetListIndex(kShop);
    // Without a party the shop says so and the menu stays.
    if (!shop_.Open()) return;
    fraQuenthal_.SetVisible(false);
    townPlace_ = kPlaceShop;
}

void CastleScreen::OpenRankHouse() {
    lstQuenthal_.SetListIndex(kRankHouse);
    fraQuenthal_.SetVisible(false);
    rankHouse_.Open();
    ctx_.music.PlayScene(kMusicRankHouse);
}

void CastleScreen::OpenEdgeOfTown() {
    lstQuenthal_.SetListIndex(kEdgeOfTown);
    fraQuenthal_.SetVisible(false);
    edgeOfTown_.Open();
    ctx_.music.PlayScene(kMusicEdgeOfTown);
}

void CastleScreen::ShowMenu() {
    townPlace_ = 0;
    fraQuenthal_.SetVisible(true);
    window_.SetFocus(&lstQuenthal_);
    ctx_.music.PlayScene(kMusicTown);
}

// The tavern takes the table's picks while its menu is up; otherwise the
// facility that TownPlace names.
void CastleScreen::GridPicked() {
    if (tavern_.Showing()) {
        tavern_.GridPicked(grdParty_.row());
    } else if (townPlace_ == kPlaceInn) {
        inn_.GridPicked(grdParty_.row());
    } else if (townPlace_ == kPlaceShop) {
        shop_.GridPicked(grdParty_.row());
    } else if (townPlace_ == kPlaceTemple) {
        temple_.GridPicked(grdParty_.row());
    } else if (townPlace_ == kPlaceRankHouse) {
        rankHouse_.GridPicked(grdParty_.row());
    }
}

void CastleScreen::GridBack() {
    if (tavern_.Showing()) {
        tavern_.GridBack();
    } else if (townPlace_ == kPlaceInn) {
        inn_.GridBack();
    } else if (townPlace_ == kPlaceShop) {
        shop_.GridBack();
    } else if (townPlace_ == kPlaceTemple) {
        temple_.GridBack();
    } else if (townPlace_ == kPlaceRankHouse) {
        rankHouse_.GridBack();
    }
}

// The prompt on top, the menu panel below it, the party table at the bottom.
// The prompt holds five lines (the inn's); the rank house and the shop take a
// taller panel, whose list shows ten whole rows.
void CastleScreen::Layout() {
    const int w = window_.designWidth();
    const int h = window_.designHeight();
    const int margin = 120;
    const int gridHeight = 7 * 300 + 60;
    lbl_.Move(margin, margin, w - 2 * margin, 5 * 300 - 60);
    const ui::Rect panel{margin, 1560, std::min(w - 2 * margin, 4800), 2400};
    const ui::Rect tall{panel.left, panel.top, panel.width,
                        ui::WholeRowsHeight(lstQuenthal_.font(), 10) + 420};
    fraQuenthal_.Move(panel);
    lstQuenthal_.Move(120, 300, panel.width - 240, 1980);
    tavern_.Place(panel);
    edgeOfTown_.Place(panel);
    shop_.Place(tall);
    rankHouse_.Place(tall);
    temple_.Place({margin, panel.top, w - 2 * margin, 2400});
    inn_.Place({margin, panel.top, w - 2 * margin, 2400});
    grdParty_.Move(margin, std::max(h - gridHeight - margin, 3960), w - 2 * margin, gridHeight);
}

// Every way of closing the town screen ends the program; closed by the player
// (not by the program itself), a party in town is dissolved first.
void CastleScreen::Closing(ui::CloseReason reason) {
    GameState& s = ctx_.state();
    // A party in the maze (Floor above 0) stays there.
    if (reason == ui::CloseReason::User && s.PartySize > 0 && s.Floor == 0) {
        for (int p = 1; p <= s.PartyCount(); ++p) {
            if (CharacterRecord* c = s.Member(p)) c->LocX = c->LocY = c->LocFloor = c->GroupTag = 0;
        }
    }
    SettingsStore& settings = ctx_.game.settings();
    const std::string& owner = s.AppTitle;
    const ui::Rect& g = window_.geometry();
    settings.Save(owner, kCaption, "Left", std::to_string(g.left));
    settings.Save(owner, kCaption, "Top", std::to_string(g.top));
    settings.Save(owner, kCaption, "Width", std::to_string(g.width));
    settings.Save(owner, kCaption, "Height", std::to_string(g.height));
    ctx_.game.Save();
    ctx_.music.PlayScene(0);
    ctx_.ui.Quit();
}

}  // namespace zar
