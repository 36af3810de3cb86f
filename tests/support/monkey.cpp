/*
 * Plays the game headlessly on a real game folder, first with a bot's events (optionally) and then
 * with a "monkey" that picks random input for whatever window is on top. It checks the state after
 * every event and the saved files whenever they change, and fails on a modal window nothing can
 * close. `RunMonkey` runs sessions until the run is over, each with a fresh headless back end and
 * `Ui` whose event source is `Run::Next`. A session must be announced with `StartSession` before
 * `PlayGame`, gets its game through `SetGame` once the game is made, and ends with
 * `CheckLeftFile`. `Monkey` chooses each event by rebuilding what the active window offers: menu
 * letters, usable controls, a focused text box. Every event given is formatted as a script line,
 * checked to parse back to the same event, and appended to the run's script so the run can be
 * replayed.
 */
#include "support/monkey.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "app/game_folder.h"
#include "app/play.h"
#include "bot/bot.h"
#include "core/data_files.h"
#include "core/game.h"
#include "ui/controls.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace zar::testing {

namespace fs = std::filesystem;
using ui::InputEvent;
using Kind = ui::InputEvent::Kind;

// --- Invariants ---------------------------------------------------------------

namespace {

std::string N(long long v) { return std::to_string(v); }

// Linear search over the listed codes; used to check that an enumerated field holds one of its
// known values.
bool OneOf(int v, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

// What is wrong with one live roster character, or "".
std::string CheckCharacter(const CharacterRecord& c, int index) {
    // Names the character in every message, e.g. "Roster[3] (m3): gold -5".
    const std::string who = "Roster[" + N(index) + "] (" + c.Name + ")";
    auto bad = [&](const std::string& what) { return who + ": " + what; };
    // A live slot's Id must equal its index: Roster[2] holding Id 3 fails here. Free slots (Id <=
    // 0) never reach this function.
    if (c.Id != index) return bad("Id " + N(c.Id) + " is not its own index");
    if (c.Level < 0 || c.MaxLevel < 0) return bad("level " + N(c.Level) + "/" + N(c.MaxLevel));
    if (c.Gold < 0) return bad("gold " + N(c.Gold));
    if (c.Exp < 0) return bad("experience " + N(c.Exp));
    // Hit points must lie in 0..MaxHP. HP 12 of MaxHP 10 fails, as does any negative value.
    if (c.MaxHP < 0 || c.HP < 0 || c.HP > c.MaxHP) {
        return bad("hit points " + N(c.HP) + " of " + N(c.MaxHP));
    }
    if (c.Age < 0 || c.AgeDays < 0) return bad("age " + N(c.Age) + " and " + N(c.AgeDays) + " days");
    if (c.Status < 0) return bad("status " + N(c.Status));
    if (c.Marks < 0 || c.Rip < 0) return bad("marks " + N(c.Marks) + ", deaths " + N(c.Rip));
    if (!OneOf(c.Race, {race::Human, race::Elf, race::Dwarf, race::Gnome, race::Hobbit}))
        return bad("race " + N(c.Race));
    if (!OneOf(c.Class, {cls::Fighter, cls::Wizard, cls::Cleric, cls::Thief, cls::Sage,
                         cls::Valkyrie, cls::Samurai, cls::Lord, cls::Ninja}))
        return bad("class " + N(c.Class));
    if (!OneOf(c.Alignment, {align::Good, align::Neutral, align::Evil}))
        return bad("alignment " + N(c.Alignment));
    if (!OneOf(c.Sex, {sex::Male, sex::Female})) return bad("sex " + N(c.Sex));
    const int16_t stats[] = {c.Str, c.IQ, c.Piety, c.Vitality, c.Agility, c.Luck};
    for (int16_t v : stats) {
        // Each of the six stats must be in 1..25, so a 0 is reported like a 26.
        if (v < 1 || v > 25) return bad("a stat of " + N(v));
    }
    // LocFloor may be -1 up to kFloorCount - 1. A square is checked only for a floor above 0,
    // since floors 0 and -1 carry no square to test.
    if (c.LocFloor < -1 || c.LocFloor >= kFloorCount) return bad("floor " + N(c.LocFloor));
    if (c.LocFloor > 0 && (!FloorGrid::InRange(c.LocX, c.LocY)))
        return bad("square " + N(c.LocX) + "," + N(c.LocY));
    for (int i = 0; i < kItemPlaces; ++i) {
        if (c.Items[i] < 0 || c.Items[i] > kCatalogueSize)
            return bad("item " + N(c.Items[i]) + " in place " + N(i));
        if (c.ItemFlags[i] < 0) return bad("item flags " + N(c.ItemFlags[i]) + " in place " + N(i));
    }
    // Sixteen spell-point slots: each maximum is 0..9 and each current value 0..its maximum, so 3
    // of 2 fails.
    for (int i = 0; i < 16; ++i) {
        if (c.MaxSpellPoints[i] < 0 || c.MaxSpellPoints[i] > 9 || c.SpellPoints[i] < 0 ||
            c.SpellPoints[i] > c.MaxSpellPoints[i]) {
            return bad("spell points " + N(c.SpellPoints[i]) + " of " + N(c.MaxSpellPoints[i]) +
                       " at " + N(i));
        }
    }
    // An empty text means the character passed every check.
    return {};
}

}  // namespace

// Returns the first broken rule as text, or "" when the state is sound. Checks run in this order:
// live roster characters, the party and who stands with it, the party's place, the town list, the
// two character selections, then the item catalogue's counts.
std::string CheckInvariants(const GameState& s) {
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        // Id <= 0 marks a free roster slot, which holds no character to check.
        if (c.Id <= 0) continue;
        if (std::string wrong = CheckCharacter(c, i); !wrong.empty()) return wrong;
    }

