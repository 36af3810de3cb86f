/*
 * Runs the training grounds as a modal window with one menu, several hidden panels and the roster
 * screen. Creation is a chain of steps kept in `step_`: name, race, alignment, sex, bonus points
 * with a class, then confirmation. The steps share `lst_`, which `FillChoices` refills, while
 * `choice_` gathers the answers. View, delete, reorder, rename and class change fill `TownList`,
 * set `ScreenMode` and open the roster screen. A class change then shows its own panel beside the
 * menu, with the menu disabled until `EndClassChange`. `EnterTrainingGrounds` breaks up the party
 * before the window opens and rebuilds it after the window is gone.
 */
#include "training/proving_grounds.h"

#include <algorithm>

#include "camp/roster_screen.h"
#include "core/cp932.h"
#include "core/party.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "ui/keys.h"

namespace zar {

namespace {

// This is the window and menu caption. Creation appends choices to the window caption, and
// `EndCreation` restores it.
constexpr const char* kCaption = "訓練場";
// The name field's limit in bytes.
constexpr int kNameBytes = 30;

struct MenuItem {
    const char* text;
    char32_t key;
};

// The row order must match `MenuIndex`, because a row index is passed to `RunMenuItem`. Keys are
// lower case because input is folded by `Lower`.
constexpr MenuItem kMenu[] = {
    {"C)キ ャ ラ ク タ ー を 作 る", U'c'},
    {"I)キ ャ ラ ク タ ー を 見 る", U'i'},
    {"D)キ ャ ラ ク タ ー を 消 す", U'd'},
    {"R)並　び　替　え", U'r'},
    {"N)名 前 を 変 え る", U'n'},
    {"G)職 業 を 変 え る ", U'g'},
    {"L)町 外 れ", U'l'},
};
enum MenuIndex { kCreate, kView, kDelete, kReorder, kRename, kClassChange, kLeave };

constexpr const char* kStatNames[kStatCount] = {"力", "知恵", "信仰心", "生命力", "素早さ", "運"};

// Folds ASCII capitals only, so hot keys work in either case.
char32_t Lower(char32_t ch) { return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch; }

// U+3000 is the ideographic (full-width) space.
bool IsBlank(char32_t ch) { return ch == U' ' || ch == U'\u3000'; }

// The text without leading and trailing blanks (spaces, full-width spaces).
std::string TrimBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = 0;  // one past the last non-blank character
    bool seen = false;
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        const char32_t ch = NextUtf8(text, pos);
        if (IsBlank(ch)) continue;
        if (!seen) begin = at;
        seen = true;
        end = pos;
    }
    return seen ? text.substr(begin, end - begin) : std::string();
}

}  // namespace

