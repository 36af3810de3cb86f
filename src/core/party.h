// The party as a whole: rebuilding it from the roster, bringing it back to
// town, placing it on a floor, and loading a floor.
#pragma once

#include "core/game_state.h"

namespace zar {

// Rebuilds Party(1..) from the roster characters at `floor` with `group` (at most
// six, able members first in their PartySlot order, those who cannot act
// behind) and renumbers their PartySlot. Returns the count; Party(1..count) holds
// their roster indexes, and the entries after them are 0.
int RebuildParty(GameState& state, int floor, int group);

// The party's return to town, before the save: the party effects end, the lost
// are erased, poison and fear wear off, and the dead, stoned, paralysed and
// ashes leave the party (their floor becomes 0). PartySize is the party as it
// came back; the caller saves and then rebuilds the party.
void BringPartyToTown(GameState& state);

// Puts the party at (x, y) of `floor`, loading the floor when it changes.
void MoveParty(GameState& state, int floor, int x, int y);

// Copies the current floor into the working grids, sets the maze music and
// lists the floor's random encounter rows.
void LoadFloor(GameState& state);

}  // namespace zar
