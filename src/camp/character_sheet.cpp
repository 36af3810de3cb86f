// The sheet itself: its window and fields, drawing, the spell book, the
// command list and its keys. The item commands are in sheet_items.cpp,
// equipping in sheet_equip.cpp.
#include "camp/character_sheet.h"

#include <algorithm>
#include <string>

#include "camp/camp_spell_rules.h"
#include "core/item_marks.h"
#include "core/rules.h"
#include "core/text_format.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "ui/keys.h"

namespace zar {

namespace {

// Layout, in twips.
constexpr int kMargin = 120;
constexpr int kMainWidth = 10200;
constexpr int kMainHeight = 3900;
constexpr int kPanelTop = kMargin + kMainHeight + kMargin;
// The lists of the lower panels show whole rows: eight of the 300-twip rows
// (the town's eight commands) and their 2-pixel outline.
constexpr int kListRowHeight = 300;
constexpr int kPanelRows = 8;
constexpr int kPanelInner = kPanelRows * kListRowHeight + 30;
constexpr int kPanelHeight = kPanelInner + 420;
// The side panel is left wide enough for the equipping prompts
// ("アクセサリを選んで下さい").
constexpr int kItemWidth = 4200;
constexpr int kCommandLeft = kMargin + kItemWidth + kMargin;
constexpr int kCommandWidth = 2520;
constexpr int kSideLeft = kCommandLeft + kCommandWidth + kMargin;
constexpr int kSideWidth = kMargin + kMainWidth - kSideLeft;
constexpr int kLineHeight = 330;

// Spell book labels: levels 1..7, slots 1..3.
constexpr int kBookLevels = 7;
constexpr int kBookSlots = 3;

// ScreenMode values the sheet tells apart.
constexpr int kModeTown = 2;
constexpr int kModeCamp = 3;

// CannotAct plus afraid: keeps a sage from identifying.
constexpr int kNoIdentifying = status::CannotAct | status::Afraid;

// "3 / 2 / 0 / 0 / 0 / 0 / 0": the spell points of one school, levels 1..7.
std::string SpellPointLine(const CharacterRecord& c, int school) {
    std::string line;
    for (int level = 1; level <= kBookLevels; ++level) {
        if (level > 1) line += " / ";
        line += std::to_string(c.SpellPointsAt(school, level));
    }
    return line;
}

// Whether the class reads the cleric panel first.
bool ClericFirst(int cls) {
    return cls == cls::Sage || cls == cls::Lord || cls == cls::Cleric || cls == cls::Valkyrie;
}

ui::Label& AddLabel(ui::Window& w, const std::string& name, ui::Control* in, int left, int top,
                    int width, const std::string& caption = "") {
    ui::Label& label = w.Add<ui::Label>(name, in);
    label.Move(left, top, width, kLineHeight);
    label.SetCaption(caption);
    return label;
}

}  // namespace

CharacterSheet::CharacterSheet(GameContext& ctx)
    : ctx_(ctx),
      window_(ctx.ui, "dfrmStatus"),
      fraMain_(window_.Add<ui::Frame>("fraMain")),
      lblLevel_(window_.Add<ui::Label>("lblLevel", &fraMain_)),
      lblExp_(window_.Add<ui::Label>("lblExp", &fraMain_)),
      lblGold_(window_.Add<ui::Label>("lblGold", &fraMain_)),
      lblMarks_(window_.Add<ui::Label>("lblMarks", &fraMain_)),
      lblAge_(window_.Add<ui::Label>("lblAge", &fraMain_)),
      lblRip_(window_.Add<ui::Label>("lblRip", &fraMain_)),
      lblAC_(window_.Add<ui::Label>("lblAC", &fraMain_)),
      lblClass_(window_.Add<ui::Label>("lblClass", &fraMain_)),
      lblRace_(window_.Add<ui::Label>("lblRace", &fraMain_)),
      lblSex_(window_.Add<ui::Label>("lblSex", &fraMain_)),
      lblStatus_(window_.Add<ui::Label>("lblStatus", &fraMain_)),
      lblStats_{&window_.Add<ui::Label>("lblStr", &fraMain_),
                &window_.Add<ui::Label>("lblIQ", &fraMain_),
                &window_.Add<ui::Label>("lblPiety", &fraMain_),
                &window_.Add<ui::Label>("lblVitality", &fraMain_),
                &window_.Add<ui::Label>("lblAgility", &fraMain_),
                &window_.Add<ui::Label>("lblLuck", &fraMain_)},
      lblHP_(window_.Add<ui::Label>("lblHP", &fraMain_)),
      lblWizard_(window_.Add<ui::Label>("lblWizard", &fraMain_)),
      lblCleric_(window_.Add<ui::Label>("lblCleric", &fraMain_)),
      fraItem_(window_.Add<ui::Frame>("fraItem")),
      lstItem_(window_.Add<ui::ListBox>("lstItem", &fraItem_)),
      fraCommand_(window_.Add<ui::Frame>("fraCommand")),
      lstCommand_(window_.Add<ui::ListBox>("lstCommand", &fraCommand_)),
      fraTitle_(window_.Add<ui::Frame>("fraTitle")),
      lblTitle_(window_.Add<ui::Label>("lblTitle", &fraTitle_)),
      lblTitle2_(window_.Add<ui::Label>("lblTitle2", &fraTitle_)),
      fraEQ_(window_.Add<ui::Frame>("fraEQ")),
      lblEQ_(window_.Add<ui::Label>("lblEQ", &fraEQ_)),
      lstEQ_(window_.Add<ui::ListBox>("lstEQ", &fraEQ_)),
      fraWiz_(window_.Add<ui::Frame>("fraWiz")),
      fraCur_(window_.Add<ui::Frame>("fraCur")),
      lblWiz_{},
      lblCur_{},
      tmr_(window_.Add<ui::Timer>("tmr")),
      fraMove_(window_.Add<ui::Frame>("fraMove")),
      txtXMove_(window_.Add<ui::TextBox>("txtXMove", &fraMove_)),
      txtYMove_(window_.Add<ui::TextBox>("txtYMove", &fraMove_)),
      txtZMove_(window_.Add<ui::TextBox>("txtZMove", &fraMove_)),
      castSpell_([this](const std::string& name, bool fromPoints) { CastSpell(name, fromPoints); }) {
    for (int level = 1; level <= kBookLevels; ++level) {
        for (int slot = 1; slot <= kBookSlots; ++slot) {
            const std::string number = std::to_string(level * 10 + slot);
            const int i = (level - 1) * kBookSlots + slot - 1;
            lblWiz_[i] = &window_.Add<ui::Label>("lblWiz" + number, &fraWiz_);
            lblCur_[i] = &window_.Add<ui::Label>("lblCur" + number, &fraCur_);
        }
    }
    Layout();
    SetUpTeleportPanel();

    fraWiz_.SetCaption("&Ｗ)ｉｚａｒｄ");
    fraCur_.SetCaption("&Ｃ)ｌｅｒｉｃ");
    fraWiz_.SetVisible(false);
    fraCur_.SetVisible(false);
    fraTitle_.SetVisible(false);
    fraEQ_.SetVisible(false);
    fraItem_.SetEnabled(false);

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };

