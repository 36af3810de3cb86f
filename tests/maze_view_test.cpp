// The wireframe view: the turn of the cell values into the viewer's frame,
// single walls and doors drawn to the coordinate, the wrap at the floor's
// edges, and twenty views of the shipped floors held against stored lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/party.h"
#include "maze/view_rules.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using Kind = ViewShape::Kind;

constexpr uint32_t B = kViewBlack;
constexpr uint32_t W = kViewWhite;

// A floor with nothing on it but what the test puts there.
struct Floor {
    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    void Set(int x, int y, int walls, int doors) {
        s->FloorWalls(x, y) = static_cast<int16_t>(walls);
        s->FloorCells(x, y) = static_cast<int16_t>(doors);
    }
    std::vector<ViewShape> View(int x, int y, int facing) {
        s->PartyX = static_cast<int16_t>(x);
        s->PartyY = static_cast<int16_t>(y);
        s->Facing = static_cast<int16_t>(facing);
        std::vector<ViewShape> shapes;
        DrawMazeView(*s, shapes);
        return shapes;
    }
};

// Each world side turned into the viewer's frame for each facing: facing
// north nothing turns; facing east the north side is on the left, and so on.
TEST(MazeView, CellValuesTurnIntoTheFacing) {
    struct Row {
        int value;
        int north, east, south, west;
    } const table[] = {
        {1, 1, 8, 4, 2},     {2, 2, 1, 8, 4},      {4, 4, 2, 1, 8},      {8, 8, 4, 2, 1},
        {3, 3, 9, 12, 6},    {5, 5, 10, 5, 10},    {15, 15, 15, 15, 15}, {0, 0, 0, 0, 0},
        {14, 14, 7, 11, 13}, {31, 15, 15, 15, 15},  // bits above the four sides count for nothing
    };
    for (const Row& r : table) {
        EXPECT_EQ(RotateIntoView(r.value, 0), r.north) << r.value;
        EXPECT_EQ(RotateIntoView(r.value, 1), r.east) << r.value;
        EXPECT_EQ(RotateIntoView(r.value, 2), r.south) << r.value;
        EXPECT_EQ(RotateIntoView(r.value, 3), r.west) << r.value;
    }
}

// The wall right ahead of the party fills (40, 40)-(180, 180); a visible door
// adds its frame (72, 72)-(148, 180); a hidden door looks like the plain wall.
// Facing east, the east side of the party's own cell is the wall ahead.
TEST(MazeView, WallAheadPlainWithADoorAndHidden) {
    const std::vector<ViewShape> wall = {{Kind::FilledBox, 40, 40, 180, 180, B},
                                         {Kind::Box, 40, 40, 180, 180, W}};
    std::vector<ViewShape> door = wall;
    door.push_back({Kind::Box, 72, 72, 148, 180, W});

    Floor f;
    f.Set(5, 5, 2, 0);
    EXPECT_EQ(f.View(5, 5, 1), wall);
    f.Set(5, 5, 2, 2);
    EXPECT_EQ(f.View(5, 5, 1), door);
    f.Set(5, 5, 0, 2);
    EXPECT_EQ(f.View(5, 5, 1), wall);
}

// Side walls of the party's own cell: the right one is the trapezoid from
// x 180 (top 40, bottom 180) to x 220 (top 0, bottom 220); a door on it runs
// through the wall's quarter points. The left one mirrors it.
TEST(MazeView, SideWallsAndTheirDoors) {
    Floor f;
    f.Set(5, 5, 2, 0);  // east side: the right wall facing north
    const std::vector<ViewShape> right = {
        {Kind::FilledBox, 180, 0, 220, 220, B}, {Kind::Line, 180, 40, 220, 0, W},
        {Kind::Line, 220, 0, 220, 220, W},      {Kind::Line, 220, 220, 180, 180, W},
        {Kind::Line, 180, 180, 180, 40, W},
    };
    EXPECT_EQ(f.View(5, 5, 0), right);

    f.Set(5, 5, 2, 2);
    std::vector<ViewShape> rightDoor = right;
    // q = 10: far x 190, near x 210; tops 40 + 35 and 0 + 55; bottoms on the floor line.
    rightDoor.push_back({Kind::Line, 190, 75, 210, 55, W});
    rightDoor.push_back({Kind::Line, 210, 55, 210, 210, W});
    rightDoor.push_back({Kind::Line, 210, 210, 190, 190, W});
    rightDoor.push_back({Kind::Line, 190, 190, 190, 75, W});
    EXPECT_EQ(f.View(5, 5, 0), rightDoor);

    f.Set(5, 5, 8, 8);  // west side: the left wall, with a door
    const std::vector<ViewShape> leftDoor = {
        {Kind::FilledBox, 0, 0, 40, 220, B}, {Kind::Line, 0, 0, 40, 40, W},
        {Kind::Line, 40, 40, 40, 180, W},    {Kind::Line, 40, 180, 0, 220, W},
        {Kind::Line, 0, 220, 0, 0, W},       {Kind::Line, 30, 75, 10, 55, W},
        {Kind::Line, 10, 55, 10, 210, W},    {Kind::Line, 10, 210, 30, 190, W},
        {Kind::Line, 30, 190, 30, 75, W},
    };
    EXPECT_EQ(f.View(5, 5, 0), leftDoor);

    // The sides turned away from the viewer are never drawn: the wall behind,
    // the left wall of the cell to the right, the right wall of the cell to the left.
    f.Set(5, 5, 4, 0);
    f.Set(6, 5, 8, 0);
    f.Set(4, 5, 2, 0);
    EXPECT_TRUE(f.View(5, 5, 0).empty());
}

