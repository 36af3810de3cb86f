// The checks of the maze: cell values, walls marked on both cells, landings of
// stairs and teleporters, the texts the script shows, and a walk from the
// entrance that must reach every scripted square.
#include <deque>
#include <memory>
#include <set>

#include "check_world.h"
#include "core/event_squares.h"
#include "core/upgrade.h"

namespace zar::worldtext {

namespace {

using maze::EventKind;
using maze::EventSquare;

constexpr int kSize = kFloorSize;
// Sides are numbered 0 north, 1 east, 2 south, 3 west. Side s is wall or door bit 1 << s, and kDx
// and kDy give the step across it, with y growing southward.
const char* const kSideNames[4] = {"north", "east", "south", "west"};
const int kDx[4] = {0, 1, 0, -1};
const int kDy[4] = {-1, 0, 1, 0};

std::string N(long long v) { return std::to_string(v); }
std::string Cell(int x, int y) { return "(" + N(x) + ", " + N(y) + ")"; }

// The fixed texts the script compares or relies on.
const std::pair<int, const char*> kFixedTexts[] = {
    {100, "壁に何か書いてある"},
    {101, "ロバート"},
    {300, "探しますか？"},
    {301, "ゲートが開いた"},
    {302, "しかし何も見つからなかった"},
    {303, "\n強制転移！！"},
    {304, "強烈なエネルギーをそこに感じた"},
};

// Holds the loaded world and the problem list. Run makes each check in turn, and all of them read
// the same const state and append to the same list.
class MazeChecks {
public:
    MazeChecks(const LoadedWorld& world, Problems& problems)
        : w_(world), s_(*world.state), p_(problems) {}

    void Run() {
        // The script's own consistency problems come first, before any floor is looked at.
        p_.Append(maze::ScriptProblems(maze::EventSquares()));
        // Cell values are judged only on floors that parsed without syntax errors.
        for (int floor = 1; floor <= 11; ++floor) {
            if (w_.floorOk[floor]) Cells(floor);
        }
        Corrections();
        Landings();
        Strings();
        Reach();
    }

private:
    // The maze arrays are indexed by floor, row and column, hence y before x.
    int Walls(int f, int x, int y) const { return s_.MazeWalls.at(f, y, x); }
    int Doors(int f, int x, int y) const { return s_.MazeCells.at(f, y, x); }
    // Rock is a cell with all four wall bits set and no door bit, so it cannot be entered from any
    // side.
    bool Rock(int f, int x, int y) const { return Walls(f, x, y) == 15 && Doors(f, x, y) == 0; }
    // A side can be passed unless its wall bit is set without its door bit.
    bool Passable(int f, int x, int y, int side) const {
        int bit = 1 << side;
        return (Walls(f, x, y) & bit) == 0 || (Doors(f, x, y) & bit) != 0;
    }
    const char* State(int f, int x, int y, int side) const {
        int bit = 1 << side;
        bool wall = Walls(f, x, y) & bit, door = Doors(f, x, y) & bit;
        // A door bit without its wall bit is described as a hidden door.
        return wall ? (door ? "a door" : "a wall") : (door ? "a hidden door" : "open");
    }
    // Reports against the text line of row y in the floor picture, or against the file alone when
    // that line is unknown.
    void At(int floor, int y, const std::string& message) {
        p_.Add(w_.floorFile[floor], w_.CellLine(floor, y), message);
    }