// Frames are passed as parents, so each list and label moves with its frame. Every panel except
// the menu starts hidden.
ProvingGrounds::ProvingGrounds(GameContext& ctx)
    : ctx_(ctx),
      window_(ctx.ui, "frmProvingGrounds"),
      lbl_(window_.Add<ui::Label>("lbl")),
      fraProvingGrounds_(window_.Add<ui::Frame>("fraProvingGrounds")),
      lstProvingGrounds_(window_.Add<ui::ListBox>("lstProvingGrounds", &fraProvingGrounds_)),
      txtName_(window_.Add<ui::TextBox>("txtName")),
      lblHint_(window_.Add<ui::Label>("lblHint")),
      lst_(window_.Add<ui::ListBox>("lst")),
      fraBounas_(window_.Add<ui::Frame>("fraBounas")),
      lstStatus_(window_.Add<ui::ListBox>("lstStatus", &fraBounas_)),
      lblBounasPoint_(window_.Add<ui::Label>("lblBounasPoint", &fraBounas_)),
      fraClass_(window_.Add<ui::Frame>("fraClass")),
      lstClass_(window_.Add<ui::ListBox>("lstClass", &fraClass_)),
      fraClassChange_(window_.Add<ui::Frame>("fraClassChange")),
      lstClassChange_(window_.Add<ui::ListBox>("lstClassChange", &fraClassChange_)),
      tmr_(window_.Add<ui::Timer>("tmr")) {
    window_.SetCaption(kCaption);
    fraProvingGrounds_.SetCaption(kCaption);
    for (const MenuItem& item : kMenu) lstProvingGrounds_.AddItem(item.text);
    txtName_.SetMaxBytes(kNameBytes);
    lblHint_.SetCaption("キャラクターの名前 全角１５文字まで");
    fraBounas_.SetCaption("ボーナスポイント");
    for (int i = 0; i < kStatCount; ++i) {
        lstStatus_.AddItem(kStatNames[i]);
        // One right-aligned value label per stat, beside the stat list in the bonus frame.
        lblPoint_[i] = &window_.Add<ui::Label>("lblPoint" + std::to_string(i), &fraBounas_);
        lblPoint_[i]->SetAlignment(ui::Align::Right);
    }
    fraClass_.SetCaption("職業");
    fraClassChange_.SetCaption("どの職業に就きますか？");
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &txtName_, &lblHint_, &lst_, &fraBounas_, &fraClass_, &fraClassChange_}) {
        c->SetVisible(false);
    }
    Layout();

    tmr_.SetInterval(1000);
    // Each tick only keeps the current music looping while the window is open.
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };
    tmr_.SetRunning(true);
    window_.SetDesignSize(kTownDesignWidth, kTownDesignHeight);
    // The window's place is kept under its caption when it closes.
    window_.onUnload = [this] {
        // The timer stops first so no tick runs after the window is gone. The geometry is saved
        // under the application title and the current window caption.
        tmr_.SetRunning(false);
        SettingsStore& settings = ctx_.game.settings();
        const std::string& owner = ctx_.state().AppTitle;
        const std::string& section = window_.caption();
        const ui::Rect& g = window_.geometry();
        settings.Save(owner, section, "Left", std::to_string(g.left));
        settings.Save(owner, section, "Top", std::to_string(g.top));
        settings.Save(owner, section, "Width", std::to_string(g.width));
        settings.Save(owner, section, "Height", std::to_string(g.height));
    };

    // The menu: a hot key (either case) selects and carries out its entry; Enter
    // or a click carries out the selected one; Esc or Backspace leave.
    lstProvingGrounds_.onKeyPress = [this](ui::CharEvent& e) {
        const char32_t ch = Lower(e.ch);
        if (ch == ui::ch::Enter) {
            e.ch = 0;
            RunMenuItem(lstProvingGrounds_.listIndex());
            return;
        }
        if (ch == ui::ch::Esc || ch == ui::ch::Backspace) {
            e.ch = 0;
            lstProvingGrounds_.SetListIndex(kLeave);
            RunMenuItem(kLeave);
            return;
        }
        // The first entry whose key matches runs, and a key with no entry is left alone.
        for (int i = 0; i < static_cast<int>(std::size(kMenu)); ++i) {
            if (kMenu[i].key != ch) continue;
            e.ch = 0;
            lstProvingGrounds_.SetListIndex(i);
            RunMenuItem(i);
            return;
        }
    };
    // A click runs whichever entry is selected after the click.
    lstProvingGrounds_.onMouseUp = [this] { RunMenuItem(lstProvingGrounds_.listIndex()); };

    // The name field is emptied whenever it gets the focus.
    txtName_.onGotFocus = [this] { txtName_.SetText(""); };
    // Esc gives up creation and returns to the menu. Enter submits the name.
    txtName_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Esc) {
            e.ch = 0;
            EndNameEntry();
        } else if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            NameEntered();
        }
    };

    lst_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        ChoiceMade();
    };
    lst_.onMouseUp = [this] { ChoiceMade(); };

    // Left and Right move one point at a time on the selected stat, and `ChangeStat` enforces the
    // limits.
    lstStatus_.onKeyDown = [this](ui::KeyEvent& e) {
        if (e.code == ui::key::Left) ChangeStat(-1);
        if (e.code == ui::key::Right) ChangeStat(+1);
    };
    lstStatus_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        // Enter moves on to the class list only once every point is spent.
        if (points_ == 0) window_.SetFocus(&lstClass_);
    };
    // The class list is entered only with every point spent and a class to take.
    lstClass_.onGotFocus = [this] {
        // This also sends the focus back when the stats allow no class at all.
        if (points_ > 0 || lstClass_.count() == 0) {
            window_.SetFocus(&lstStatus_);
        } else {
            lstClass_.SetListIndex(0);
        }
    };
    lstClass_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        ClassChosen();
    };
    lstClass_.onMouseUp = [this] { ClassChosen(); };

    lstClassChange_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            ClassChangeChosen();
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            EndClassChange();
        }
    };
    lstClassChange_.onMouseUp = [this] { ClassChangeChosen(); };
}

