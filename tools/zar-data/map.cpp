/*
 * Renders one maze floor as a standalone SVG document. FloorSvg builds a FloorPicture, which reads
 * the floor's wall and door bit masks from the loaded game state and the scripted squares from
 * maze::EventSquares, then appends SVG text to one string. The grid shading, edge lines, event
 * marks and same-floor movement arrows fill the square map area. A legend column to its right
 * explains the line styles and symbols and lists every scripted square of the floor. Later
 * elements are painted over earlier ones, so the call order inside Draw decides what stays
 * visible.
 */
#include "map.h"

#include <cstdio>
#include <map>
#include <set>

#include "core/event_squares.h"

namespace zar::worldtext {

namespace {

using maze::EventKind;
using maze::EventSquare;

constexpr int kCell = 32;    // pixels per cell
constexpr int kMargin = 36;  // room for the coordinates
constexpr int kSize = kFloorSize;
// The legend column starts 30 pixels right of the grid's far edge; for a 20-cell floor that is 36
// + 640 + 30 = 706.
constexpr int kLegendX = kMargin + kSize * kCell + 30;
constexpr int kLegendWidth = 560;

// Turns any coordinate, count or key into decimal text for attributes and labels.
std::string N(long long v) { return std::to_string(v); }

// Makes text fit inside element content and double-quoted attributes: the four markup characters
// become entities, and newlines become spaces so a tooltip or legend line stays on one line. Every
// other byte, including UTF-8 sequences such as the note brackets, passes through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Display data for one event kind: mark is the short text in the circle, colour its fill and
// meaning the legend sentence. All three point at string literals.
struct Symbol {
    const char* mark;
    const char* colour;
    const char* meaning;
};

// Chooses by kind alone, except Stairs, which splits on row.up. Several kinds share a mark: the
// three item kinds all give "I", and RandomTeleport shares "?" with the fallback. The legend lists
// each mark once, with the meaning of the first row that used it.
Symbol SymbolOf(const EventSquare& row) {
    switch (row.kind) {
    case EventKind::Stairs:
        return row.up ? Symbol{"U", "#2e7d32", "stairs up (destination below)"}
                      : Symbol{"D", "#2e7d32", "stairs down (destination below)"};
    case EventKind::Teleport:
        return {"T", "#1565c0", "teleporter (arrow or destination)"};
    case EventKind::Chute:
        return {"C", "#1565c0", "chute (arrow or destination)"};
    case EventKind::RandomTeleport:
        return {"?", "#1565c0", "random teleporter"};
    case EventKind::Spinner:
        return {"S", "#6a1b9a", "spinner (turns to the facing shown)"};
    case EventKind::RandomSpinner:
        return {"R", "#6a1b9a", "random spinner"};
    case EventKind::Trap:
        return {"X", "#c62828", "trap square"};
    case EventKind::Message:
        return {"M", "#546e7a", "sign or speech"};
    case EventKind::ItemFound:
    case EventKind::SearchItem:
    case EventKind::FairyItem:
        return {"I", "#b8860b", "item found once (key)"};
    case EventKind::Riddle:
        return {"Q", "#b8860b", "riddle (gives a key)"};
    case EventKind::Merchant:
        return {"$", "#b8860b", "merchant"};
    case EventKind::Healing:
        return {"H", "#00838f", "healing light"};
    case EventKind::Gate:
        return {"G", "#4e342e", "gate of the seven keys"};
    case EventKind::Fight:
        return {"F", "#c62828", "fixed fight"};
    case EventKind::LastFight:
        return {"F!", "#c62828", "the last fight"};
    case EventKind::ReturnToCastle:
        return {"E", "#2e7d32", "way out to the castle"};
    }
    // Reached only for a kind value that no case handles.
    return {"?", "#000000", "event"};
}

std::string Destination(const EventSquare& row) {
    const char* const facings = "NESW";
    std::string text = "floor " + N(row.to.floor) + " (" + N(row.to.x) + ", " + N(row.to.y) + ")";
    if (row.to.facing >= 0 && row.to.facing < 4) {
        text += " facing " + std::string(1, facings[row.to.facing]);
    }
    return text;
}

// What the legend says about one row.
std::string Describe(const EventSquare& row) {
    // Starts with the square, trigger and kind text from the event-table helpers, then adds what
    // matters for that kind. The same text serves as the hover tooltip of each mark and as a line
    // of the legend list.
    std::string text =
        maze::SquareText(row) + " " + maze::TriggerText(row) + ": " + maze::KindName(row.kind);
    switch (row.kind) {
    case EventKind::Stairs:
        text += row.up ? " up to " : " down to ";
        text += Destination(row);
        break;
    case EventKind::Teleport:
    case EventKind::Chute:
    case EventKind::Gate:
        text += " to " + Destination(row);
        break;
    case EventKind::RandomTeleport:
        // The random target is shown as an inclusive range, so rangeX 4 prints x 0..3.
        text += " to floor " + N(row.to.floor) + " x 0.." + N(row.rangeX - 1) + " y 0.." +
                N(row.rangeY - 1);
        break;
    case EventKind::Spinner:
        // The & 3 keeps the index inside "NESW" whatever value the facing holds.
        text += std::string(" to ") + "NESW"[row.to.facing & 3];
        break;
    case EventKind::RandomSpinner:
        // Only an outcome count of exactly 3 is described as the three-way spin; any other count
        // reads as any facing.
        text += row.outcomes == 3 ? " (N, E or S)" : " (any facing)";
        break;
    case EventKind::Fight:
    case EventKind::LastFight:
        text += " " + N(row.encounterKey);
        break;
    default:
        break;
    }
    // The same item field reads as a requirement on a fixed fight and as the item given for every
    // other kind.
    if (row.item != 0) {
        text += row.kind == EventKind::Fight ? ", needs item " : ", item ";
        text += N(row.item);
    }
    if (row.condition == maze::Condition::PartyHasSevenKeys) text += ", needs the seven keys";
    std::vector<int> entries = maze::StringEntriesOf(row);
    if (!entries.empty()) {
        // Runs of consecutive entries as "Sa..b", in the order they are shown.
        text += ", texts";
        // Example: entries 3, 4, 5, 9 give ", texts S3..5, S9"; j walks to the end of each run and
        // i then jumps past it.
        for (size_t i = 0; i < entries.size();) {
            size_t j = i;
            while (j + 1 < entries.size() && entries[j + 1] == entries[j] + 1) ++j;
            text += (i == 0 ? " S" : ", S") + N(entries[i]);
            if (j > i) text += ".." + N(entries[j]);
            i = j + 1;
        }
    }
    // note is tested by its first character, so an empty note adds nothing.
    if (*row.note) text += " 「" + std::string(row.note) + "」";
    return text;
}

// Builds one floor's SVG in out_. It keeps a reference to the world's GameState, so the world must
// outlive the object. Draw appends without clearing out_, and FloorSvg uses a fresh object for
// each call.
class FloorPicture {
public:
    FloorPicture(const LoadedWorld& world, int floor) : s_(*world.state), f_(floor) {}