    void Cells(int f) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                int wv = Walls(f, x, y), dv = Doors(f, x, y);
                if (wv < 0 || wv > 15 || dv < 0 || dv > 15) {
                    At(f, y,
                       Cell(x, y) + ": walls " + N(wv) + " and doors " + N(dv) +
                           " must both lie in 0..15");
                    // A cell out of range skips the edge test, because its bits cannot be
                    // compared.
                    continue;
                }
                // East and south sides, wrapping at the border like movement does.
                for (int side : {1, 2}) {
                    // Wrapping: x = kSize - 1 going east gives nx = 0, the first column of the
                    // same row.
                    int nx = (x + kDx[side] + kSize) % kSize, ny = (y + kDy[side] + kSize) % kSize;
                    // back is the same edge seen from the neighbour: east 1 pairs with west 3, and
                    // south 2 pairs with north 0. Testing only east and south from every cell
                    // compares each edge exactly once.
                    int back = (side + 2) % 4;
                    int nwv = Walls(f, nx, ny), ndv = Doors(f, nx, ny);
                    if (nwv < 0 || nwv > 15 || ndv < 0 || ndv > 15) continue;
                    // Both the wall bit and the door bit must match across the edge.
                    bool same = ((wv >> side) & 1) == ((nwv >> back) & 1) &&
                                ((dv >> side) & 1) == ((ndv >> back) & 1);
                    if (!same) {
                        At(f, y,
                           Cell(x, y) + " " + kSideNames[side] + " side is " +
                               State(f, x, y, side) + " but " + Cell(nx, ny) + " " +
                               kSideNames[back] + " side is " + State(f, nx, ny, back) +
                               "; mark the edge on both cells");
                    }
                }
            }
        }
    }

    // The version upgrade writes walls 7 into floor 9 (16, 8) for one session;
    // the world must hold that value already so that both sessions agree.
    // The start-up corrections change the world in memory for the first session after an
    // update only; a world that already holds their values plays the same every session.
    void Corrections() {
        // The corrections run on a heap copy, so the loaded world stays untouched. Any value the
        // copy changes is one the folder does not yet hold.
        auto corrected = std::make_unique<GameState>(*w_.state);
        ApplyDataCorrections(*corrected);
        const char* const note = " (the start-up data corrections set it, so the world "
                                 "must hold it already)";
        if (w_.items.ok) {
            for (size_t n = 0; n < s_.ItemCatalogue.size(); ++n) {
                const ItemRecord& now = s_.ItemCatalogue[n];
                const ItemRecord& then = corrected->ItemCatalogue[n];
                // Only records that differ are compared field by field, and just these three
                // fields are reported.
                if (now == then) continue;
                auto field = [&](const char* name, long have, long want) {
                    if (have == want) return;
                    p_.Add(w_.items.file, w_.items.Line(static_cast<int>(n), name),
                           "item " + N(static_cast<long long>(n)) + ": " + name + " " +
                               N(have) + ", not " + N(want) + note);
                };
                field("EquipBitsB", now.EquipBitsB, then.EquipBitsB);
                field("EquipBitsC", now.EquipBitsC, then.EquipBitsC);
                field("IdentifyLevel", now.IdentifyLevel, then.IdentifyLevel);
            }
        }
        // Walls are compared cell by cell on every readable floor.
        for (int f = 1; f <= 11; ++f) {
            if (!w_.floorOk[f]) continue;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    int have = Walls(f, x, y), want = corrected->MazeWalls.at(f, y, x);
                    if (have != want) {
                        At(f, y, Cell(x, y) + ": walls " + N(have) + ", not " + N(want) + note);
                    }
                }
            }
        }
    }

    void Landing(const EventSquare& row, int f, int x, int y, const std::string& what) {
        // Targets off floors 1..11, or on unreadable floors, are skipped here.
        if (f < 1 || f > 11 || !w_.floorOk[f]) return;
        if (Rock(f, x, y)) {
            At(f, y,
               Cell(x, y) + " is solid rock, but " + what + " of floor " + N(row.floor) + " " +
                   maze::SquareText(row) + " lands there (the party would be lost)");
        }
    }

    void Landings() {
        for (const EventSquare& row : maze::EventSquares()) {
            std::string what = std::string("the ") + maze::KindName(row.kind);
            switch (row.kind) {
            case EventKind::Stairs:
            case EventKind::Teleport:
            case EventKind::Chute:
            case EventKind::Gate:
                Landing(row, row.to.floor, row.to.x, row.to.y, what);
                break;
            case EventKind::RandomTeleport:
                // A random teleport may land anywhere in the block rangeX wide and rangeY tall
                // from (0, 0) of its target floor, clipped to the floor size.
                for (int y = 0; y < row.rangeY && y < kSize; ++y) {
                    for (int x = 0; x < row.rangeX && x < kSize; ++x) {
                        Landing(row, row.to.floor, x, y, what);
                    }
                }
                break;
            default:
                break;
            }
        }
    }

    void Strings() {
        // Without strings.txt the text checks are skipped, and the summary in check.cpp says so.
        if (!w_.strings) return;
        const auto& table = *w_.strings;
        // Each missing entry is reported once, under the first script row that needs it.
        std::set<int> reported;
        for (const EventSquare& row : maze::EventSquares()) {
            std::vector<int> missing;
            for (int n : maze::StringEntriesOf(row)) {
                auto it = table.find(n);
                // An entry that is present but empty counts as missing.
                if ((it == table.end() || it->second.empty()) && reported.insert(n).second) {
                    missing.push_back(n);
                }
            }
            if (missing.empty()) continue;
            // Runs of entries in one message: "S27..32, S101".
            std::string list;
            // Consecutive numbers are grouped: missing 27, 28, 29 and 32 give "S27..29, S32".
            for (size_t i = 0; i < missing.size();) {
                size_t j = i;
                while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
                if (!list.empty()) list += ", ";
                list += "S" + N(missing[i]);
                if (j > i) list += ".." + N(missing[j]);
                i = j + 1;
            }
            p_.Add(w_.stringsFile, 0,
                   std::string(missing.size() == 1 ? "entry " : "entries ") + list +
                       (missing.size() == 1 ? " is" : " are") + " missing; the " +
                       maze::KindName(row.kind) + " of floor " + N(row.floor) + " " +
                       maze::SquareText(row) + " shows " + (missing.size() == 1 ? "it" : "them"));
        }
        // A fixed text is compared only when its entry is present and non-empty. Absent or empty
        // entries are left to the script rows above.
        for (auto [n, text] : kFixedTexts) {
            auto it = table.find(n);
            if (it != table.end() && !it->second.empty() && it->second != text) {
                p_.Add(w_.stringsFile, 0, "entry " + N(n) + " must read " + QuoteString(text));
            }
        }
    }

    // ---- reachability -------------------------------------------------
    struct Stand {
        // A place the party can stand: floor, cell, and facing 0..3 as numbered for kDx.
        int f, x, y, d;
    };
    // Packs a stand into one index. Floor 1, y 2, x 3, facing 1 gives ((1 * kSize + 2) * kSize +
    // 3) * 4 + 1. seen below has room for floors 0..11.
    static int Key(const Stand& s) { return ((s.f * kSize + s.y) * kSize + s.x) * 4 + s.d; }

    void Reach() {
        // The walk needs every floor, so the first unreadable floor stops it with a single
        // problem.
        for (int f = 1; f <= 11; ++f) {
            if (!w_.floorOk[f]) {
                p_.Add(w_.floorFile[f], 0,
                       "the walk from the entrance was not made: the floor "
                       "could not be read");
                return;
            }
        }
        auto rows = maze::EventSquares();
        std::vector<char> seen(12 * kSize * kSize * 4, 0);
        // Records each row that fired and the cell it fired on, as y * kSize + x. The coverage
        // report below compares this set against every cell the row can fire on.
        std::set<std::pair<const EventSquare*, int>> fired;  // (row, square)
        std::deque<Stand> queue;
        auto push = [&](Stand s) {
            // Stands off floors 1..11 or inside rock are dropped, so nothing beyond such an exit
            // is explored.
            if (s.f < 1 || s.f > 11 || Rock(s.f, s.x, s.y)) return;  // lost in the rock
            char& mark = seen[static_cast<size_t>(Key(s))];
            if (!mark) {
                mark = 1;
                queue.push_back(s);
            }
        };
        // After a step or a turn: the script's row fires, and each of its
        // outcomes is a state the party can stand in.
        auto arrive = [&](Stand s, bool moved) {
            // moved tells FindEvent whether the party stepped onto the cell or only turned on it,
            // because rows can fire on one or the other.
            const EventSquare* row = maze::FindEvent(rows, s.f, s.x, s.y, s.d, moved);
            if (!row) {
                push(s);
                return;
            }
            fired.insert({row, s.y * kSize + s.x});
            switch (row->kind) {
            case EventKind::Stairs:  // the prompt may be declined
                push(s);
                // Stairs keep the party's facing.
                push({row->to.floor, row->to.x, row->to.y, s.d});
                break;
            case EventKind::Teleport:
            case EventKind::Chute:
            case EventKind::Gate: {
                // A question can be answered no, a condition can fail.
                if (row->question.size() > 0 || row->condition != maze::Condition::None) {
                    push(s);
                }
                // A negative target facing keeps the party's facing.
                push({row->to.floor, row->to.x, row->to.y,
                      row->to.facing >= 0 ? row->to.facing : s.d});
                break;
            }
            case EventKind::Spinner:
                // A spinner leaves the party on its cell, facing the row's direction.
                push({s.f, s.x, s.y, row->to.facing});
                break;
            case EventKind::RandomSpinner:
                // A random spinner can leave the party facing any of its first `outcomes`
                // directions, at most four.
                for (int d = 0; d < row->outcomes && d < 4; ++d) push({s.f, s.x, s.y, d});
                break;
            case EventKind::RandomTeleport:
                for (int y = 0; y < row->rangeY && y < kSize; ++y) {
                    for (int x = 0; x < row->rangeX && x < kSize; ++x) {
                        push({row->to.floor, x, y, s.d});
                    }
                }
                break;
            default:
                // Other kinds leave the party where it arrived.
                push(s);
                break;
            }
        };
        // The walk starts on floor 1 at (0, 0), facing south (2).
        push({1, 0, 0, 2});
        while (!queue.empty()) {
            Stand s = queue.front();
            queue.pop_front();
            // Breadth-first search: from each stand the party may turn right, turn about or turn
            // left, each a turn in place. It may also step forward when the side ahead can be
            // passed.
            for (int turn = 1; turn <= 3; ++turn) arrive({s.f, s.x, s.y, (s.d + turn) % 4}, false);
            if (Passable(s.f, s.x, s.y, s.d)) {
                int nx = (s.x + kDx[s.d] + kSize) % kSize, ny = (s.y + kDy[s.d] + kSize) % kSize;
                // Steps into rock cells are never taken.
                if (!Rock(s.f, nx, ny)) arrive({s.f, nx, ny, s.d}, true);
            }
        }
        for (const EventSquare& row : rows) {
            std::vector<std::string> missed;
            int total = 0;
            // Only cells the row covers and on which it is the first match for some facing and
            // move are counted. A cell where an earlier row always wins is not expected to fire.
            for (int y = row.y0; y <= row.lastY() && y < kSize; ++y) {
                for (int x = row.x0; x <= row.lastX() && x < kSize; ++x) {
                    if (!row.Covers(x, y) || !CanFire(rows, row, x, y)) continue;
                    ++total;
                    if (!fired.count({&row, y * kSize + x})) missed.push_back(Cell(x, y));
                }
            }
            if (missed.empty()) continue;
            std::string what = std::string(maze::KindName(row.kind));
            // A row's note, when it is not empty, is quoted after its kind.
            if (*row.note) what += " 「" + std::string(row.note) + "」";
            std::string how = " (" + maze::TriggerText(row) + ")";
            // When the row has one square, that square is named. When it has several, the missed
            // ones are listed with their count out of the total.
            if (total == 1) {
                At(row.floor, row.y0,
                   "the " + what + " at " + missed[0] + how +
                       " is never triggered on the way from the entrance");
            } else {
                std::string list;
                for (const std::string& m : missed) list += " " + m;
                At(row.floor, row.y0,
                   "the " + what + " at " + maze::SquareText(row) + how + ": " +
                       N(static_cast<long long>(missed.size())) + " of its " + N(total) +
                       " squares are never triggered on the way from the entrance:" + list);
            }
        }
    }

    // True when `row` is the first match at (x, y) for some facing and move.
    static bool CanFire(std::span<const EventSquare> rows, const EventSquare& row, int x, int y) {
        // Tries all four facings, both stepping in and turning, against the full row list.
        for (int d = 0; d < 4; ++d) {
            for (bool moved : {false, true}) {
                if (maze::FindEvent(rows, row.floor, x, y, d, moved) == &row) return true;
            }
        }
        return false;
    }

    const LoadedWorld& w_;
    const GameState& s_;
    Problems& p_;
};

}  // namespace

void CheckMaze(const LoadedWorld& world, Problems& problems) { MazeChecks(world, problems).Run(); }

}  // namespace zar::worldtext
