/*
 * Runs the edge-of-town panel of the town screen. WireMenuKeys sends each entry's letter to
 * Perform, which calls one handler per entry. The handlers work on the shared GameState and reach
 * other screens through callbacks: the maze screen's enterMaze and mazeShowing, the roster screen
 * through ctx.openRosterScreen, and showTown or townBehindMaze back into the town screen. An entry
 * whose callback is empty stops early. FreeGroupTag picks the tag that a party going down carries.
 */
#include "town/edge_of_town.h"

#include <algorithm>
#include <array>
#include <string>

#include "camp/roster_screen.h"
#include "config/config_screen.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/strings.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "town/menu_keys.h"
#include "training/proving_grounds.h"

namespace zar {

namespace {

const char* const kMenu[] = {
    "T)訓 練 場", "O)冒 険 の 再 開",     "D)洞 窟 へ 潜 る",
    "F)設 定",    "E)ゲ ー ム の 終 了 ", "C)城 へ 戻 る",
};
// The enum order must match both kMenu and the key string "TODFEC", because the entry index is
// used for all three.
enum Entry { kTraining, kResume, kGoDown, kConfigure, kEnd, kBack };

constexpr int kNoParty = 1063;  // "パーティーを組んでいません"
constexpr int kSouth = 2;

}  // namespace

int FreeGroupTag(const GameState& s) {
    // Only tags from 1 to kRosterSize mark a slot as taken, and only for used roster slots that
    // the filter accepts. For example, tags 1, 2 and 5 in use give 3.
    auto smallestFree = [&](auto counts) {
        std::array<bool, kRosterSize + 1> taken{};
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = s.Roster[i];
            if (c.Id != 0 && counts(i) && c.GroupTag >= 1 && c.GroupTag <= kRosterSize)
                taken[c.GroupTag] = true;
        }
        for (int g = 1; g <= kRosterSize; ++g) {
            if (!taken[g]) return g;
        }
        return 0;
    };
    if (int g = smallestFree([](int) { return true; }); g > 0) return g;
    // This is the second pass, used when every tag is taken. It ignores the party's own members,
    // so the party can reuse a tag that only it holds.
    const int g = smallestFree([&](int index) {
        for (int p = 1; p <= s.PartyCount(); ++p) {
            if (s.Party[p] == index) return false;
        }
        return true;
    });
    return g > 0 ? g : kRosterSize + 1;
}

EdgeOfTown::EdgeOfTown(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid,
                       std::function<void()> showTown, std::function<void()> townBehindMaze)
    : ctx_(ctx),
      window_(window),
      grid_(partyGrid),
      showTown_(std::move(showTown)),
      townBehindMaze_(std::move(townBehindMaze)),
      fraEdgeOfTowm_(window.Add<ui::Frame>("fraEdgeOfTowm")),
      lstEdgeOfTown_(window.Add<ui::ListBox>("lstEdgeOfTown", &fraEdgeOfTowm_)) {
    openConfiguration = [&ctx] { OpenConfiguration(ctx); };
    fraEdgeOfTowm_.SetCaption("町外れ");
    fraEdgeOfTowm_.SetVisible(false);
    for (const char* item : kMenu) lstEdgeOfTown_.AddItem(item);

    // A letter selects its entry and carries it out at once.
    WireMenuKeys(lstEdgeOfTown_, "TODFEC", kBack, [this](int entry) { Perform(entry); });
}

void EdgeOfTown::Open() {
    fraEdgeOfTowm_.SetVisible(true);
    lstEdgeOfTown_.SetListIndex(0);
    window_.SetFocus(&lstEdgeOfTown_);
}

bool EdgeOfTown::Showing() const { return fraEdgeOfTowm_.visible(); }

void EdgeOfTown::Place(const ui::Rect& frame) {
    fraEdgeOfTowm_.Move(frame);
    // The list is inset 120 from the left and 300 from the top, and is never smaller than 600. A
    // 4800 by 2400 frame gives a list of 4560 by 1980.
    lstEdgeOfTown_.Move(120, 300, std::max(frame.width - 240, 600),
                        std::max(frame.height - 420, 600));
}

void EdgeOfTown::Tell(const std::string& text) { ctx_.dialogs.Tell("", text); }

