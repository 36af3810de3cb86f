#include "town/inn.h"

#include <algorithm>
#include <string>

#include "core/party.h"
#include "screens/party_table.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "town/inn_rules.h"
#include "town/menu_keys.h"

namespace zar {

namespace {

constexpr int kLeave = 5;       // "6)宿　か  ら  出 る"
constexpr int kWelcome = 500;   // the inn's prompt for picking the guest
constexpr int kHost = 1402;     // "ジュデッカ宿主", title of the refusals
constexpr int kNoParty = 1063;  // "パーティーを組んでいません"

}  // namespace

Inn::Inn(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
         std::function<void()> showTown)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      prompt_(prompt),
      showTown_(std::move(showTown)),
      fraINN_(window.Add<ui::Frame>("fraINN")),
      lstINN_(window.Add<ui::ListBox>("lstINN", &fraINN_)) {
    fraINN_.SetCaption("ジュデッカの宿屋");
    fraINN_.SetVisible(false);
    for (const InnRoom& room : kInnRooms) lstINN_.AddItem(room.item);
    lstINN_.AddItem(kInnLeaveItem);
    lstINN_.SetListIndex(0);

    // A digit picks its room and carries it out; Esc or Backspace pick leaving.
    WireMenuKeys(lstINN_, "123456", kLeave, [this](int entry) { Perform(entry); });
}

bool Inn::Open() {
    if (ctx_.state().PartyCount() == 0 || grid_.rows() <= 1) {
        Tell("", StringTable(kNoParty));
        return false;
    }
    fraINN_.SetVisible(false);
    prompt_.SetCaption(StringTable(kWelcome));
    grid_.SetEnabled(true);
    if (grid_.row() < 1) grid_.SetRow(1);
    window_.SetFocus(&grid_);
    ctx_.music.PlayScene(kMusicInn);
    return true;
}

bool Inn::Showing() const { return fraINN_.visible(); }

void Inn::Place(const ui::Rect& frame) {
    fraINN_.Move(frame);
    lstINN_.Move(120, 300, std::max(frame.width - 240, 600), std::max(frame.height - 420, 600));
}

void Inn::Tell(const std::string& title, const std::string& text) {
    ctx_.dialogs.Tell(title, text);
}

void Inn::GridPicked(int row) {
    if (Showing() || row < 1 || row >= grid_.rows()) return;
    GameState& s = ctx_.state();
    const int index = grid_.RowData(row);
    const CharacterRecord* guest = index >= 1 ? s.RosterEntry(index) : nullptr;
    if (guest == nullptr || guest->Id <= 0) return;
    // A member who cannot rest is told so and the table stays up for another pick.
    switch (LodgingFor(*guest)) {
    case Lodging::ToTheTemple:
        Tell(StringTable(kHost),
             guest->Name + "さんは泊められませんよ\n寺院へ連れて行ってあげて下さい");
        return;
    case Lodging::TurnedAway:
        Tell(StringTable(kHost), guest->Name + "さんは泊められませんよ");
        return;
    case Lodging::Welcome:
        break;
    }
    s.SheetCharacter = static_cast<int16_t>(index);
    prompt_.SetCaption("いらっしゃい " + guest->Name + "　さん   どの部屋に泊まりますか？");
    grid_.SetEnabled(false);
    fraINN_.SetVisible(true);
    window_.SetFocus(&lstINN_);
}

void Inn::GridBack() {
    if (Showing()) return;
    grid_.SetEnabled(false);
    prompt_.SetCaption("");
    if (showTown_) showTown_();
}

void Inn::Perform(int index) {
    if (index >= 0 && index < static_cast<int>(kInnRooms.size())) {
        Stay(index);
    } else if (index == kLeave) {
        LeaveRooms();
    }
}

// The rest itself; a stay refused for its length still ends like any other.
void Inn::Stay(int room) {
    GameState& s = ctx_.state();
    const int guestIndex = s.SheetCharacter;
    CharacterRecord* guest = guestIndex >= 1 ? s.RosterEntry(guestIndex) : nullptr;
    if (guest == nullptr || guest->Id <= 0) {
        LeaveRooms();
        return;
    }
    const InnRoom& r = kInnRooms[room];
    if (r.refusal == nullptr) {
        Tell(r.name, guest->Name + "は\n" + r.sleep);
        SpendNight(*guest);
    } else {
        const double value =
            NumericValue(ctx_.dialogs.AskText(r.name, "何週間宿泊しますか?"));
        const int32_t weeks = value >= 1 && value <= kInnMostWeeks ? WholeWeeks(value) : 0;
        if (value > kInnMostWeeks || (weeks > 0 && StayOverflows(*guest, r, weeks))) {
            Tell(StringTable(kHost), r.refusal);
        } else if (weeks < 1) {
            lstINN_.SetListIndex(kLeave);
            LeaveRooms();
            return;
        } else if (guest->Gold < int64_t{weeks} * r.price) {
            Tell(StringTable(kHost), "お金が足りませんよ");
            lstINN_.SetListIndex(kLeave);
            LeaveRooms();
            return;
        } else {
            Tell(r.name, guest->Name + "は\n" + r.sleep);
            SpendStay(*guest, r, weeks);
        }
    }
    AfterRest(guestIndex);
}

void Inn::AfterRest(int guestIndex) {
    CharacterRecord& guest = ctx_.state().Roster[guestIndex];
    Random& rng = ctx_.game.rng();
    if (DiesOfOldAge(guest, rng)) {
        DieOfOldAge(guestIndex);
        return;
    }
    if (CelebrateBirthday(guest)) {
        Tell("", "ハッピーバースデー\n＼(^o^)／\n" + guest.Name + "は\n誕生日を迎えました");
    }
    const int64_t missing = ExperienceToNextLevel(guest);
    if (missing > 0) {
        // Not yet: the next member is offered; the room list is left.
        Tell("", "次のＬＶまであと" + WideNumber(missing) + "ポイントです");
        LeaveRooms();
        EndStay(guestIndex, true);
        return;
    }
    // One level per stay; the room list stays open for the same guest.
    const LevelGain gain = GainLevel(guest, rng);
    Tell("ＬＶＵＰ", guest.Name + "はＬＶが上がった\n" + gain.hitPoints);
    if (!gain.stats.empty()) Tell("", gain.stats);
    if (gain.newSpells > 0) Tell("", WideNumber(gain.newSpells) + "個の呪文を憶えた");
    EndStay(guestIndex, false);
}

// The guest's place is emptied. With nobody left in the party there is no one
// to pick, so the inn closes back to the castle-town menu; the death is saved
// either way.
void Inn::DieOfOldAge(int guestIndex) {
    GameState& s = ctx_.state();
    Tell("", "・・・・・・・・");
    Tell("", "どうやら私はここまでのようだ・・・");
    Tell("", s.Roster[guestIndex].Name + "は\n静かに息を引き取った");
    s.Roster[guestIndex] = s.Roster[0];
    RefreshParty();
    fraINN_.SetVisible(false);
    if (s.PartyCount() > 0) {
        grid_.SetEnabled(true);
        if (grid_.row() < 1) grid_.SetRow(1);
        window_.SetFocus(&grid_);
        prompt_.SetCaption(StringTable(kWelcome));
    } else {
        grid_.SetEnabled(false);
        prompt_.SetCaption("");
        if (showTown_) showTown_();
    }
    ctx_.game.Save();
}

// Hit points capped, spell points restored, the party table refreshed with the
// guest's row (or the next member's) current, and the game saved.
void Inn::EndStay(int guestIndex, bool nextMember) {
    RestAfterStay(ctx_.state().Roster[guestIndex]);
    RefreshParty();
    int row = std::max(GuestRow(guestIndex), 1);
    if (nextMember) row = row + 1 < grid_.rows() ? row + 1 : 1;
    grid_.SetRow(row);
    ctx_.game.Save();
}

void Inn::LeaveRooms() {
    fraINN_.SetVisible(false);
    grid_.SetEnabled(true);
    window_.SetFocus(&grid_);
    prompt_.SetCaption(StringTable(kWelcome));
}

int Inn::GuestRow(int guestIndex) const {
    for (int row = 1; row < grid_.rows(); ++row) {
        if (grid_.RowData(row) == guestIndex) return row;
    }
    return 0;
}

void Inn::RefreshParty() {
    GameState& s = ctx_.state();
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
}

}  // namespace zar