    std::string Draw() {
        // mine points into rows, so rows must stay alive for the whole of Draw; mine keeps the
        // table order, which the legend presents as the test order.
        auto rows = maze::EventSquares();
        std::vector<const EventSquare*> mine;
        for (const EventSquare& row : rows) {
            if (row.floor == f_) mine.push_back(&row);
        }
        // Budgets 90 pixels of heading and spacing, 20 lines of 18 pixels for samples and symbols,
        // and 16 per listed row. For example, 10 rows need 90 + 360 + 160 = 610, which is less
        // than a 20-cell grid's 36 + 640 + 20 = 696, so the grid sets the height.
        int legendHeight = 90 + 20 * 18 + 16 * static_cast<int>(mine.size());
        int height = std::max(kMargin + kSize * kCell + 20, legendHeight);
        int width = kLegendX + kLegendWidth;
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(width) + "\" height=\"" +
                N(height) + "\" viewBox=\"0 0 " + N(width) + " " + N(height) +
                "\" font-family=\"sans-serif\">\n";
        // One shared arrowhead; Arrows and the legend sample refer to it by url(#arrow), and
        // auto-start-reverse turns it along each path's direction at the end.
        out_ +=
            "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" "
            "markerWidth=\"6\" markerHeight=\"6\" orient=\"auto-start-reverse\">"
            "<path d=\"M0,0 L10,5 L0,10 z\" fill=\"#1565c0\"/></marker></defs>\n";
        out_ += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
        out_ += "<text x=\"" + N(kMargin) +
                "\" y=\"16\" font-size=\"14\" font-weight=\"bold\">"
                "Floor " +
                N(f_) + "</text>\n";
        // Order matters: cell fills go first so the wall lines sit on top of them, and marks come
        // before arrows, so arrows pass over the circles.
        Coordinates();
        Cells();
        Edges();
        Marks(mine);
        Arrows(mine);
        Legend(mine);
        out_ += "</svg>\n";
        return out_;
    }

private:
    // Both grids are indexed floor, row, column, so x and y swap here.
    int Walls(int x, int y) const { return s_.MazeWalls.at(f_, y, x); }
    int Doors(int x, int y) const { return s_.MazeCells.at(f_, y, x); }
    // Pixel of the left (top) edge of column x (row y); x = kSize gives the grid's far edge.
    static int Px(int x) { return kMargin + x * kCell; }
    static int Py(int y) { return kMargin + y * kCell; }

