#include "maze/maze_screen.h"

#include <algorithm>
#include <charconv>

#include "core/cp932.h"
#include "core/party.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "ui/keys.h"

namespace zar {

namespace {

// The maze window's caption, which also names its section in the settings.
constexpr const char* kCaption = "迷宮";

// The camp's ScreenMode for the character sheet.
constexpr int kCampMode = 3;

constexpr int kMoveMarkMs = 150;

// The window's place and size from the settings: nothing stored gives the
// default place; a stored value the window cannot take gives a smaller window
// at the default place.
ui::Rect StoredPlace(SettingsStore& settings, const std::string& owner) {
    const ui::Rect fallback{100, 100, 8000, 8000};
    const ui::Rect refused{100, 100, 5000, 5000};
    ui::Rect place = fallback;
    struct Key {
        const char* name;
        int ui::Rect::*field;
        int low, high;
    };
    static const Key kKeys[] = {
        {"Left", &ui::Rect::left, -20000, 40000},
        {"Top", &ui::Rect::top, -20000, 40000},
        {"Width", &ui::Rect::width, 1500, 60000},
        {"Height", &ui::Rect::height, 1500, 60000},
    };
    for (const Key& key : kKeys) {
        const std::string text = settings.Get(owner, kCaption, key.name);
        if (text.empty()) continue;
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size() || v < key.low || v > key.high)
            return refused;
        place.*key.field = v;
    }
    return place;
}

// The width in twips of a line of text in a font: full-width characters take
// a square of the font's size, others half of it (ten twips a point).
int TextWidth(const std::string& text, const ui::Font& font) {
    return static_cast<int>(Cp932Length(text)) * static_cast<int>(font.points * 10);
}

}  // namespace

