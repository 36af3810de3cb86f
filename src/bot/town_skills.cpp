// The bot in town: the training grounds, the tavern, the shop, the inn and
// the temple. Every skill starts and ends on the town's menu and acts only
// through keys, text and clicks; the game state is read to decide.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>

#include "bot/bot.h"
#include "camp/equipment_rules.h"
#include "core/rules.h"
#include "town/inn_rules.h"
#include "town/temple_rules.h"
#include "training/creation_rules.h"
#include "ui/controls.h"

namespace zar::bot {

namespace {

// Form names compared against ActiveName and Shown to tell which screen the game shows.
constexpr const char* kTown = "frmCastle";
constexpr const char* kGrounds = "frmProvingGrounds";
constexpr const char* kRosterScreen = "frmCharacterStatus";
constexpr const char* kSheet = "dfrmStatus";

// The list rows of the training grounds' choices.
enum RaceRow { kHuman, kElf, kDwarf, kGnome, kHobbit };
// Each value is a row index of the creation list: CreateCharacter presses Down that many times,
// and Floors turns it into the code 1 << row.
enum AlignmentRow { kGood, kNeutral, kEvil };
enum SexRow { kMale, kFemale };

// The class names as the class list shows them.
std::string ClassText(int16_t code) {
    // The text must equal the class list's entry exactly, since CreateCharacter finds the row by
    // string comparison; classes not listed here use ClassName.
    switch (code) {
    case cls::Fighter:
        return "戦士";
    case cls::Wizard:
        return "魔導士";
    case cls::Cleric:
        return "僧侶";
    case cls::Thief:
        return "盗賊";
    case cls::Samurai:
        return "侍";
    case cls::Lord:
        return "ロード";
    default:
        return ClassName(code);
    }
}

// The stat a class lives by (screen order: 力 知恵 信仰心 生命力 素早さ 運).
int MainStat(int16_t code) {
    // An index into StatArray. Classes without a case, the fighters, the 侍 and the ロード among them,
    // use stat 0.
    switch (code) {
    case cls::Wizard:
        return 1;
    case cls::Cleric:
        return 2;
    case cls::Thief:
        return 4;
    default:
        return 0;
    }
}

// The least stats of a class at creation (the training grounds' table).
StatArray Least(int16_t code) {
    // Zero means no minimum, so an unknown class is met by any roll.
    switch (code) {
    case cls::Fighter:
        return {12, 0, 0, 0, 0, 0};
    case cls::Wizard:
        return {0, 12, 0, 0, 0, 0};
    case cls::Cleric:
        return {0, 0, 12, 0, 0, 0};
    case cls::Thief:
        return {0, 0, 0, 0, 12, 0};
    case cls::Samurai:
        return {14, 12, 0, 14, 12, 0};
    case cls::Lord:
        return {15, 11, 15, 12, 13, 13};
    default:
        return {};
    }
}

// The floors of the stats for the list rows of race and sex (the rows hold
// the codes 1, 2, 4... in order).
StatArray Floors(int raceRow, int sexRow) { return StatFloors(1 << raceRow, 1 << sexRow); }

// How the bonus points go: the class's needs first, then its own stat and
// 生命力 part way, then 素早さ and 運, the rest wherever there is room.
// Returns the raises per stat, or nothing when the points do not reach the
// class's needs.
std::optional<StatArray> SpendPoints(int16_t code, const StatArray& floors, int points) {
    // Works on a copy of the floors and returns the raises over them. For example, for a fighter
    // with 力 at 10 and 7 points, the needs take 2 (to 12). raise(0, 15) then takes 3, and the
    // remaining 2 go to 生命力 toward 15.
    StatArray v = floors;
    // Stops at the smaller of upTo and kStatMax, or when the points run out, whichever comes
    // first.
    auto raise = [&](int stat, int upTo) {
        while (points > 0 && v[stat] < std::min<int>(upTo, kStatMax)) {
            ++v[stat];
            --points;
        }
    };
    const StatArray least = Least(code);
    // A floor already above the class's minimum costs nothing. Any stat still short after this
    // loop means the points did not reach, so the roll is rejected.
    for (int i = 0; i < kStatCount; ++i) raise(i, least[i]);
    for (int i = 0; i < kStatCount; ++i) {
        if (v[i] < least[i]) return std::nullopt;
    }
    const int main = MainStat(code);
    // These front-line classes take 生命力 to 15 before the main stat goes on to 18; the others stop
    // 生命力 at 12 at that stage.
    const bool front = code == cls::Fighter || code == cls::Samurai || code == cls::Lord ||
                       code == cls::Cleric;
    raise(main, 15);
    raise(3, front ? 15 : 12);
    raise(main, 18);
    raise(3, 18);
    raise(4, 18);
    raise(5, 18);
    // The last sweep goes in stat order, so leftovers fill the earliest stats first, each up to 18
    // or kStatMax.
    for (int i = 0; i < kStatCount; ++i) raise(i, 18);
    StatArray raises{};
    for (int i = 0; i < kStatCount; ++i) raises[i] = static_cast<int16_t>(v[i] - floors[i]);
    return raises;
}

ui::Grid* GridOf(ui::Control* c) {
    // Null for a missing control or one of another kind; the row searches then find nothing and
    // report row 0.
    return c != nullptr && c->kind() == ui::ControlKind::Grid ? static_cast<ui::Grid*>(c) : nullptr;
}

// One character from '0', so it yields a single digit only for n from 0 to 9.
std::string Digit(int n) { return std::string(1, static_cast<char>('0' + n)); }

// The statuses that only the temple cures; Living also excludes Lost.
constexpr int16_t kNeedsTemple = status::Paralysed | status::Stoned | status::Dead | status::Ashes;

}  // namespace

// --- common ------------------------------------------------------------------

void Bot::ExpectTownMenu(const std::string& where) {
    // Every skill starts and ends here. Pending messages are dismissed first, then the town form
    // must be active with no box open and its menu frame shown, or GiveUp names the step.
    DismissMessages();
    if (ActiveName() != kTown || ActiveBox() != Box::None || !Shown(kTown, "fraQuenthal")) {
        throw GiveUp{where + ": not back on the town's menu but on " + ActiveName()};
    }
}

void Bot::Press(const std::string& key) {
    // Tick after the key lets the game act on it before the next check. Plain Key is used where
    // several keys are batched before one Tick.
    Key(key);
    Tick();
}

// Returns the 1-based party slot, or 0 when the roster entry is not in the party.
int Bot::PartyPosition(int rosterIndex) const {
    const GameState& s = state();
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (s.Party[p] == rosterIndex) return p;
    }
    return 0;
}

bool Bot::Living(int rosterIndex) const {
    const CharacterRecord* c = state().RosterEntry(rosterIndex);
    return c != nullptr && c->Id > 0 && (c->Status & (kNeedsTemple | status::Lost)) == 0;
}

