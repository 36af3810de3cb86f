// The game's own movement and event script over the whole shipped world: a
// walk from the entrance over every place and facing the party can reach
// fires every scripted square, as `zar-data check` finds; and a long seeded
// random walk on every floor never stands in rock and never breaks the
// party's records.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/event_squares.h"
#include "core/party.h"
#include "core/rules.h"
#include "maze/event_rules.h"
#include "maze/hazard_rules.h"
#include "maze/maze_rules.h"
#include "support/shipped_world.h"

namespace zar {
namespace {

using maze::EventKind;
using maze::EventSquare;

struct Stand {
    int f, x, y, d;
    auto operator<=>(const Stand&) const = default;
};

// Answers every question alike and every text and chooser with nothing.
struct SameAnswer : Teller {
    bool yes = false;
    void Tell(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return yes; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
};

// True when `row` is the first row to fire at (x, y) for some facing and move.
bool CanFire(const EventSquare& row, int x, int y) {
    for (int d = 0; d < 4; ++d) {
        for (bool moved : {false, true}) {
            if (maze::FindEvent(maze::EventSquares(), row.floor, x, y, d, moved) == &row)
                return true;
        }
    }
    return false;
}

void Place(GameState& s, const Stand& st) {
    if (s.Floor != st.f) {
        s.Floor = static_cast<int16_t>(st.f);
        LoadFloor(s);
    }
    s.PartyX = s.PrevX = static_cast<int16_t>(st.x);
    s.PartyY = s.PrevY = static_cast<int16_t>(st.y);
    s.Facing = static_cast<int16_t>(st.d);
}

// Every place the party reaches from the entrance by the game's own steps,
// turns and events, and the scripted squares fired on the way.
struct Reach {
    explicit Reach(const testing::ShippedWorld& world) : w(world, 1, 0, 0, facing::South) {
        // Two ways the world can answer: yes to everything with all seven keys
        // in the party, or no to everything with no key anywhere. Luck 0: the
        // trap squares hurt nobody.
        w.s->Roster[1].Luck = w.s->Roster[2].Luck = 0;
        empty = w.s->Roster[1];
        keyed = empty;
        for (int i = 0; i < 7; ++i) keyed.Items[i] = maze::kSevenKeys[i];
        Walk();
    }

    // The places an event leaves the party in, for each way of answering
    // (each draw of a random square).
    const std::set<Stand>& Outcomes(const EventSquare& row, const Stand& at, bool moved) {
        const auto key = std::make_tuple(&row, at.x, at.y, at.d, moved);
        auto found = cache.find(key);
        if (found != cache.end()) return found->second;
        std::set<Stand>& out = cache[key];
        const bool random = row.kind == EventKind::RandomSpinner ||
                            row.kind == EventKind::RandomTeleport ||
                            row.kind == EventKind::FairyItem;
        const int tries = row.kind == EventKind::RandomTeleport ? 4000 : random ? 60 : 1;
        for (bool yes : {true, false}) {
            for (int i = 0; i < tries; ++i) {
                GameState& s = *w.s;
                s.Roster[1] = yes ? keyed : empty;
                s.Roster[1].LocFloor = s.Roster[2].LocFloor = static_cast<int16_t>(at.f);
                s.PartySize = 2;
                s.Party[1] = 1;
                s.Party[2] = 2;
                s.PartyEffects = 0;
                Place(s, at);
                teller.yes = yes;
                const EventOutcome o = MazeEvent(s, w.rng, teller, moved);
                if (!o.toCastle && !o.wiped) out.insert({s.Floor, s.PartyX, s.PartyY, s.Facing});
            }
        }
        return out;
    }

    void Arrive(const Stand& st, bool moved) {
        const EventSquare* row =
            maze::FindEvent(maze::EventSquares(), st.f, st.x, st.y, st.d, moved);
        if (!row) {
            Push(st);
            return;
        }
        fired.insert({row, st.y * 20 + st.x});
        for (const Stand& next : Outcomes(*row, st, moved)) Push(next);
    }

    void Push(const Stand& st) {
        if (seen.insert(st).second) queue.push_back(st);
    }

