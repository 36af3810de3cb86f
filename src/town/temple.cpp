/*
 * Runs the temple, which shows every roster character who counts as a temple patient and then
 * takes a pick from the party table for who pays. Open refuses when there is no party or no
 * patient; otherwise it lists the patients and shows the grid. ChoosePatient stores patient_ and
 * moves the focus to the party table, and GridPicked passes the payer to Heal. Heal charges the
 * payer, applies Treat with the game's random source, saves, and rebuilds both tables. The two
 * grids take turns being enabled, and whenever the patient list comes back empty the temple hands
 * back to the castle-town menu.
 */
#include "town/temple.h"

#include <string>

#include "core/party.h"
#include "core/rules.h"
#include "core/strings.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "town/temple_rules.h"
#include "ui/keys.h"

namespace zar {

namespace {

const char* const kPatientFormat =
    "|<NO|<Ｎａｍｅ                      |<Ｃｌａｓｓ    |<Ｓｔａｔｅ        |>Ｇｏｌｄ   ";
enum Col { kNo = 1, kName, kClass, kState, kFee };

constexpr int kNoParty = 1063;  // "パーティーを組んでいません"
constexpr int kLeaveHint = 1038;
constexpr int kHealed = 1020;
constexpr int kCrumbled = 1021;
constexpr int kVanished = 1022;
constexpr int kTopic = 1024;  // "は"
constexpr int kPriest = 1401;

std::string ChoosePatientPrompt() {
    return "アンティノラ寺院\n誰を助けますか？ 選んで下さい\n\n" + StringTable(kLeaveHint);
}

}  // namespace

// The patient list remembers which row a click fell on, so that a click on the
// header picks nobody.
class Temple::PatientGrid : public ui::Grid {
public:
    using ui::Grid::Grid;
    // The row is stored before the base Click runs, so it is already set for whatever that call
    // triggers.
    void Click(int row) override {
        clicked = row;
        ui::Grid::Click(row);
    }
    // -1 until the first click; ChoosePatient and onClick ignore anything below 1.
    int clicked = -1;
};

Temple::Temple(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
               std::function<void()> showTown)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      lbl_(prompt),
      showTown_(std::move(showTown)),
      grdTemple_(window.Add<PatientGrid>("grdTemple")) {
    // Nine points: the header's columns (wide enough for fifteen-character
    // names) then fit the town's width, "Ｇｏｌｄ" included.
    ui::Font font = grdTemple_.font();
    font.points = 9;
    grdTemple_.SetFont(font);
    grdTemple_.SetFormat(kPatientFormat);
    grdTemple_.SetVisible(false);

    // A digit picks that row when its key comes up (only a key that went down
    // here: the release of the digit that chose the payer picks nobody); Esc or
    // Backspace leave the temple.
    grdTemple_.onKeyDown = [this](ui::KeyEvent& e) {
        // Any key going down forgets an earlier digit, so a digit picks only when both its press
        // and its release reach this grid.
        digitDown_ = 0;
        if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            e.code = 0;
            Leave();
        } else if (e.code > ui::key::Digit0 && e.code <= ui::key::Digit0 + 9) {
            digitDown_ = e.code;
        }
    };
    grdTemple_.onKeyUp = [this](ui::KeyEvent& e) {
        if (e.code != digitDown_ || digitDown_ == 0) return;
        digitDown_ = 0;
        const int row = e.code - ui::key::Digit0;
        // The digit is the row number, so 3 picks the third patient; a digit past the last row
        // does nothing.
        if (row >= grdTemple_.rows()) return;
        grdTemple_.SetRow(row);
        ChoosePatient(row);
    };
    grdTemple_.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        // Enter uses the selected row, which ShowPatients starts at 1.
        ChoosePatient(grdTemple_.row());
    };
    grdTemple_.onClick = [this] {
        // A click on row 0, or a click stored as -1, chooses nobody.
        if (grdTemple_.clicked >= 1) ChoosePatient(grdTemple_.clicked);
    };
}

ui::Grid& Temple::patients() { return grdTemple_; }

bool Temple::Showing() const { return grdTemple_.visible(); }

// As many whole rows as the area holds.
void Temple::Place(const ui::Rect& area) {
    const ui::Font& font = grdTemple_.font();
    // WholeRowsHeight(font, 0) is subtracted first and the rest is divided by one line height,
    // with at least 2 rows: with an area 400 high, 40 for zero rows and a line height of 30, 12
    // rows fit, and the grid is made exactly that tall.
    const int rows = std::max(2, (area.height - ui::WholeRowsHeight(font, 0)) / ui::LineHeight(font));
    grdTemple_.Move(area.left, area.top, area.width, ui::WholeRowsHeight(font, rows));
}

void Temple::Tell(const std::string& title, const std::string& text) {
    ctx_.dialogs.Tell(title, text);
}

bool Temple::Open() {
    // Both refusals leave the grid hidden and return false.
    if (ctx_.state().PartyCount() == 0) {
        Tell("", StringTable(kNoParty));
        return false;
    }
    if (ListPatients() == 0) {
        Tell("", "寺院の中にはだれもいません");
        return false;
    }
    grdTemple_.SetVisible(true);
    ShowPatients();
    ctx_.music.PlayScene(kMusicTemple);
    return true;
}

