// The end of the story. ルイ lies slain once the last fight has been won: the
// victory books the fight's kills in the monster catalogue, which is saved
// with the player's file, so the kill count of the last fight's boss tells it
// and nothing of its own is stored. The victory over the last fight is
// followed by the epilogue (the texts of ルイ's square, with the names of the
// party called between them); from then on the throne, stepped on without the
// seven keys, shows its quiet text instead of the energy felt there.
#pragma once

#include <string>
#include <vector>

#include "core/game_state.h"

namespace zar {

// The row of the encounter table that holds a fixed fight's monsters: column 1
// of the first row 1..350 whose column 2 is `key`; 0 when there is none, or
// when it names a row outside 1..350.
int FixedEncounterRow(const GameState& state, int key);

// The boss of the fixed fight `key`: the monster of group 1 of its row (the
// boss always stands first); 0 when there is no such fight.
int FixedFightBoss(const GameState& state, int key);

// The encounter key of the last fight (the script's LastFight square); 0 when
// the script has none.
int LastFightKey();

// True once ルイ lies slain: the last fight's boss has been killed at least
// once by the monster catalogue's count.
bool LastBossSlain(const GameState& state);

// The epilogue's message boxes, in order: the texts before the names; the
// princess calling the party's `names` (as many to a line as fit a message
// box, four lines to a box; none when there are no names); the texts after
// them.
std::vector<std::string> EpilogueBoxes(const std::vector<std::string>& names);

}  // namespace zar