// The sheet is reached through the tavern by party slot, so the member must be in the party.
// Callers close it again with CloseSheetToTown.
void Bot::OpenSheetFromTavern(int rosterIndex) {
    const int position = PartyPosition(rosterIndex);
    if (position < 1) throw GiveUp{"roster " + std::to_string(rosterIndex) + " is not in the party"};
    Press("K");
    if (!Shown(kTown, "fraMorvath")) throw GiveUp{"the tavern did not open"};
    Press(Digit(position));
    if (ActiveName() != kSheet) throw GiveUp{"the character sheet did not open from the tavern"};
}

// L closes the sheet and C leaves the tavern; ExpectTownMenu then confirms the town menu is back.
void Bot::CloseSheetToTown() {
    DismissMessages();
    if (ActiveName() == kSheet) Press("L");
    if (ActiveName() == kSheet) throw GiveUp{"the character sheet does not close"};
    Press("C");
    ExpectTownMenu("leaving the tavern");
}

// P on the member's sheet pools the party's gold with that member. The note reads the roster after
// the key, so it shows the pooled sum.
void Bot::GatherGoldTo(int rosterIndex) {
    ExpectTownMenu("gathering gold");
    OpenSheetFromTavern(rosterIndex);
    Press("P");
    DismissMessages();
    const CharacterRecord* c = state().RosterEntry(rosterIndex);
    Note("gold gathered to " + (c ? c->Name : std::string("?")) + ": " +
         std::to_string(c ? c->Gold : 0));
    CloseSheetToTown();
}

// Undoes GatherGoldTo's pooling: G at the tavern shares the gold out, and C leaves.
void Bot::SplitGold() {
    ExpectTownMenu("splitting gold");
    Press("K");
    Press("G");
    DismissMessages();
    Press("C");
    ExpectTownMenu("splitting gold");
}

// --- the training grounds ------------------------------------------------------

bool Bot::RollAndSpend(const Recruit& r, int16_t cls) {
    // Each stat is raised by Home to the top of the list, Down i times to reach stat i, then Right
    // once per point, with one Tick per stat.
    const int points = std::atoi(TextOf(kGrounds, "lblBounasPoint").c_str());
    const StatArray floors = Floors(r.race, r.sex);
    std::optional<StatArray> raises = SpendPoints(cls, floors, points);
    if (!raises) return false;
    for (int i = 0; i < kStatCount; ++i) {
        if ((*raises)[i] == 0) continue;
        Key("Home");
        for (int k = 0; k < i; ++k) Key("Down");
        for (int k = 0; k < (*raises)[i]; ++k) Key("Right");
        Tick();
    }
    // The label must read "0" afterwards; any other text stops the bot.
    if (TextOf(kGrounds, "lblBounasPoint") != "0") {
        throw GiveUp{"the bonus points are not all spent: " + TextOf(kGrounds, "lblBounasPoint")};
    }
    return true;
}

int Bot::CreateCharacter(const Recruit& r) {
    // After `tries` rolls for the class aimed at, a few more for a fair roll
    // of the fallback; the last one is taken whatever it gives.
    const int allTries = r.cls == r.fallback ? r.tries : r.tries + 6;
    for (int attempt = 1;; ++attempt) {
        const bool aiming = attempt <= r.tries;
        const bool last = attempt >= allTries;
        if (ActiveName() != kGrounds) throw GiveUp{"not in the training grounds"};
        Press("C");
        if (FocusName() != "txtName") throw GiveUp{"the training grounds ask no name"};
        Type(r.name);
        Press("Enter");
        for (int row : {r.race, r.alignment, r.sex}) {
            if (FocusName() != "lst") throw GiveUp{"the creation's choice list is not up"};
            for (int i = 0; i < row; ++i) Key("Down");
            Press("Enter");
        }
        if (FocusName() != "lstStatus") throw GiveUp{"no bonus points to spend"};
        const int points = std::atoi(TextOf(kGrounds, "lblBounasPoint").c_str());
        // The class aimed at when the points allow it and are fair, else the
        // fallback on the last attempt; any other roll is spent and refused.
        int16_t cls = 0;
        // Traced for a recipe with tries 20 and fairPoints 8. On attempt 5, 9 points that meet the
        // aimed class's needs take it. Attempts 21 to 25 take the fallback only with at least 8
        // points. Attempt 26 takes the fallback whenever its needs are met; with none met, cls
        // stays 0 and the loop runs on.
        if (aiming && SpendPoints(r.cls, Floors(r.race, r.sex), points) &&
            (points >= r.fairPoints || last)) {
            cls = r.cls;
        } else if (!aiming && SpendPoints(r.fallback, Floors(r.race, r.sex), points) &&
                   (points >= r.fairPoints || last)) {
            cls = r.fallback;
        } else if (last && SpendPoints(r.fallback, Floors(r.race, r.sex), points)) {
            cls = r.fallback;
        }
        // Points are spent even on a roll that will be refused, before the class list is entered.
        // If the fallback's needs are out of reach, the four basic classes are tried in turn.
        const int16_t spendFor = cls != 0 ? cls : r.fallback;
        if (!RollAndSpend(r, spendFor)) {
            // Not even the fallback's needs: any class will do for a refusal.
            for (int16_t any : {cls::Fighter, cls::Wizard, cls::Thief, cls::Cleric}) {
                if (RollAndSpend(r, any)) break;
            }
        }
        Press("Enter");  // into the class list
        if (FocusName() != "lstClass") throw GiveUp{"the class list does not take the focus"};
        const std::vector<std::string> classes = ListEntries(kGrounds, "lstClass");
        // A refused roll leaves row at 0 and confirms the list's first entry, only to decline it
        // at the next prompt.
        int row = 0;
        if (cls != 0) {
            const auto it = std::find(classes.begin(), classes.end(), ClassText(cls));
            if (it == classes.end()) throw GiveUp{"the class list offers no " + ClassText(cls)};
            row = static_cast<int>(it - classes.begin());
        }
        for (int i = 0; i < row; ++i) Key("Down");
        Press("Enter");
        if (FocusName() != "lst") throw GiveUp{"no confirmation of the new character"};
        if (cls == 0) {
            Note("roll of " + std::to_string(points) + " bonus points refused for " + r.name);
            Key("Down");
            Press("Enter");  // "いいえ"
            continue;
        }
        Press("Enter");  // "はい"
        DismissMessages();
        const GameState& s = state();
        // The new character is found by name and class among the live roster entries; its roster
        // index is returned.
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = s.Roster[i];
            if (c.Id > 0 && c.Name == r.name && c.Class == cls) {
                Note("created " + r.name + " (" + ClassText(cls) + ", " + std::to_string(points) +
                     " bonus points, HP " + std::to_string(c.MaxHP) + ", gold " +
                     std::to_string(c.Gold) + ") after " + std::to_string(attempt) + " rolls");
                return i;
            }
        }
        throw GiveUp{"the new character " + r.name + " is not in the roster"};
    }
}

