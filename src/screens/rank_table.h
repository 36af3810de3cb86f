// The rank house's lists drawn into the list window's table and label.
#pragma once

#include "core/game_state.h"
#include "screens/context.h"
#include "ui/controls.h"

namespace zar {

// Fills `table` and `total` with the list of `kind` (1..9). Any other kind leaves
// the table with its header only and the label empty.
void FillRecords(const GameState& state, ui::Grid& table, ui::Label& total, int kind);

// Fills the list window with the list of `kind` and shows it modally; returns
// when the player closes it.
void ShowRecords(GameContext& ctx, int kind);

}  // namespace zar
