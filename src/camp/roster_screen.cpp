/*
 * The roster window: a table of the characters listed in TownList, plus a final "戻る" row. A pick
 * is handled according to ScreenMode: it opens the sheet, deletes, renames, joins the party,
 * resumes a group or moves a character in the roster; other modes just close and leave the pick in
 * PickedCharacter. TownList must be filled (for example by ListJoinable) before the window
 * activates, because activation redraws from it. While the window is shown, a timer keeps the
 * music looping. OpenRosterScreen runs one modal session and turns PickedCharacter into its
 * result.
 */
#include "camp/roster_screen.h"

#include <algorithm>

#include "core/cp932.h"
#include "core/rules.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "ui/keys.h"

namespace zar {

const char* const kRosterGridFormat =
    "|No.|名前                  |Ｌｅｖｅｌ  |Ｃｌａｓｓ |種族    |位置       ";

namespace {

constexpr int kWidth = 10500;
constexpr int kHeight = 7000;

// Columns of the table (0 is the empty fixed column).
enum Col { kNo = 1, kName, kLevel, kClass, kRace, kPlace };

std::string LevelText(int32_t level) {
    std::string digits = std::to_string(level);
    // Right-aligns the number in five places: 42 becomes "ＬＶ" followed by three spaces and "42".
    // Longer numbers are not cut.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), ' ');
    return "ＬＶ" + digits;
}

}  // namespace

void ListJoinable(GameState& state) {
    // Stays 7 unless the party is Good or Evil. A Good party admits Good and Neutral, an Evil
    // party Neutral and Evil.
    int allowed = 7;
    switch (PartyAlignment(state)) {
    case align::Good:
        allowed = align::Good | align::Neutral;
        break;
    case align::Evil:
        allowed = align::Neutral | align::Evil;
        break;
    default:
        break;
    }
    int n = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = state.Roster[i];
        // Joining sets LocFloor to -1, so party members drop out of this list. TownList is filled
        // from 1, and entries beyond n are left as they were, so TownListCount is what bounds it.
        if (c.Id >= 1 && c.LocFloor == 0 && (c.Alignment & allowed) != 0) {
            state.TownList[++n] = static_cast<int16_t>(i);
        }
    }
    state.TownListCount = static_cast<int16_t>(n);
}

std::string RosterPlace(const CharacterRecord& c) {
    std::string place;
    if (c.Status & status::Dead) place = "Dead.";
    // Ashes replaces Dead rather than adding to it. A character away from town gets "Out"
    // appended, giving for example "Dead.Out".
    if (c.Status & status::Ashes) place = "Ashes.";
    if (c.LocFloor > 0) place += "Out";
    return place;
}

std::string NameRefusal(const std::string& name) {
    std::string bytes;
    std::string bad;
    // An empty result means the name converts to CP932. Otherwise the message quotes the part that
    // did not convert.
    if (Utf8ToCp932(name, bytes, &bad)) return {};
    return "「" + bad + "」は名前に使えません";
}

RosterScreen::RosterScreen(GameContext& ctx, ResumeHook resume)
    : ctx_(ctx),
      resume_(std::move(resume)),
      window_(ctx.ui, "frmCharacterStatus"),
      lblMsg_(window_.Add<ui::Label>("lblMsg")),
      grdCharacter_(window_.Add<ui::Grid>("grdCharacter")),
      tmr_(window_.Add<ui::Timer>("tmr")) {
    window_.SetCaption("キャラクター");
    grdCharacter_.SetFormat(kRosterGridFormat);
    Layout();

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };
    tmr_.SetRunning(true);

    window_.onActivate = [this] { Draw(); };
    // Selecting a row scrolls it to the top.
    grdCharacter_.onRowChange = [this] {
        if (grdCharacter_.row() >= 1) grdCharacter_.SetTopRow(grdCharacter_.row());
    };
    grdCharacter_.onClick = [this] { Pick(grdCharacter_.row()); };
    grdCharacter_.onKeyPress = [this](ui::CharEvent& e) {
        const char32_t ch = e.ch;
        if (ch == ui::ch::Enter) {
            // Clearing ch marks the key as handled, so the grid does not process it further.
            e.ch = 0;
            Pick(grdCharacter_.row());
        } else if (ch == ui::ch::Esc || ch == ui::ch::Backspace || ch == U'r' || ch == U'R') {
            e.ch = 0;
            Close();
        }
    };
}