// Names already used by a live roster entry are skipped, and six free names are needed, one per
// recipe.
void Bot::CreateParty() {
    ExpectTownMenu("creating the party");
    // Names not yet in the roster.
    const std::vector<std::string> pool = {"アレン", "ボルグ", "ガルド", "リーナ", "セシル",
                                           "マリク", "カイル", "ドラン", "ミーナ", "ソフィ",
                                           "ロウ",   "ゼノ",   "ハル",   "ユーリ", "ナギ"};
    std::vector<std::string> names;
    for (const std::string& n : pool) {
        bool taken = false;
        for (int i = 1; i <= kRosterSize; ++i) {
            if (state().Roster[i].Id > 0 && state().Roster[i].Name == n) taken = true;
        }
        if (!taken) names.push_back(n);
    }
    if (names.size() < 6) throw GiveUp{"no free names for the party"};
    // The first fighter tries for a 侍; the rest take fair rolls.
    recipes_ = {
        {names[0], cls::Samurai, cls::Fighter, kHuman, kGood, kMale, 20, 8},
        {names[1], cls::Fighter, cls::Fighter, kDwarf, kGood, kMale, 6, 8},
        {names[2], cls::Fighter, cls::Fighter, kDwarf, kGood, kMale, 6, 8},
        {names[3], cls::Thief, cls::Thief, kHobbit, kNeutral, kFemale, 6, 7},
        {names[4], cls::Cleric, cls::Cleric, kDwarf, kGood, kMale, 6, 7},
        {names[5], cls::Wizard, cls::Wizard, kElf, kGood, kMale, 6, 7},
    };
    // members_ is refilled in recipe order. That order decides FrontRow, where the first three
    // walk in front.
    Press("E");
    if (!Shown(kTown, "fraEdgeOfTowm")) throw GiveUp{"the edge of town did not open"};
    Press("T");
    if (ActiveName() != kGrounds) throw GiveUp{"the training grounds did not open"};
    members_.clear();
    for (const Recruit& r : recipes_) members_.push_back(CreateCharacter(r));
    Press("L");
    if (ActiveName() != kTown) throw GiveUp{"the training grounds do not let the party leave"};
    Press("C");
    ExpectTownMenu("after the training grounds");
}

// --- the tavern --------------------------------------------------------------

void Bot::FormParty() {
    ExpectTownMenu("forming the party");
    const GameState& s = state();
    // A party found standing in town (a prepared game) is the bot's own.
    if (members_.empty()) {
        for (int p = 1; p <= s.PartyCount(); ++p) members_.push_back(s.Party[p]);
    }
    // Members gone for good (vanished at the temple, lost) are dropped.
    std::vector<int> kept;
    for (int m : members_) {
        const CharacterRecord* c = s.RosterEntry(m);
        if (c != nullptr && c->Id > 0 && (c->Status & status::Lost) == 0) kept.push_back(m);
    }
    members_ = kept;
    // Those still lying in the maze cannot join.
    std::vector<int> here;
    for (int m : members_) {
        if (s.Roster[m].LocFloor <= 0) here.push_back(m);
    }
    if (here.empty()) {
        // Everybody lies in the maze: from the town the party is lost.
        outcome_ = BotOutcome::Lost;
        throw GiveUp{"nobody of the party is in town"};
    }
    // A recruit far below the others walks at the back until it grows.
    std::vector<int> levels;
    for (int m : here) levels.push_back(s.Roster[m].Level);
    std::sort(levels.begin(), levels.end(), std::greater<>());
    // The third-highest level is the yardstick. For levels 9, 8, 7, 2, middle is 7, so level 2
    // goes back (4 < 7) while a level 4 would stay (8 >= 7). With fewer than three members, middle
    // is 0 and nobody moves.
    const int middle = levels.size() >= 3 ? levels[2] : 0;
    std::stable_partition(here.begin(), here.end(),
                          [&](int m) { return s.Roster[m].Level * 2 >= middle; });
    FormPartyOf(here);
}

void Bot::FormPartyOf(const std::vector<int>& wanted) {
    ExpectTownMenu("forming the party");
    const GameState& s = state();
    // The table puts those who cannot act (and the sleeping) behind the rest.
    std::vector<int> expected = wanted;
    // The marching order the table would show for wanted, with the SortedBack statuses moved
    // behind. When the party already matches it, nothing is pressed.
    std::stable_partition(expected.begin(), expected.end(), [&](int m) {
        return (s.Roster[m].Status & status::SortedBack) == 0;
    });
    bool inOrder = s.PartyCount() == static_cast<int>(expected.size());
    for (size_t i = 0; inOrder && i < expected.size(); ++i) {
        inOrder = s.Party[i + 1] == expected[i];
    }
    if (inOrder) return;
    Press("K");
    if (!Shown(kTown, "fraMorvath")) throw GiveUp{"the tavern did not open"};
    // Out of order: everybody leaves, then joins again in marching order.
    for (int guard = 0; state().PartyCount() > 0; ++guard) {
        if (guard > 12) throw GiveUp{"the party does not leave the tavern's table"};
        Press("R");
        Press("1");
        DismissMessages();
    }
    // Members join in wanted's order. Each is found in the roster grid by its row data, the roster
    // index.
    for (int m : wanted) {
        if (PartyPosition(m) > 0) continue;
        Press("A");
        if (ActiveName() != kRosterScreen) {
            DismissMessages();
            throw GiveUp{"the tavern offers nobody to join"};
        }
        ui::Grid* grid = GridOf(Find(kRosterScreen, "grdCharacter"));
        int row = 0;
        for (int r = 1; grid != nullptr && r < grid->rows(); ++r) {
            if (grid->RowData(r) == m) row = r;
        }
        if (row == 0) throw GiveUp{state().Roster[m].Name + " is not offered at the tavern"};
        Click("grdCharacter", row);
        Tick();
        if (ActiveName() == kRosterScreen) Press("Esc");
    }
    Press("C");
    ExpectTownMenu("leaving the tavern");
    std::string order;
    for (int p = 1; p <= state().PartyCount(); ++p) order += " " + state().Member(p)->Name;
    Note("party:" + order);
    if (state().PartyCount() != static_cast<int>(wanted.size())) {
        throw GiveUp{"the party has " + std::to_string(state().PartyCount()) + " members, not " +
                     std::to_string(wanted.size())};
    }
}

bool Bot::FrontRow(int rosterIndex) const {
    // Goes by the position in members_, not by the live party slot.
    const auto it = std::find(members_.begin(), members_.end(), rosterIndex);
    return it != members_.end() && it - members_.begin() < 3;
}

// --- raising funds -------------------------------------------------------------

void Bot::DeleteCharacter(int rosterIndex) {
    // Must start in the training grounds. Yes is answered to the confirmation, and success is
    // judged by the roster entry's Id dropping to 0 or below.
    if (ActiveName() != kGrounds) throw GiveUp{"not in the training grounds"};
    const std::string name = state().Roster[rosterIndex].Name;
    Press("D");
    if (ActiveName() != kRosterScreen) throw GiveUp{"the training grounds list nobody to delete"};
    ui::Grid* grid = GridOf(Find(kRosterScreen, "grdCharacter"));
    int row = 0;
    for (int r = 1; grid != nullptr && r < grid->rows(); ++r) {
        if (grid->RowData(r) == rosterIndex) row = r;
    }
    if (row == 0) throw GiveUp{name + " is not offered for deleting"};
    Click("grdCharacter", row);
    Tick();
    Answer(true);
    DismissMessages();
    if (ActiveName() == kRosterScreen) Press("Esc");
    if (state().Roster[rosterIndex].Id > 0) throw GiveUp{name + " was not deleted"};
}