    void Walk() {
        GameState& s = *w.s;
        Push({1, 0, 0, facing::South});
        while (!queue.empty()) {
            const Stand st = queue.front();
            queue.pop_front();
            if (!firstOnFloor.count(st.f)) firstOnFloor[st.f] = st;
            for (int turn = 1; turn <= 3; ++turn) {
                Place(s, st);
                TurnParty(s, turn);
                Arrive({st.f, st.x, st.y, s.Facing}, false);
            }
            Place(s, st);
            // The Enter key: through a door, hidden or not, or an open side.
            if (!DoorAhead(s) && WallAhead(s)) continue;
            StepParty(s);
            if (LandingOf(s) != Landing::Safe) continue;  // lost in the rock
            Arrive({st.f, s.PartyX, s.PartyY, st.d}, true);
        }
    }

    testing::EventWorld w;
    CharacterRecord empty, keyed;
    SameAnswer teller;
    std::set<Stand> seen;
    std::deque<Stand> queue;
    std::set<std::pair<const EventSquare*, int>> fired;
    std::map<std::tuple<const EventSquare*, int, int, int, bool>, std::set<Stand>> cache;
    std::map<int, Stand> firstOnFloor;
};

TEST(MazeReach, TheGameReachesEveryScriptedSquareTheCheckerDoes) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    Reach reach(world);
    std::vector<std::string> missed;
    for (const EventSquare& row : maze::EventSquares()) {
        for (int y = row.y0; y <= row.lastY(); ++y) {
            for (int x = row.x0; x <= row.lastX(); ++x) {
                if (!row.Covers(x, y) || !CanFire(row, x, y)) continue;
                if (!reach.fired.count({&row, y * 20 + x})) {
                    missed.push_back("floor " + std::to_string(row.floor) + " (" +
                                     std::to_string(x) + ", " + std::to_string(y) + ") " +
                                     maze::KindName(row.kind));
                }
            }
        }
    }
    EXPECT_EQ(missed, std::vector<std::string>{});
    EXPECT_EQ(reach.firstOnFloor.size(), 11u);

    // The checker finds the same: every scripted square reached.
    const std::string command =
        std::string("'") + ZAR_DATA_TOOL + "' check '" + ZAR_SOURCE_DIR + "/content' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("every scripted square reached"), std::string::npos) << output;
}

// The party's records as the maze keeps them: where the party stands, its
// members on its floor, gold never below 0, hit points within 0..MaxHP and 0 for
// the dead, items from the catalogue, each of the seven keys held once at
// most. Empty when sound.
std::string Broken(const GameState& s) {
    if (LandingOf(s) != Landing::Safe) return "the party stands in rock or outside the maze";
    if (s.Facing < 0 || s.Facing > 3 || s.PrevX < 0 || s.PrevX > 19 || s.PrevY < 0 ||
        s.PrevY > 19) {
        return "the facing or the previous square is out of range";
    }
    int group = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        group += s.Roster[i].Id > 0 && s.Roster[i].LocFloor == s.Floor && s.Roster[i].GroupTag == 1;
    }
    if (s.PartyCount() < 1 || s.PartyCount() != group)
        return "the party is not the group on this floor";
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* c = s.Member(p);
        if (!c) return "a party entry names no character";
        // Places follow the party on every move but a plain step.
        if (c->LocFloor != s.Floor || c->LocX < 0 || c->LocX > 19 || c->LocY < 0 || c->LocY > 19)
            return c->Name + " is not on the party's floor";
        if (c->Gold < 0) return c->Name + "'s gold is below 0";
        if (c->HP < 0 || c->HP > c->MaxHP) return c->Name + "'s hit points are out of range";
        if ((c->Status & status::Dead) && c->HP != 0) return c->Name + " is dead with hit points";
        for (int i = 0; i < kItemPlaces; ++i) {
            if (c->Items[i] < 0 || c->Items[i] > kCatalogueSize) return c->Name + " holds no item";
            if (c->Items[i] != 0 && !s.Item(c->Items[i])) return c->Name + " holds no item";
        }
    }
    for (int16_t key : maze::kSevenKeys) {
        int held = 0;
        for (int i = 1; i <= kRosterSize; ++i) {
            for (int16_t item : s.Roster[i].Items) held += item == key;
        }
        if (held > 1) return "key " + std::to_string(key) + " is held twice";
    }
    return {};
}