    // While the spell book is up the window takes every key itself.
    window_.keyPreview = true;
    window_.onKeyDown = [this](ui::KeyEvent& e) {
        if (bookShown_) e.code = 0;
    };
    window_.onKeyPress = [this](ui::CharEvent& e) {
        if (!bookShown_) return;
        if (e.ch == 'w' || e.ch == 'W') {
            BringBookToFront(false);
        } else if (e.ch == 'c' || e.ch == 'C') {
            BringBookToFront(true);
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Enter) {
            HideSpellBook();
        }
        e.ch = 0;
    };
    window_.onActivate = [this] {
        // Drawn afresh only when it comes back after having been hidden, not
        // each time a dialog over it closes.
        if (drawn_ || !window_.visible()) return;
        Refresh();
        drawn_ = true;
    };
    window_.onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        if (reason != ui::CloseReason::User) return;
        // The close box backs out of whatever is going on, as Esc does;
        // equipping cannot be left half done.
        cancel = true;
        if (Teleporting()) {
            CancelTeleport();
        } else if (bookShown_) {
            HideSpellBook();
        } else if (action_ != ItemAction::None) {
            EndChoosing();
        } else if (equipStep_ == 0) {
            Leave();
        }
    };

    lstCommand_.onKeyDown = [this](ui::KeyEvent& e) { CommandKeyDown(e); };
    lstCommand_.onKeyPress = [this](ui::CharEvent& e) { CommandKeyPress(e); };
    lstCommand_.onMouseUp = [this] { Perform(lstCommand_.listIndex()); };
    lstItem_.onKeyDown = [this](ui::KeyEvent& e) { ItemKeyDown(e); };
    lstItem_.onKeyPress = [this](ui::CharEvent& e) { ItemKeyPress(e); };
    lstItem_.onMouseUp = [this] { ActOnLine(lstItem_.listIndex()); };
    lstEQ_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        ChooseEquipLine(lstEQ_.listIndex());
    };
    lstEQ_.onMouseUp = [this] { ChooseEquipLine(lstEQ_.listIndex()); };
}