MazeScreen::MazeScreen(GameContext& ctx)
    : ctx_(ctx),
      window_(ctx.ui, "frmMap"),
      picView_(window_.Add<ui::Canvas>("picView")),
      txtMsg_(window_.Add<ui::TextBox>("txtMsg")),
      grdParty_(window_.Add<ui::Grid>("grdParty")),
      lblMove_(window_.Add<ui::Label>("lblMove")),
      tmrMove_(window_.Add<ui::Timer>("tmrMove")),
      tmr_(window_.Add<ui::Timer>("tmr")),
      fraReorder_(window_.Add<ui::Frame>("fraReorder")),
      lstReorder_(window_.Add<ui::ListBox>("lstReorder", &fraReorder_)),
      lblUp_(window_.Add<ui::Label>("lblUp", &fraReorder_)),
      lblDown_(window_.Add<ui::Label>("lblDown", &fraReorder_)),
      lblOk_(window_.Add<ui::Label>("lblOk", &fraReorder_)),
      fraTreasure_(window_.Add<ui::Frame>("fraTreasure")),
      lstTreasure_(window_.Add<ui::ListBox>("lstTreasure", &fraTreasure_)),
      lblTreasure_(window_.Add<ui::Label>("lblTreasure", &fraTreasure_)),
      tmrTreasure_(window_.Add<ui::Timer>("tmrTreasure")),
      fraMonster_(window_.Add<ui::Frame>("fraMonster")),
      lstMonster_(window_.Add<ui::ListBox>("lstMonster", &fraMonster_)),
      picMonster_(window_.Add<ui::Picture>("picMonster")),
      fraCommand_(window_.Add<ui::Frame>("fraCommand")),
      lstCommand_(window_.Add<ui::ListBox>("lstCommand", &fraCommand_)),
      txtSpell_(window_.Add<ui::TextBox>("txtSpell", &fraCommand_)),
      fraItem_(window_.Add<ui::Frame>("fraItem")),
      lstItem_(window_.Add<ui::ListBox>("lstItem", &fraItem_)),
      lblMsg2_(window_.Add<ui::Label>("lblMsg2")) {
    window_.SetCaption(kCaption);
    window_.SetDesignSize(kMazeDesignWidth, kMazeDesignHeight);
    picView_.SetScale(220, 220);
    SetupPartyGrid(grdParty_);
    grdParty_.SetEnabled(false);
    txtMsg_.SetLocked(true);
    ui::Font status = txtMsg_.font();
    status.points = 10;
    txtMsg_.SetFont(status);
    txtMsg_.SetAlignment(ui::Align::Center);
    txtMsg_.SetText(MazeStatusLine(ctx_.state().PartyEffects));
    lblMove_.SetVisible(false);
    lblMove_.SetAlignment(ui::Align::Center);
    fraReorder_.SetCaption("再　編　成");
    fraReorder_.SetVisible(false);
    lblUp_.SetCaption("↑&F)前へ");
    lblDown_.SetCaption("↓&B)後ろへ");
    lblOk_.SetCaption(" &O)K");
    fraTreasure_.SetCaption("どうしますか？");
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &fraTreasure_, &fraMonster_, &picMonster_, &fraCommand_, &fraItem_, &lblMsg2_}) {
        c->SetVisible(false);
    }
    Layout();
    LoadPlace();

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };
    tmr_.SetRunning(true);
    tmrMove_.SetInterval(kMoveMarkMs);
    tmrMove_.onTick = [this] {
        lblMove_.SetVisible(false);
        tmrMove_.SetRunning(false);
    };

    // The window sees every key first; the exploring keys act while the maze
    // itself has the keys (not the party table or the reorder list).
    window_.keyPreview = true;
    window_.onKeyDown = [this](ui::KeyEvent& e) { KeyDown(e); };
    window_.onKeyPress = [this](ui::CharEvent& e) { KeyPress(e); };
    window_.onActivate = [this] {
        txtMsg_.SetText(MazeStatusLine(ctx_.state().PartyEffects));
        PlaceStatusLine();
    };
    // The layout scales with the window; the view keeps its 220 x 220 units.
    window_.onResize = [this] { picView_.SetScale(220, 220); };
    window_.onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        Closing(reason, cancel);
    };

    // The party table while inspecting: a digit (past the last row, the last),
    // Enter or a click opens the camp; Esc or Backspace give the keys back.
    grdParty_.onKeyDown = [this](ui::KeyEvent& e) {
        if (e.code >= ui::key::Digit0 + 1 && e.code <= ui::key::Digit0 + kMaxPartySize) {
            const int row = std::min(e.code - ui::key::Digit0, grdParty_.rows() - 1);
            e.code = 0;
            if (row >= 1) Camp(row);
        } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            e.code = 0;
            InspectBack();
        }
    };
    grdParty_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        Camp(grdParty_.row());
    };
    grdParty_.onClick = [this] {
        if (mazePhase_ == mazephase::Exploring) Camp(grdParty_.row());
    };

    // The reorder window.
    lstReorder_.onKeyDown = [this](ui::KeyEvent& e) {
        if (e.code == ui::key::A + ('F' - 'A')) {
            e.code = 0;
            MoveInOrder(-1);
        } else if (e.code == ui::key::A + ('B' - 'A')) {
            e.code = 0;
            MoveInOrder(+1);
        } else if (e.code == ui::key::A + ('O' - 'A')) {
            e.code = 0;
            AcceptOrder();
        }
    };
    lstReorder_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            AcceptOrder();
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            CloseReorder();
        }
    };
    lblUp_.onClick = [this] { MoveInOrder(-1); };
    lblDown_.onClick = [this] { MoveInOrder(+1); };
    lblOk_.onClick = [this] { AcceptOrder(); };

    ctx_.drawMazeView = [this] { DrawMazeView(); };
    mazeEvent = [this](bool moved) { return PlayMazeEvent(moved); };
}

