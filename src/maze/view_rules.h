// The wireframe view of the maze: what the party sees ahead, up to three cells
// deep and two to each side, as white outlines on black in a 220 x 220 picture
// (x to the right, y downward). The view samples sixteen cells around the
// party, turns their walls and doors into the viewer's frame, and paints them
// from far to near. The result is a list of primitives that the maze screen
// draws on its canvas and that tests compare as they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/game_state.h"

namespace zar {

// The view's colours and primitives.
constexpr uint32_t kViewBlack = 0x000000;
constexpr uint32_t kViewWhite = 0xFFFFFF;

struct ViewShape {
    enum class Kind { FilledBox, Box, Line } kind;
    float x1, y1, x2, y2;
    uint32_t color;
    bool operator==(const ViewShape&) const = default;
};

// The sixteen sampled cells (ViewSlot 1..16; index 0 unused): a lateral
// offset (negative to the left) and a depth (negative ahead). Rows: far 1..5,
// second 6..10, near 11..13, the party's own 14..16 (slot 15 is its cell).
constexpr int kViewSlots = 16;
extern const std::array<int, kViewSlots + 1> SlotSide;
extern const std::array<int, kViewSlots + 1> SlotDepth;

// A cell's side bits (1 north, 2 east, 4 south, 8 west) turned into the
// viewer's frame for a party facing `facing` (0..3): bit 1 becomes the side
// ahead, 2 the right, 4 the side toward the viewer, 8 the left. Only the four
// side bits count; 15 stays 15.
int RotateIntoView(int value, int facing);

// The wall and door values of the sampled cells in the viewer's frame.
struct ViewCellsSeen {
    std::array<int, kViewSlots + 1> walls{};  // ViewWalls(slot)
    std::array<int, kViewSlots + 1> doors{};  // ViewCells(slot)
};

// Samples the current floor (FloorWalls, FloorCells) around the party at
// (x, y) facing `facing`; cells beyond the floor's edge wrap to the other side.
ViewCellsSeen SampleView(const GameState& state, int x, int y, int facing);

// Paints the view from the sampled cells, far to near (each primitive may
// cover what came before). `shapes` is cleared first.
void PaintView(const ViewCellsSeen& seen, std::vector<ViewShape>& shapes);

// SampleView at the party's position and facing, then PaintView.
void DrawMazeView(const GameState& state, std::vector<ViewShape>& shapes);

}  // namespace zar