void RosterScreen::ShowModal() {
    window_.ShowModal();
    // Runs after the modal window returns, so the music timer stops with the screen.
    tmr_.SetRunning(false);
}

void RosterScreen::Layout() {
    window_.Move(1000, 1000, kWidth, kHeight);
    const int w = window_.clientWidth();
    const int h = window_.clientHeight();
    lblMsg_.Move(120, 60, w - 240, 600);
    // As many whole rows as the window holds below the message.
    const int rows = std::max(2, (h - 840 - ui::WholeRowsHeight(grdCharacter_.font(), 0)) /
                                     ui::LineHeight(grdCharacter_.font()));
    grdCharacter_.Move(120, 720, w - 240, ui::WholeRowsHeight(grdCharacter_.font(), rows));
}

// Header, one row per listed character and the "戻る" row; row 1 selected.
void RosterScreen::Draw() {
    ctx_.ui.SetBusy(true);
    GameState& s = ctx_.state();
    const int count = std::clamp<int>(s.TownListCount, 0, kRosterSize);
    grdCharacter_.SetRedraw(false);
    // Row 0 is the header, rows 1..count hold the characters, and the last row is "戻る".
    grdCharacter_.SetRows(count + 2);
    grdCharacter_.SetFormat(kRosterGridFormat);
    for (int i = 1; i <= count; ++i) {
        const int index = s.TownList[i];
        static const CharacterRecord kNobody;
        const CharacterRecord* c = index >= 1 ? s.RosterEntry(index) : nullptr;
        // An index with no roster entry is drawn as a default record, so the row stays in place
        // without reading outside the roster.
        if (!c) c = &kNobody;
        grdCharacter_.SetCell(i, kNo, std::to_string(i));
        grdCharacter_.SetCell(i, kName, c->Name);
        grdCharacter_.SetCell(i, kLevel, LevelText(c->Level));
        grdCharacter_.SetCell(i, kClass, ClassLabel(c->Alignment, c->Class));
        grdCharacter_.SetCell(i, kRace, RaceShortName(c->Race));
        grdCharacter_.SetCell(i, kPlace, RosterPlace(*c));
        grdCharacter_.SetRowData(i, index);
    }
    const int back = count + 1;
    for (int col = kNo; col <= kPlace; ++col) grdCharacter_.SetCell(back, col, "");
    grdCharacter_.SetCell(back, kNo, "R");
    grdCharacter_.SetCell(back, kName, "戻る");
    // The back row carries 0, which Pick treats as "戻る" because it is outside 1..kRosterSize.
    grdCharacter_.SetRowData(back, 0);
    grdCharacter_.SetRow(1);
    grdCharacter_.SetTopRow(1);
    grdCharacter_.SetRedraw(true);
    window_.SetFocus(&grdCharacter_);
    ctx_.ui.SetBusy(false);
}

void RosterScreen::Close() { window_.Hide(); }

// A pick takes the roster index the row carries, so that of two characters of
// the same name the one picked is the one acted on.
void RosterScreen::Pick(int row) {
    GameState& s = ctx_.state();
    // Rejects the header row 0 and anything past the last row.
    if (row < 1 || row >= grdCharacter_.rows()) return;
    const int picked = grdCharacter_.RowData(row);
    if (picked < 1 || picked > kRosterSize) {  // "戻る"
        s.PickedCharacter = 0;
        Close();
        return;
    }
    s.PickedCharacter = static_cast<int16_t>(picked);
    s.SheetCharacter = static_cast<int16_t>(picked);
    switch (s.ScreenMode) {
    case rostermode::View:
        if (ctx_.openCharacterSheet) ctx_.openCharacterSheet();
        break;
    case rostermode::Delete:
        Delete(picked);
        break;
    case rostermode::Rename:
        Rename(picked);
        break;
    case rostermode::Join:
        Join(picked);
        break;
    case rostermode::Resume:
        Resume(picked);
        break;
    case rostermode::Move:
        Move(picked);
        break;
    default:  // class change, locate spell: the caller reads PickedCharacter
        Close();
        break;
    }
}

void RosterScreen::Delete(int picked) {
    GameState& s = ctx_.state();
    if (!ctx_.dialogs.AskYesNo("キャラクターの削除",
                               s.Roster[picked].Name + "を削除します　よいですか？")) {
        return;
    }
    // The entry is overwritten with Roster[0]. The game is saved before the window closes.
    s.Roster[picked] = s.Roster[0];
    ctx_.game.Save();
    Close();
}

