// The rank house's lists: five rankings of the roster (monsters killed, deaths,
// level, maximum hit points, critical hits), the items found and the monsters
// killed, and the two catalogues of what the player has met so far. Each is
// drawn into the list window's table and label, then the window is shown.
#pragma once

#include "core/context.h"
#include "core/game_state.h"
#include "ui/controls.h"

namespace zar {

// The kinds of list.
namespace records {
constexpr int Marks = 1;             // roster by monsters killed
constexpr int Rip = 2;               // roster by deaths
constexpr int Level = 3;             // roster by level
constexpr int MaxHP = 4;             // roster by maximum hit points
constexpr int ItemsFound = 5;        // items found, most found first
constexpr int MonstersKilled = 6;    // monsters killed, most first
constexpr int Criticals = 7;         // roster by critical hits
constexpr int ItemCatalogue = 8;     // every item in catalogue order
constexpr int MonsterCatalogue = 9;  // the monsters 1..232 in catalogue order
}  // namespace records

// The monster catalogue list ends at this number: a monster that can be met
// needs a number up to it to be listed once it is killed.
constexpr int kListedMonsters = 232;

// Fills `table` and `total` with the list of `kind` (1..9). The tables are
// sorted on working copies; the game state is not changed. Any other kind
// leaves the table with its header only and the label empty.
void FillRecords(const GameState& state, ui::Grid& table, ui::Label& total, int kind);

// Fills the list window with the list of `kind` and shows it modally; returns
// when the player closes it.
void ShowRecords(GameContext& ctx, int kind);

}  // namespace zar