// The view fills the window; the status line near the top, the party table
// at the bottom, the reorder window and the chest's and the fight's frames
// over the middle. Laid out once, in the design size.
void MazeScreen::Layout() {
    const int w = kMazeDesignWidth;
    const int h = kMazeDesignHeight;
    const int margin = 120;
    picView_.Move(0, 0, w, h);
    PlaceStatusLine();
    // The party table as wide as its columns, at the bottom centre.
    const int gridHeight = 7 * ui::LineHeight(grdParty_.font()) + 60;
    int gridWidth = 60;
    for (int col = 0; col < grdParty_.cols(); ++col) gridWidth += grdParty_.ColWidth(col);
    gridWidth = std::min(gridWidth, w - 2 * margin);
    grdParty_.Move((w - gridWidth) / 2, h - gridHeight - margin, gridWidth, gridHeight);
    ui::Font mark = lblMove_.font();
    mark.points = 24;
    lblMove_.SetFont(mark);
    lblMove_.Move(margin * 2, 600, 720, 720);

    fraReorder_.Move(2440, 1200, 3000, 3300);
    lstReorder_.Move(120, 300, 2760, 2040);
    lblUp_.Move(120, 2460, 1320, 300);
    lblDown_.Move(1560, 2460, 1320, 300);
    lblOk_.Move(120, 2880, 2760, 300);

    fraTreasure_.Move(1940, 1500, 4000, 3000);
    lstTreasure_.Move(120, 300, 3760, 1800);
    lblTreasure_.Move(120, 2220, 3760, 600);

    fraMonster_.Move(margin, 600, w - 2 * margin, 1500);
    lstMonster_.Move(120, 300, w - 2 * margin - 240, 1080);
    picMonster_.Move(2440, 2160, 3000, 2400);
    fraCommand_.Move(margin, 2160, 3600, 2400);
    lstCommand_.Move(120, 300, 3360, 1560);
    txtSpell_.Move(120, 1920, 3360, 360);
    fraItem_.Move(w - margin - 3600, 2160, 3600, 2400);
    lstItem_.Move(120, 300, 3360, 1980);
    lblMsg2_.Move(margin, 4620, w - 2 * margin, 600);
}

// The status line is as wide as its text, centred near the top.
void MazeScreen::PlaceStatusLine() {
    const int w = std::min(TextWidth(txtMsg_.text(), txtMsg_.font()) + 240, kMazeDesignWidth);
    txtMsg_.Move((kMazeDesignWidth - w) / 2, 120, w, ui::LineHeight(txtMsg_.font()) + 120);
}

void MazeScreen::LoadPlace() {
    const ui::Rect place = StoredPlace(ctx_.game.settings(), ctx_.state().AppTitle);
    window_.Move(place.left, place.top, place.width, place.height);
}

void MazeScreen::SavePlace() {
    SettingsStore& settings = ctx_.game.settings();
    const std::string& owner = ctx_.state().AppTitle;
    const ui::Rect& g = window_.geometry();
    settings.Save(owner, kCaption, "Left", std::to_string(g.left));
    settings.Save(owner, kCaption, "Top", std::to_string(g.top));
    settings.Save(owner, kCaption, "Width", std::to_string(g.width));
    settings.Save(owner, kCaption, "Height", std::to_string(g.height));
}

// --- Entering and leaving -------------------------------------------------

void MazeScreen::Enter() {
    GameState& s = ctx_.state();
    s.PrevX = s.PartyX;
    s.PrevY = s.PartyY;
    s.PartySize = RebuildParty(s, &grdParty_, s.Floor, s.CurrentGroup);
    DrawMazeView();
    ShowOverTown();
}

void MazeScreen::Resume(int picked) {
    GameState& s = ctx_.state();
    if (std::string why = ResumeRefusal(s, picked); !why.empty()) {
        ctx_.dialogs.Tell("", why);
        return;
    }
    ResumeParty(s, picked);
    FillPartyTable(grdParty_, s, s.PartyCount());
    ctx_.game.Save();
    ShowOverTown();
    ctx_.music.PlayScene(s.MazeMusic);
    DrawMazeView();
}

// Every entry starts exploring, with the fight's, the chest's and the
// reorder frames down and the party effects ended.
void MazeScreen::ShowOverTown() {
    GameState& s = ctx_.state();
    mazePhase_ = mazephase::Exploring;
    s.PartyEffects = 0;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&fraTreasure_, &fraMonster_,
                                                              &picMonster_, &fraCommand_, &fraItem_,
                                                              &lblMsg2_, &fraReorder_, &lblMove_}) {
        c->SetVisible(false);
    }
    tmrTreasure_.SetRunning(false);
    grdParty_.SetEnabled(false);
    grdParty_.SetVisible(true);
    txtMsg_.SetVisible(true);
    txtMsg_.SetText(MazeStatusLine(s.PartyEffects));
    PlaceStatusLine();
    window_.Show();
    window_.SetFocus(nullptr);
    if (town_) town_->Hide();
}