int Temple::ListPatients() {
    const GameState& s = ctx_.state();
    // Redraw stays off while rows are added one at a time, and the grid first shrinks to one row
    // so patients from an earlier listing are dropped.
    grdTemple_.SetRedraw(false);
    grdTemple_.SetRows(1);
    int count = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (!IsTemplePatient(c)) continue;
        // Rows count patients only, so row k holds the k-th patient, and its row data holds the
        // roster index i that ChoosePatient reads back.
        const int row = ++count;
        grdTemple_.SetRows(row + 1);
        grdTemple_.SetCell(row, kNo, std::to_string(row));
        grdTemple_.SetCell(row, kName, c.Name);
        grdTemple_.SetCell(row, kClass, ClassLabel(c.Alignment, c.Class));
        grdTemple_.SetCell(row, kState, StatusName(c.Status));
        grdTemple_.SetCell(row, kFee, std::to_string(TempleFee(c)));
        grdTemple_.SetRowData(row, i);
    }
    grdTemple_.SetRedraw(true);
    return count;
}

// The patient list takes the input again, on its first row.
void Temple::ShowPatients() {
    // patient_ returns to 0, so a party-table pick made now does nothing.
    patient_ = 0;
    digitDown_ = 0;
    lbl_.SetCaption(ChoosePatientPrompt());
    grid_.SetEnabled(false);
    grdTemple_.SetEnabled(true);
    grdTemple_.SetRow(1);
    window_.SetFocus(&grdTemple_);
}

void Temple::ChoosePatient(int row) {
    if (row < 1 || row >= grdTemple_.rows()) return;
    const int index = grdTemple_.RowData(row);
    const CharacterRecord* c = ctx_.state().RosterEntry(index);
    // The record is looked up again from the row data and must still be a patient.
    if (c == nullptr || !IsTemplePatient(*c)) return;
    patient_ = index;
    lbl_.SetCaption("だれが助けますか？\n" + StringTable(kLeaveHint));
    grdTemple_.SetEnabled(false);
    grid_.SetEnabled(true);
    grid_.SetRow(1);
    window_.SetFocus(&grid_);
}

void Temple::GridPicked(int row) {
    // Without a chosen patient, party-table picks are ignored.
    if (patient_ == 0 || row < 1 || row >= grid_.rows()) return;
    const int payer = grid_.RowData(row);
    if (payer < 1 || ctx_.state().RosterEntry(payer) == nullptr) return;
    Heal(payer);
}

void Temple::GridBack() {
    // Backing out of the payer pick lists the patients again; an empty list leaves the temple.
    if (ListPatients() == 0) {
        Leave();
        return;
    }
    ShowPatients();
}

void Temple::Heal(int payer) {
    GameState& s = ctx_.state();
    CharacterRecord* patient = s.RosterEntry(patient_);
    if (patient == nullptr || !IsTemplePatient(*patient)) return;
    CharacterRecord& p = s.Roster[payer];
    const int64_t fee = TempleFee(*patient);
    // Gold equal to the fee is enough; a refused payer keeps the focus on the party table so
    // another member can be chosen.
    if (fee > p.Gold) {
        Tell(StringTable(kPriest), "貧乏人め！！");
        window_.SetFocus(&grid_);
        return;
    }
    s.SheetCharacter = static_cast<int16_t>(payer);
    // Paid before the treatment, so that ashes paying for themselves leave a
    // clean free slot when they vanish.
    p.Gold -= static_cast<int32_t>(fee);
    // The name is copied before Treat runs and before a vanished record is overwritten, so the
    // message can still use it.
    const std::string name = patient->Name;
    switch (Treat(*patient, ctx_.game.rng())) {
    case Treatment::Healed:
        Tell(StringTable(kPriest), StringTable(kHealed));
        break;
    case Treatment::TurnedToAshes:
        Tell(StringTable(kPriest), name + StringTable(kTopic) + "\n" + StringTable(kCrumbled));
        break;
    case Treatment::Vanished:
        // The vanished patient's roster slot is overwritten with a copy of Roster[0].
        s.Roster[patient_] = s.Roster[0];
        Tell(StringTable(kPriest), name + StringTable(kTopic) + StringTable(kVanished));
        break;
    }
    // The result is saved straight after treatment, and the party table is then rebuilt because
    // the payer's gold or a member's state has changed.
    ctx_.game.Save();
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
    // A treated patient can drop out of the list; the temple is left once nobody remains.
    if (ListPatients() == 0) {
        Leave();
        return;
    }
    grid_.SetRow(1);
    ShowPatients();
}

void Temple::Leave() {
    patient_ = 0;
    digitDown_ = 0;
    // Clearing the prompt and turning off both grids hands the input back to the town.
    lbl_.SetCaption("");
    grid_.SetEnabled(false);
    grdTemple_.SetVisible(false);
    if (showTown_) showTown_();
}

}  // namespace zar