    // The party: live roster slots, no one twice, each standing where the
    // party stands.
    if (s.PartySize < 0 || s.PartySize > kMaxPartySize) return "PartySize " + N(s.PartySize);
    // The set catches a roster index named twice: insert's second is false on a repeat.
    std::set<int> members;
    for (int p = 1; p <= s.PartySize; ++p) {
        const int index = s.Party[p];
        if (index < 1 || index > kRosterSize)
            return "Party(" + N(p) + ") holds roster index " + N(index);
        if (s.Roster[index].Id <= 0)
            return "Party(" + N(p) + ") holds the free roster slot " + N(index);
        if (!members.insert(index).second) return "roster index " + N(index) + " is twice in the party";
        const CharacterRecord& c = s.Roster[index];
        // The party's floor as a character records it: in town (Floor 0) members must hold
        // LocFloor -1, in the maze the floor number itself.
        const int floor = s.Floor > 0 ? s.Floor : -1;
        if (c.LocFloor != floor || c.GroupTag != s.CurrentGroup) {
            return "Party(" + N(p) + ") " + c.Name + " stands on floor " + N(c.LocFloor) +
                   " in group " + N(c.GroupTag) + ", the party on " + N(floor) + " in group " +
                   N(s.CurrentGroup);
        }
    }

    // Nobody else stands where the party stands in its group: the party is
    // everyone the roster has there.
    if (s.PartySize > 0) {
        const int floor = s.Floor > 0 ? s.Floor : -1;
        int there = 0;
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = s.Roster[i];
            // Each live character on the party's floor and in its group adds one. With a party of
            // 3 and a fourth such character, `there` is 4 and the check fails.
            there += c.Id > 0 && c.LocFloor == floor && c.GroupTag == s.CurrentGroup;
        }
        if (there != s.PartySize) {
            return "the roster has " + N(there) + " where the party of " + N(s.PartySize) +
                   " stands";
        }
    }

    // Where the party is.
    if (s.Floor < 0 || s.Floor >= kFloorCount) return "Floor " + N(s.Floor);
    // Square and facing are checked only in the maze; in town they may hold anything.
    if (s.Floor > 0) {
        if (!FloorGrid::InRange(s.PartyX, s.PartyY))
            return "the party stands at " + N(s.PartyX) + "," + N(s.PartyY);
        if (s.Facing < 0 || s.Facing > 3) return "Facing " + N(s.Facing);
    }
    // The town list's count must fit the roster, and each entry up to it must be a roster index
    // 1..kRosterSize.
    if (s.TownListCount < 0 || s.TownListCount > kRosterSize)
        return "TownListCount " + N(s.TownListCount);
    for (int i = 1; i <= s.TownListCount; ++i) {
        if (s.TownList[i] < 1 || s.TownList[i] > kRosterSize)
            return "TownList(" + N(i) + ") holds " + N(s.TownList[i]);
    }
    // -1 is accepted for both selections; anything below it or past the roster fails.
    if (s.SheetCharacter < -1 || s.SheetCharacter > kRosterSize)
        return "SheetCharacter " + N(s.SheetCharacter);
    if (s.PickedCharacter < -1 || s.PickedCharacter > kRosterSize)
        return "PickedCharacter " + N(s.PickedCharacter);

    // The catalogue's counts.
    for (int n = 1; n <= kCatalogueSize; ++n) {
        const ItemRecord& item = s.ItemCatalogue[n];
        // A stock of -1 is allowed; only values below it fail. A negative found count fails.
        if (item.Stock < -1) return "item " + N(n) + " has stock " + N(item.Stock);
        if (item.FoundCount < 0) return "item " + N(n) + " was found " + N(item.FoundCount) + " times";
    }
    return {};
}

// --- Comparing the player's tables ---------------------------------------------

namespace {

// A record's fields as (name, value) texts, in stored order.
struct FieldTexts {
    // Collects (name, value) texts, one per field in the order `Fields` hands them over. `Ints`
    // adds one pair per element, named like "Items[3]", and strings are quoted so an empty one
    // still shows. Two records of one type therefore line up index by index.
    std::vector<std::pair<std::string, std::string>> out;
    void Int(const char* name, const int16_t& v) { out.emplace_back(name, N(v)); }
    void Long(const char* name, const int32_t& v) { out.emplace_back(name, N(v)); }
    void Str(const char* name, const std::string& v) { out.emplace_back(name, "\"" + v + "\""); }
    void Ints(const char* name, const int16_t* data, ArrayShape shape) {
        for (int i = 0; i < shape.size(); ++i)
            out.emplace_back(std::string(name) + "[" + N(i) + "]", N(data[i]));
    }
};

// Returns "" for equal records. Otherwise it renders both and reports the first field whose texts
// differ as "where.field: a != b". If no rendered text differs, only "where differs" is given.
template <class Record>
std::string DiffRecord(const std::string& where, const Record& a, const Record& b) {
    if (a == b) return {};
    FieldTexts fa, fb;
    Fields(a, fa);
    Fields(b, fb);
    for (size_t i = 0; i < fa.out.size() && i < fb.out.size(); ++i) {
        if (fa.out[i].second != fb.out[i].second) {
            return where + "." + fa.out[i].first + ": " + fa.out[i].second +
                   " != " + fb.out[i].second;
        }
    }
    return where + " differs";
}

}  // namespace

// Compares roster slots 1..kRosterSize, then for each catalogue number the monster record before
// the item record, and stops at the first difference. Index 0 of each table is not compared.
std::string DiffPlayerTables(const GameState& a, const GameState& b) {
    for (int i = 1; i <= kRosterSize; ++i) {
        if (auto d = DiffRecord("Roster[" + N(i) + "]", a.Roster[i], b.Roster[i]); !d.empty())
            return d;
    }
    for (int n = 1; n <= kCatalogueSize; ++n) {
        if (auto d = DiffRecord("MonsterCatalogue[" + N(n) + "]", a.MonsterCatalogue[n],
                                b.MonsterCatalogue[n]);
            !d.empty())
            return d;
        if (auto d = DiffRecord("ItemCatalogue[" + N(n) + "]", a.ItemCatalogue[n],
                                b.ItemCatalogue[n]);
            !d.empty())
            return d;
    }
    return {};
}