void EdgeOfTown::Perform(int index) {
    switch (index) {
    case kTraining:
        TrainingGrounds();
        break;
    case kResume:
        Resume();
        break;
    case kGoDown:
        GoDown();
        break;
    case kConfigure:
        Configure();
        break;
    case kEnd:
        EndGame();
        break;
    case kBack:
        Leave();
        break;
    default:
        break;
    }
}

// The training grounds dissolve the party; the town comes back with the party
// table rebuilt (empty after a dissolved party).
void EdgeOfTown::TrainingGrounds() {
    EnterTrainingGrounds(ctx_, window_.geometry());
    GameState& s = ctx_.state();
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
    window_.Show();
    window_.SetFocus(&lstEdgeOfTown_);
}

// The characters in the maze are offered on the roster screen; a pick restores
// that character's group as the party and the maze takes over.
void EdgeOfTown::Resume() {
    GameState& s = ctx_.state();
    const int16_t group = s.CurrentGroup;
    // TownList is rebuilt from slot 1 and holds every used roster character whose LocFloor is 1 or
    // more.
    s.TownListCount = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (c.Id != 0 && c.LocFloor >= 1) s.TownList[++s.TownListCount] = static_cast<int16_t>(i);
    }
    if (s.TownListCount == 0) {
        Tell("迷宮の中には誰もいません");
        return;
    }
    if (!mazeShowing) return;
    s.ScreenMode = rostermode::Resume;
    if (ctx_.openRosterScreen) ctx_.openRosterScreen();
    // The roster screen is modal, so by now a pick may have moved the party into the maze. In that
    // case the town stays behind the maze.
    if (mazeShowing()) {
        fraEdgeOfTowm_.SetVisible(false);
        if (townBehindMaze_) townBehindMaze_();
        return;
    }
    ctx_.music.PlayScene(kMusicTown);
    // This puts back the group saved on entry, so that backing out of the roster rebuilds the same
    // town party as before.
    s.CurrentGroup = group;
    s.PartySize = RebuildParty(s, &grid_, -1, s.CurrentGroup);
    window_.SetFocus(&lstEdgeOfTown_);
}

// The party takes a group tag of its own and goes down to the entrance of the
// first floor, facing south.
void EdgeOfTown::GoDown() {
    GameState& s = ctx_.state();
    if (s.PartyCount() == 0) {
        Tell(StringTable(kNoParty));
        return;
    }
    // The new tag is given to CurrentGroup and to every member before the all-down check, so a
    // party found all down still keeps it.
    const int group = FreeGroupTag(s);
    s.CurrentGroup = static_cast<int16_t>(group);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) c->GroupTag = static_cast<int16_t>(group);
    }
    if (GroupAllDown(s, group)) {
        Tell("そのパーティーは全滅しています");
        return;
    }
    // Without enterMaze, going down stops here, after the members have been tagged.
    if (!enterMaze) return;
    s.PartyX = s.PrevX = 0;
    s.PartyY = s.PrevY = 0;
    s.Facing = kSouth;
    s.Floor = 1;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocX = c->LocY = 0;
            c->LocFloor = 1;
            // Each member records its slot in the party order.
            c->PartySlot = static_cast<int16_t>(p);
        }
    }
    LoadFloor(s);
    fraEdgeOfTowm_.SetVisible(false);
    if (townBehindMaze_) townBehindMaze_();
    ctx_.music.PlayScene(kMusicTown);
    enterMaze();
    ctx_.music.PlayScene(s.MazeMusic);
    // The save comes after the maze has been entered, so the saved state holds the party on floor
    // 1 at the entrance.
    ctx_.game.Save();
}

void EdgeOfTown::Configure() {
    if (openConfiguration) openConfiguration();
    window_.SetFocus(&lstEdgeOfTown_);
}

// The party in town goes home; parties in the maze stay where they are. Then
// the town screen closes as the program's own unloading (settings, save, music
// off, the end).
void EdgeOfTown::EndGame() {
    GameState& s = ctx_.state();
    for (int i = 1; i <= kRosterSize; ++i) {
        CharacterRecord& c = s.Roster[i];
        // Only characters with LocFloor -1 are sent home. Those on floor 1 or deeper keep their
        // place and their tag.
        if (c.LocFloor == -1) {
            c.LocFloor = 0;
            c.GroupTag = 0;
        }
    }
    window_.Unload();
}

void EdgeOfTown::Leave() {
    fraEdgeOfTowm_.SetVisible(false);
    if (showTown_) showTown_();
}

}  // namespace zar