// Up to four rounds while the party's gold falls short. Each round creates throwaway recruits,
// pools their starting purses with the payer, then deletes them.
void Bot::RaiseFunds(int payer, int64_t needed) {
    static const char* const kNames[] = {"ケン", "ジョー", "タロウ", "ジロウ", "サブロウ",
                                         "ハナ", "ユキ",   "ミツ",   "トモ",   "ヨシ"};
    for (int round = 0; round < 4 && PartyGold() < needed; ++round) {
        // Only the payer of the bot's own stays in the party meanwhile.
        const std::vector<int> stay = {payer};
        const int64_t deficit = needed - PartyGold();
        int seats = static_cast<int>(kMaxPartySize - stay.size());
        seats = std::min(seats, kRosterSize - CharacterCount(state()));
        // Seats are bounded by the party's free places beside the payer, the roster's free entries
        // and the purses needed. For example, a deficit of 250 gives (250 + 109) / 110 = 3.
        seats = std::min<int64_t>(seats, (deficit + 109) / 110);  // a purse holds 110 G or more
        if (seats <= 0) break;
        std::vector<std::string> names;
        for (const char* n : kNames) {
            bool taken = false;
            for (int i = 1; i <= kRosterSize; ++i) {
                if (state().Roster[i].Id > 0 && state().Roster[i].Name == n) taken = true;
            }
            if (!taken && static_cast<int>(names.size()) < seats) names.push_back(n);
        }
        if (names.empty()) break;
        Note("raising " + std::to_string(deficit) + " G for the temple: " +
             std::to_string(names.size()) + " recruits bring their purses");
        Press("E");
        Press("T");
        if (ActiveName() != kGrounds) throw GiveUp{"the training grounds did not open"};
        std::vector<int> recruits;
        for (const std::string& n : names) {
            recruits.push_back(
                CreateCharacter({n, cls::Fighter, cls::Fighter, kDwarf, kNeutral, kMale, 1, 0}));
        }
        Press("L");
        Press("C");
        std::vector<int> party = stay;
        party.insert(party.end(), recruits.begin(), recruits.end());
        // The payer and the recruits form the party so that GatherGoldTo can pool their gold. The
        // recruits are then deleted and FormParty restores the bot's own party.
        FormPartyOf(party);
        GatherGoldTo(payer);
        Press("E");
        Press("T");
        for (int r : recruits) DeleteCharacter(r);
        Press("L");
        Press("C");
        FormParty();
    }
}

// Matches each recipe slot to the first remaining member whose class is the slot's class or
// fallback. Members left over fill the empty slots in order. Only slots still empty get a new
// character, made from the slot's recipe under a fresh name.
void Bot::ReplaceTheGone() {
    if (recipes_.empty()) return;
    const GameState& s = state();
    // Each member keeps the place of its class; places left over are filled.
    std::vector<int> placed(recipes_.size(), 0);
    std::vector<int> left = members_;
    for (size_t i = 0; i < recipes_.size(); ++i) {
        for (auto it = left.begin(); it != left.end(); ++it) {
            const int16_t c = s.Roster[*it].Class;
            if (c == recipes_[i].cls || c == recipes_[i].fallback) {
                placed[i] = *it;
                left.erase(it);
                break;
            }
        }
    }
    for (size_t i = 0; i < recipes_.size() && !left.empty(); ++i) {
        if (placed[i] == 0) {
            placed[i] = left.front();
            left.erase(left.begin());
        }
    }
    if (std::find(placed.begin(), placed.end(), 0) == placed.end()) return;
    static const char* const kNames[] = {"レオン", "ダリオ", "グレン", "エマ",  "ノア",
                                         "ルカ",   "イリス", "オルガ", "シオン", "テオ",
                                         "バズ",   "フィン", "ヴェラ", "ミロ",  "ロア"};
    ExpectTownMenu("replacing the gone");
    Press("E");
    Press("T");
    if (ActiveName() != kGrounds) throw GiveUp{"the training grounds did not open"};
    for (size_t i = 0; i < recipes_.size(); ++i) {
        // Slots stay empty once the roster is full; FormParty then works with those who are there.
        if (placed[i] != 0 || CharacterCount(state()) >= kRosterSize) continue;
        Recruit r = recipes_[i];
        r.name.clear();
        for (const char* n : kNames) {
            bool taken = false;
            for (int k = 1; k <= kRosterSize; ++k) {
                if (state().Roster[k].Id > 0 && state().Roster[k].Name == n) taken = true;
            }
            if (!taken) {
                r.name = n;
                break;
            }
        }
        if (r.name.empty()) break;
        placed[i] = CreateCharacter(r);
        Note(r.name + " takes the place of a member gone for good");
    }
    Press("L");
    Press("C");
    members_.clear();
    // members_ takes the slot order, so replacements keep the recipe's place in the front or back
    // row.
    for (int m : placed) {
        if (m != 0) members_.push_back(m);
    }
    FormParty();
}

// --- the shop ----------------------------------------------------------------

double Bot::GearScore(int rosterIndex, const ItemRecord& item) const {
    // Scores zero for anything that is not gear, is cursed, or cannot be used by this character.
    // For a weapon, 2 dice of 6 sides with +1 and HitBonus 2 give 2 * 7 / 2 + 1 + 1 = 9, before
    // swings, bits and powers. A back-row member gets a fifth of the score.
    const CharacterRecord* c = state().RosterEntry(rosterIndex);
    if (c == nullptr || item.Kind < itemkind::Weapon || item.Kind > itemkind::Accessory) return 0;
    if (item.Cursed != 0 || !MayUse(item, *c)) return 0;
    const bool front = FrontRow(rosterIndex);
    if (item.Kind == itemkind::Weapon) {
        if (item.WeaponCount < 1 || item.WeaponSides < 1) return 0;
        const double damage = item.WeaponCount * (item.WeaponSides + 1) / 2.0 + item.WeaponPlus +
                              item.HitBonus * 0.5 + std::max(0, item.MinSwings - 1) * 2.0 +
                              0.5 * std::popcount(static_cast<uint32_t>(item.EquipBitsC)) +
                              (item.Powers != 0 ? 1.0 : 0.0);
        return damage * (front ? 1.0 : 0.2);
    }
    // Armour class, regeneration, and half a point for each resistance and
    // each kind of monster it wards off.
    const double guard = -item.ACBonus + item.Regen * 2.0 +
                         0.5 * (std::popcount(static_cast<uint32_t>(item.EquipBitsA)) +
                                std::popcount(static_cast<uint32_t>(item.EquipBitsB)));
    if (guard <= 0) return 0;
    return guard * (front ? 1.5 : 0.8);
}