void MazeScreen::BackToTown() {
    SavePlace();
    mazePhase_ = mazephase::Exploring;
    if (town_) town_->Show();
    window_.Hide();
}

void MazeScreen::RefreshParty() {
    GameState& s = ctx_.state();
    s.PartySize = RebuildParty(s, &grdParty_, s.Floor, s.CurrentGroup);
}

// Q: the party stays where it stands, to be resumed or found later; the town
// comes back.
void MazeScreen::Leave() {
    LeaveMaze(ctx_.state());
    ReturnToTown(ctx_);
    BackToTown();
}

// Closed by the player: as Q, except in a fight or at a chest, when the window
// stays. The window is kept for the next time either way.
void MazeScreen::Closing(ui::CloseReason reason, bool& cancel) {
    if (reason != ui::CloseReason::User) {
        SavePlace();
        return;
    }
    cancel = true;
    if (mazePhase_ != mazephase::Exploring || !window_.visible()) return;
    Leave();
}

// --- Moving ------------------------------------------------------------------

bool MazeScreen::ExploringKeys() const {
    if (mazePhase_ != mazephase::Exploring || !window_.visible()) return false;
    const ui::Control* focus = window_.focused();
    return focus == nullptr || focus == &txtMsg_;
}

void MazeScreen::KeyDown(ui::KeyEvent& e) {
    if (!ExploringKeys()) return;
    const int code = e.code;
    if (code >= ui::key::Digit0 + 1 && code <= ui::key::Digit0 + kMaxPartySize) {
        e.code = 0;
        const int row = code - ui::key::Digit0;
        if (row < grdParty_.rows()) Camp(row);
        return;
    }
    switch (code) {
    case ui::key::Up:
        e.code = 0;
        Walk();
        return;
    case ui::key::Down:
        e.code = 0;
        ShowMoveMark(false, false);
        Turn(turn::About);
        return;
    case ui::key::Left:
        e.code = 0;
        ShowMoveMark(true, true);
        Turn(turn::Left);
        return;
    case ui::key::Right:
        e.code = 0;
        ShowMoveMark(false, true);
        Turn(turn::Right);
        return;
    default:
        break;
    }
    if (code < ui::key::A || code > ui::key::A + 25) return;
    e.code = 0;
    switch (static_cast<char>(code)) {
    case 'W':
        ToggleMessages();
        break;
    case 'E':
        OpenReorder();
        break;
    case 'I':
        Inspect();
        break;
    case 'S':
        Search();
        break;
    case 'Q':
        Leave();
        break;
    case 'N':
        window_.SetState(ui::Window::State::Minimized);
        break;
    case 'X':
        window_.SetState(window_.state() == ui::Window::State::Maximized
                             ? ui::Window::State::Normal
                             : ui::Window::State::Maximized);
        break;
    default:
        break;
    }
}

void MazeScreen::KeyPress(ui::CharEvent& e) {
    if (!ExploringKeys()) return;
    if (e.ch == U' ' || e.ch == ui::ch::Enter) {
        e.ch = 0;
        Open();
        return;
    }
    // The letters and digits were the key-down's; their characters go nowhere.
    e.ch = 0;
}

// Up: a wall or a door ahead stops the party.
void MazeScreen::Walk() {
    GameState& s = ctx_.state();
    if (DoorAhead(s) || WallAhead(s)) {
        ctx_.dialogs.Tell("", "いてっ！");
    } else {
        ShowMoveMark(true, false);
        Toward();
    }
    if (window_.visible()) CheckLanding();
}

// Space or Enter: through a door (a hidden one too), else as Up.
void MazeScreen::Open() {
    GameState& s = ctx_.state();
    if (DoorAhead(s)) {
        ShowMoveMark(true, false);
        Toward();
    } else if (WallAhead(s)) {
        ctx_.dialogs.Tell("", "いてっ！");
    } else {
        ShowMoveMark(true, false);
        Toward();
    }
    if (window_.visible()) CheckLanding();
}

