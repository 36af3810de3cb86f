// The data-file tables as one JSON document.
#pragma once

#include <nlohmann/json.hpp>

#include "core/game_state.h"

namespace zar::worldtext {

// Every table of the two data files, in file order: Roster, MonsterCatalogue,
// ItemCatalogue, SpellTable, ChestTrapTable (lists of records, one per index,
// empty records included; each record an object with its fields in stored
// order, arrays nested in index order such as KnownSpells[school][level][slot]),
// then EncounterTable[row][col], MazeWalls[floor][y][x], MazeCells[floor][y][x].
nlohmann::ordered_json WorldToJson(const GameState& state);

}  // namespace zar::worldtext
