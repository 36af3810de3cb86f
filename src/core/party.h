// The party as a whole: the party table shown in town and in the maze,
// rebuilding the party from the roster, returning to town, placing the party
// on a floor, and loading a floor.
#pragma once

#include <string>

#include "core/context.h"
#include "core/game_state.h"
#include "ui/controls.h"

namespace zar {

// The party table's format text.
extern const char* const kPartyGridFormat;

// Makes the grid an empty party table.
void SetupPartyGrid(ui::Grid& grid);

// The text of a member's hit points with its mark: "+" when not poisoned and
// regenerating, "-" when poisoned and not regenerating, " " otherwise.
std::string PartyGridHitPoints(const CharacterRecord& c);

// Rebuilds Party(1..) from the roster characters at `floor` with `group` (at most
// six, able members first in their PartySlot order, those who cannot act
// behind), renumbers their PartySlot, fills the grid (when given), and returns
// the count.
int RebuildParty(GameState& state, ui::Grid* grid, int floor, int group);

// Brings the party back to town: the lost are erased, poison and fear wear off,
// the dead, stoned, paralysed and ashes leave the party; town music; save.
void ReturnToTown(GameContext& ctx);

// Puts the party at (x, y) of `floor`, loading the floor when it changes.
void MoveParty(GameContext& ctx, int floor, int x, int y);

// Copies the current floor into the working grids, sets the maze music and
// lists the floor's random encounter rows.
void LoadFloor(GameState& state);

}  // namespace zar
