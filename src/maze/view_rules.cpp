#include "maze/view_rules.h"

#include "maze/maze_rules.h"

namespace zar {

const std::array<int, kViewSlots + 1> SlotSide = {0, -2, -1, 0, 1, 2,  -2, -1, 0,
                                                  1, 2,  -1, 0, 1, -1, 0,  1};
const std::array<int, kViewSlots + 1> SlotDepth = {0,  -3, -3, -3, -3, -3, -2, -2, -2,
                                                   -2, -2, -1, -1, -1, 0,  0,  0};

namespace {

// Each cell of the view is a box between its near face (front) and its far
// face (back); x for the left and right edge of each face, y for the top and
// bottom (the same for every slot of a row). View units, single precision.
struct SlotGeometry {
    float frontLeftX, frontRightX, backLeftX, backRightX;
    float frontTopY, frontBottomY, backTopY, backBottomY;
};

constexpr SlotGeometry Far(float fl, float fr, float bl, float br) {
    return {fl, fr, bl, br, 90, 130, 100, 120};
}
constexpr SlotGeometry Second(float fl, float fr, float bl, float br) {
    return {fl, fr, bl, br, 70, 150, 90, 130};
}
constexpr SlotGeometry Near(float fl, float fr, float bl, float br) {
    return {fl, fr, bl, br, 40, 180, 70, 150};
}
constexpr SlotGeometry Own(float fl, float fr, float bl, float br) {
    return {fl, fr, bl, br, 0, 220, 40, 180};
}

constexpr std::array<SlotGeometry, kViewSlots + 1> kGeometry = {{
    {},
    Far(10, 50, 60, 80),
    Far(50, 90, 80, 100),
    Far(90, 130, 100, 120),
    Far(130, 170, 120, 140),
    Far(170, 210, 140, 160),
    Second(-90, -10, 10, 50),
    Second(-10, 70, 50, 90),
    Second(70, 150, 90, 130),
    Second(150, 230, 130, 170),
    Second(230, 310, 170, 210),
    Near(-100, 40, -10, 70),
    Near(40, 180, 70, 150),
    Near(180, 320, 150, 230),
    Own(-220, 0, -100, 40),
    Own(0, 220, 40, 180),
    Own(220, 440, 180, 320),
}};

constexpr int kAhead = 1;
constexpr int kRight = 2;
constexpr int kLeft = 8;

class Painter {
public:
    Painter(const ViewCellsSeen& seen, std::vector<ViewShape>& shapes)
        : seen_(seen), shapes_(shapes) {}

    // The wall ahead on the slot's far face, with the door frame inset by
    // `inset` when the wall has a visible door.
    void FrontWall(int slot, float inset) {
        if (!Has(slot, kAhead)) return;
        const SlotGeometry& g = kGeometry[slot];
        Add(ViewShape::Kind::FilledBox, g.backLeftX, g.backTopY, g.backRightX, g.backBottomY,
            kViewBlack);
        Add(ViewShape::Kind::Box, g.backLeftX, g.backTopY, g.backRightX, g.backBottomY, kViewWhite);
        if (VisibleDoor(slot, kAhead)) {
            Add(ViewShape::Kind::Box, g.backLeftX + inset, g.backTopY + inset, g.backRightX - inset,
                g.backBottomY, kViewWhite);
        }
    }

    void RightWall(int slot) {
        if (!Has(slot, kRight)) return;
        const SlotGeometry& g = kGeometry[slot];
        Add(ViewShape::Kind::FilledBox, g.backRightX, g.frontTopY, g.frontRightX, g.frontBottomY,
            kViewBlack);
        Outline({g.backRightX, g.backTopY}, {g.frontRightX, g.frontTopY},
                {g.frontRightX, g.frontBottomY}, {g.backRightX, g.backBottomY});
        if (VisibleDoor(slot, kRight)) {
            const float q = (g.frontRightX - g.backRightX) / 4;
            SideDoor(g, g.backRightX + q, g.frontRightX - q);
        }
    }

    void LeftWall(int slot) {
        if (!Has(slot, kLeft)) return;
        const SlotGeometry& g = kGeometry[slot];
        Add(ViewShape::Kind::FilledBox, g.frontLeftX, g.frontTopY, g.backLeftX, g.frontBottomY,
            kViewBlack);
        Outline({g.frontLeftX, g.frontTopY}, {g.backLeftX, g.backTopY},
                {g.backLeftX, g.backBottomY}, {g.frontLeftX, g.frontBottomY});
        if (VisibleDoor(slot, kLeft)) {
            const float q = (g.backLeftX - g.frontLeftX) / 4;
            SideDoor(g, g.backLeftX - q, g.frontLeftX + q);
        }
    }

private:
    struct Point {
        float x, y;
    };