// --- The monkey's hands -------------------------------------------------------------

namespace {

// Texts typed into text boxes: names, numbers, the words the game asks for,
// Japanese, and text no player should type.
const char* const kTexts[] = {
    "ALF", "BELLA", "DISARM", "YES", "NO", "a", "Z", "12", "0", "-1", "-32768", "65536",
    "9999999999", "9e99", "1.5", " ", "", "  42  ", "アルフ", "ベラ", "魔導士", "ｱﾙﾌ", "髙",
    "～", "－", "①", "〜", "−", "\xE3\x80\x80", "é", "Ω", "😀", "a\tb", "\\", "?", "&&", "\"",
    "名前がとても長いキャラクター", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xEF\xBF\xBD", "\x01",
};

// The menu letters a text shows: "C)城 に 戻 る" gives C, "&Ｗ)ｉｚａｒｄ" gives W.
void MenuLetters(const std::string& text, std::set<int>& out) {
    // Scans the bytes of the text. An ASCII letter or digit just before ')' or the full-width '）'
    // (three UTF-8 bytes) counts as a menu letter, and so does one just after '&'. For "&Ｗ)ｉｚａｒｄ"
    // the bytes after '&' are EF BC B7, giving 'A' + (0xB7 - 0xA1) = 'W'. Letters are stored
    // upper-case, so 'c)' and 'C)' give the same key.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // compare() with a count reaching past the end compares only what is left, so a ')' among
        // the last two bytes is still found.
        const bool paren = c == ')' || text.compare(i, 3, "\xEF\xBC\x89") == 0;  // ')' or '）'
        if (paren && i > 0) {
            const unsigned char before = static_cast<unsigned char>(text[i - 1]);
            // The unsigned char cast keeps isalnum and toupper defined for the high bytes of
            // multi-byte characters.
            if (std::isalnum(before)) out.insert(std::toupper(before));
        }
        if (c == '&' && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (std::isalnum(next)) out.insert(std::toupper(next));
            // Full-width Ａ..Ｚ (EF BC A1..BA) and ａ..ｚ (EF BD 81..9A).
            if (next == 0xEF && i + 3 < text.size()) {
                const unsigned char b2 = text[i + 2], b3 = text[i + 3];
                if (b2 == 0xBC && b3 >= 0xA1 && b3 <= 0xBA) out.insert('A' + (b3 - 0xA1));
                if (b2 == 0xBD && b3 >= 0x81 && b3 <= 0x9A) out.insert('A' + (b3 - 0x81));
            }
        }
    }
}

// The text a control shows: the caption of a label, frame or button, or every line of a list or
// combo box joined with newlines. Other kinds give "", so they add no menu letters.
std::string TextsOf(const ui::Control& c) {
    switch (c.kind()) {
    case ui::ControlKind::Label:
        return static_cast<const ui::Label&>(c).caption();
    case ui::ControlKind::Frame:
        return static_cast<const ui::Frame&>(c).caption();
    case ui::ControlKind::Button:
        return static_cast<const ui::Button&>(c).caption();
    case ui::ControlKind::ListBox:
    case ui::ControlKind::ComboBox: {
        const auto& list = static_cast<const ui::ListBox&>(c);
        std::string all;
        for (int i = 0; i < list.count(); ++i) all += list.ItemText(i) + "\n";
        return all;
    }
    default:
        return {};
    }
}

// -1 marks a control that has no rows. 0 is an empty list or grid, which Closer then leaves out of
// its choices.
int RowsOf(const ui::Control& c) {
    if (c.kind() == ui::ControlKind::ListBox || c.kind() == ui::ControlKind::ComboBox)
        return static_cast<const ui::ListBox&>(c).count();
    if (c.kind() == ui::ControlKind::Grid) return static_cast<const ui::Grid&>(c).rows();
    return -1;
}

// Whether a modal window has some way to take the player's input: a usable
// focused control, a key handler of its own, or a control to click.
bool TakesInput(const ui::Window& w) {
    // A window-level key handler counts on its own, even when the window has no control to use.
    if (w.onKeyDown || w.onKeyPress || w.onKeyUp) return true;
    for (const auto& c : w.controls()) {
        // Timers, hidden controls and unusable controls cannot be reached by the player, so they
        // do not count.
        if (c->kind() == ui::ControlKind::Timer || !c->ShownOnScreen() || !c->Usable()) continue;
        if (c->Focusable() || c->onClick || c->onMouseUp || c->onDblClick) return true;
    }
    return false;
}

// The dialog boxes through which rules tell and ask in the middle of their work.
bool IsDialog(const std::string& window) {
    // While one of these windows is active, the state may be caught halfway through a rule, so
    // `Check` skips the invariants then.
    static const char* const kDialogs[] = {"dlgInpBox", "dlgInpBox2", "frmSelectBox",
                                           "frmFileOpen", "fdlgRank"};
    return std::find(std::begin(kDialogs), std::end(kDialogs), window) != std::end(kDialogs);
}

// Picks one input event at a time for the active window, from its own 64-bit Mersenne Twister.
// Which kinds of event it gives follow weighted bands of a draw, and what it can aim at is rebuilt
// by `Look` before each pick.
class Monkey {
public:
    // The seed is multiplied by a 64-bit odd constant and offset, so neighbouring run seeds start
    // the engine far apart. Seed 0 still gives the nonzero 0x5EED.
    explicit Monkey(uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 0x5EED) {}

