// One maze floor as text: a picture of both layers drawn with shared edges,
// then the cell sides the picture cannot show ("one-sided:") and the cells
// whose values lie outside 0..15 ("extra:"). Reading it back gives every
// Integer of the floor exactly.
//
// Picture: 41 lines of a 3-character margin (row numbers, for the reader) and
// 81 characters. Even lines 2k hold corners '+' at columns 4x and the
// horizontal edge above row k at columns 4x+1..4x+3: "   " open, "---" wall,
// "-D-" door, "-S-" hidden door. Odd lines 2y+1 hold the vertical edge left of
// cell x at column 4x (' ', '|', 'D', 'S') and the cell's interior at columns
// 4x+1..4x+3 ("###" solid rock, else "   ").
#pragma once

#include <string>

#include "core/game_state.h"
#include "text_syntax.h"

namespace zar::worldtext {

// The text of floor `floor` (0..11) of the two maze layers.
std::string WriteFloor(const GameState& state, int floor);

// Reads floor `floor` of MazeWalls and MazeCells from `file`; the floor is
// cleared first. Errors go to `diag`.
void ParseFloor(const TextFile& file, int floor, GameState& state, Diagnostics& diag);

}  // namespace zar::worldtext
