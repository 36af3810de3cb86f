// zar-data map: one floor of a world text folder drawn as an SVG picture.
#pragma once

#include <string>

#include "check_world.h"

namespace zar::worldtext {

// The SVG picture of `floor` (1..11): walls, doors, hidden doors, solid rock,
// the grid coordinates, every scripted square marked by its symbol, and a
// legend listing the floor's scripted squares.
std::string FloorSvg(const LoadedWorld& world, int floor);

}  // namespace zar::worldtext