void CharacterSheet::Show() {
    if (Character() == nullptr) return;
    if (!drawn_) Refresh();
    drawn_ = true;
    struct StopTimer {
        ui::Timer& t;
        ~StopTimer() { t.SetRunning(false); }
    } stop{tmr_};
    tmr_.SetRunning(true);
    window_.ShowModal();
}

CharacterRecord* CharacterSheet::Character() {
    CharacterRecord* c = ctx_.state().RosterEntry(ctx_.state().SheetCharacter);
    return c != nullptr && c->Id > 0 ? c : nullptr;
}

// The main panel on top, across the window; below it the belongings, the
// commands, and at the right the title panel or the equipment panel. The spell
// book lies over the main panel.
void CharacterSheet::Layout() {
    const int panelInner = kPanelInner;
    window_.Move(1200, 600, kMargin * 2 + kMainWidth + 2 * ui::Window::kBorderTwips,
                 kPanelTop + kPanelHeight + kMargin + ui::Window::kCaptionTwips +
                     2 * ui::Window::kBorderTwips);
    fraMain_.Move(kMargin, kMargin, kMainWidth, kMainHeight);
    fraWiz_.Move(kMargin, kMargin, kMainWidth, kMainHeight);
    fraCur_.Move(kMargin, kMargin, kMainWidth, kMainHeight);

    // Three columns of fields: a fixed caption and the value beside it.
    struct Field {
        const char* caption;
        ui::Label* value;
        int column, row;
    };
    const Field fields[] = {
        {"LV", &lblLevel_, 0, 0},       {"EXP", &lblExp_, 0, 1},
        {"Gold", &lblGold_, 0, 2},      {"Marks", &lblMarks_, 0, 3},
        {"年齢", &lblAge_, 0, 4},       {"Ｒｉｐ", &lblRip_, 0, 5},
        {"Ａ・Ｃ", &lblAC_, 0, 6},      {"属性＆職業", &lblClass_, 1, 0},
        {"種族", &lblRace_, 1, 1},      {"性別", &lblSex_, 1, 2},
        {"状態", &lblStatus_, 1, 3},    {"力", lblStats_[0], 2, 0},
        {"知恵", lblStats_[1], 2, 1},   {"信仰心", lblStats_[2], 2, 2},
        {"生命力", lblStats_[3], 2, 3}, {"素早さ", lblStats_[4], 2, 4},
        {"運", lblStats_[5], 2, 5},
    };
    constexpr int kColumnWidth = 3360;
    constexpr int kCaptionWidth = 1320;
    for (const Field& f : fields) {
        const int left = kMargin + f.column * kColumnWidth;
        const int top = 300 + f.row * kLineHeight;
        fieldLabels_.push_back(&AddLabel(window_, "lblCaption" + f.value->name().substr(3),
                                         &fraMain_, left, top, kCaptionWidth, f.caption));
        f.value->Move(left + kCaptionWidth, top, kColumnWidth - kCaptionWidth - kMargin,
                      kLineHeight);
    }
    lblHP_.Move(kMargin, 300 + 7 * kLineHeight + 90, kMainWidth - 2 * kMargin, kLineHeight);
    lblWizard_.Move(kMargin, 300 + 8 * kLineHeight + 90, kMainWidth - 2 * kMargin, kLineHeight);
    lblCleric_.Move(kMargin, 300 + 9 * kLineHeight + 90, kMainWidth - 2 * kMargin, kLineHeight);

    for (int level = 1; level <= kBookLevels; ++level) {
        for (int slot = 1; slot <= kBookSlots; ++slot) {
            const int i = (level - 1) * kBookSlots + slot - 1;
            const int left = kMargin + (slot - 1) * kColumnWidth;
            const int top = 360 + (level - 1) * 480;
            lblWiz_[i]->Move(left, top, kColumnWidth - kMargin, kLineHeight);
            lblCur_[i]->Move(left, top, kColumnWidth - kMargin, kLineHeight);
        }
    }

    fraItem_.Move(kMargin, kPanelTop, kItemWidth, kPanelHeight);
    lstItem_.Move(kMargin, 300, kItemWidth - 2 * kMargin, panelInner);
    fraCommand_.Move(kCommandLeft, kPanelTop, kCommandWidth, kPanelHeight);
    lstCommand_.Move(kMargin, 300, kCommandWidth - 2 * kMargin, panelInner);
    fraTitle_.Move(kSideLeft, kPanelTop, kSideWidth, kPanelHeight);
    lblTitle_.Move(kMargin, 300, kSideWidth - 2 * kMargin, 3 * kLineHeight);
    lblTitle2_.Move(kMargin, 300 + 3 * kLineHeight, kSideWidth - 2 * kMargin, kLineHeight);
    fraEQ_.Move(kSideLeft, kPanelTop, kSideWidth, kPanelHeight);
    lblEQ_.Move(kMargin, 300, kSideWidth - 2 * kMargin, kLineHeight);
    lstEQ_.Move(kMargin, 300 + kLineHeight + 60, kSideWidth - 2 * kMargin,
                (kPanelRows - 2) * kListRowHeight + 30);
}

