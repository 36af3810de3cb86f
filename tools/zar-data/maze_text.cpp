/*
 * Converts one maze floor's two bit-mask grids to and from a text picture. WriteFloor draws every
 * edge once, taken from one of its two cells. It then lists each cell side that differs from its
 * drawn edge as a one-sided line, and each cell with a value outside 0..15 as an extra line.
 * ParseFloor zeroes the floor, applies the picture so that each edge sets both neighbouring sides,
 * then applies the one-sided lines and finally the extra lines, each layer overriding the one
 * before. FloorView serves the writer and FloorParser the reader; both rely on the same state
 * encoding and the same edge and side spellings.
 */
#include "maze_text.h"

#include <array>
#include <cstdio>
#include <vector>

namespace zar::worldtext {

namespace {

constexpr int kSize = kFloorSize;              // cells per row and column
constexpr int kMargin = 3;                     // row-number margin of a picture line
constexpr int kWidth = kMargin + 4 * kSize + 1;  // 84 characters
constexpr int kLines = 2 * kSize + 1;          // 41 lines

enum Side { North = 0, East = 1, South = 2, West = 3 };  // bit value 1 << side
// The four states are the bit pairs of one side: Wall is the walls bit alone, Door both bits, and
// Hidden the cells bit alone, as StateOf and SetSide encode them.
enum State { Open = 0, Wall = 1, Door = 2, Hidden = 3 };

constexpr char kSideNames[] = {'N', 'E', 'S', 'W'};
constexpr const char* kStateNames[] = {"open", "wall", "door", "hidden"};
// These spellings are indexed by State, and the parser maps text back to an index in these same
// tables, so reordering them changes the file format.
constexpr const char* kHorizontal[] = {"   ", "---", "-D-", "-S-"};
constexpr char kVertical[] = {' ', '|', 'D', 'S'};

// Example: walls 5 and cells 4 give a north side (0) of Wall, a south side (2) of Door, and east
// and west Open.
State StateOf(int16_t walls, int16_t cells, int side) {
    bool wall = (walls >> side) & 1;
    bool door = (cells >> side) & 1;
    if (wall) return door ? Door : Wall;
    return door ? Hidden : Open;
}

// The inverse of StateOf for one side; the bits of the other sides and any higher bits keep their
// values.
void SetSide(int16_t& walls, int16_t& cells, int side, State state) {
    auto bit = static_cast<int16_t>(1 << side);
    bool wall = state == Wall || state == Door;
    bool door = state == Door || state == Hidden;
    walls = static_cast<int16_t>(wall ? (walls | bit) : (walls & ~bit));
    cells = static_cast<int16_t>(door ? (cells | bit) : (cells & ~bit));
}

// A negative value or one with bits above the four side bits cannot be drawn, so the whole cell is
// written as an extra line instead.
bool IsExtra(int16_t walls, int16_t cells) {
    return walls < 0 || walls > 15 || cells < 0 || cells > 15;
}

// Read access to one floor for the writer.
class FloorView {
public:
    FloorView(const GameState& state, int floor) : state_(state), floor_(floor) {}

    int16_t walls(int x, int y) const { return state_.MazeWalls.at(floor_, y, x); }
    int16_t cells(int x, int y) const { return state_.MazeCells.at(floor_, y, x); }
    bool extra(int x, int y) const { return IsExtra(walls(x, y), cells(x, y)); }
    State side(int x, int y, int s) const { return StateOf(walls(x, y), cells(x, y), s); }