    // A wall is drawn for the wall bit or the door bit: a door without its
    // wall (a hidden door) looks like a plain wall.
    bool Has(int slot, int bit) const {
        return ((seen_.walls[slot] | seen_.doors[slot]) & bit) != 0;
    }
    bool VisibleDoor(int slot, int bit) const {
        return (seen_.walls[slot] & bit) != 0 && (seen_.doors[slot] & bit) != 0;
    }

    void Add(ViewShape::Kind kind, float x1, float y1, float x2, float y2, uint32_t color) {
        shapes_.push_back({kind, x1, y1, x2, y2, color});
    }
    void Line(Point a, Point b) { Add(ViewShape::Kind::Line, a.x, a.y, b.x, b.y, kViewWhite); }
    void Outline(Point a, Point b, Point c, Point d) {
        Line(a, b);
        Line(b, c);
        Line(c, d);
        Line(d, a);
    }

    // A door on a side wall: through the wall's quarter points, its top a
    // quarter of the wall's height below the wall's top at each end, its
    // bottom corners on the floor line.
    void SideDoor(const SlotGeometry& g, float farX, float nearX) {
        const Point farTop{farX, g.backTopY + (g.backBottomY - g.backTopY) / 4};
        const Point nearTop{nearX, g.frontTopY + (g.frontBottomY - g.frontTopY) / 4};
        const Point nearBottom{nearX, g.frontBottomY - (g.frontBottomY - g.backBottomY) / 4};
        const Point farBottom{farX, g.backBottomY + (g.frontBottomY - g.backBottomY) / 4};
        Line(farTop, nearTop);
        Line(nearTop, nearBottom);
        Line(nearBottom, farBottom);
        Line(farBottom, farTop);
    }

    const ViewCellsSeen& seen_;
    std::vector<ViewShape>& shapes_;
};

}  // namespace

int RotateIntoView(int value, int facing) {
    const int v = value & 15;
    if (v == 15) return 15;
    switch (((facing % 4) + 4) % 4) {
    case 1:
        return (v * 8) % 15;
    case 2:
        return (v * 4) % 15;
    case 3:
        return (v * 2) % 15;
    default:
        return v;
    }
}

ViewCellsSeen SampleView(const GameState& s, int x, int y, int facing) {
    ViewCellsSeen seen;
    const int f = ((facing % 4) + 4) % 4;
    for (int slot = 1; slot <= kViewSlots; ++slot) {
        const int dx = SlotSide[slot];
        const int dz = SlotDepth[slot];
        int cx = x, cy = y;
        switch (f) {
        case 0:
            cx = x + dx;
            cy = y + dz;
            break;
        case 1:
            cx = x - dz;
            cy = y + dx;
            break;
        case 2:
            cx = x - dx;
            cy = y - dz;
            break;
        default:
            cx = x + dz;
            cy = y - dx;
            break;
        }
        WrapPosition(cx, cy);
        seen.walls[slot] = RotateIntoView(s.FloorWalls.at(cx, cy), f);
        seen.doors[slot] = RotateIntoView(s.FloorCells.at(cx, cy), f);
    }
    return seen;
}

void PaintView(const ViewCellsSeen& seen, std::vector<ViewShape>& shapes) {
    shapes.clear();
    Painter p(seen, shapes);
    // The two far rows: front walls left to right, then the right sides from
    // the outer right to the centre, then the left sides from the outer left.
    struct FarRow {
        int first;
        float inset;
    };
    for (const FarRow row : {FarRow{1, 5}, FarRow{6, 10}}) {
        for (int slot = row.first; slot < row.first + 5; ++slot) p.FrontWall(slot, row.inset);
        for (int slot = row.first + 4; slot >= row.first + 2; --slot) p.RightWall(slot);
        for (int slot = row.first; slot <= row.first + 2; ++slot) p.LeftWall(slot);
    }
    // The two near rows: three slots each.
    for (const FarRow row : {FarRow{11, 20}, FarRow{14, 32}}) {
        for (int slot = row.first; slot < row.first + 3; ++slot) p.FrontWall(slot, row.inset);
        p.RightWall(row.first + 2);
        p.RightWall(row.first + 1);
        p.LeftWall(row.first);
        p.LeftWall(row.first + 1);
    }
}

void DrawMazeView(const GameState& s, std::vector<ViewShape>& shapes) {
    PaintView(SampleView(s, s.PartyX, s.PartyY, s.Facing), shapes);
}

}  // namespace zar