// Answers at random: yes or no, a text from a list (the merchant's offers and
// the statue's names among them), a member or nobody.
struct RandomAnswer : Teller {
    explicit RandomAnswer(GameState& state, uint64_t seed) : s(state), pick(seed) {}
    void Tell(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return pick() % 2 == 0; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        static const char* const kAnswers[] = {"",    "abc",       "50",       "-50",
                                               "150", "-99999999", "99999999", "10000000",
                                               "1e9", "-1e9",      "竜姫",     "ひーめらす"};
        return kAnswers[pick() % std::size(kAnswers)];
    }
    std::optional<int> ChooseMember(const std::string&) override {
        const int p = static_cast<int>(pick() % (s.PartyCount() + 1));
        if (p == 0) return std::nullopt;
        return s.Party[p];
    }
    GameState& s;
    std::mt19937_64 pick;
};

// Six fresh members of group 1 standing at `st`, some of the seven keys
// among their belongings.
void FreshParty(GameState& s, const Stand& st, std::mt19937_64& pick) {
    for (int i = 1; i <= kMaxPartySize; ++i) {
        CharacterRecord& c = s.Roster[i];
        c = s.Roster[0];
        c.Id = i;
        c.Name = "c" + std::to_string(i);
        c.MaxHP = 20 + static_cast<int>(pick() % 60);
        c.HP = c.MaxHP;
        c.Luck = static_cast<int16_t>(pick() % 22);
        c.Gold = static_cast<int32_t>(pick() % 30000000);
        c.BaseAC = 10;
        c.AC = 4;
        c.GroupTag = 1;
        c.PartySlot = static_cast<int16_t>(i);
        c.LocFloor = static_cast<int16_t>(st.f);
        for (int place = 0; place < kItemPlaces; ++place) {
            if (pick() % 3 == 0) c.Items[place] = 1;
        }
    }
    // Each of the seven keys in the party or not, unless another holds it.
    for (int16_t key : maze::kSevenKeys) {
        if (pick() % 4 != 0 || !NobodyCarries(s, key, true)) continue;
        CharacterRecord& c = s.Roster[1 + pick() % kMaxPartySize];
        for (auto& item : c.Items) {
            if (item == 0) {
                item = key;
                break;
            }
        }
    }
    s.CurrentGroup = 1;
    s.PartyEffects = pick() % 4 == 0 ? kLevitating : 0;
    Place(s, st);
    LoadFloor(s);
    MoveParty(s, st.f, st.x, st.y);
    s.PartySize = RebuildParty(s, st.f, 1);
}

TEST(MazeReach, ARandomWalkOnEveryFloorKeepsThePartySound) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    Reach reach(world);
    ASSERT_EQ(reach.firstOnFloor.size(), 11u);
    constexpr int kSteps = 100000;
    for (int floor = 1; floor <= 11; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        const Stand start = reach.firstOnFloor[floor];
        testing::EventWorld w(world, start.f, start.x, start.y, start.d, 1000 + floor);
        GameState& s = *w.s;
        std::mt19937_64 pick(floor);
        RandomAnswer teller(s, floor);
        FreshParty(s, start, pick);
        int events = 0;
        for (int step = 0; step < kSteps; ++step) {
            const unsigned action = pick() % 10;
            bool moved = false;
            if (action < 7) {
                if (!DoorAhead(s) && WallAhead(s)) continue;  // "いてっ！"
                StepParty(s);
                moved = true;
            } else {
                TurnParty(s, 1 + static_cast<int>(action % 3));
            }
            const int16_t before = s.Floor;
            const EventOutcome out = MazeEvent(s, w.rng, teller, moved);
            events += out.moved || out.encounterKey != 0;
            if (out.toCastle || out.wiped) {
                FreshParty(s, start, pick);
                continue;
            }
            const std::string broken = Broken(s);
            ASSERT_EQ(broken, "") << "after step " << step << " at floor " << s.Floor << " ("
                                  << s.PartyX << ", " << s.PartyY << ") from floor " << before;
        }
        EXPECT_GT(events, 0);
    }
}

}  // namespace
}  // namespace zar