    // The edge as drawn: the side of the first cell that is not extra, the
    // north (west) cell first; border edges belong to their one cell.
    State horizontal(int x, int k) const {
        // Edge k lies between rows k - 1 and k. If (x, k - 1) holds 200 and (x, k) is in range,
        // the edge comes from the north side of (x, k), so the in-range cell needs no one-sided
        // line and the other is restored by its extra line.
        if (k == 0) return side(x, 0, North);
        if (k == kSize) return side(x, kSize - 1, South);
        if (extra(x, k - 1) && !extra(x, k)) return side(x, k, North);
        return side(x, k - 1, South);
    }
    // Edge x lies between columns x - 1 and x, with the same rules as horizontal.
    State vertical(int x, int y) const {
        if (x == 0) return side(0, y, West);
        if (x == kSize) return side(kSize - 1, y, East);
        if (extra(x - 1, y) && !extra(x, y)) return side(x, y, West);
        return side(x - 1, y, East);
    }
    // Maps a cell side to its shared edge: south is edge y + 1 and east is edge x + 1, which is
    // what WriteFloor compares each side against.
    State drawn(int x, int y, int s) const {
        switch (s) {
        case North: return horizontal(x, y);
        case South: return horizontal(x, y + 1);
        case West: return vertical(x, y);
        default: return vertical(x + 1, y);
        }
    }

private:
    const GameState& state_;
    int floor_;
};

// Each "%2d  " block is 4 characters wide like one picture cell, and "#   " covers the margin and
// the first corner, so each x stands over its own edge.
std::string Header(int floor) {
    std::string h =
        "# Maze floor " + std::to_string(floor) +
        ": MazeWalls and MazeCells of this floor, both in one picture.\n"
        "# Written by zar-data dump, read by zar-data build (docs/world-text-format.md).\n"
        "#\n"
        "# Cell (x, y): x = column 0..19 (east is x+1), y = row 0..19 (north is y-1).\n"
        "# Each edge is drawn once and shared by the two cells it separates:\n"
        "#   horizontal \"   \" open   \"---\" wall   \"-D-\" door   \"-S-\" hidden door\n"
        "#   vertical    ' '  open    '|'  wall    'D'  door    'S'  hidden door\n"
        "# (wall = MazeWalls bit, door = MazeWalls and MazeCells bit, hidden door =\n"
        "# MazeCells bit alone; side bits 1 N, 2 E, 4 S, 8 W). The outer border edges\n"
        "# belong to one cell each. A cell interior \"###\" marks solid rock (walls 15,\n"
        "# doors 0); it is for the reader only. The 3 columns left of the picture hold\n"
        "# row numbers. After the picture:\n"
        "#   one-sided:  \"X Y SIDE STATE\" for a cell side that differs from the edge\n"
        "#               drawn (SIDE N E S W, STATE open wall door hidden)\n"
        "#   extra:      \"X Y walls=V cells=V\" sets both values of a cell exactly\n"
        "#               (written for values outside 0..15)\n"
        "# Build applies the picture, then the one-sided lines, then the extra lines.\n"
        "#\n";
    std::string columns = "#   ";
    for (int x = 0; x < kSize; ++x) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%2d  ", x);
        columns += buf;
    }
    while (!columns.empty() && columns.back() == ' ') columns.pop_back();
    return h + columns + "\n";
}

}  // namespace

// Lines alternate: edge line k, then cell line k with row number k, giving 2 * kSize + 1 picture
// lines that end with a closing edge line.
std::string WriteFloor(const GameState& state, int floor) {
    FloorView view(state, floor);
    std::string out = Header(floor);
    for (int k = 0; k <= kSize; ++k) {
        out += std::string(kMargin, ' ');
        for (int x = 0; x < kSize; ++x) {
            out += '+';
            out += kHorizontal[view.horizontal(x, k)];
        }
        out += "+\n";
        // The last edge line closes the picture; no cell row follows it.
        if (k == kSize) break;
        char margin[8];
        std::snprintf(margin, sizeof margin, "%2d ", k);
        std::string line = margin;
        for (int x = 0; x <= kSize; ++x) {
            line += kVertical[view.vertical(x, k)];
            if (x == kSize) break;
            // The "###" interior only reflects the values; the parser accepts it or spaces and
            // sets nothing from it.
            bool rock = view.walls(x, k) == 15 && view.cells(x, k) == 0;
            line += rock ? "###" : "   ";
        }
        while (line.back() == ' ') line.pop_back();
        // Trailing blanks were trimmed above. The row number in the margin keeps the line from
        // becoming empty, and the parser pads the line back to full width.
        out += line + "\n";
    }
    out += "\none-sided:\n";
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Extra cells are skipped because their extra line replaces all their bits, which
            // would overwrite any one-sided line.
            if (view.extra(x, y)) continue;
            for (int s = 0; s < 4; ++s) {
                State own = view.side(x, y, s);
                // Example: a west wall on (3, 4) while (2, 4) has an open east side; the edge is
                // drawn open from (2, 4), so "3 4 W wall" is written.
                if (own == view.drawn(x, y, s)) continue;
                out += std::to_string(x) + " " + std::to_string(y) + " " + kSideNames[s] + " " +
                       kStateNames[own] + "\n";
            }
        }
    }
    out += "\nextra:\n";
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Writes the raw values, which may be negative or above 15.
            if (!view.extra(x, y)) continue;
            out += std::to_string(x) + " " + std::to_string(y) +
                   " walls=" + std::to_string(view.walls(x, y)) +
                   " cells=" + std::to_string(view.cells(x, y)) + "\n";
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

