// The party table shown in town and in the maze, filled from the party, and the
// screen side of the party's moves: returning to town with its music and save,
// and moving with the maze view redrawn.
#pragma once

#include <string>

#include "core/game_state.h"
#include "screens/context.h"
#include "ui/controls.h"

namespace zar {

// The party table's format text.
extern const char* const kPartyGridFormat;

// Makes the grid an empty party table.
void SetupPartyGrid(ui::Grid& grid);

// The text of a member's hit points with its mark: "+" when not poisoned and
// regenerating, "-" when poisoned and not regenerating, " " otherwise.
std::string PartyGridHitPoints(const CharacterRecord& c);

// Shows Party(1..count) in the table, one row per member with its roster index
// as the row's data.
void FillPartyTable(ui::Grid& grid, const GameState& state, int count);

// Rebuilds the party (RebuildParty) and shows it in `grid` when one is given;
// returns the count.
int RebuildParty(GameState& state, ui::Grid* grid, int floor, int group);

// Brings the party back to town: BringPartyToTown, the town's music, a save,
// and the party rebuilt into the town's party table.
void ReturnToTown(GameContext& ctx);

// Puts the party at (x, y) of `floor` (MoveParty) and redraws the maze view.
void MoveParty(GameContext& ctx, int floor, int x, int y);

}  // namespace zar