void MazeScreen::Toward() {
    StepParty(ctx_.state());
    AfterMove(true);
}

void MazeScreen::Turn(int direction) {
    TurnParty(ctx_.state(), direction);
    AfterMove(false);
}

// The view, the event script, a fixed fight or the random encounter draw
// (one per step or turn), then poison and regeneration.
void MazeScreen::AfterMove(bool moved) {
    GameState& s = ctx_.state();
    DrawMazeView();
    const int key = MazeEvent(moved);
    if (key != 0) {
        StartEncounter(key);
    } else if (EncounterDrawn(ctx_.game.rng())) {
        s.BattleMusic = kMusicBattle1;
        if (window_.visible()) StartEncounter(0);
    }
    if (window_.visible()) StepEffects();
}

int MazeScreen::MazeEvent(bool moved) { return mazeEvent ? mazeEvent(moved) : 0; }

void MazeScreen::StartEncounter(int key) {
    if (startEncounter) startEncounter(key);
}

void MazeScreen::StartChest(int chestLevel) {
    if (startChest) startChest(chestLevel);
}

void MazeScreen::ShowMoveMark(bool up, bool vertical) {
    ui::Font font = lblMove_.font();
    font.family = "ＭＳ　明朝";
    font.vertical = vertical;
    lblMove_.SetFont(font);
    lblMove_.SetCaption(up ? "▲" : "▼");
    lblMove_.SetVisible(true);
    tmrMove_.SetRunning(false);
    tmrMove_.SetRunning(true);
}

void MazeScreen::StepEffects() {
    GameState& s = ctx_.state();
    const zar::StepEffects effects = ApplyStepEffects(s, ctx_.dialogs);
    if (effects.partyRebuilt) FillPartyTable(grdParty_, s, s.PartyCount());
    if (effects.wiped) {
        ctx_.music.PlayScene(kMusicWipedOut);
        ctx_.dialogs.Tell("", "パーティーは全滅した");
        ctx_.music.PlayScene(kMusicTown);
        ReturnDead();
        return;
    }
    for (const auto& m : effects.marks) {
        const CharacterRecord* c = s.RosterEntry(m.index);
        if (!c) continue;
        for (int row = 1; row < grdParty_.rows(); ++row) {
            if (grdParty_.RowData(row) == m.index) {
                grdParty_.SetCell(row, 5, std::to_string(c->HP) + m.mark);
            }
        }
    }
}

// The bodies stay where the party fell; the town comes back.
void MazeScreen::ReturnDead() {
    GameState& s = ctx_.state();
    ReturnDeadParty(s);
    mazePhase_ = mazephase::Exploring;
    ctx_.game.Save();
    for (ui::Control* c : std::initializer_list<ui::Control*>{&fraTreasure_, &fraMonster_,
                                                              &fraCommand_, &picMonster_}) {
        c->SetVisible(false);
    }
    picMonster_.ClearImage();
    s.PartySize = RebuildParty(s, ctx_.townPartyGrid, -1, s.CurrentGroup);
    BackToTown();
}

bool MazeScreen::CheckLanding() {
    GameState& s = ctx_.state();
    const Landing landing = LandingOf(s);
    if (landing == Landing::Safe) return false;
    if (landing == Landing::Rock) DrawMazeView();
    LoseParty(s, landing, ctx_.dialogs);
    ctx_.game.Save();
    ctx_.music.PlayScene(kMusicWipedOut);
    ctx_.dialogs.Tell("", "パーティーは全滅した");
    ctx_.music.PlayScene(kMusicTown);
    s.PartySize = RebuildParty(s, ctx_.townPartyGrid, -1, s.CurrentGroup);
    FillPartyTable(grdParty_, s, 0);
    BackToTown();
    return true;
}