namespace {

// Parses one floor file into the floor's MazeWalls and MazeCells. The picture is written into the
// state line by line. One-sided and extra lines are collected and applied only after the whole
// file has been read, in file order.
class FloorParser {
public:
    FloorParser(const TextFile& file, int floor, GameState& state, Diagnostics& diag)
        : file_(file), floor_(floor), state_(state), diag_(diag) {}

    void Run();

private:
    struct OneSided {
        int x, y, side;
        State state;
    };
    struct Extra {
        int x, y;
        int16_t walls, cells;
    };

    // Writable references, indexed floor, row, column like the writer's reads.
    int16_t& walls(int x, int y) { return state_.MazeWalls(floor_, y, x); }
    int16_t& cells(int x, int y) { return state_.MazeCells(floor_, y, x); }
    void Set(int x, int y, int side, State s) { SetSide(walls(x, y), cells(x, y), side, s); }
    void Error(int line, const std::string& message) { diag_.Error(file_.name, line, message); }

    void PictureLine(int index, int lineNo, std::string_view text);
    void EdgeLine(int k, int lineNo, const std::string& line);
    void CellLine(int y, int lineNo, const std::string& line);
    void OneSidedLine(int lineNo, std::string_view text);
    void ExtraLine(int lineNo, std::string_view text);
    bool Coordinate(int lineNo, std::string_view token, const char* what, int& out);

    const TextFile& file_;
    int floor_;
    GameState& state_;
    Diagnostics& diag_;
    std::vector<OneSided> oneSided_;
    std::vector<Extra> extras_;
    // Holds the line number of the first one-sided line for each cell side, with 0 meaning none;
    // file line numbers start at 1, so 0 is never a real line.
    std::array<int, kSize * kSize * 4> oneSidedLine_{};
    // Does the same for extra lines, with one slot per cell.
    std::array<int, kSize * kSize> extraLine_{};
};

void FloorParser::Run() {
    // Clears the floor first, so every bit the file does not set ends up 0.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) walls(x, y) = cells(x, y) = 0;
    }
    // Leading blank and comment lines are skipped, the first other line opens the picture, and a
    // blank line or a section header closes it.
    enum { BeforePicture, InPicture, Sections } phase = BeforePicture;
    enum { NoSection, OneSidedSection, ExtraSection } section = NoSection;
    int pictureLines = 0;
    int firstPictureLine = 0;
    size_t i = 0;
    for (; i < file_.lines.size(); ++i) {
        int lineNo = static_cast<int>(i + 1);
        std::string_view line = file_.lines[i];
        std::string_view t = Trim(line);
        if (phase == BeforePicture) {
            if (IsBlankOrComment(line)) continue;
            phase = InPicture;
            firstPictureLine = lineNo;
        }
        if (phase == InPicture) {
            // Inside the picture only a blank line or a section header ends it
            // ("###" interiors can begin a line, so '#' is no comment here).
            if (!t.empty() && t != "one-sided:" && t != "extra:") {
                // Stops at the first line past the expected count, so a missing separator is
                // reported only once.
                if (pictureLines == kLines) {
                    Error(lineNo, "wrong picture size: more than " + std::to_string(kLines) +
                                      " picture lines (a blank line must follow the picture)");
                    return;
                }
                PictureLine(pictureLines++, lineNo, line);
                continue;
            }
            // Reached on the blank or header line that ends the picture; a header line then falls
            // through to the section code below in the same pass.
            if (pictureLines != kLines) {
                Error(lineNo, "wrong picture size: the picture starting at line " +
                                  std::to_string(firstPictureLine) + " has " +
                                  std::to_string(pictureLines) + " lines, " +
                                  std::to_string(kLines) + " expected");
                return;
            }
            phase = Sections;
        }
        // Comments are allowed again after the picture. A content line before any header is
        // reported, but parsing goes on.
        if (IsBlankOrComment(line)) continue;
        if (t == "one-sided:") {
            section = OneSidedSection;
        } else if (t == "extra:") {
            section = ExtraSection;
        } else if (section == OneSidedSection) {
            OneSidedLine(lineNo, t);
        } else if (section == ExtraSection) {
            ExtraLine(lineNo, t);
        } else {
            Error(lineNo, "expected a section header 'one-sided:' or 'extra:'");
        }
    }
    if (phase == BeforePicture) {
        Error(0, "no maze picture found");
        return;
    }
    // The file ended inside the picture; i equals the line count here, so the error points at the
    // last line.
    if (phase == InPicture && pictureLines != kLines) {
        Error(static_cast<int>(i), "wrong picture size: the picture starting at line " +
                                       std::to_string(firstPictureLine) + " has " +
                                       std::to_string(pictureLines) + " lines, " +
                                       std::to_string(kLines) + " expected");
        return;
    }
    // Only the size errors return before this point. Errors from single lines go to diag only, so
    // the lines that did parse are still applied. Extra cells come last and override one-sided
    // sides as well as the picture.
    for (const OneSided& o : oneSided_) Set(o.x, o.y, o.side, o.state);
    for (const Extra& e : extras_) {
        walls(e.x, e.y) = e.walls;
        cells(e.x, e.y) = e.cells;
    }
}