    // The game of a session: its windows and its state.
    void SetGame(ui::Ui* ui, const GameState* s) {
        // The state may be null until the session's game exists; `RandomText` then draws only from
        // its own texts.
        ui_ = ui;
        state_ = s;
    }

    // The next event for the screen as it stands; `closing` gives only what
    // a player does to get a dialog out of the way.
    InputEvent Pick(bool closing) {
        // With no window up there is nothing to aim at, so the monkey waits 0..1999 ms.
        ui::Window* w = ui_->ActiveWindow();
        if (!w) return Wait(Below(2000));
        Look(*w);
        if (closing) return Closer(*w);
        // A focused usable text box gets typed text 30% of the time, before the bands below are
        // drawn.
        if (textFocus_ && Chance(0.3)) return Text(RandomText());
        // Bands of r in 0..999: 0..199 a menu letter, 200..329 Enter/Esc/Space, 330..449 a move
        // key, 450..489 a digit 1..6, 490..559 any letter, 560..699 a click, 700..719 a double
        // click, 720..789 a wait, 790..799 a close, the rest `Anything`. An empty letter or
        // control list lets r fall to the next band.
        const int r = Below(1000);
        if (r < 200 && !letters_.empty()) return Key(letters_[Below(letters_.size())]);
        if (r < 330) return Key(Pick3(ui::key::Enter, ui::key::Esc, ui::key::Space));
        if (r < 450) {
            // Up and Down appear twice, so they are drawn twice as often as the other move keys.
            static constexpr int kMoves[] = {ui::key::Up,     ui::key::Down,     ui::key::Left,
                                             ui::key::Right,  ui::key::Up,       ui::key::Down,
                                             ui::key::PageUp, ui::key::PageDown, ui::key::Home,
                                             ui::key::End};
            return Key(kMoves[Below(std::size(kMoves))]);
        }
        if (r < 490) return Key(ui::key::Digit0 + 1 + Below(6));
        if (r < 560) return Key(ui::key::A + Below(26));
        if (r < 720 && !clickable_.empty()) return ClickSomething(r < 700);
        // 2% of waits may run up to the longest wait a script allows; the rest stay under three
        // seconds.
        if (r < 790) return Wait(Chance(0.02) ? Below(ui::kLongestScriptWaitMs + 1) : Below(3000));
        if (r < 800) {
            // With no modal open a close is sent only 10% of the time. Otherwise the draw falls
            // through to `Anything`.
            if (ui_->ModalOpen() || Chance(0.1)) return Close(w->name());
        }
        return Anything(*w);
    }

    // A click the funnel must refuse (a hidden or disabled control, a control
    // of a window behind a dialog, a row past the end, text with no text box
    // focused), or nothing when the screen offers none.
    std::optional<InputEvent> RefusedProbe() {
        // Gathers every kind of event the funnel must refuse on the current screen, then returns
        // one of them at random.
        ui::Window* w = ui_->ActiveWindow();
        if (!w) return std::nullopt;
        std::vector<InputEvent> probes;
        for (const auto& c : w->controls()) {
            if (c->kind() == ui::ControlKind::Timer) continue;
            // Row -1 asks for a plain click with no row.
            if (!c->ShownOnScreen() || !c->Usable()) probes.push_back(ClickOn(w->name() + "." + c->name(), -1));
        }
        // Behind an open modal, each visible window's usable controls are clicked and the window
        // itself is sent a close; none of these may be taken.
        if (ui_->ModalOpen()) {
            for (ui::Window* other : ui_->windows()) {
                if (other == w || !other->visible()) continue;
                for (const auto& c : other->controls()) {
                    if (c->ShownOnScreen() && c->Usable() && c->kind() != ui::ControlKind::Timer)
                        probes.push_back(ClickOn(other->name() + "." + c->name(), -1));
                }
                InputEvent close;
                close.kind = Kind::Close;
                close.target = other->name();
                probes.push_back(close);
            }
        }
        for (const auto& c : w->controls()) {
            const int rows = RowsOf(*c);
            // Rows + 0..2 is always past the end: a list of 5 rows, valid 0..4, gets row 5, 6 or
            // 7.
            if (rows >= 0 && c->ShownOnScreen() && c->Usable())
                probes.push_back(ClickOn(w->name() + "." + c->name(), rows + Below(3)));
        }
        ui::Control* f = w->focused();
        // Text is refused whenever no usable text box has the focus.
        if (!f || f->kind() != ui::ControlKind::TextBox || !f->Usable()) probes.push_back(Text("ALF"));
        if (probes.empty()) return std::nullopt;
        return probes[Below(probes.size())];
    }

    // Draws in [0, 1), so Chance(0) never fires and Chance(1) always does.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // n == 0 is answered with 0, because the range 0..n-1 would otherwise wrap to the whole uint64
    // span.
    int64_t Below(uint64_t n) {
        return n == 0 ? 0 : static_cast<int64_t>(std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_));
    }