// The far wall three cells ahead, with its door inset by 5; and the painter's
// order: far front walls before nearer ones.
TEST(MazeView, FarWallAndThePaintersOrder) {
    Floor f;
    f.Set(5, 2, 1, 1);  // three cells north of (5, 5): its north side
    f.Set(5, 4, 1, 0);  // the cell right ahead: its north side
    const std::vector<ViewShape> expected = {
        {Kind::FilledBox, 100, 100, 120, 120, B}, {Kind::Box, 100, 100, 120, 120, W},
        {Kind::Box, 105, 105, 115, 120, W},       {Kind::FilledBox, 70, 70, 150, 150, B},
        {Kind::Box, 70, 70, 150, 150, W},
    };
    EXPECT_EQ(f.View(5, 5, 0), expected);
}

// Near the floor's edge the sampled cells wrap to the other side: at (0, 0)
// facing north the cell ahead is (0, 19); facing west it is (19, 0); at
// (19, 19) facing south the cell two ahead is (19, 1) and the one to its
// right (18, 1).
TEST(MazeView, TheViewWrapsAtTheEdges) {
    Floor f;
    f.Set(0, 19, 15, 0);
    f.Set(19, 0, 3, 0);
    f.Set(19, 1, 6, 0);
    f.Set(18, 1, 9, 0);
    ViewCellsSeen seen = SampleView(*f.s, 0, 0, 0);
    EXPECT_EQ(seen.walls[12], 15);
    seen = SampleView(*f.s, 0, 0, 3);
    EXPECT_EQ(seen.walls[12], RotateIntoView(3, 3));
    seen = SampleView(*f.s, 19, 19, 2);
    EXPECT_EQ(seen.walls[8], RotateIntoView(6, 2));
    EXPECT_EQ(seen.walls[9], RotateIntoView(9, 2));  // facing south the party's right is west
}

// --- The shipped floors ---------------------------------------------------------

std::string Describe(const std::vector<ViewShape>& shapes) {
    std::ostringstream out;
    for (const ViewShape& v : shapes) {
        out << (v.kind == Kind::FilledBox ? "fill"
                : v.kind == Kind::Box     ? "box"
                                          : "line")
            << ' ' << v.x1 << ' ' << v.y1 << ' ' << v.x2 << ' ' << v.y2 << ' '
            << (v.color == W ? "white" : "black") << '\n';
    }
    return out.str();
}

// Twenty places and facings over the shipped floors (corridors, rooms, doors,
// hidden doors, rock, the edges); each view is held against the list stored in
// tests/data/maze_views.txt. ZAR_WRITE_MAZE_VIEWS=FILE writes the list anew
// (to be looked at before it is stored).
TEST(MazeView, ShippedFloorsMatchTheStoredViews) {
    const fs::path world = fs::path(ZAR_GAME_PROGRAM).parent_path() / "world" / kWorldFileName;
    auto s = std::make_unique<GameState>();
    ASSERT_TRUE(DecodeZar2(testing::ReadBytes(world), *s).complete) << world;
    struct Place {
        int floor, x, y, facing;
    } const places[] = {
        {1, 0, 0, 2},   {1, 0, 0, 0},  {1, 2, 2, 3},   {1, 3, 1, 0},   {1, 4, 3, 2},
        {1, 17, 6, 2},  {1, 18, 9, 2}, {1, 16, 11, 1}, {1, 19, 11, 1}, {1, 10, 13, 0},
        {1, 12, 12, 3}, {1, 3, 17, 3}, {2, 9, 0, 2},   {2, 12, 12, 1}, {3, 5, 5, 0},
        {4, 10, 10, 3}, {5, 0, 19, 2}, {7, 19, 0, 1},  {10, 8, 8, 0},  {11, 4, 15, 3},
    };
    std::ostringstream all;
    for (const Place& p : places) {
        s->Floor = static_cast<int16_t>(p.floor);
        LoadFloor(*s);
        s->PartyX = static_cast<int16_t>(p.x);
        s->PartyY = static_cast<int16_t>(p.y);
        s->Facing = static_cast<int16_t>(p.facing);
        std::vector<ViewShape> shapes;
        DrawMazeView(*s, shapes);
        all << "floor " << p.floor << " at " << p.x << ' ' << p.y << " facing " << p.facing << '\n'
            << Describe(shapes);
    }
    const fs::path stored = fs::path(ZAR_SOURCE_DIR) / "tests/data/maze_views.txt";
    if (const char* out = std::getenv("ZAR_WRITE_MAZE_VIEWS")) {
        std::ofstream(out) << all.str();
        GTEST_SKIP() << "written to " << out;
    }
    const std::string expected = testing::ReadBytes(stored);
    ASSERT_NE(expected, "<missing>") << stored;
    // Compared view by view, so that a difference names its place.
    std::istringstream want(expected), got(all.str());
    std::string w, g;
    std::string place;
    int line = 0;
    while (std::getline(want, w)) {
        ++line;
        ASSERT_TRUE(std::getline(got, g)) << "the views end before line " << line;
        if (w.rfind("floor", 0) == 0) place = w;
        ASSERT_EQ(g, w) << place << " (line " << line << ")";
    }
    EXPECT_FALSE(std::getline(got, g)) << "more views than stored";
}

}  // namespace
}  // namespace zar