// Checks the characters and width, then pads the line back to kWidth with spaces, so open edges
// trimmed off the end by WriteFloor read back as "   " and ' '.
void FloorParser::PictureLine(int index, int lineNo, std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\t') {
            Error(lineNo, "malformed picture line: only ASCII characters and spaces (no tabs)");
            return;
        }
    }
    if (text.size() > static_cast<size_t>(kWidth)) {
        Error(lineNo, "wrong picture size: the line is " + std::to_string(text.size()) +
                          " characters wide, at most " + std::to_string(kWidth) +
                          " (3 margin + 81)");
        return;
    }
    std::string line(text);
    line.resize(kWidth, ' ');
    for (int c = 0; c < kMargin; ++c) {
        // The row number is not compared with the line's position; any digits or spaces pass.
        if (line[c] != ' ' && (line[c] < '0' || line[c] > '9')) {
            Error(lineNo, "malformed picture line: the first 3 columns hold only a row number");
            return;
        }
    }
    // Even indexes are edge lines and odd indexes are cell lines; index 5, for example, is the
    // cell line of row 2.
    if (index % 2 == 0) {
        EdgeLine(index / 2, lineNo, line);
    } else {
        CellLine(index / 2, lineNo, line);
    }
}

// Corners sit at columns kMargin + 4x, and each edge fills the 3 characters after its corner. An
// edge sets the south side of the cell above and the north side of the cell below, and a border
// edge sets only one of them. A bad corner or edge ends the line, and edges already applied stay
// in place.
void FloorParser::EdgeLine(int k, int lineNo, const std::string& line) {
    for (int x = 0; x <= kSize; ++x) {
        int col = kMargin + 4 * x;
        if (line[col] != '+') {
            Error(lineNo, "malformed picture line: column " + std::to_string(col + 1) +
                              " must be a corner '+'");
            return;
        }
        if (x == kSize) break;
        std::string_view edge = std::string_view(line).substr(col + 1, 3);
        int state = -1;
        for (int s = 0; s < 4; ++s) {
            if (edge == kHorizontal[s]) state = s;
        }
        if (state < 0) {
            Error(lineNo, "malformed picture line: columns " + std::to_string(col + 2) + ".." +
                              std::to_string(col + 4) + " hold \"" + std::string(edge) +
                              "\"; an edge is \"   \", \"---\", \"-D-\" or \"-S-\"");
            return;
        }
        if (k > 0) Set(x, k - 1, South, static_cast<State>(state));
        if (k < kSize) Set(x, k, North, static_cast<State>(state));
    }
}

// Vertical edges sit on the corner columns, and each cell interior fills the 3 characters after
// one; the interior is checked but never stored.
void FloorParser::CellLine(int y, int lineNo, const std::string& line) {
    for (int x = 0; x <= kSize; ++x) {
        int col = kMargin + 4 * x;
        int state = -1;
        for (int s = 0; s < 4; ++s) {
            if (line[col] == kVertical[s]) state = s;
        }
        if (state < 0) {
            Error(lineNo, "malformed picture line: column " + std::to_string(col + 1) +
                              " holds '" + line[col] + "'; an edge is ' ', '|', 'D' or 'S'");
            return;
        }
        if (x > 0) Set(x - 1, y, East, static_cast<State>(state));
        if (x < kSize) Set(x, y, West, static_cast<State>(state));
        if (x == kSize) break;
        std::string_view inside = std::string_view(line).substr(col + 1, 3);
        if (inside != "   " && inside != "###") {
            Error(lineNo, "malformed picture line: columns " + std::to_string(col + 2) + ".." +
                              std::to_string(col + 4) + " hold \"" + std::string(inside) +
                              "\"; a cell interior is \"   \" or \"###\"");
            return;
        }
    }
}