// --- Drawing ---------------------------------------------------------------

// Everything afresh, as on opening: the panels back to the command list, the
// fields, the belongings, the commands with the first selected.
void CharacterSheet::Refresh() {
    bookShown_ = false;
    action_ = ItemAction::None;
    equipStep_ = 0;
    fraWiz_.SetVisible(false);
    fraCur_.SetVisible(false);
    fraMain_.SetVisible(true);
    fraTitle_.SetVisible(false);
    fraEQ_.SetVisible(false);
    fraMove_.SetVisible(false);
    lstEQ_.Clear();
    fraItem_.SetEnabled(false);
    fraCommand_.SetEnabled(true);
    DrawSheet();
    FillItems();
    ListCommands();
    lstCommand_.SetListIndex(0);
    FocusCommands();
}

void CharacterSheet::DrawSheet() {
    CharacterRecord* c = Character();
    if (c == nullptr) return;
    c->AC = ArmouredAC(c->BaseAC, ctx_.state().PartyEffects);
    window_.SetCaption(c->Name);
    fraMain_.SetCaption(c->Name);
    lblLevel_.SetCaption(std::to_string(c->Level));
    lblExp_.SetCaption(std::to_string(c->Exp));
    lblGold_.SetCaption(std::to_string(c->Gold));
    lblMarks_.SetCaption(std::to_string(c->Marks));
    lblAge_.SetCaption(std::to_string(c->Age));
    lblRip_.SetCaption(std::to_string(c->Rip));
    lblAC_.SetCaption(std::to_string(c->BaseAC));
    lblClass_.SetCaption(ClassLabel(c->Alignment, c->Class));
    lblRace_.SetCaption(RaceShortName(c->Race));
    lblSex_.SetCaption(c->Sex == sex::Male ? "男" : "女");
    const int16_t stats[] = {c->Str, c->IQ, c->Piety, c->Vitality, c->Agility, c->Luck};
    for (size_t i = 0; i < lblStats_.size(); ++i)
        lblStats_[i]->SetCaption(std::to_string(stats[i]));
    lblHP_.SetCaption("ＨＰ" + RightAlign(std::to_string(c->HP), 8) + "／" +
                      RightAlign(std::to_string(c->MaxHP), 8));
    lblStatus_.SetCaption(StatusName(c->Status));
    lblWizard_.SetCaption("Ｗｉｚａｒｄ  " + SpellPointLine(*c, school::Wizard));
    lblCleric_.SetCaption("Ｃｌｅｒｉｃ  " + SpellPointLine(*c, school::Cleric));
}

