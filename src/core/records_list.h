// The rank house's lists: five rankings of the roster (monsters killed, deaths,
// level, maximum hit points, critical hits), the items found and the monsters
// killed, and the two catalogues of what the player has met so far, as rows of
// texts for the list window's table and the line under it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"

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

// One row of a list: its cells from the first column on; an empty row is a
// blank line of the list.
using RankingRow = std::vector<std::string>;

// A list as the list window shows it.
struct Ranking {
    std::string format;            // the table's format text (its header)
    std::vector<RankingRow> rows;  // the rows under the header
    std::string total;             // the line under the table, empty for the rankings
};

// The list of `kind` (1..9), or nothing for any other kind. The tables are
// sorted on working copies; the game state is not changed.
std::optional<Ranking> MakeRanking(const GameState& state, int kind);

}  // namespace zar