// The best score among carried pieces of this kind, leaving out unidentified, unusable and cursed
// ones. place stays -1 when none scores above 0, and ties keep the earlier place.
double Bot::CarriedBest(int rosterIndex, int kind, int* place) const {
    const CharacterRecord* c = state().RosterEntry(rosterIndex);
    double best = 0;
    if (place) *place = -1;
    if (c == nullptr) return 0;
    for (int k = 0; k < kItemPlaces; ++k) {
        const ItemRecord* item = state().Item(c->Items[k]);
        if (item == nullptr || c->Items[k] < 1 || item->Kind != kind) continue;
        const int16_t f = c->ItemFlags[k];
        if (f & (itemflag::Unidentified | itemflag::Unusable | itemflag::Cursed)) continue;
        const double score = GearScore(rosterIndex, *item);
        if (score > best) {
            best = score;
            if (place) *place = k;
        }
    }
    return best;
}

// For example, a highest level of 5 and no temple fees give 150 + 500 = 650.
int64_t Bot::Reserve() const {
    // A night's care for everybody and one raising at the party's level.
    int level = 1;
    for (int m : members_) {
        if (const CharacterRecord* c = state().RosterEntry(m)) level = std::max<int>(level, c->Level);
    }
    int64_t fees = 0;
    for (int m : members_) {
        if (const CharacterRecord* c = state().RosterEntry(m)) fees += TempleFee(*c);
    }
    return 150 + 100 * static_cast<int64_t>(level) + fees;
}

// The customer is chosen by party slot, and G pools everybody's gold with it. Items are located in
// the buy grid by catalogue number. Ones no longer listed are noted and skipped, and each price is
// read from the customer's gold before and after.
void Bot::BuyFor(int rosterIndex, const std::vector<int>& items) {
    ExpectTownMenu("shopping");
    Press("T");
    if (ActiveName() != kTown || FocusName() != "grdParty") throw GiveUp{"the shop did not open"};
    Press(Digit(PartyPosition(rosterIndex)));
    if (FocusName() != "lstShop") throw GiveUp{"the shop serves nobody"};
    Press("G");  // everybody's gold to the customer
    DismissMessages();
    Press("B");
    if (FocusName() != "grdItem") throw GiveUp{"the shop shows nothing to buy"};
    for (int number : items) {
        ui::Grid* grid = GridOf(Find(kTown, "grdItem"));
        int row = 0;
        for (int r = 1; grid != nullptr && r < grid->rows(); ++r) {
            if (grid->RowData(r) == number) row = r;
        }
        const ItemRecord* item = state().Item(number);
        if (row == 0 || item == nullptr) {
            Note("the shop no longer offers item " + std::to_string(number));
            continue;
        }
        const int32_t before = state().Roster[rosterIndex].Gold;
        Click("grdItem", row);
        Tick();
        DismissMessages();
        Note("bought " + item->Name + " for " + state().Roster[rosterIndex].Name + " (" +
             std::to_string(before - state().Roster[rosterIndex].Gold) + " G)");
    }
    Press("Esc");  // back to the menu
    Press("L");    // out: the table chooses the next customer
    Press("Esc");  // out of the shop
    ExpectTownMenu("leaving the shop");
}

// Serves one member's item places, selling when menuKey is "S" and identifying otherwise. The
// customer is chosen again whenever focus falls back to the party grid. The loop stops when no
// item grid comes up.
void Bot::ServeAtShop(int rosterIndex, const std::string& menuKey, const std::vector<int>& places) {
    ExpectTownMenu("at the shop");
    const std::string what = menuKey == "S" ? "sold" : "identified";
    Press("T");
    if (ActiveName() != kTown || FocusName() != "grdParty") throw GiveUp{"the shop did not open"};
    for (int place : places) {
        // The last sale sends the customer out: served again.
        if (FocusName() == "grdParty") {
            Press(Digit(PartyPosition(rosterIndex)));
            if (FocusName() != "lstShop") throw GiveUp{"the shop serves nobody"};
            Press("G");  // the fees are paid from everybody's gold
            DismissMessages();
        }
        if (FocusName() == "lstShop") {
            Press(menuKey);
            DismissMessages();
        }
        if (FocusName() != "grdItem") break;
        ui::Grid* grid = GridOf(Find(kTown, "grdItem"));
        int row = 0;
        for (int r = 1; grid != nullptr && r < grid->rows(); ++r) {
            if (grid->RowData(r) == place) row = r;
        }
        const CharacterRecord& c = state().Roster[rosterIndex];
        const ItemRecord* item = state().Item(c.Items[place]);
        if (row == 0 || item == nullptr) continue;
        const std::string name = item->Name;
        const int32_t before = c.Gold;
        Click("grdItem", row);
        Tick();
        DismissMessages();
        Note(what + " " + name + " of " + c.Name + " (" + std::to_string(c.Gold - before) + " G)");
    }
    // Backs out through at most four rounds of item grid and menu until the party grid has focus,
    // then Esc leaves the shop.
    for (int guard = 0; guard < 4 && FocusName() != "grdParty"; ++guard) {
        if (FocusName() == "grdItem") Press("Esc");
        if (FocusName() == "lstShop") Press("L");
        DismissMessages();
    }
    Press("Esc");  // out of the shop
    ExpectTownMenu("leaving the shop");
}

void Bot::HandOver(int giver, int place, int receiver) {
    const CharacterRecord& g = state().Roster[giver];
    const CharacterRecord& r = state().Roster[receiver];
    const ItemRecord* item = state().Item(g.Items[place]);
    const std::string what = item ? item->Name : std::string("?");
    // The sheet lists the occupied places in order.
    int line = 0;
    // The line counts occupied places before place. For Items {5, 0, 7, 9} and place 3, line is 2.
    // Lines past 9 cannot be typed as one digit, so the handover is skipped.
    for (int k = 0; k < place; ++k) line += g.Items[k] != 0;
    if (line > 9) return;
    OpenSheetFromTavern(giver);
    Press("T");
    if (ActiveName() != "frmSelectBox") throw GiveUp{"the sheet asks nobody to receive an item"};
    ChooseByName(r.Name);
    Tick();
    if (FocusName() != "lstItem") throw GiveUp{"the sheet offers no item to hand over"};
    Press(Digit(line));
    DismissMessages();
    if (ActiveName() == kSheet && FocusName() == "lstItem") Press("Esc");
    Note(g.Name + " hands " + what + " to " + r.Name);
    CloseSheetToTown();
}

