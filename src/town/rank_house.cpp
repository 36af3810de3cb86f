/*
 * Adds a hidden frame to the town window, holding a list of ranking and catalogue entries, and
 * drives it. Open shows the list with its first entry selected and focused. A letter, Enter or a
 * click reaches Perform, which opens ShowRecords for the entry's records kind and gives focus back
 * to the list. For the last entry it instead clears the prompt, hides the frame and calls
 * showTown_.
 */
#include "town/rank_house.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "core/records_list.h"
#include "screens/rank_table.h"
#include "town/menu_keys.h"

namespace zar {

namespace {

// kind is passed to ShowRecords. The way back is found by its position, not by its 0.
struct Entry {
    const char* text;
    char key;
    int kind;  // the list shown; 0 for the way back
};
const Entry kMenu[] = {
    {"L)Ｌ Ｖ ラ ン キ ン グ", 'L', records::Level},
    {"H)Ｍ Ａ Ｘ 　Ｈ ・ Ｐ ラ ン ク", 'H', records::MaxHP},
    {"M)Ｍ ａ ｒ ｋ ｓ ラ ン ク", 'M', records::Marks},
    {"R)Ｒ ｉ ｐ ラ ン ク", 'R', records::Rip},
    {"K)ク リ テ ィ カ ル ヒ ッ ト ラ ン ク", 'K', records::Criticals},
    {"I)獲 得 ア イ テ ム ラ ン ク", 'I', records::ItemsFound},
    {"G)獲 得 ア イ テ ム リ ス ト", 'G', records::ItemCatalogue},
    {"D)倒 打 モ ン ス タ ー ラ ン ク", 'D', records::MonstersKilled},
    {"E)倒 打 モ ン ス タ ー リ ス ト", 'E', records::MonsterCatalogue},
    {"C)城 に 戻 る", 'C', 0},
};
constexpr int kEntries = static_cast<int>(std::size(kMenu));
// The way back is the last entry, so entries added before it keep it last.
constexpr int kBack = kEntries - 1;

}  // namespace

RankHouse::RankHouse(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
                     std::function<void()> showTown)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      prompt_(prompt),
      showTown_(std::move(showTown)),
      fraRank_(window.Add<ui::Frame>("fraRank")),
      lstRank_(window.Add<ui::ListBox>("lstRank", &fraRank_)) {
    fraRank_.SetCaption("zuvade 星占所");
    fraRank_.SetVisible(false);
    for (const Entry& e : kMenu) lstRank_.AddItem(e.text);

    // A letter selects its entry and carries it out at once.
    std::string keys;
    // The keys are gathered in menu order, so each key's position in the string is its entry's
    // index.
    for (const Entry& e : kMenu) keys += e.key;
    WireMenuKeys(lstRank_, std::move(keys), kBack, [this](int entry) { Perform(entry); });
}

void RankHouse::Open() {
    fraRank_.SetVisible(true);
    lstRank_.SetEnabled(true);
    lstRank_.SetListIndex(0);
    window_.SetFocus(&lstRank_);
}

bool RankHouse::Showing() const { return fraRank_.visible(); }

void RankHouse::Place(const ui::Rect& frame) {
    fraRank_.Move(frame);
    lstRank_.Move(120, 300, std::max(frame.width - 240, 600), std::max(frame.height - 420, 600));
}

void RankHouse::GridPicked(int) {}

void RankHouse::GridBack() {
    grid_.SetEnabled(false);
    lstRank_.SetEnabled(true);
    window_.SetFocus(&lstRank_);
}

void RankHouse::Perform(int index) {
    if (index < 0 || index >= kEntries) return;
    if (index == kBack) {
        Leave();
        return;
    }
    ShowRecords(ctx_, kMenu[index].kind);
    window_.SetFocus(&lstRank_);
}

void RankHouse::Leave() {
    prompt_.SetCaption("");
    fraRank_.SetVisible(false);
    if (showTown_) showTown_();
}

}  // namespace zar