private:
    // Rebuilds the screen's offer on each pick. Letters come from every shown control's text,
    // usable or not, plus the window caption, and the set removes duplicates and sorts them. Only
    // shown, usable controls become click targets, and `textFocus_` is set only for a focused
    // usable text box.
    void Look(ui::Window& w) {
        std::set<int> letters;
        clickable_.clear();
        for (const auto& c : w.controls()) {
            if (c->kind() == ui::ControlKind::Timer || !c->ShownOnScreen()) continue;
            MenuLetters(TextsOf(*c), letters);
            if (c->Usable()) clickable_.push_back(c.get());
        }
        MenuLetters(w.caption(), letters);
        letters_.assign(letters.begin(), letters.end());
        ui::Control* f = w.focused();
        textFocus_ = f && f->kind() == ui::ControlKind::TextBox && f->Usable();
    }

    // Used while the run is closing dialogs.
    InputEvent Closer(ui::Window& w) {
        // What takes a player out of a window: Esc, its close command, Enter
        // (a message box, a text box, a list's line), N or Y to a question,
        // a button or a line of a list (equipping goes on by lines).
        const int r = Below(100);
        if (r < 25) return Key(ui::key::Esc);
        if (r < 50) return Close(w.name());
        if (r < 70) return Key(ui::key::Enter);
        if (r < 78) return Key(ui::key::A + ('N' - 'A'));
        if (r < 82) return Key(ui::key::A + ('Y' - 'A'));
        std::vector<ui::Control*> ways;
        for (ui::Control* c : clickable_) {
            if (c->kind() == ui::ControlKind::Button || RowsOf(*c) > 0) ways.push_back(c);
        }
        if (ways.empty()) return Key(ui::key::Esc);
        ui::Control* c = ways[Below(ways.size())];
        const int rows = RowsOf(*c);
        // The target is the bare control name. Lists get a valid row, and buttons get -1.
        return ClickOn(c->name(), rows > 0 ? static_cast<int>(Below(rows)) : -1);
    }

    // 90% of clicks on a non-empty list or grid hit a real row; the rest click the control with no
    // row. Passing false turns the click into a double click.
    InputEvent ClickSomething(bool single) {
        ui::Control* c = clickable_[Below(clickable_.size())];
        const int rows = RowsOf(*c);
        int row = -1;
        if (rows > 0 && Chance(0.9)) row = static_cast<int>(Below(rows));
        InputEvent e = ClickOn(c->name(), row);
        if (!single) e.kind = Kind::DblClick;
        return e;
    }

    // Bands of r in 0..99: 0..34 any key code 0..255 with random Shift and Ctrl, 35..44 Tab,
    // 45..54 a key down, 55..64 a key up, 65..74 a typed character, then window events. Window
    // events are 75..82 resize, 83..89 move and 90..99 a state change.
    InputEvent Anything(ui::Window& w) {
        const int r = Below(100);
        if (r < 35) {
            InputEvent e = Key(static_cast<int>(Below(256)));
            e.shift = Chance(0.3);
            e.ctrl = Chance(0.3);
            return e;
        }
        if (r < 45) return Key(ui::key::Tab);
        if (r < 55) {
            InputEvent e;
            e.kind = Kind::KeyDown;
            e.code = Chance(0.5) ? static_cast<int>(Below(256)) : Pick3(ui::key::Enter, ui::key::Esc, ui::key::Ctrl);
            return e;
        }
        if (r < 65) {
            InputEvent e;
            e.kind = Kind::KeyUp;
            e.code = Chance(0.5) ? static_cast<int>(Below(256)) : Pick3(ui::key::Enter, ui::key::Esc, ui::key::Ctrl);
            return e;
        }
        if (r < 75) {
            static constexpr char32_t kChars[] = {U'a', U'Z', U'1', U' ', 13, 27, 8, 9, U'?',
                                                  U'ア', U'漢', 0x1F600, 0};
            InputEvent e;
            e.kind = Kind::KeyPress;
            e.character = kChars[Below(std::size(kChars))];
            return e;
        }
        // The window system's part: moving, resizing, minimising a shown window.
        std::vector<ui::Window*> shown;
        for (ui::Window* other : ui_->windows()) {
            // While a modal is open, only the active window may be moved or resized.
            if (other->visible() && (!ui_->ModalOpen() || other == &w)) shown.push_back(other);
        }
        ui::Window* target = shown.empty() ? &w : shown[Below(shown.size())];
        InputEvent e;
        e.target = target->name();
        if (r < 83) {
            e.kind = Kind::Resize;
            // Sizes are 1..15000, or 1..100000 one time in five.
            e.width = static_cast<int>(1 + Below(Chance(0.2) ? 100000 : 15000));
            e.height = static_cast<int>(1 + Below(Chance(0.2) ? 100000 : 15000));
        } else if (r < 90) {
            e.kind = Kind::Move;
            // Positions fall in -20000..19999, so windows can be placed far off either edge.
            e.left = static_cast<int>(Below(40000)) - 20000;
            e.top = static_cast<int>(Below(40000)) - 20000;
        } else {
            e.kind = Kind::State;
            static const char* const kStates[] = {"normal", "minimized", "maximized"};
            e.text = kStates[Below(3)];
        }
        return e;
    }

    // Draws from the game's spell names, chest trap names, long capital strings and the fixed list
    // of texts.
    std::string RandomText() {
        // The game's own words now and then: spell names, chest traps.
        if (state_ && Chance(0.3)) {
            if (Chance(0.7)) {
                // Spell entries are read from 1..kSpellCount and trap entries from
                // 0..kChestTrapCount-1. An empty name falls through to the later choices.
                const SpellRecord& spell = state_->SpellTable[1 + Below(kSpellCount)];
                if (!spell.Name.empty()) return spell.Name;
            } else {
                const ChestTrapRecord& trap = state_->ChestTrapTable[Below(kChestTrapCount)];
                if (!trap.TrapName.empty()) return trap.TrapName;
            }
        }
        if (Chance(0.1)) {
            std::string s;
            // 1..300 random capital letters, to try text longer than any box expects.
            const int n = static_cast<int>(1 + Below(300));
            for (int i = 0; i < n; ++i) s += static_cast<char>('A' + Below(26));
            return s;
        }
        return kTexts[Below(std::size(kTexts))];
    }

    int Pick3(int a, int b, int c) {
        const int r = static_cast<int>(Below(3));
        return r == 0 ? a : r == 1 ? b : c;
    }
    static InputEvent Key(int code) {
        InputEvent e;
        e.kind = Kind::Key;
        e.code = code;
        return e;
    }
    static InputEvent Text(std::string text) {
        InputEvent e;
        e.kind = Kind::Text;
        e.text = std::move(text);
        return e;
    }
    static InputEvent Wait(int64_t ms) {
        InputEvent e;
        e.kind = Kind::Wait;
        e.number = ms;
        return e;
    }
    static InputEvent Close(const std::string& window) {
        InputEvent e;
        e.kind = Kind::Close;
        e.target = window;
        return e;
    }
    // The target is "window.control" for probes and the bare control name elsewhere. A row of -1
    // means no row.
    static InputEvent ClickOn(const std::string& target, int row) {
        InputEvent e;
        e.kind = Kind::Click;
        e.target = target;
        e.row = row;
        return e;
    }

    // Set by `SetGame`. `state_` may be null, and every use checks it.
    ui::Ui* ui_ = nullptr;
    std::mt19937_64 rng_;
    const GameState* state_ = nullptr;
    std::vector<int> letters_;
    std::vector<ui::Control*> clickable_;
    bool textFocus_ = false;
};