// Three passes, in order: identify what was found, hand gear to whoever gains most from it, then
// sell surplus. spendable is lowered by each identification fee planned.
void Bot::ClearPacks(int64_t& spendable) {
    const GameState& s = state();
    for (int m : members_) {
        if (!Living(m) || PartyPosition(m) == 0) continue;
        const CharacterRecord& c = s.Roster[m];
        // What was found is identified when the fee is small beside the money.
        std::vector<int> identify;
        for (int k = 0; k < kItemPlaces; ++k) {
            const ItemRecord* item = s.Item(c.Items[k]);
            if (item == nullptr || c.Items[k] < 1 || (c.ItemFlags[k] & itemflag::Unidentified) == 0)
                continue;
            const int64_t fee = item->Price / 2;
            // The fee must be at most a third of what is left. For example, a price of 300 makes
            // the fee 150, which needs 450 spendable.
            if (fee * 3 <= spendable) {
                identify.push_back(k);
                spendable -= fee;
            }
        }
        if (!identify.empty()) ServeAtShop(m, "I", identify);
    }
    // Gear that another member would wear goes to that member.
    for (int guard = 0; guard < 30; ++guard) {
        int giver = 0, place = -1, receiver = 0;
        double bestGain = 0.01;
        for (int m : members_) {
            if (!Living(m) || PartyPosition(m) == 0) continue;
            const CharacterRecord& c = s.Roster[m];
            for (int k = 0; k < kItemPlaces; ++k) {
                const ItemRecord* item = s.Item(c.Items[k]);
                const int16_t f = c.ItemFlags[k];
                if (item == nullptr || c.Items[k] < 1 || item->Kind < itemkind::Weapon ||
                    item->Kind > itemkind::Accessory ||
                    (f & (itemflag::Worn | itemflag::Cursed | itemflag::Unidentified)) != 0) {
                    continue;
                }
                const double own = (f & itemflag::Unusable) ? 0 : GearScore(m, *item);
                if (own > 0 && own >= CarriedBest(m, item->Kind)) continue;  // its own best
                for (int p : members_) {
                    if (p == m || !Living(p) || PartyPosition(p) == 0) continue;
                    const CharacterRecord& q = s.Roster[p];
                    // The receiver needs an empty place, an item number of 0.
                    if (std::find(q.Items.begin(), q.Items.end(), 0) == q.Items.end()) continue;
                    const double gain = GearScore(p, *item) - CarriedBest(p, item->Kind);
                    if (gain > bestGain) {
                        bestGain = gain;
                        giver = m;
                        place = k;
                        receiver = p;
                    }
                }
            }
        }
        if (giver == 0) break;
        HandOver(giver, place, receiver);
    }
    for (int m : members_) {
        if (!Living(m) || PartyPosition(m) == 0) continue;
        const CharacterRecord& c = s.Roster[m];
        int freePlaces = 0;
        for (int k = 0; k < kItemPlaces; ++k) freePlaces += c.Items[k] == 0;
        // Sold: junk, gear this member will not wear, and when the pack is
        // nearly full what could not be identified. Potions, scrolls and the
        // keys stay.
        std::vector<int> sell;
        for (int k = 0; k < kItemPlaces; ++k) {
            const ItemRecord* item = s.Item(c.Items[k]);
            const int16_t f = c.ItemFlags[k];
            if (item == nullptr || c.Items[k] < 1 || (f & (itemflag::Worn | itemflag::Cursed)) != 0 ||
                item->Kind == itemkind::Key) {
                continue;
            }
            bool surplus = false;
            if (f & itemflag::Unidentified) {
                // Unidentified items are sold only when fewer than two places are free.
                surplus = freePlaces < 2;
            } else if (c.Items[k] == 1) {
                surplus = true;  // junk
            } else if (item->Kind >= itemkind::Weapon && item->Kind <= itemkind::Accessory) {
                const double score = (f & itemflag::Unusable) ? 0 : GearScore(m, *item);
                surplus = score <= 0 || score < CarriedBest(m, item->Kind);
                // Two of the best: one is surplus (the first place is kept).
                int best = -1;
                CarriedBest(m, item->Kind, &best);
                if (!surplus && best >= 0 && best != k && s.Item(c.Items[best]) &&
                    GearScore(m, *s.Item(c.Items[best])) >= score)
                    surplus = true;
            }
            if (surplus) sell.push_back(k);
        }
        // Two places are kept free, for the keys the maze hands out: potions
        // and scrolls go too when the pack is that full, the cheapest first.
        std::vector<int> extra;
        for (int k = 0; k < kItemPlaces; ++k) {
            const ItemRecord* item = s.Item(c.Items[k]);
            const int16_t f = c.ItemFlags[k];
            if (item == nullptr || c.Items[k] < 1 || (f & (itemflag::Worn | itemflag::Cursed)) != 0 ||
                item->Kind == itemkind::Key ||
                std::find(sell.begin(), sell.end(), k) != sell.end()) {
                continue;
            }
            extra.push_back(k);
        }
        std::sort(extra.begin(), extra.end(), [&](int a, int b) {
            return s.Item(c.Items[a])->Price < s.Item(c.Items[b])->Price;
        });
        // For example, with no free place and one item already to sell, the single cheapest extra
        // item is added.
        for (size_t i = 0; i < extra.size() && freePlaces + static_cast<int>(sell.size()) < 2; ++i) {
            sell.push_back(extra[i]);
        }
        // The last place first: a sale closes the gap behind it.
        std::sort(sell.rbegin(), sell.rend());
        if (!sell.empty()) ServeAtShop(m, "S", sell);
    }
}

// Each equip prompt is matched to its step number, which also serves as the item kind passed to
// CarriedBest. The best place's row among EquippablePlaces is chosen; when there is none, the row
// after the last is chosen. Questions get no and messages are dismissed, for at most 40 rounds.
void Bot::EquipBest(int rosterIndex) {
    ExpectTownMenu("equipping");
    OpenSheetFromTavern(rosterIndex);
    Press("E");
    for (int guard = 0; guard < 40; ++guard) {
        if (ActiveBox() == Box::Question) {
            // The true power of an item stays sealed: it may break the item.
            Answer(false);
            continue;
        }
        if (ActiveBox() == Box::Message) {
            DismissMessages();
            continue;
        }
        if (!Shown(kSheet, "fraEQ")) break;
        const std::string prompt = TextOf(kSheet, "lblEQ");
        int step = 0;
        for (int k = 1; k <= kEquipSteps; ++k) {
            if (prompt == EquipPrompt(k)) step = k;
        }
        if (step == 0) throw GiveUp{"an equipping step the bot does not know: " + prompt};
        const CharacterRecord& c = state().Roster[rosterIndex];
        const std::vector<int> places = EquippablePlaces(state(), c, step);
        int bestPlace = -1;
        CarriedBest(rosterIndex, step, &bestPlace);
        int line = static_cast<int>(places.size());  // "なにもつけない"
        for (size_t i = 0; i < places.size(); ++i) {
            if (places[i] == bestPlace) line = static_cast<int>(i);
        }
        Key("Home");
        for (int i = 0; i < line; ++i) Key("Down");
        Press("Enter");
    }
    if (Shown(kSheet, "fraEQ")) throw GiveUp{"equipping does not end"};
    const CharacterRecord& c = state().Roster[rosterIndex];
    std::string worn;
    for (int k = 0; k < kItemPlaces; ++k) {
        if ((c.ItemFlags[k] & itemflag::Worn) && state().Item(c.Items[k]))
            worn += " " + state().Item(c.Items[k])->Name;
    }
    Note(c.Name + " wears" + (worn.empty() ? " nothing" : worn) + ", AC " + std::to_string(c.BaseAC));
    CloseSheetToTown();
}

