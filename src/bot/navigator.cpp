/*
 * Keeps a per-square memory of the floors and finds the cheapest route between squares, possibly
 * on other floors. Look records, for the square the party stands on, which of its four sides can
 * be passed. Route runs a Dijkstra search over every floor square. It takes unseen squares as open
 * unless a seen neighbour shows a wall. It prices each step by the event the maze script fires on
 * entering it, and the stairs, teleporters, chutes and gates it fires can carry the route to
 * another floor. RowsAt and EventOn answer which script row fires on a square, from an index built
 * once on first use.
 */
#include "bot/navigator.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "core/event_squares.h"
#include "core/records.h"

namespace zar::bot {

namespace {

using maze::EventKind;
using maze::EventSquare;

// The floor is a 20 by 20 torus: Wrap folds a step off one edge onto the other, e.g. west of x 0
// gives ((-1 % 20) + 20) % 20 = 19.
constexpr int kSize = 20;
// Direction d indexes these tables and the Seen bits (1 << d): 0 north (y - 1), 1 east, 2 south, 3
// west, so (d + 2) % 4 is the opposite side.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

int Wrap(int v) { return ((v % kSize) + kSize) % kSize; }

constexpr int kFloors = 12;
// Slots for floor 0 exist but are never entered, since every caller first checks that the floor
// lies in 1 to 11.
constexpr int kNodes = kFloors * kSize * kSize;

// A flat index over floor, row and column, e.g. floor 1, x 3, y 2 gives (1 * 20 + 2) * 20 + 3 =
// 443.
int NodeOf(const Place& p) { return (p.floor * kSize + p.y) * kSize + p.x; }

// The maze script's rows that cover each square, in the script's order: the
// first of them that fires is the square's event, as FindEvent finds it.
const std::vector<const EventSquare*>& RowsAt(int floor, int x, int y) {
    // Built on the first call, as a function-local static, and reused afterwards. Each script row
    // on floors 1 to 11 is tested against all 400 squares of its floor with Covers, keeping the
    // script's order within each square's list.
    static const std::vector<std::vector<const EventSquare*>> index = [] {
        std::vector<std::vector<const EventSquare*>> out(kNodes);
        for (const EventSquare& row : maze::EventSquares()) {
            if (row.floor < 1 || row.floor >= kFloors) continue;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    if (row.Covers(x, y)) out[static_cast<size_t>(NodeOf({row.floor, x, y}))].push_back(&row);
                }
            }
        }
        return out;
    }();
    return index[static_cast<size_t>(NodeOf({floor, x, y}))];
}

// Returns the first row in script order whose Fires accepts this facing and move; nullptr means
// the square has no event for that entry.
const EventSquare* EventOn(int floor, int x, int y, int facing, bool moved) {
    for (const EventSquare* row : RowsAt(floor, x, y)) {
        if (row->Fires(x, y, facing, moved)) return row;
    }
    return nullptr;
}

}  // namespace

// Scans only party slots 1 to PartyCount, skipping slots with no member record.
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
    // Only floors 1 to 11 are recorded. The open bits are cleared first, so a new look at a square
    // replaces what was noted before. A side counts as passable when its door bit is set or its
    // wall bit is clear.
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
    return Route(s, Place{s.Floor, s.PartyX, s.PartyY}, goal);
}