// Each visit starts with the first menu entry selected and focused.
void ProvingGrounds::ShowModal(const ui::Rect& where) {
    window_.Move(where.left, where.top, where.width, where.height);
    lstProvingGrounds_.SetListIndex(0);
    window_.SetFocus(&lstProvingGrounds_);
    window_.ShowModal();
}

// The prompt on top; below it the menu, the name field, the choice list, or the
// stat panel with the class panel beside it.
void ProvingGrounds::Layout() {
    // Positions are in design units. The name field, choice list and bonus frame share one spot at
    // the menu's top, 840, because only one of them is visible at a time.
    const int w = window_.designWidth();
    const int margin = 120;
    lbl_.Move(margin, margin, w - 2 * margin, 600);
    // The menu leaves room at its right for the class change panel, whole
    // within the window.
    fraProvingGrounds_.Move(margin, 840, 4440, 2700);
    lstProvingGrounds_.Move(120, 300, 4200, 2280);
    txtName_.Move(margin, 840, 4800, 360);
    lblHint_.Move(margin, 1260, 4800, 300);
    lst_.Move(margin, 840, 3000, 1800);
    fraBounas_.Move(margin, 840, 3000, 2700);
    lstStatus_.Move(120, 300, 1500, 1900);
    for (int i = 0; i < kStatCount; ++i) lblPoint_[i]->Move(1740, 300 + i * 300, 600, 300);
    lblBounasPoint_.Move(120, 2280, 2700, 300);
    // 120 + 3120 places the class frame just right of the 3000-wide bonus frame.
    fraClass_.Move(margin + 3120, 840, 2700, 2700);
    lstClass_.Move(120, 300, 2460, 2280);
    // The class-change frame starts at 120 + 4440 + 120 = 4680, past the menu frame.
    fraClassChange_.Move(margin + 4440 + margin, 840, 3000, 3300);
    lstClassChange_.Move(120, 300, 2760, 2880);
}

// This also re-enables the menu frame, which `StartClassChange` disables.
void ProvingGrounds::ShowMenu() {
    fraProvingGrounds_.SetVisible(true);
    fraProvingGrounds_.SetEnabled(true);
    window_.SetFocus(&lstProvingGrounds_);
}

// An index outside the menu, such as -1 with nothing selected, does nothing.
void ProvingGrounds::RunMenuItem(int index) {
    switch (index) {
    case kCreate:
        StartCreation();
        break;
    case kView:
        View();
        break;
    case kDelete:
        Delete();
        break;
    case kReorder:
        Reorder();
        break;
    case kRename:
        Rename();
        break;
    case kClassChange:
        StartClassChange();
        break;
    case kLeave:
        Leave();
        break;
    default:
        break;
    }
}

// The edge-of-town music replaces the training music started in `EnterTrainingGrounds`.
void ProvingGrounds::Leave() {
    window_.Hide();
    ctx_.music.PlayScene(kMusicEdgeOfTown);
}

// --- Creation ---------------------------------------------------------------

void ProvingGrounds::StartCreation() {
    // Refuses early with a full roster, before any name is asked. `Stored` checks again.
    if (CharacterCount(ctx_.state()) >= kRosterSize) {
        ctx_.dialogs.Tell("", "これ以上作れませんよ");
        return;
    }
    fraProvingGrounds_.SetVisible(false);
    lbl_.SetCaption("名前を入力して下さい");
    lbl_.SetVisible(true);
    txtName_.SetVisible(true);
    lblHint_.SetVisible(true);
    window_.SetFocus(&txtName_);
}

void ProvingGrounds::EndNameEntry() {
    txtName_.SetVisible(false);
    lblHint_.SetVisible(false);
    lbl_.SetVisible(false);
    ShowMenu();
}

