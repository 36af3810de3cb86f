// The encounter table as text: one line "row: c0 c1 c2 c3 c4 c5 c6" for every
// row that is not all zero.
#pragma once

#include <string>

#include "core/game_state.h"
#include "text_syntax.h"

namespace zar::worldtext {

// The text of the encounter table, with its comment header.
std::string WriteEncounters(const EncounterGrid& grid);

// Reads the encounter table from `file`; rows without a line are zero.
void ParseEncounters(const TextFile& file, EncounterGrid& grid, Diagnostics& diag);

}  // namespace zar::worldtext