    // Column numbers sit above the grid and row numbers to its left, each centred on its cell; the
    // + 4 lowers a row label's baseline so the digits sit near the cell's middle.
    void Coordinates() {
        out_ += "<g font-size=\"10\" fill=\"#555\" text-anchor=\"middle\">\n";
        for (int i = 0; i < kSize; ++i) {
            out_ += "<text x=\"" + N(Px(i) + kCell / 2) + "\" y=\"" + N(kMargin - 6) + "\">" +
                    N(i) + "</text>";
            out_ += "<text x=\"" + N(kMargin - 12) + "\" y=\"" + N(Py(i) + kCell / 2 + 4) + "\">" +
                    N(i) + "</text>\n";
        }
        out_ += "</g>\n";
    }

    void Cells() {
        out_ += "<g stroke=\"#e0e0e0\" stroke-width=\"1\">\n";
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Rock is a cell closed on all four sides (wall bits 1 + 2 + 4 + 8 = 15) with no
                // door bits. A value outside 0..15 is shaded pink, and that wins over the rock
                // grey.
                bool rock = Walls(x, y) == 15 && Doors(x, y) == 0;
                bool odd =
                    Walls(x, y) < 0 || Walls(x, y) > 15 || Doors(x, y) < 0 || Doors(x, y) > 15;
                out_ += "<rect x=\"" + N(Px(x)) + "\" y=\"" + N(Py(y)) + "\" width=\"" + N(kCell) +
                        "\" height=\"" + N(kCell) + "\" fill=\"" +
                        (odd    ? "#ffcdd2"
                         : rock ? "#9e9e9e"
                                : "#ffffff") +
                        "\"/>\n";
            }
        }
        out_ += "</g>\n";
    }

