// The maze's floor hazards, without a window: the trap square, the stairs
// prompt, teleporters, chutes and the two kinds of spinner. The event script
// calls them with the arguments of its squares. They tell and ask through a
// Teller; the view, the floor's music and the save after a move are the maze
// screen's.
#pragma once

#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

// The party effect bit of levitation ("【浮遊】").
constexpr int32_t kLevitating = 4;

// The trap square. A levitating party floats over it ("トラップの上に浮かんでいる").
// Otherwise "トラップだ！" and, member by member in party order, a roll of
// 1d20 against Luck: below it 1d50 damage ("NAMEは\nダメージを受けた"; at 0
// hit points or below the member dies: "NAMEは\n死んだ", hit points 0), else
// "NAMEは\nダメージを受けなかった". Members already dead or ashes are not hit
// again. When someone died the party is rebuilt with the dead behind.
struct TrapResult {
    bool hurt = false;   // the trap went off under the party (hit points may have changed)
    bool wiped = false;  // nobody is left able to act: the party is wiped out
};
TrapResult FloorTrap(GameState& state, Random& rng, Teller& teller);

// The stairs prompt: "上る階段がある\n上がりますか？" going up, "下る階段がある\n
// 下がりますか？" going down. On yes the party stands on (x, y) of `floor`
// (the previous square too), every member's place follows and the floor is
// loaded; true. On no nothing changes; false.
bool TakeStairs(GameState& state, Teller& teller, int floor, bool up, int x, int y);

// A teleporter: the party turned to `facing` (-1 keeps it), then moved at once
// to (x, y) of `floor` (the previous square too, every member's place).
void TeleportParty(GameState& state, int floor, int x, int y, int facing = -1);

// A chute: "シュート", then the party moved as by a teleporter.
void ChuteParty(GameState& state, Teller& teller, int floor, int x, int y);

// A fixed spinner turns the party to `facing`.
void SpinParty(GameState& state, int facing);

// A random spinner turns the party to Int(Rnd * outcomes): 4 any way, 3
// north, east or south. It may leave the facing as it was.
void SpinPartyAtRandom(GameState& state, Random& rng, int outcomes);

}  // namespace zar