void Bot::BuyAndEquip() {
    FormParty();
    const GameState& s = state();
    // spendable is worked out again after ClearPacks, since selling and identifying change the
    // party's gold.
    int64_t spendable = PartyGold() - Reserve();
    ClearPacks(spendable);
    spendable = PartyGold() - Reserve();
    Note("shop: party gold " + std::to_string(PartyGold()) + ", kept back " +
         std::to_string(Reserve()));
    // Shares of the money: the front row first and more.
    std::vector<int> order;
    for (int m : members_) {
        if (Living(m) && PartyPosition(m) > 0) order.push_back(m);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return FrontRow(a) > FrontRow(b); });
    std::vector<int> stock(kCatalogueSize + 1, 0);
    for (int n = 1; n <= kCatalogueSize; ++n) stock[n] = s.ItemCatalogue[n].Stock;
    double weightLeft = 0;
    // For example, three front (1.0) and three back (0.6) members make 4.8. With 4800 spendable
    // the first gets floor(4800 * 1 / 4.8) = 1000. The last member's share is weight / weightLeft
    // = 1, so it gets all that is left.
    for (int m : order) weightLeft += FrontRow(m) ? 1.0 : 0.6;
    std::vector<std::pair<int, std::vector<int>>> shopping;
    for (int m : order) {
        const double weight = FrontRow(m) ? 1.0 : 0.6;
        const int64_t budget =
            spendable > 0 ? static_cast<int64_t>(std::floor(spendable * weight / weightLeft)) : 0;
        weightLeft -= weight;
        const CharacterRecord& c = s.Roster[m];
        int freePlaces = 0;
        for (int k = 0; k < kItemPlaces; ++k) freePlaces += c.Items[k] == 0;
        // Per kind: what it has, and the shop's better pieces.
        struct Option {
            int item;
            int32_t price;
            double gain;
        };
        std::vector<std::vector<Option>> options;
        for (int kind = itemkind::Weapon; kind <= itemkind::Accessory; ++kind) {
            const double have = CarriedBest(m, kind);
            // Entry 0 stands for buying nothing of this kind. Kinds with no better piece within
            // the budget are dropped.
            std::vector<Option> kindOptions{{0, 0, 0}};
            for (int n = 1; n <= kCatalogueSize; ++n) {
                const ItemRecord& item = s.ItemCatalogue[n];
                if (item.Kind != kind || stock[n] < 1 || item.Price <= 0 || item.PowerKind != 0)
                    continue;
                const double gain = GearScore(m, item) - have;
                if (gain > 0.01 && item.Price <= budget) kindOptions.push_back({n, item.Price, gain});
            }
            if (kindOptions.size() > 1) options.push_back(kindOptions);
        }
        // The best set within the budget (few kinds, few pieces: all of them tried).
        std::vector<int> bestPick, pick(options.size(), 0);
        double bestGain = 0;
        int64_t bestCost = 0;
        // Tries every combination of one option per kind. A branch is cut once its cost passes the
        // budget or its pieces outnumber the free places. The best total gain wins, and a tie
        // within 1e-9 goes to the cheaper set.
        std::function<void(size_t, int64_t, double, int)> search = [&](size_t k, int64_t cost,
                                                                       double gain, int count) {
            if (cost > budget || count > freePlaces) return;
            if (k == options.size()) {
                if (gain > bestGain + 1e-9 || (std::abs(gain - bestGain) < 1e-9 && cost < bestCost)) {
                    bestGain = gain;
                    bestCost = cost;
                    bestPick = pick;
                }
                return;
            }
            for (size_t i = 0; i < options[k].size(); ++i) {
                pick[k] = static_cast<int>(i);
                search(k + 1, cost + options[k][i].price, gain + options[k][i].gain,
                       count + (i > 0 ? 1 : 0));
            }
        };
        search(0, 0, 0, 0);
        std::vector<int> items;
        for (size_t k = 0; k < bestPick.size(); ++k) {
            if (bestPick[k] == 0) continue;
            const Option& o = options[k][bestPick[k]];
            items.push_back(o.item);
            // Stock is counted down so a later member does not plan on the same last piece.
            --stock[o.item];
        }
        spendable -= bestCost;
        if (!items.empty()) shopping.emplace_back(m, items);
    }
    // Buying happens only after every member's plan is made; then anyone whose best piece of some
    // kind is not worn goes through EquipBest.
    for (const auto& [m, items] : shopping) BuyFor(m, items);
    // Everybody puts on the best of what it carries (bought or found).
    for (int m : members_) {
        if (!Living(m) || PartyPosition(m) == 0) continue;
        const CharacterRecord& c = s.Roster[m];
        bool better = false;
        for (int kind = itemkind::Weapon; kind <= itemkind::Accessory; ++kind) {
            int place = -1;
            CarriedBest(m, kind, &place);
            if (place >= 0 && (c.ItemFlags[place] & itemflag::Worn) == 0) better = true;
        }
        if (better) EquipBest(m);
    }
    // BuyFor pooled the gold with each customer, so it is shared out again.
    if (!shopping.empty()) SplitGold();
}

// --- the inn -----------------------------------------------------------------