    // Each cell draws its own sides just inside itself, so a wall marked on
    // both cells shows as a double line and a one-sided wall as a single one.
    void Edges() {
        // Each side is drawn 2 pixels inside its own cell, so the two lines of a wall set on both
        // cells stay apart.
        const int inset = 2;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                int w = Walls(x, y), d = Doors(x, y);
                // Out-of-range and rock cells get no edge lines; their fill already shows them.
                if (w < 0 || w > 15 || d < 0 || d > 15) continue;
                if (w == 15 && d == 0) continue;  // rock is shaded
                for (int side = 0; side < 4; ++side) {
                    // Side bits follow 1 << side: 0 north, 1 east, 2 south, 3 west, as the switch
                    // below places them.
                    bool wall = w & (1 << side), door = d & (1 << side);
                    if (!wall && !door) continue;
                    int x0 = Px(x), y0 = Py(y), x1 = Px(x + 1), y1 = Py(y + 1);
                    int ax, ay, bx, by;
                    switch (side) {
                    case 0:
                        ax = x0;
                        ay = y0 + inset;
                        bx = x1;
                        by = y0 + inset;
                        break;
                    case 1:
                        ax = x1 - inset;
                        ay = y0;
                        bx = x1 - inset;
                        by = y1;
                        break;
                    case 2:
                        ax = x0;
                        ay = y1 - inset;
                        bx = x1;
                        by = y1 - inset;
                        break;
                    default:
                        ax = x0 + inset;
                        ay = y0;
                        bx = x0 + inset;
                        by = y1;
                        break;
                    }
                    std::string line = "<line x1=\"" + N(ax) + "\" y1=\"" + N(ay) + "\" x2=\"" +
                                       N(bx) + "\" y2=\"" + N(by) + "\" ";
                    // A wall bit alone is a plain wall, both bits make a wall with a door, and a
                    // door bit without a wall is a hidden door, shown dashed.
                    if (wall && !door) {
                        out_ += line + "stroke=\"black\" stroke-width=\"2.5\"/>\n";
                    } else if (wall && door) {
                        out_ += line + "stroke=\"black\" stroke-width=\"2.5\"/>\n";
                        // The door leaf: the middle third of the side.
                        int mx0 = ax + (bx - ax) / 3, my0 = ay + (by - ay) / 3;
                        // With integer division, the north side of column 0 (ax 36, bx 68) gives a
                        // leaf from 46 to 57.
                        int mx1 = ax + 2 * (bx - ax) / 3, my1 = ay + 2 * (by - ay) / 3;
                        out_ += "<line x1=\"" + N(mx0) + "\" y1=\"" + N(my0) + "\" x2=\"" + N(mx1) +
                                "\" y2=\"" + N(my1) +
                                "\" stroke=\"#ef6c00\" stroke-width=\"5\"/>\n";
                    } else {
                        out_ += line +
                                "stroke=\"#d81b60\" stroke-width=\"2.5\" "
                                "stroke-dasharray=\"4,3\"/>\n";
                    }
                }
            }
        }
    }

    void Marks(const std::vector<const EventSquare*>& mine) {
        // Holds y * kSize + x of every cell already marked, so where rows overlap only the first
        // row in table order draws that cell.
        std::set<int> drawn;
        const char* const facings = "NESW";
        for (const EventSquare* row : mine) {
            Symbol sym = SymbolOf(*row);
            // The bounds clip rows that reach past the grid; Covers then decides which squares
            // inside the row's span it really includes.
            for (int y = row->y0; y <= row->lastY() && y < kSize; ++y) {
                for (int x = row->x0; x <= row->lastX() && x < kSize; ++x) {
                    if (!row->Covers(x, y) || !drawn.insert(y * kSize + x).second) continue;
                    int cx = Px(x) + kCell / 2, cy = Py(y) + kCell / 2;
                    // Grouping the title with the circle lets a viewer show the full description
                    // when the pointer rests on the mark.
                    out_ += "<g><title>" + Escape(Describe(*row)) + "</title>";
                    out_ += "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"11\" fill=\"" +
                            sym.colour + "\" fill-opacity=\"0.85\"/>";
                    out_ += "<text x=\"" + N(cx) + "\" y=\"" + N(cy + 4) +
                            "\" font-size=\"11\" font-weight=\"bold\" fill=\"white\" "
                            "text-anchor=\"middle\">" +
                            Escape(sym.mark) + "</text>";
                    // A facing trigger: a tick on the side the party must face.
                    if (row->facing >= 0 && row->facing < 4 &&
                        row->trigger != maze::Trigger::Step && row->trigger != maze::Trigger::Any) {
                        // The tick sits 13 pixels from the centre toward the facing: facing 1
                        // (east) gives tx = cx + 13 and ty = cy.
                        int tx = cx + 13 * (row->facing == 1) - 13 * (row->facing == 3);
                        int ty = cy - 13 * (row->facing == 0) + 13 * (row->facing == 2);
                        out_ += "<text x=\"" + N(tx) + "\" y=\"" + N(ty + 3) +
                                "\" font-size=\"8\" fill=\"" + sym.colour +
                                "\" text-anchor=\"middle\">" + facings[row->facing] + "</text>";
                    }
                    // The spinner's resulting facing is written small at the lower right of its
                    // mark.
                    if (row->kind == EventKind::Spinner && row->to.facing >= 0) {
                        out_ += "<text x=\"" + N(cx + 10) + "\" y=\"" + N(cy + 14) +
                                "\" font-size=\"8\" fill=\"#6a1b9a\">" +
                                facings[row->to.facing & 3] + "</text>";
                    }
                    // A destination on another floor cannot be drawn as an arrow, so it becomes a
                    // label along the bottom of the cell. A random teleporter shows only its
                    // floor, and one that stays on this floor gets neither a label nor an arrow.
                    bool away =
                        (row->kind == EventKind::Stairs || row->kind == EventKind::Teleport ||
                         row->kind == EventKind::Chute || row->kind == EventKind::Gate ||
                         row->kind == EventKind::RandomTeleport) &&
                        row->to.floor != f_;
                    if (away) {
                        std::string label =
                            N(row->to.floor) + ":" + N(row->to.x) + "," + N(row->to.y);
                        if (row->kind == EventKind::RandomTeleport) label = N(row->to.floor) + ":?";
                        out_ += "<text x=\"" + N(cx) + "\" y=\"" + N(Py(y) + kCell - 1) +
                                "\" font-size=\"7\" fill=\"#000\" text-anchor=\"middle\">" + label +
                                "</text>";
                    }
                    out_ += "</g>\n";
                }
            }
        }
    }

    void Arrows(const std::vector<const EventSquare*>& mine) {
        out_ +=
            "<g stroke=\"#1565c0\" stroke-width=\"1.2\" stroke-opacity=\"0.6\" fill=\"none\">\n";
        for (const EventSquare* row : mine) {
            // Only fixed movers whose destination is on this floor get arrows, one from each
            // covered cell's centre to the destination's centre. Covered cells are not
            // deduplicated here, unlike in Marks.
            bool moves = row->kind == EventKind::Stairs || row->kind == EventKind::Teleport ||
                         row->kind == EventKind::Chute || row->kind == EventKind::Gate;
            if (!moves || row->to.floor != f_) continue;
            for (int y = row->y0; y <= row->lastY() && y < kSize; ++y) {
                for (int x = row->x0; x <= row->lastX() && x < kSize; ++x) {
                    if (!row->Covers(x, y)) continue;
                    int ax = Px(x) + kCell / 2, ay = Py(y) + kCell / 2;
                    int bx = Px(row->to.x) + kCell / 2, by = Py(row->to.y) + kCell / 2;
                    // A slight curve keeps a pair of opposite arrows apart.
                    int mx = (ax + bx) / 2 + (by - ay) / 6, my = (ay + by) / 2 - (bx - ax) / 6;
                    out_ += "<path d=\"M" + N(ax) + "," + N(ay) + " Q" + N(mx) + "," + N(my) + " " +
                            N(bx) + "," + N(by) + "\" marker-end=\"url(#arrow)\"/>\n";
                }
            }
        }
        out_ += "</g>\n";
    }

    void Legend(const std::vector<const EventSquare*>& mine) {
        // y is the baseline of the next legend line. Both lambdas capture it by reference, so text
        // writes at the current y and lineSample moves it down 18 pixels after each sample.
        int y = kMargin;
        auto text = [&](int x, const std::string& t, int size = 11, const char* weight = "normal") {
            out_ += "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" font-size=\"" + N(size) +
                    "\" font-weight=\"" + weight + "\">" + Escape(t) + "</text>\n";
        };
        text(kLegendX, "Legend", 13, "bold");
        y += 18;
        auto lineSample = [&](const std::string& attrs, const std::string& label) {
            out_ += "<line x1=\"" + N(kLegendX) + "\" y1=\"" + N(y - 4) + "\" x2=\"" +
                    N(kLegendX + 24) + "\" y2=\"" + N(y - 4) + "\" " + attrs + "/>\n";
            text(kLegendX + 32, label);
            y += 18;
        };
        lineSample("stroke=\"black\" stroke-width=\"2.5\"",
                   "wall (drawn inside each cell that has it)");
        lineSample("stroke=\"#ef6c00\" stroke-width=\"5\"", "door (on a wall)");
        lineSample("stroke=\"#d81b60\" stroke-width=\"2.5\" stroke-dasharray=\"4,3\"",
                   "hidden door (looks like a wall, can be passed)");
        // The rock swatch is drawn by hand because it is a filled square, not a line sample.
        out_ += "<rect x=\"" + N(kLegendX + 4) + "\" y=\"" + N(y - 14) +
                "\" width=\"16\" height=\"16\" fill=\"#9e9e9e\"/>\n";
        text(kLegendX + 32, "solid rock (walls 15, no doors)");
        y += 18;
        lineSample("stroke=\"#1565c0\" stroke-width=\"1.2\" marker-end=\"url(#arrow)\"",
                   "teleport or stairs within the floor");
        // Each distinct mark gets one legend line, in the order its first row appears on this
        // floor.
        std::set<std::string> shown;
        for (const EventSquare* row : mine) {
            Symbol sym = SymbolOf(*row);
            if (!shown.insert(sym.mark).second) continue;
            out_ += "<circle cx=\"" + N(kLegendX + 12) + "\" cy=\"" + N(y - 4) +
                    "\" r=\"8\" fill=\"" + sym.colour + "\"/>";
            out_ += "<text x=\"" + N(kLegendX + 12) + "\" y=\"" + N(y) +
                    "\" font-size=\"9\" font-weight=\"bold\" fill=\"white\" "
                    "text-anchor=\"middle\">" +
                    Escape(sym.mark) + "</text>\n";
            text(kLegendX + 32, sym.meaning);
            y += 18;
        }
        text(kLegendX,
             "N/E/S/W beside a mark: the facing that triggers it; "
             "f:x,y below a mark: the destination on floor f",
             10);
        y += 24;
        text(kLegendX, "Scripted squares, in the order they are tested", 12, "bold");
        y += 16;
        // Every row of the floor gets its own line, including rows whose cells were already marked
        // by an earlier row.
        for (const EventSquare* row : mine) {
            text(kLegendX, std::string(SymbolOf(*row).mark) + "  " + Describe(*row), 10);
            y += 16;
        }
    }

    // s_ and f_ select the floor to read; out_ collects the SVG text.
    const GameState& s_;
    int f_;
    std::string out_;
};

}  // namespace

// Builds a temporary picture for this one call, so separate calls never share output.
std::string FloorSvg(const LoadedWorld& world, int floor) {
    return FloorPicture(world, floor).Draw();
}

}  // namespace zar::worldtext