// Dijkstra with lazy deletion: a node may be queued several times with falling costs, and best
// holds its cheapest known cost.
std::vector<Move> Navigator::Route(const GameState& s, const Place& start, const Goal& goal) const {
    struct Node {
        int cost;
        Place at;
        bool operator>(const Node& o) const { return cost > o.cost; }
    };
    if (start.floor < 1 || start.floor >= kFloors || !FloorGrid::InRange(start.x, start.y) ||
        goal.at.floor < 1 || goal.at.floor >= kFloors || !FloorGrid::InRange(goal.at.x, goal.at.y)) {
        return {};
    }
    constexpr int kUnreached = 1 << 30;
    std::vector<int> best(kNodes, kUnreached);
    std::vector<int> fromNode(kNodes, -1);
    std::vector<Move> fromMove(kNodes);
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    best[static_cast<size_t>(NodeOf(start))] = 0;
    open.push({0, start});
    // Worked out once per search, since Gate and the PartyHasSevenKeys condition both consult it
    // for every square.
    bool sevenKeys = true;
    for (int16_t key : maze::kSevenKeys) sevenKeys = sevenKeys && Carries(s, key);
    // Unlike Carries, this looks over every roster entry with a positive Id, whether or not it is
    // in the party.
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
    // Maps a row's condition to whether it holds now; a condition value outside the listed cases
    // counts as holding.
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
        // A stale queue entry, superseded by a cheaper push of the same node, is skipped.
        if (n.cost != best[static_cast<size_t>(NodeOf(n.at))]) continue;
        // Costs are all positive, so the goal's cost is final when it is popped and the search can
        // stop there.
        if (n.at == goal.at) {
            found = true;
            break;
        }
        const Seen& here = map_[n.at.floor][n.at.x][n.at.y];
        for (int d = 0; d < 4; ++d) {
            const int x = Wrap(n.at.x + kDx[d]);
            const int y = Wrap(n.at.y + kDy[d]);
            const Seen& there = map_[n.at.floor][x][y];
            // A seen square decides by its own open bits. An unseen square defers to a seen
            // neighbour's opposite side: e.g. moving east (d 1) checks the neighbour's west bit, 1
            // << 3. Between two unseen squares the step is taken as open.
            if (here.visited && !(here.open & (1 << d))) continue;
            if (!here.visited && there.visited && !(there.open & (1 << ((d + 2) % 4)))) continue;
            const Place next{n.at.floor, x, y};
            // A strictly cheaper cost is required, so ties keep the first parent. The Move stores
            // the facing d, where the step ends (perhaps on another floor) and whether the prompt
            // is answered yes.
            auto relax = [&](Place to, int cost, bool stairs) {
                if (to.floor < 1 || to.floor >= kFloors) return;
                const auto i = static_cast<size_t>(NodeOf(to));
                if (best[i] <= n.cost + cost) return;
                best[i] = n.cost + cost;
                fromNode[i] = NodeOf(n.at);
                fromMove[i] = Move{d, to, stairs};
                open.push({n.cost + cost, to});
            };
            // The event is looked up as the square would be entered: facing the step's direction,
            // with moved set.
            const EventSquare* row = EventOn(next.floor, x, y, d, true);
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
            // A failed condition that applies late costs 2, any other failed one 1, both staying
            // on the square. A teleporter that asks can be declined or taken. A silent one always
            // moves the party: cost 1 when it lands on this floor or the goal's, else 60.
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
            // A random teleporter can be entered only as the goal itself; otherwise no edge is
            // added, which closes it.
            case EventKind::RandomTeleport:
                if (isGoal) relax(next, 1, false);
                break;
            // The goal square, or a fight whose condition fails, costs 2. A fight that asks costs
            // 20. Any other fight square is closed.
            case EventKind::Fight:
                if (isGoal || !holds(*row)) {
                    relax(next, 2, false);
                } else if (row->question.size() > 0) {
                    relax(next, 20, false);
                }
                break;
            // The goal costs 1 and a failed condition costs 30; otherwise the square is closed.
            case EventKind::LastFight:
                if (isGoal || !holds(*row)) relax(next, isGoal ? 1 : 30, false);
                break;
            default:
                relax(next, 1, false);
                break;
            }
        }
    }
    // Walks the parents back from the goal to the start and reverses the result. When the start is
    // the goal, the loop never runs and the path is empty.
    std::vector<Move> path;
    if (!found) return path;
    for (int at = NodeOf(goal.at); at != NodeOf(start);) {
        path.push_back(fromMove[static_cast<size_t>(at)]);
        at = fromNode[static_cast<size_t>(at)];
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace zar::bot