// Accepts 0..kSize - 1 and prefixes ParseNumber's reason with the field name, e.g. "X: ...".
bool FloorParser::Coordinate(int lineNo, std::string_view token, const char* what, int& out) {
    int64_t v = 0;
    std::string why;
    if (!ParseNumber(token, 0, kSize - 1, v, why)) {
        Error(lineNo, std::string(what) + ": " + why);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Example: "3 4 E wall" records x 3, y 4, side 1 and state Wall, which Run applies after the
// picture.
void FloorParser::OneSidedLine(int lineNo, std::string_view text) {
    std::vector<std::string_view> tokens = SplitBlanks(text);
    if (tokens.size() != 4) {
        Error(lineNo, "expected 'X Y SIDE STATE' (e.g. '3 4 E wall')");
        return;
    }
    OneSided o{};
    if (!Coordinate(lineNo, tokens[0], "X", o.x) || !Coordinate(lineNo, tokens[1], "Y", o.y)) {
        return;
    }
    o.side = -1;
    for (int s = 0; s < 4; ++s) {
        if (tokens[2] == std::string_view(&kSideNames[s], 1)) o.side = s;
    }
    if (o.side < 0) {
        Error(lineNo, "SIDE '" + std::string(tokens[2]) + "' is not one of N E S W");
        return;
    }
    int state = -1;
    for (int s = 0; s < 4; ++s) {
        if (tokens[3] == kStateNames[s]) state = s;
    }
    if (state < 0) {
        Error(lineNo, "STATE '" + std::string(tokens[3]) + "' is not one of open wall door hidden");
        return;
    }
    o.state = static_cast<State>(state);
    // One slot per cell side, at (y * kSize + x) * 4 + side; with 20 cells per row, "3 4 E" uses
    // (4 * 20 + 3) * 4 + 1 = 333.
    int& first = oneSidedLine_[static_cast<size_t>((o.y * kSize + o.x) * 4 + o.side)];
    if (first != 0) {
        Error(lineNo, "duplicate one-sided line for " + std::string(tokens[0]) + " " +
                          std::string(tokens[1]) + " " + kSideNames[o.side] +
                          " (first at line " + std::to_string(first) + ")");
        return;
    }
    first = lineNo;
    oneSided_.push_back(o);
}

// Checks both prefixes before parsing, then accepts values across the whole int16_t range, so
// negative and large masks read back as written.
void FloorParser::ExtraLine(int lineNo, std::string_view text) {
    std::vector<std::string_view> tokens = SplitBlanks(text);
    if (tokens.size() != 4 || tokens[2].substr(0, 6) != "walls=" ||
        tokens[3].substr(0, 6) != "cells=") {
        Error(lineNo, "expected 'X Y walls=V cells=V'");
        return;
    }
    Extra e{};
    if (!Coordinate(lineNo, tokens[0], "X", e.x) || !Coordinate(lineNo, tokens[1], "Y", e.y)) {
        return;
    }
    int64_t w = 0, c = 0;
    std::string why;
    if (!ParseNumber(tokens[2].substr(6), -32768, 32767, w, why) ||
        !ParseNumber(tokens[3].substr(6), -32768, 32767, c, why)) {
        Error(lineNo, "Integer: " + why);
        return;
    }
    e.walls = static_cast<int16_t>(w);
    e.cells = static_cast<int16_t>(c);
    // One slot per cell, holding the line number that first set it.
    int& first = extraLine_[static_cast<size_t>(e.y * kSize + e.x)];
    if (first != 0) {
        Error(lineNo, "duplicate extra line for " + std::string(tokens[0]) + " " +
                          std::string(tokens[1]) + " (first at line " + std::to_string(first) +
                          ")");
        return;
    }
    first = lineNo;
    extras_.push_back(e);
}

}  // namespace

// Errors go to diag under the file's name. The floor's grids are cleared and rewritten even when
// errors are reported.
void ParseFloor(const TextFile& file, int floor, GameState& state, Diagnostics& diag) {
    FloorParser(file, floor, state, diag).Run();
}

}  // namespace zar::worldtext