void Bot::RestMember(int rosterIndex, int64_t allowance) {
    const CharacterRecord& c = state().Roster[rosterIndex];
    const int64_t missing = std::max<int64_t>(0, int64_t{c.MaxHP} - c.HP);
    // The best room whose whole cure the allowance pays; else the cheapest
    // hit points (the single room) for as many weeks as it pays; else the free
    // room, which still restores the spell points and checks the level.
    int room = 0;  // list row
    int64_t weeks = 0;
    if (missing > 0) {
        // Scans from the last room row down to row 1, taking the first whose whole cure fits. For
        // example, 25 missing hit points in a room giving 10 a week need 3 weeks, which fit when 3
        // times its price is within the allowance.
        for (int r = static_cast<int>(kInnRooms.size()) - 1; r >= 1; --r) {
            const InnRoom& inn = kInnRooms[r];
            const int64_t need = (missing + inn.hitPoints - 1) / inn.hitPoints;
            if (need * inn.price <= allowance) {
                room = r;
                weeks = need;
                break;
            }
        }
        // Otherwise row 2, the single room, for as many weeks as the allowance buys; room 0 costs
        // nothing.
        if (room == 0 && allowance >= kInnRooms[2].price) {
            room = 2;
            weeks = allowance / kInnRooms[2].price;
        }
    }
    const int64_t cost = weeks * (room > 0 ? kInnRooms[room].price : 0);
    // Before entering, the gold is pooled with the member if its own gold does not cover the stay.
    if (cost > c.Gold) GatherGoldTo(rosterIndex);
    ExpectTownMenu("going to the inn");
    Press("J");
    if (FocusName() != "grdParty") throw GiveUp{"the inn did not open"};
    Press(Digit(PartyPosition(rosterIndex)));
    if (!Shown(kTown, "fraINN")) {
        DismissMessages();
        Note(c.Name + " cannot stay at the inn");
        Press("Esc");
        ExpectTownMenu("leaving the inn");
        return;
    }
    Note(c.Name + ": HP " + std::to_string(c.HP) + "/" + std::to_string(c.MaxHP) + ", " +
         kInnRooms[room].name + (weeks > 0 ? " for " + std::to_string(weeks) + " weeks" : ""));
    const int level = c.Level;
    // Rooms are chosen by digit, row + 1; only paid rooms ask for weeks.
    Press(Digit(room + 1));
    if (room > 0) {
        if (ActiveBox() != Box::Input) throw GiveUp{"the inn asks no number of weeks"};
        Type(std::to_string(weeks));
        Press("Enter");
    }
    DismissMessages();
    // A rise in level keeps the room list open: the free room again until
    // the next level is out of reach.
    for (int guard = 0; Shown(kTown, "fraINN"); ++guard) {
        if (guard > 40) throw GiveUp{"the inn does not let go"};
        if (ActiveName() != kTown) break;
        Press("1");
        DismissMessages();
    }
    // A missing or cleared roster entry after the stay is noted as a death at the inn.
    const CharacterRecord* after = state().RosterEntry(rosterIndex);
    if (after != nullptr && after->Id > 0) {
        if (after->Level > level) {
            Note(after->Name + " rose to level " + std::to_string(after->Level));
        }
        Note(after->Name + " leaves the inn with HP " + std::to_string(after->HP) + "/" +
             std::to_string(after->MaxHP));
    } else {
        Note("a member died of old age at the inn");
    }
    if (ActiveName() == kTown && FocusName() == "grdParty") Press("Esc");
    ExpectTownMenu("leaving the inn");
}

void Bot::RestAtInn() {
    FormParty();
    std::vector<int> guests;
    for (int m : members_) {
        if (Living(m) && PartyPosition(m) > 0) guests.push_back(m);
    }
    int64_t fees = 0;
    for (int m : members_) fees += TempleFee(state().Roster[m]);
    // What each guest's cure costs in the single room (the cheapest hit
    // points); the gold beyond the temple's fees is shared by that need. A
    // rich party spends up to a third of its gold, so that the better rooms
    // (fewer weeks, less ageing) are taken.
    const InnRoom& single = kInnRooms[2];
    // Cost of a whole cure in the single room: weeks rounded up, times the price.
    auto need = [&](int m) {
        const CharacterRecord& c = state().Roster[m];
        const int64_t missing = std::max<int64_t>(0, int64_t{c.MaxHP} - c.HP);
        return (missing + single.hitPoints - 1) / single.hitPoints * single.price;
    };
    // A party that heals by its spells sleeps in the stables: a day, where
    // the rooms take weeks and the years end its members at last.
    if (HealsInCamp()) {
        for (int m : guests) RestMember(m, 0);
        FormParty();
        return;
    }
    for (size_t i = 0; i < guests.size(); ++i) {
        int64_t needs = 0;
        for (size_t j = i; j < guests.size(); ++j) needs += need(guests[j]);
        const int64_t spare = std::max<int64_t>(0, PartyGold() - fees);
        // For example, with 900 spare and 200 needed by the remaining guests, the budget is
        // min(900, max(200, 300)) = 300, so a guest needing 100 gets 150. Both figures are
        // recomputed for each guest, since the gold changes after every stay.
        const int64_t budget = std::min(spare, std::max(needs, spare / 3));
        const int64_t allowance = needs > 0 ? budget * need(guests[i]) / needs : 0;
        RestMember(guests[i], allowance);
    }
    FormParty();
}

// --- the temple --------------------------------------------------------------

void Bot::VisitTemple() {
    FormParty();
    std::vector<int> raised;
    for (int m : members_) {
        const CharacterRecord* c = state().RosterEntry(m);
        if (c == nullptr || c->Id <= 0 || !IsTemplePatient(*c)) continue;
        const int64_t fee = TempleFee(*c);
        const std::string name = c->Name;
        const int16_t was = c->Status;
        // The first living member in the party pays. Failing that, the patient itself pays, and it
        // must be in the party.
        int payer = 0;
        for (int p : members_) {
            if (Living(p) && PartyPosition(p) > 0) {
                payer = p;
                break;
            }
        }
        if (payer == 0) payer = m;
        if (PartyPosition(payer) == 0) throw GiveUp{"nobody in the party can pay the temple"};
        // RaiseFunds may still leave the fee out of reach; the patient then waits and the next one
        // is tried.
        if (fee > PartyGold()) RaiseFunds(payer, fee);
        if (fee > PartyGold()) {
            Note(name + " waits at the temple: the fee " + std::to_string(fee) +
                 " is more than the party's " + std::to_string(PartyGold()));
            continue;
        }
        GatherGoldTo(payer);
        Press("A");
        if (!Shown(kTown, "grdTemple")) throw GiveUp{"the temple did not open"};
        ui::Grid* grid = GridOf(Find(kTown, "grdTemple"));
        int row = 0;
        for (int r = 1; grid != nullptr && r < grid->rows(); ++r) {
            if (grid->RowData(r) == m) row = r;
        }
        if (row == 0) throw GiveUp{name + " is not among the temple's patients"};
        Click("grdTemple", row);
        Tick();
        if (FocusName() != "grdParty") throw GiveUp{"the temple asks nobody to pay"};
        Press(Digit(PartyPosition(payer)));
        DismissMessages();
        // The outcome is read from the roster after payment: a cleared entry means gone for good,
        // no temple status means healed, and anything else means the raising failed.
        const CharacterRecord* now = state().RosterEntry(m);
        if (now == nullptr || now->Id <= 0) {
            Note(name + " is gone for good (the ashes vanished) after " + std::to_string(fee) + " G");
        } else if ((now->Status & kNeedsTemple) == 0) {
            Note(name + " healed at the temple (was status " + std::to_string(was) + ") for " +
                 std::to_string(fee) + " G");
            raised.push_back(m);
        } else {
            Note(name + " was not raised: now status " + std::to_string(now->Status) + ", " +
                 std::to_string(fee) + " G spent");
        }
        if (Shown(kTown, "grdTemple")) Press("Esc");
        ExpectTownMenu("leaving the temple");
    }
    FormParty();
    // ReplaceTheGone runs after FormParty has dropped the lost. Each raised member then rests on
    // half the gold above the reserve.
    ReplaceTheGone();
    // The raised come back weak: a rest restores them.
    for (int m : raised) {
        if (!Living(m) || PartyPosition(m) == 0) continue;
        RestMember(m, std::max<int64_t>(0, PartyGold() - Reserve()) / 2);
    }
}

}  // namespace zar::bot