// One line per carried item: its number in the list, ": ", the mark and the
// name; the line keeps the item's place.
void CharacterSheet::FillItems() {
    lstItem_.Clear();
    shownItems_.fill(0);
    const CharacterRecord* c = Character();
    if (c == nullptr) return;
    for (int place = 0; place < kItemPlaces; ++place) {
        const int16_t number = c->Items[place];
        if (number == 0) continue;
        const int16_t flags = c->ItemFlags[place];
        const ItemRecord* item = ctx_.state().Item(number);
        // A number outside the catalogue has no name, but the line stays, so
        // that the place can still be emptied.
        const std::string name = item != nullptr ? ShownItemName(*item, flags) : std::string();
        lstItem_.AddItem(std::to_string(lstItem_.count()) + ": " + ItemMark(flags) + name, place);
        shownItems_[place] = number;
    }
}

// The command list's entries: hot key, text, action. The list shows some of
// them, by their keys, and each line carries its entry's place here.
struct CharacterSheet::Command {
    char key;
    const char* text;
    void (*action)(CharacterSheet&);
};

const CharacterSheet::Command CharacterSheet::kCommands[] = {
    {'S', "S)呪文を唱える", [](CharacterSheet& s) { s.CastFromPoints(); }},
    {'E', "E)装備", [](CharacterSheet& s) { s.BeginEquipping(); }},
    {'T', "T)渡す", [](CharacterSheet& s) { s.BeginChoosing(ItemAction::HandOver); }},
    {'U', "U)使う", [](CharacterSheet& s) { s.BeginChoosing(ItemAction::Use); }},
    {'P', "P)お金を集める", [](CharacterSheet& s) { s.GatherPartyGold(); }},
    {'D', "D)捨てる", [](CharacterSheet& s) { s.BeginChoosing(ItemAction::Drop); }},
    {'I', "I)識別する", [](CharacterSheet& s) { s.BeginChoosing(ItemAction::Identify); }},
    {'N', "N)次へ", [](CharacterSheet& s) { s.StepThroughParty(+1); }},
    {'B', "B)前へ", [](CharacterSheet& s) { s.StepThroughParty(-1); }},
    {'R', "R)呪文書を読む", [](CharacterSheet& s) { s.ShowSpellBook(); }},
    {'L', "L)戻る", [](CharacterSheet& s) { s.Leave(); }},
};

void CharacterSheet::ListCommands() {
    lstCommand_.Clear();
    const CharacterRecord* c = Character();
    if (c == nullptr) return;
    std::string keys;
    const int mode = ctx_.state().ScreenMode;
    if (mode == kModeTown) {
        keys = "ETPDNBRL";
    } else if (mode == kModeCamp && (c->Status & status::CannotAct) != 0) {
        keys = "TPRL";
    } else if (mode == kModeCamp) {
        keys = "SETUPD";
        if (c->Class == cls::Sage && (c->Status & kNoIdentifying) == 0) keys += 'I';
        keys += "NBRL";
    } else {
        keys = "RL";
    }
    for (const char key : keys) {
        for (size_t i = 0; i < std::size(kCommands); ++i) {
            if (kCommands[i].key == key) lstCommand_.AddItem(kCommands[i].text, static_cast<int>(i));
        }
    }
}

// Each label's caption is the name of the spell at that school, level and
// slot; empty when the spell table holds none.
void CharacterSheet::SetSpellBookCaptions() {
    for (auto* label : lblWiz_) label->SetCaption("");
    for (auto* label : lblCur_) label->SetCaption("");
    const GameState& s = ctx_.state();
    for (int n = kSpellCount; n >= 1; --n) {  // backwards, so the first entry wins
        const SpellRecord* spell = s.Spell(n);
        if (spell == nullptr || spell->SpellLevel < 1 || spell->SpellLevel > kBookLevels ||
            spell->Slot < 1 || spell->Slot > kBookSlots) {
            continue;
        }
        const int i = (spell->SpellLevel - 1) * kBookSlots + spell->Slot - 1;
        if (spell->School == school::Wizard) lblWiz_[i]->SetCaption(spell->Name);
        if (spell->School == school::Cleric) lblCur_[i]->SetCaption(spell->Name);
    }
}

// Each school's labels show exactly the spells the character knows; the
// panel the class reads first comes to the front.
void CharacterSheet::ShowSpellBook() {
    const CharacterRecord* c = Character();
    if (c == nullptr) return;
    SetSpellBookCaptions();
    for (int level = 1; level <= kBookLevels; ++level) {
        for (int slot = 1; slot <= kBookSlots; ++slot) {
            const int i = (level - 1) * kBookSlots + slot - 1;
            lblWiz_[i]->SetVisible(c->KnownSpell(school::Wizard, level, slot) != 0);
            lblCur_[i]->SetVisible(c->KnownSpell(school::Cleric, level, slot) != 0);
        }
    }
    bookShown_ = true;
    fraMain_.SetVisible(false);
    fraCommand_.SetEnabled(false);
    BringBookToFront(ClericFirst(c->Class));
}