void MazeScreen::DrawMazeView() {
    zar::DrawMazeView(ctx_.state(), shapes_);
    picView_.Clear();
    for (const ViewShape& v : shapes_) {
        switch (v.kind) {
        case ViewShape::Kind::FilledBox:
            picView_.FilledBox(v.x1, v.y1, v.x2, v.y2, v.color);
            break;
        case ViewShape::Kind::Box:
            picView_.Box(v.x1, v.y1, v.x2, v.y2, v.color);
            break;
        case ViewShape::Kind::Line:
            picView_.Line(v.x1, v.y1, v.x2, v.y2, v.color);
            break;
        }
    }
}

// --- The party ---------------------------------------------------------------

void MazeScreen::ToggleMessages() {
    txtMsg_.SetVisible(!txtMsg_.visible());
    grdParty_.SetVisible(!grdParty_.visible());
}

void MazeScreen::Inspect() {
    grdParty_.SetEnabled(true);
    grdParty_.SetVisible(true);
    if (grdParty_.row() < 1 && grdParty_.rows() > 1) grdParty_.SetRow(1);
    window_.SetFocus(&grdParty_);
}

void MazeScreen::InspectBack() {
    grdParty_.SetEnabled(false);
    window_.SetFocus(nullptr);
}

// The camp: the member's character sheet over the maze; afterwards the maze
// music, the party table back as it was, and the landing checked (a camp
// spell may have moved the party).
void MazeScreen::Camp(int row) {
    GameState& s = ctx_.state();
    if (row < 1 || row >= grdParty_.rows()) return;
    const int index = grdParty_.RowData(row);
    if (!s.RosterEntry(index) || index < 1) return;
    grdParty_.SetRow(row);
    s.SheetCharacter = static_cast<int16_t>(index);
    s.ScreenMode = kCampMode;
    ctx_.music.PlayScene(kMusicCamp);
    if (ctx_.openCharacterSheet) ctx_.openCharacterSheet();
    ctx_.music.PlayScene(s.MazeMusic);
    grdParty_.SetEnabled(false);
    grdParty_.SetVisible(txtMsg_.visible());
    if (!window_.visible()) return;  // the camp took the party out of the maze
    RefreshParty();
    if (CheckLanding()) return;
    DrawMazeView();
    window_.SetFocus(nullptr);
    txtMsg_.SetText(MazeStatusLine(s.PartyEffects));
    PlaceStatusLine();
}

void MazeScreen::Search() {
    if (SearchForCharacters(ctx_.state(), ctx_.dialogs) == SearchResult::Joined) RefreshParty();
}

// --- The reorder window --------------------------------------------------------

void MazeScreen::OpenReorder() {
    const GameState& s = ctx_.state();
    lstReorder_.Clear();
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (const CharacterRecord* c = s.Member(p)) lstReorder_.AddItem(c->Name, s.Party[p]);
    }
    if (lstReorder_.count() > 0) lstReorder_.SetListIndex(0);
    fraReorder_.SetVisible(true);
    window_.SetFocus(&lstReorder_);
}

// The selected member one place up (-1) or down (+1); the first goes round to
// the end and the last to the top. The selection follows the member.
void MazeScreen::MoveInOrder(int direction) {
    const int n = lstReorder_.count();
    const int i = lstReorder_.listIndex();
    if (n < 2 || i < 0 || i >= n) return;
    const std::string text = lstReorder_.ItemText(i);
    const int32_t data = lstReorder_.ItemData(i);
    int to = i + direction;
    lstReorder_.RemoveItem(i);
    if (to < 0) {
        to = n - 1;
    } else if (to >= n) {
        to = 0;
    }
    lstReorder_.InsertItem(to, text, data);
    lstReorder_.SetListIndex(to);
}

void MazeScreen::AcceptOrder() {
    std::vector<int> order;
    for (int i = 0; i < lstReorder_.count(); ++i) order.push_back(lstReorder_.ItemData(i));
    ReorderParty(ctx_.state(), order);
    RefreshParty();
    CloseReorder();
}

void MazeScreen::CloseReorder() {
    fraReorder_.SetVisible(false);
    // In a fight the fight's command input takes the keys back.
    if (!fraCommand_.visible()) grdParty_.SetVisible(txtMsg_.visible());
    window_.SetFocus(nullptr);
    if (reorderClosed) reorderClosed();
}

}  // namespace zar