// A file's identity and contents' stamp, to notice that it was written.
struct FileStamp {
    // A file that cannot be stat'ed gets the default stamp {0, -1, 0}, so a missing file keeps
    // comparing equal to itself. Any change of inode, size or modification time in nanoseconds
    // counts as a write.
    ino_t inode = 0;
    off_t size = -1;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // The time goes into nanoseconds: 5 s and 7 ns give 5000000007.
    return {st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// A modal window must go within this many closing tries (equipping on the
// sheet takes seven lines, and Enter on its menu starts it again).
constexpr int kClosingTries = 200;
// ...and all of them within this many.
constexpr int kClosingAll = 1000;
// A game that ends before the monkey's events are spent starts again on the
// same folder, at most this many times.
constexpr int kMostSessions = 20;
// The game in memory is saved and read back at least every so many events.
constexpr uint64_t kRoundTripEvery = 64;

// One run: the event source of the headless back end, across the sessions of
// the run (a game the monkey ended starts again on the folder it left).
class Run {
public:
    // The bot's budgets are drawn from the monkey's engine: 0..1999 events in the maze, and one
    // run in four also 300..3299 events in all. A town budget of 0 means no such limit. Both files
    // are stamped before any session, so a later ZAR2.DAT write shows.
    Run(const MonkeyRunSettings& settings, const fs::path& game, bot::Bot* bot)
        : settings_(settings), gameFolder_(game), monkey_(settings.seed), bot_(bot) {
        // The bot plays until its party has been in the maze for a while, or,
        // one run in four, stops somewhere in town.
        botInMaze_ = static_cast<uint64_t>(monkey_.Below(2000));
        if (monkey_.Chance(0.25)) botInTown_ = 300 + static_cast<uint64_t>(monkey_.Below(3000));
        nextClosing_ = NextClosingAt();
        worldStamp_ = StampOf(game / kWorldFileName);
        playerStamp_ = StampOf(game / kPlayerFileName);
    }

    // A session starts: its windows and, once made, its game.
    void StartSession(ui::Ui& ui, uint64_t seed) {
        // The game is cleared until `gameReady` calls `SetGame`, so `Next` skips checks and
        // `RandomText` uses its own texts meanwhile. From the second session on the bot is
        // dropped, and the script marks the restart before the new seed.
        ui_ = &ui;
        game_ = nullptr;
        monkey_.SetGame(&ui, nullptr);
        if (sessions_++ > 0) {
            script_ += "# The game ended. The next session plays on the folder it left:\n";
            bot_ = nullptr;
        }
        script_ += "seed " + N(static_cast<long long>(seed)) + "\n";
    }
    void SetBot(bot::Bot* bot) { bot_ = bot; }
    void SetGame(const Game& game) {
        game_ = &game;
        monkey_.SetGame(ui_, &game.state());
    }
    // A run ends on its first failure, once the monkey's events are spent, or after kMostSessions
    // sessions.
    bool Over() const {
        return !result_.failure.empty() || result_.monkeyEvents >= settings_.events ||
               sessions_ >= kMostSessions;
    }

    // Order per event: reject re-entry from a probe, check the state, let the bot play, run the
    // closing phase, sometimes probe, and finally give a monkey event. An empty result gives the
    // back end no more events.
    std::optional<InputEvent> Next() {
        // `probing_` is true only inside `Probe`'s direct call to Input, so reaching here means
        // the refused event was acted on and asked for more input.
        if (probing_) {
            Fail("a refused click was taken and asked for input itself");
            return std::nullopt;
        }
        if (!result_.failure.empty()) return std::nullopt;
        Check(bot_ && !botDone_);
        if (!result_.failure.empty()) return std::nullopt;

        if (bot_ && !botDone_) {
            if (std::optional<InputEvent> e = FromBot()) return Give(*e, result_.botEvents);
        }
        // Remembers that the game reached the maze at least once in the run.
        if (game_ && game_->state().Floor > 0) result_.reachedMaze = true;

        // Closing every dialog: now and then, and at the end.
        const bool ending = result_.monkeyEvents >= settings_.events;
        // When the phase is due, nothing modal is open, so the counters reset and the next phase
        // is scheduled. At the end a final round trip runs before input stops. Otherwise tries are
        // counted against kClosingAll overall and kClosingTries per top window.
        if (ending || result_.monkeyEvents >= nextClosing_) {
            if (!ui_->ModalOpen()) {
                closingTries_ = 0;
                closingAll_ = 0;
                closingTop_ = nullptr;
                nextClosing_ = NextClosingAt();
                if (ending) {
                    RoundTrip();
                    return std::nullopt;
                }
            } else if (++closingAll_ > kClosingAll) {
                Fail("windows kept opening over each other for " + N(kClosingAll) +
                     " tries to close them all");
                return std::nullopt;
            } else if (ui::Window* top = ui_->ActiveWindow(); top != closingTop_) {
                // Tries count for the window on top; one that gives way to
                // another (a question after a message) starts afresh.
                closingTop_ = top;
                closingTries_ = 1;
                return Give(monkey_.Pick(true), result_.monkeyEvents);
            } else if (++closingTries_ > kClosingTries) {
                ui::Window* w = ui_->ActiveWindow();
                Fail("the modal window " + (w ? ui::DescribeOpenWindow(*w) : std::string("?")) +
                     " stayed on top for " + N(kClosingTries) +
                     " tries of Esc, Enter, N, Y, its buttons and lines and its close command");
                return std::nullopt;
            } else {
                return Give(monkey_.Pick(true), result_.monkeyEvents);
            }
        }

        // 2% of events try a refused probe first; a probe the funnel takes ends the run.
        if (monkey_.Chance(0.02)) Probe();
        if (!result_.failure.empty()) return std::nullopt;
        return Give(monkey_.Pick(false), result_.monkeyEvents);
    }

    // After a session: the file the game left reads back whole, saves back to
    // its own bytes, and holds sound characters.
    void CheckLeftFile() {
        // The file is read after the game is gone. Its decode must be complete with no trailing
        // bytes, it must re-encode to the same bytes, and each live character must pass
        // `CheckCharacter`. ZAR2.DAT must keep the stamp it had when the run began.
        if (!result_.failure.empty()) return;
        const std::string bytes =
            ReadWholeFile(gameFolder_ / kPlayerFileName, kDataFileLimit).value_or("");
        auto s = std::make_unique<GameState>();
        const DecodeResult r = DecodeZar1(bytes, *s);
        if (!r.complete || r.trailingBytes != 0) {
            Fail("ZAR1.DAT left by the game does not read back whole (" + r.stoppedIn + ")");
            return;
        }
        if (EncodeZar1(*s) != bytes)
            Fail("ZAR1.DAT left by the game does not save back to its own bytes");
        for (int i = 1; i <= kRosterSize && result_.failure.empty(); ++i) {
            if (s->Roster[i].Id <= 0) continue;
            if (std::string wrong = CheckCharacter(s->Roster[i], i); !wrong.empty())
                Fail("ZAR1.DAT left by the game: " + wrong);
        }
        if (StampOf(gameFolder_ / kWorldFileName) != worldStamp_) Fail("ZAR2.DAT was written");
    }

    // Only the first failure is kept, with the event counts and session number when it happened.
    void Fail(const std::string& why) {
        if (result_.failure.empty()) {
            result_.failure = why + " (after " + N(result_.botEvents) + " events of the bot and " +
                              N(result_.monkeyEvents) + " of the monkey, in session " +
                              N(sessions_) + ")";
        }
    }

    MonkeyRunResult& result() { return result_; }
    std::string& script() { return script_; }

private:
    // The next closing phase comes 50..449 monkey events from now: at 1000 events, somewhere in
    // 1050..1449.
    uint64_t NextClosingAt() { return result_.monkeyEvents + 50 + monkey_.Below(400); }

    // Maze events count only while Floor > 0. The bot stops for good once its maze budget is
    // passed, its town budget reached (when nonzero), 15000 bot events given, or it has no event
    // to give. The script marks the handover.
    std::optional<InputEvent> FromBot() {
        const bool inMaze = game_ && game_->state().Floor > 0;
        if (inMaze) ++botMazeEvents_;
        const bool enough = (inMaze && botMazeEvents_ > botInMaze_) ||
                            (botInTown_ && result_.botEvents >= botInTown_) ||
                            result_.botEvents >= 15000;
        if (!enough) {
            if (std::optional<InputEvent> e = bot_->NextEvent()) return e;
        }
        botDone_ = true;
        script_ += "# The monkey from here.\n";
        return std::nullopt;
    }

    // The event is written out as a script line and parsed back. It is given only if the parse
    // equals it, so a saved script replays the same run. On a mismatch the counter has already
    // been increased and the run fails.
    std::optional<InputEvent> Give(const InputEvent& e, uint64_t& counter) {
        ++counter;
        const std::string line = ui::FormatScriptLine(e);
        const ui::ParsedLine back = ui::ParseScriptLine(line);
        if (!back.event || !(*back.event == e)) {
            Fail("the script line '" + line + "' does not read back as the event given" +
                 (back.error.empty() ? "" : ": " + back.error));
            return std::nullopt;
        }
        script_ += line + "\n";
        return e;
    }

    // A click the funnel must refuse, given to it directly.
    void Probe() {
        // The event goes straight to the funnel, not through the event source. A refused one is
        // written as a "# refused:" comment line, so a replay skips it, and a taken one is written
        // as a real line before the run fails.
        std::optional<InputEvent> e = monkey_.RefusedProbe();
        if (!e) return;
        probing_ = true;
        const std::string error = ui_->Input(*e);
        probing_ = false;
        ++result_.refused;
        const std::string line = ui::FormatScriptLine(*e);
        if (error.empty()) {
            script_ += line + "\n";
            Fail("the funnel took '" + line + "', which it must refuse");
            return;
        }
        script_ += "# refused: " + line + "\n";
    }

    // The game in memory, saved now, reads back as it is.
    void RoundTrip() {
        // The in-memory state is encoded, decoded into a reused scratch state, and compared table
        // by table. Only the roster and both catalogues count, so state kept outside them is not
        // compared.
        if (!game_) return;
        ++result_.fileChecks;
        const GameState& s = game_->state();
        if (!scratch_) scratch_ = std::make_unique<GameState>();
        const std::string bytes = EncodeZar1(s);
        const DecodeResult r = DecodeZar1(bytes, *scratch_);
        if (!r.complete || r.trailingBytes != 0) {
            Fail("the game in memory, saved, does not read back whole (" + r.stoppedIn + ")");
            return;
        }
        if (std::string diff = DiffPlayerTables(s, *scratch_); !diff.empty())
            Fail("the game in memory, saved, reads back otherwise (memory != read back): " + diff);
    }

    // `botPlays`: the bot's prefix, whose saves (one every few events) are
    // read back only at the every-64-events round trip.
    void Check(bool botPlays) {
        // With no game yet there is nothing to check.
        if (!game_) return;
        const GameState& s = game_->state();
        // A dialog box asks in the middle of a rule's work (a blow told
        // before its victim is found dead): the state is checked between them.
        ui::Window* active = ui_->ActiveWindow();
        // Invariants are skipped while a telling or asking dialog is up, since the rule behind it
        // may be half done.
        const bool midRule = active && IsDialog(active->name());
        if (std::string wrong = midRule ? std::string() : CheckInvariants(s); !wrong.empty()) {
            Fail(wrong);
            return;
        }
        // A modal window must offer some way in, or the run could never close it.
        if (ui_->ModalOpen()) {
            ui::Window* w = ui_->ActiveWindow();
            if (!w || !TakesInput(*w)) {
                Fail("the modal window " + (w ? ui::DescribeOpenWindow(*w) : std::string("?")) +
                     " takes no input: nothing can close it");
                return;
            }
        }
        // When the game saved: the file reads back whole and saves back to its
        // own bytes, and the game in memory reads back as it is. (What the
        // game holds may differ from the file between its saves.)
        const FileStamp now = StampOf(gameFolder_ / kPlayerFileName);
        // While the bot plays the stamp is left as it was. The first check after the bot stops
        // therefore sees its last save and verifies that file.
        if (now != playerStamp_ && !botPlays) {
            playerStamp_ = now;
            const std::string bytes =
                ReadWholeFile(gameFolder_ / kPlayerFileName, kDataFileLimit).value_or("");
            if (!scratch_) scratch_ = std::make_unique<GameState>();
            const DecodeResult r = DecodeZar1(bytes, *scratch_);
            if (!r.complete || r.trailingBytes != 0) {
                Fail("ZAR1.DAT as saved does not read back whole (" + r.stoppedIn + ")");
                return;
            }
            if (EncodeZar1(*scratch_) != bytes) {
                Fail("ZAR1.DAT as saved does not save back to its own bytes");
                return;
            }
            RoundTrip();
            sinceRoundTrip_ = 0;
        } else if (++sinceRoundTrip_ >= kRoundTripEvery) {
            RoundTrip();
            sinceRoundTrip_ = 0;
        }
    }

    // Held by reference, so the settings must outlive the Run; `RunMonkey`'s argument does.
    const MonkeyRunSettings& settings_;
    fs::path gameFolder_;
    Monkey monkey_;
    bot::Bot* bot_;
    ui::Ui* ui_ = nullptr;
    const Game* game_ = nullptr;
    int sessions_ = 0;
    MonkeyRunResult result_;
    std::string script_;
    bool botDone_ = false;
    uint64_t botInMaze_ = 0;
    uint64_t botInTown_ = 0;
    uint64_t botMazeEvents_ = 0;
    uint64_t nextClosing_ = 0;
    uint64_t sinceRoundTrip_ = 0;
    int closingTries_ = 0;
    int closingAll_ = 0;
    const ui::Window* closingTop_ = nullptr;
    bool probing_ = false;
    FileStamp worldStamp_;
    FileStamp playerStamp_;
    // Made on first use and reused by both the saved-file checks and round trips.
    std::unique_ptr<GameState> scratch_;
};

}  // namespace

// Prepares the game folder from the shipped world, then runs sessions until `Run::Over`. Each
// session gets a fresh headless back end with no scripted events or keys, a `Ui`, recording media
// and a seed. The seed is settings.seed + session × 1000003, so seed 7 gives 2000013 in session 2.
// The result carries the script of every event.
MonkeyRunResult RunMonkey(const MonkeyRunSettings& settings) {
    const fs::path game = settings.folder / "game";
    std::string error;
    if (!PrepareGameFolder(game, settings.world, true, error)) {
        MonkeyRunResult failed;
        failed.failure = "the game folder cannot be made: " + error;
        return failed;
    }
    std::unique_ptr<bot::Bot> bot;
    // The bot is attached later, and only in session 0 when the run starts with it.
    Run run(settings, game, nullptr);
    for (uint64_t session = 0; !run.Over(); ++session) {
        ui::HeadlessBackend backend(std::vector<InputEvent>{}, std::vector<int>{});
        ui::Ui ui(backend);
        ui::FakeMedia media;
        if (session == 0 && settings.start == MonkeyStart::Bot) {
            bot = std::make_unique<bot::Bot>(ui);
            run.SetBot(bot.get());
        }
        PlaySetup setup;
        setup.gameFolder = game;
        setup.configFolder = settings.folder / "config";
        setup.seed = settings.seed + session * 1000003;
        run.StartSession(ui, setup.seed);
        // Called by `PlayGame` once its game exists, so both the run and the bot see that
        // session's state.
        setup.gameReady = [&](const Game& g) {
            run.SetGame(g);
            if (bot) bot->SetGame(g.state());
        };
        // The back end pulls every event from the run. The lambda captures the run by reference,
        // and the run outlives each session's back end.
        backend.SetEventSource([&run] { return run.Next(); });
        try {
            PlayGame(ui, media, setup);
        } catch (const std::exception& e) {
            // An exception from the game becomes the run's failure. The loop then ends, since
            // `Over` sees a failure.
            run.Fail(std::string("the game stopped: ") + e.what());
        }
        if (bot) {
            bot->Stop();
            bot.reset();
        }
        // The bot is stopped and destroyed before the left file is checked, and is not made again
        // for later sessions.
        run.CheckLeftFile();
    }
    MonkeyRunResult result = std::move(run.result());
    result.script = std::move(run.script());
    return result;
}

}  // namespace zar::testing