// The checks run in order: an empty or blank name cancels, a refused name asks again, and a name
// already on the roster opens that sheet. Only a new name starts the race step.
void ProvingGrounds::NameEntered() {
    GameState& s = ctx_.state();
    if (TrimBlanks(txtName_.text()).empty()) {
        EndNameEntry();
        return;
    }
    // A name the data file cannot hold is refused before anything else; the
    // player types another.
    if (std::string refusal = NameRefusal(txtName_.text()); !refusal.empty()) {
        ctx_.dialogs.Tell("", refusal);
        window_.SetFocus(&txtName_);
        txtName_.SetText("");
        return;
    }
    // The name as the data file will give it back, looked up and kept so.
    const std::string typed = AsSaved(txtName_.text());
    // Matching ignores outer blanks, but the record keeps `typed` as is. So "太郎 " finds an
    // existing "太郎" yet would be stored with its space.
    const std::string name = TrimBlanks(typed);
    for (int i = 1; i <= kRosterSize; ++i) {
        if (s.Roster[i].Id < 1 || s.Roster[i].Name != name) continue;
        // That character exists: its sheet is shown instead.
        s.SheetCharacter = static_cast<int16_t>(i);
        // `ScreenMode` 1 and `SheetCharacter` tell the sheet which roster slot to show. Without
        // the hook, nothing opens.
        s.ScreenMode = 1;
        if (ctx_.openCharacterSheet) ctx_.openCharacterSheet();
        EndNameEntry();
        return;
    }
    // Clears answers left over from an earlier creation.
    choice_ = CreationChoice{};
    choice_.name = typed;
    window_.SetCaption(typed);
    txtName_.SetVisible(false);
    lblHint_.SetVisible(false);
    step_ = kRace;
    FillChoices("種族を選んで下さい", {"人間", "エルフ", "ドワーフ", "ノーム", "ホビット"},
                {race::Human, race::Elf, race::Dwarf, race::Gnome, race::Hobbit});
}

// Codes pair with items by position, and an item past the end of `codes` gets 0. The first row is
// selected and focused.
void ProvingGrounds::FillChoices(const std::string& prompt,
                                 std::initializer_list<const char*> items,
                                 std::initializer_list<int> codes) {
    lbl_.SetCaption(prompt);
    lst_.Clear();
    auto code = codes.begin();
    for (const char* item : items) lst_.AddItem(item, code != codes.end() ? *code++ : 0);
    lst_.SetVisible(true);
    lst_.SetListIndex(0);
    window_.SetFocus(&lst_);
}

// Ignores input while the list is hidden or has no selection, so stray clicks after a step cannot
// run a step. At confirmation, row 0 is はい. Both answers end creation, and only はい stores the
// character.
void ProvingGrounds::ChoiceMade() {
    const int i = lst_.listIndex();
    if (i < 0 || !lst_.visible()) return;
    const int16_t code = static_cast<int16_t>(lst_.ItemData(i));
    const std::string text = lst_.ItemText(i);
    switch (step_) {
    case kRace:
        choice_.race = code;
        window_.SetCaption(window_.caption() + "  |種族 " + text);
        step_ = kAlignment;
        FillChoices("属性を決めて下さい", {"秩序", "中立", "混沌"},
                    {align::Good, align::Neutral, align::Evil});
        break;
    case kAlignment:
        choice_.alignment = code;
        window_.SetCaption(window_.caption() + "  |属性 " + text);
        step_ = kSex;
        FillChoices("性別を決定して下さい", {"男", "女"}, {sex::Male, sex::Female});
        break;
    case kSex:
        choice_.sex = code;
        window_.SetCaption(window_.caption() + "  |性別 " + text);
        step_ = kConfirm;
        BonusRoll();
        break;
    case kConfirm:
        if (i == 0) Stored();
        EndCreation();
        break;
    default:
        break;
    }
}

// Values start at the race and sex floors. The class list is filled at once, so it already matches
// the unspent stats.
void ProvingGrounds::BonusRoll() {
    points_ = RollBonusPoints(ctx_.game.rng());
    lblBounasPoint_.SetCaption(std::to_string(points_));
    floors_ = StatFloors(choice_.race, choice_.sex);
    values_ = floors_;
    for (int i = 0; i < kStatCount; ++i) ShowStat(i);
    RefillClasses();
    lbl_.SetCaption("ボーナスポイントを振り分けて下さい");
    lst_.SetVisible(false);
    fraBounas_.SetVisible(true);
    fraClass_.SetVisible(true);
    lstStatus_.SetListIndex(0);
    window_.SetFocus(&lstStatus_);
}