// The two panels lie one over the other: the one in front is the one shown.
void CharacterSheet::BringBookToFront(bool cleric) {
    fraCur_.SetVisible(cleric);
    fraWiz_.SetVisible(!cleric);
}

void CharacterSheet::HideSpellBook() {
    bookShown_ = false;
    fraWiz_.SetVisible(false);
    fraCur_.SetVisible(false);
    fraMain_.SetVisible(true);
    fraCommand_.SetEnabled(true);
    FocusCommands();
}

// --- Commands --------------------------------------------------------------

void CharacterSheet::FocusCommands() { window_.SetFocus(&lstCommand_); }

// A letter selects the entry it belongs to and carries it out; a letter whose
// entry is not in the list does nothing. L leaves.
void CharacterSheet::CommandKeyDown(ui::KeyEvent& e) {
    if (e.code < ui::key::A || e.code > ui::key::A + 25) return;
    const char letter = static_cast<char>(e.code);
    if (letter == 'L') {
        Leave();
        return;
    }
    for (int i = 0; i < lstCommand_.count(); ++i) {
        const Command* command = CommandAt(i);
        if (command != nullptr && command->key == letter) {
            lstCommand_.SetListIndex(i);
            Perform(i);
            return;
        }
    }
}

const CharacterSheet::Command* CharacterSheet::CommandAt(int index) const {
    if (index < 0 || index >= lstCommand_.count()) return nullptr;
    const int entry = lstCommand_.ItemData(index);
    if (entry < 0 || entry >= static_cast<int>(std::size(kCommands))) return nullptr;
    return &kCommands[entry];
}

void CharacterSheet::CommandKeyPress(ui::CharEvent& e) {
    if (e.ch == ui::ch::Enter) {
        e.ch = 0;
        Perform(lstCommand_.listIndex());
    } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
        e.ch = 0;
        Leave();
    }
}

void CharacterSheet::Perform(int index) {
    const Command* command = CommandAt(index);
    if (command == nullptr || Character() == nullptr) return;
    command->action(*this);
}

void CharacterSheet::Hide() {
    drawn_ = false;
    window_.Hide();
}

void CharacterSheet::Leave() {
    ctx_.game.Save();
    Hide();
}

// The next (+1) or previous (-1) row of the party table the sheet was opened
// from, wrapping round; the sheet then shows that member.
void CharacterSheet::StepThroughParty(int direction) {
    const int mode = ctx_.state().ScreenMode;
    // FIXME: the maze screen hands its party table over with SetMazePartyGrid.
    ui::Grid* grid = mode == kModeTown   ? ctx_.townPartyGrid
                     : mode == kModeCamp ? mazePartyGrid_
                                         : nullptr;
    if (grid == nullptr || grid->rows() < 2) return;
    const int last = grid->rows() - 1;
    const int row = grid->row();
    const int next = direction > 0 ? (row >= last ? 1 : row + 1) : (row <= 1 ? last : row - 1);
    grid->SetRow(next);
    const int index = grid->RowData(next);
    const CharacterRecord* c = ctx_.state().RosterEntry(index);
    if (index < 1 || c == nullptr || c->Id <= 0) return;  // a row without a character
    ctx_.state().SheetCharacter = static_cast<int16_t>(index);
    Refresh();
}

// "S)呪文を唱える": the spell's name is asked for, the last one offered again.
void CharacterSheet::CastFromPoints() {
    const std::string name =
        ctx_.dialogs.AskText("呪文を唱える", "呪文を入力して下さい", lastSpell_);
    if (name.empty()) return;
    lastSpell_ = name;
    if (!castSpell_) return;
    castSpell_(name, true);
    ctx_.game.Save();
    if (!window_.visible() || Character() == nullptr) return;  // the spell closed the sheet
    DrawSheet();
    if (Teleporting()) return;  // the teleport panel has the keys
    fraCommand_.SetEnabled(true);
    FocusCommands();
}

}  // namespace zar
