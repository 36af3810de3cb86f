// A full, deterministic world for tests, benchmarks and the fuzz corpus: 50
// characters, 500 items, 500 monsters, 60 spells, 16 chest traps, encounter
// rows and twelve maze floors, with Japanese names and values across each
// field's range.
#pragma once

#include <cstdint>

#include "core/game_state.h"

namespace zar::testing {

// Fills every table that the data files hold. The same seed gives the same world.
void FillSampleWorld(GameState& state, uint32_t seed = 1);

}  // namespace zar::testing