void ProvingGrounds::ShowStat(int i) { lblPoint_[i]->SetCaption(std::to_string(values_[i])); }

// A stat never drops below its floor or rises above `kStatMax`, and never more points are spent
// than are held. With floor 8, value 8 and 5 points, Right gives 9 with 4 left, and Left then
// gives back 8 with 5.
void ProvingGrounds::ChangeStat(int delta) {
    const int i = lstStatus_.listIndex();
    if (i < 0 || i >= kStatCount) return;
    if (delta < 0 && values_[i] > floors_[i]) {
        --values_[i];
        ++points_;
    } else if (delta > 0 && values_[i] < kStatMax && points_ != 0) {
        ++values_[i];
        --points_;
    } else {
        return;
    }
    ShowStat(i);
    lblBounasPoint_.SetCaption(std::to_string(points_));
    RefillClasses();
}

// Runs after each point moves, so the class list always matches the current values.
void ProvingGrounds::RefillClasses() {
    lstClass_.Clear();
    for (int16_t code : AllowedClasses(values_, choice_.alignment, choice_.sex, false)) {
        lstClass_.AddItem(ClassName(code), code);
    }
}

// Requires every point spent and the class panel visible, which guards against a click reaching
// the list at another time.
void ProvingGrounds::ClassChosen() {
    const int i = lstClass_.listIndex();
    if (points_ != 0 || i < 0 || !fraClass_.visible()) return;
    choice_.cls = static_cast<int16_t>(lstClass_.ItemData(i));
    window_.SetCaption(window_.caption() + "  |職業 " + ClassName(choice_.cls));
    choice_.stats = values_;
    fraBounas_.SetVisible(false);
    fraClass_.SetVisible(false);
    FillChoices("このキャラクターを使用しますか？", {"はい", "いいえ"}, {1, 0});
}

// Slot 0 is the blank record that the new character starts from, and the roster is saved at once.
void ProvingGrounds::Stored() {
    GameState& s = ctx_.state();
    const int slot = FreeRosterSlot(s);
    if (slot == 0) {  // the roster filled up meanwhile
        ctx_.dialogs.Tell("", "これ以上作れませんよ");
        return;
    }
    s.Roster[slot] = NewCharacter(s.Roster[0], slot, choice_, ctx_.game.rng());
    ctx_.game.Save();
}

// Resetting `step_` makes `ChoiceMade` do nothing until the next creation.
void ProvingGrounds::EndCreation() {
    step_ = 0;
    lst_.SetVisible(false);
    lbl_.SetVisible(false);
    window_.SetCaption(kCaption);
    ShowMenu();
}

// --- Roster operations ------------------------------------------------------

void ProvingGrounds::ClearFreeSlots() {
    GameState& s = ctx_.state();
    for (int i = 1; i <= kRosterSize; ++i) {
        if (s.Roster[i].Id < 1) s.Roster[i] = s.Roster[0];
    }
}

// Fills TownList with the characters in roster order (with `mustBeFree` only
// those in town, out of the party and without a condition); shows the refusal
// and returns false when fewer than `least` are listed.
bool ProvingGrounds::ListRoster(bool mustBeFree, int least, const char* title,
                                const char* refusal) {
    // `TownList` is filled from index 1, and `TownListCount` is set even when the list is refused.
    // With `mustBeFree`, any nonzero status or floor excludes a character.
    GameState& s = ctx_.state();
    int n = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (c.Id < 1) continue;
        if (mustBeFree && (c.LocFloor != 0 || c.Status != 0)) continue;
        s.TownList[++n] = static_cast<int16_t>(i);
    }
    s.TownListCount = static_cast<int16_t>(n);
    if (n >= least) return true;
    ctx_.dialogs.Tell(title, refusal);
    return false;
}

// The context hook, when set, replaces the roster screen. Either way the focus returns to the menu
// afterwards.
std::optional<int> ProvingGrounds::OpenRoster(int mode) {
    ctx_.state().ScreenMode = static_cast<int16_t>(mode);
    std::optional<int> picked =
        ctx_.openRosterScreen ? ctx_.openRosterScreen() : OpenRosterScreen(ctx_);
    window_.SetFocus(&lstProvingGrounds_);
    return picked;
}

void ProvingGrounds::View() {
    ClearFreeSlots();
    if (!ListRoster(false, 1, "キャラクターを見る", "キャラクターはいません")) return;
    OpenRoster(rostermode::View);
}

