#include "bot/navigator.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>

#include "core/event_squares.h"
#include "core/records.h"

namespace zar::bot {

namespace {

using maze::EventKind;
using maze::EventSquare;

constexpr int kSize = 20;
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

int Wrap(int v) { return ((v % kSize) + kSize) % kSize; }

}  // namespace

bool Carries(const GameState& s, int item) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m) continue;
        for (int16_t it : m->Items) {
            if (it == item) return true;
        }
    }
    return false;
}

void Navigator::Look(const GameState& s) {
    if (s.Floor < 1 || s.Floor > 11 || !FloorGrid::InRange(s.PartyX, s.PartyY)) return;
    Seen& seen = map_[s.Floor][s.PartyX][s.PartyY];
    seen.visited = true;
    seen.open = 0;
    for (int f = 0; f < 4; ++f) {
        const int bit = 1 << f;
        const bool door = (s.FloorCells.at(s.PartyX, s.PartyY) & bit) != 0;
        const bool wall = (s.FloorWalls.at(s.PartyX, s.PartyY) & bit) != 0;
        if (door || !wall) seen.open |= bit;
    }
}

std::vector<Move> Navigator::Route(const GameState& s, const Goal& goal) const {
    const Place start{s.Floor, s.PartyX, s.PartyY};
    struct Node {
        int cost;
        Place at;
        bool operator>(const Node& o) const { return cost > o.cost; }
    };
    std::map<Place, int> best;
    std::map<Place, std::pair<Place, Move>> from;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    best[start] = 0;
    open.push({0, start});
    bool sevenKeys = true;
    for (int16_t key : maze::kSevenKeys) sevenKeys = sevenKeys && Carries(s, key);
    auto somebodyOwns = [&](int item) {
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = s.Roster[i];
            if (c.Id <= 0) continue;
            for (int16_t it : c.Items) {
                if (it == item) return true;
            }
        }
        return false;
    };
    auto holds = [&](const EventSquare& row) {
        switch (row.condition) {
        case maze::Condition::None:
            return true;
        case maze::Condition::NobodyOwns:
            return !somebodyOwns(row.item);
        case maze::Condition::SomebodyOwns:
            return somebodyOwns(row.item);
        case maze::Condition::PartyCarries:
            return Carries(s, row.item);
        case maze::Condition::PartyHasSevenKeys:
            return sevenKeys;
        }
        return true;
    };
    bool found = false;
    while (!open.empty()) {
        const Node n = open.top();
        open.pop();
        if (n.cost != best[n.at]) continue;
        if (n.at == goal.at) {
            found = true;
            break;
        }
        const Seen& here = map_[n.at.floor][n.at.x][n.at.y];
        for (int d = 0; d < 4; ++d) {
            const int x = Wrap(n.at.x + kDx[d]);
            const int y = Wrap(n.at.y + kDy[d]);
            const Seen& there = map_[n.at.floor][x][y];
            if (here.visited && !(here.open & (1 << d))) continue;
            if (!here.visited && there.visited && !(there.open & (1 << ((d + 2) % 4)))) continue;
            const Place next{n.at.floor, x, y};
            auto relax = [&](Place to, int cost, bool stairs) {
                auto it = best.find(to);
                if (it != best.end() && it->second <= n.cost + cost) return;
                best[to] = n.cost + cost;
                from[to] = {n.at, Move{d, to, stairs}};
                open.push({n.cost + cost, to});
            };
            const EventSquare* row = maze::FindEvent(maze::EventSquares(), next.floor, x, y, d, true);
            const bool isGoal = next == goal.at;
            if (!row) {
                relax(next, 1, false);
                continue;
            }
            const Place dest{row->to.floor, row->to.x, row->to.y};
            switch (row->kind) {
            case EventKind::Stairs:
                relax(next, 1, false);
                relax(dest, 2, true);
                break;
            case EventKind::Teleport:
                if (!holds(*row) && row->conditionLate) {
                    relax(next, 2, false);
                } else if (!holds(*row)) {
                    relax(next, 1, false);
                } else if (row->question.size() > 0) {
                    relax(next, 2, false);
                    relax(dest, 2, true);
                } else {
                    relax(dest, dest.floor == n.at.floor || dest.floor == goal.at.floor ? 1 : 60,
                          false);
                }
                break;
            case EventKind::Chute:
                // A chute that asks first is taken only when wanted.
                if (row->question.size() > 0) {
                    relax(next, 2, false);
                    relax(dest, dest.floor == goal.at.floor ? 2 : 60, true);
                } else {
                    relax(dest, dest.floor == goal.at.floor ? 1 : 60, false);
                }
                break;
            case EventKind::Gate:
                if (sevenKeys) {
                    relax(dest, 1, false);
                } else {
                    relax(next, 1, false);
                }
                break;
            case EventKind::Trap:
                relax(next, 40, false);
                break;
            case EventKind::Spinner:
            case EventKind::RandomSpinner:
                relax(next, 4, false);
                break;
            case EventKind::RandomTeleport:
                if (isGoal) relax(next, 1, false);
                break;
            case EventKind::Fight:
                if (isGoal || !holds(*row)) {
                    relax(next, 2, false);
                } else if (row->question.size() > 0) {
                    relax(next, 20, false);
                }
                break;
            case EventKind::LastFight:
                if (isGoal || !holds(*row)) relax(next, isGoal ? 1 : 30, false);
                break;
            default:
                relax(next, 1, false);
                break;
            }
        }
    }
    std::vector<Move> path;
    if (!found) return path;
    for (Place at = goal.at; !(at == start);) {
        const auto& [prev, move] = from.at(at);
        path.push_back(move);
        at = prev;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace zar::bot