bool RosterScreen::NameListed(const std::string& name) const {
    const GameState& s = ctx_.state();
    const int count = std::clamp<int>(s.TownListCount, 0, kRosterSize);
    for (int i = 1; i <= count; ++i) {
        const CharacterRecord* c = s.RosterEntry(s.TownList[i]);
        // Only characters currently listed count as duplicates; entries outside TownList are not
        // checked.
        if (c && s.TownList[i] >= 1 && c->Name == name) return true;
    }
    return false;
}

void RosterScreen::Rename(int picked) {
    GameState& s = ctx_.state();
    const std::string typed =
        ctx_.dialogs.AskText("キャラクターの名前の変更", "新しい名前を入力して下さい", "");
    if (typed.empty()) return;
    if (std::string refusal = NameRefusal(typed); !refusal.empty()) {
        ctx_.dialogs.Tell("", refusal);
        return;
    }
    // Kept as the data file will give it back, and compared so.
    const std::string name = AsSaved(typed);
    if (NameListed(name)) {
        ctx_.dialogs.Tell("", "同じ名前のキャラクターがいますよ");
        return;
    }
    s.Roster[picked].Name = name;
    ctx_.game.Save();
    Draw();
}

void RosterScreen::Join(int picked) {
    GameState& s = ctx_.state();
    CharacterRecord& c = s.Roster[picked];
    // Only a character in town joins, and never a seventh.
    if (s.PartySize >= kMaxPartySize || s.PartySize < 0 || c.LocFloor != 0) {
        if (s.PartySize >= kMaxPartySize) Close();
        return;
    }
    ++s.PartySize;
    c.LocFloor = -1;
    c.GroupTag = s.CurrentGroup;
    c.PartySlot = static_cast<int16_t>(s.PartySize);
    // Party stores the Id, which Move keeps equal to the roster index.
    s.Party[s.PartySize] = static_cast<int16_t>(c.Id);
    if (s.PartySize >= kMaxPartySize) {
        Close();
        return;
    }
    // The list is rebuilt so the new member, now at LocFloor -1, leaves the table.
    ListJoinable(s);
    Draw();
}

void RosterScreen::Resume(int picked) {
    GameState& s = ctx_.state();
    if (GroupAllDown(s, s.Roster[picked].GroupTag)) {
        ctx_.dialogs.Tell("", "そのパーティーは全滅しています");
        return;
    }
    Close();
    if (resume_) resume_(picked);
}

void RosterScreen::Move(int picked) {
    GameState& s = ctx_.state();
    // The first pick only remembers the source and asks for the target; the second pick does the
    // move.
    if (moveFrom_ == 0) {
        moveFrom_ = picked;
        lblMsg_.SetCaption(s.Roster[picked].Name + "を\nどこに移動させますか？");
        return;
    }
    const int from = moveFrom_;
    const int to = picked;
    moveFrom_ = 0;
    lblMsg_.SetCaption("");
    const CharacterRecord moving = s.Roster[from];
    // Entries between the two positions shift by one toward the source. Moving 2 to 5 shifts
    // entries 3, 4 and 5 up to 2, 3 and 4, and the moved character lands at 5. Picking the same
    // row twice changes nothing.
    if (to > from) {
        for (int i = from; i < to; ++i) s.Roster[i] = s.Roster[i + 1];
    } else {
        for (int i = from; i > to; --i) s.Roster[i] = s.Roster[i - 1];
    }
    s.Roster[to] = moving;
    for (int i = 1; i <= kRosterSize; ++i) {
        // Occupied entries get Id equal to their new index, while empty entries keep their Id.
        if (s.Roster[i].Id > 0) s.Roster[i].Id = i;
    }
    Draw();
}

std::optional<int> OpenRosterScreen(GameContext& ctx, RosterScreen::ResumeHook resume) {
    GameState& s = ctx.state();
    s.PickedCharacter = 0;  // backing out leaves no pick
    RosterScreen screen(ctx, std::move(resume));
    screen.ShowModal();
    // Backing out, "戻る" and modes that set no pick all leave PickedCharacter outside
    // 1..kRosterSize, so they return nullopt.
    if (s.PickedCharacter < 1 || s.PickedCharacter > kRosterSize) return std::nullopt;
    return s.PickedCharacter;
}

}  // namespace zar