void ProvingGrounds::Delete() {
    ClearFreeSlots();
    if (!ListRoster(false, 1, "キャラクターを消す", "キャラクターはいません")) return;
    OpenRoster(rostermode::Delete);
    // Saves after the roster screen closes, whether or not anything was deleted.
    ctx_.game.Save();
}

void ProvingGrounds::Reorder() {
    ClearFreeSlots();
    if (!ListRoster(false, 2, "並び替える", "並び替えるキャラクターがいません")) return;
    OpenRoster(rostermode::Move);
}

void ProvingGrounds::Rename() {
    if (!ListRoster(false, 1, "名前を変える", "キャラクターはいません")) return;
    OpenRoster(rostermode::Rename);
    // Saves after the roster screen closes, whether or not any name was changed.
    ctx_.game.Save();
}

// Only characters in town with no status are offered. The options are computed on the picked
// character's current stats, so one too weak for any class is refused before the panel opens.
void ProvingGrounds::StartClassChange() {
    GameState& s = ctx_.state();
    if (!ListRoster(true, 1, "職業を変える", "キャラクターはいません")) return;
    const std::optional<int> chosen = OpenRoster(rostermode::ClassChange);
    if (!chosen || s.Roster[*chosen].Id < 1) return;
    const int picked = *chosen;
    const std::vector<int16_t> options = ClassChangeOptions(s.Roster[picked]);
    if (options.empty()) {
        ctx_.dialogs.Tell("", "転職できる職業がありません");
        return;
    }
    changing_ = picked;
    lstClassChange_.Clear();
    for (int16_t code : options) lstClassChange_.AddItem(ClassName(code), code);
    // Item data 0 marks the cancel row, which `ClassChangeChosen` tests for.
    lstClassChange_.AddItem("止める", 0);
    fraProvingGrounds_.SetEnabled(false);
    fraClassChange_.SetVisible(true);
    lstClassChange_.SetListIndex(0);
    window_.SetFocus(&lstClassChange_);
}

void ProvingGrounds::ClassChangeChosen() {
    GameState& s = ctx_.state();
    const int i = lstClassChange_.listIndex();
    if (i < 0 || !fraClassChange_.visible() || changing_ < 1) return;
    CharacterRecord& c = s.Roster[changing_];
    const int16_t code = static_cast<int16_t>(lstClassChange_.ItemData(i));
    if (code == 0) {  // 止める
        EndClassChange();
        return;
    }
    // The current class can appear in the options, so it is refused here after the pick.
    if (code == c.Class) {
        ctx_.dialogs.Tell("", "同じ職業にはなれませんよ");
        EndClassChange();
        return;
    }
    const std::string name = ClassName(code);
    // Only a yes changes and saves. Either answer closes the panel.
    if (ctx_.dialogs.AskYesNo("転職", c.Name + "は\n" + name + "に転職しますか？")) {
        ChangeClass(s, c, code, ctx_.game.rng());
        ctx_.game.Save();
        ctx_.dialogs.Tell("", name + "に転職しました");
    }
    EndClassChange();
}

void ProvingGrounds::EndClassChange() {
    changing_ = 0;
    fraClassChange_.SetVisible(false);
    ShowMenu();
}

// Members leave the party before the window opens: their floor and group tag are cleared and
// `PartySize` is 0. The grounds object sits in its own scope, so its window is unloaded and
// destroyed before the party is rebuilt.
void EnterTrainingGrounds(GameContext& ctx, const ui::Rect& where) {
    GameState& s = ctx.state();
    if (s.PartySize > 0) {
        for (int p = 1; p <= s.PartyCount(); ++p) {
            if (CharacterRecord* c = s.Member(p)) c->LocFloor = c->GroupTag = 0;
        }
        s.PartySize = 0;
    }
    {
        ProvingGrounds grounds(ctx);
        ctx.music.PlayScene(kMusicTraining);
        grounds.ShowModal(where);
        // Unloading here runs `onUnload`, which stops the timer and saves the window's place.
        if (!grounds.window().unloaded()) grounds.window().Unload();
    }
    s.PartySize = RebuildParty(s, ctx.townPartyGrid, -1, s.CurrentGroup);
}

}  // namespace zar
