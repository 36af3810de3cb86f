// The maze's own rules, without a window: the party's token on a floor of
// 20 x 20 cells that wraps at its edges, walking and turning, the random
// encounter draw, the poison and regeneration of every step and turn, the
// landing check after a move, the search for characters left in the maze,
// leaving the maze and taking a party back into it. Where the player must be
// told or asked something the rules speak through a Teller; music, saving and
// the windows are the maze screen's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

// Facings and the side bits of the maze layers (1 north, 2 east, 4 south, 8 west).
namespace facing {
constexpr int North = 0;
constexpr int East = 1;
constexpr int South = 2;
constexpr int West = 3;
}  // namespace facing

// Turns: right, about face, left.
namespace turn {
constexpr int Right = 1;
constexpr int About = 2;
constexpr int Left = 3;
}  // namespace turn

// The bit of a facing's side (2^facing); facings outside 0..3 count modulo 4.
constexpr int SideBit(int f) { return 1 << (((f % 4) + 4) % 4); }

// One correction per coordinate, in this order: y below 0, x past 19, y past
// 19, x below 0 (enough for offsets up to 19).
void WrapPosition(int& x, int& y);

// Whether the side the party faces has a wall (FloorWalls) or a door
// (FloorCells) on its own square. Only the side of the square being left
// counts.
bool WallAhead(const GameState& state);
bool DoorAhead(const GameState& state);

// Facing = (Facing + direction) mod 4.
void TurnParty(GameState& state, int direction);
// PrevX, PrevY = the party's square; one step in the facing direction,
// wrapped at the floor's edges. Walls are the callers' business.
void StepParty(GameState& state);

// The random encounter draw of a step or a turn: one draw Int(Rnd * 50) in
// single precision; true on 10, one chance in 50.
bool EncounterDrawn(Random& rng);

// True when every party member is paralysed, stoned, dead or ashes.
bool PartyCannotAct(const GameState& state);

// The poison and regeneration of one step or turn, member by member in party
// order (walked from a copy of the roster indices taken first, so that a
// death that rebuilds the party skips or repeats nobody). A poisoned member
// loses one hit point and dies below 1 ("NAMEは\n死にました"; the party is
// rebuilt for the floor with the dead behind); a regenerating member that is
// not poisoned gains Regen up to MaxHP.
struct StepEffects {
    // The party can no longer act (every member down after a death): the
    // caller mourns it ("パーティーは全滅した") and returns the bodies.
    bool wiped = false;
    // A member died and the party was rebuilt (the table is filled afresh).
    bool partyRebuilt = false;
    // The hit point marks the party table shows after the step: the roster
    // index of each member that lost or gained hit points, with its mark.
    struct Mark {
        int index;
        char mark;  // '-' lost to poison, '+' regenerated
    };
    std::vector<Mark> marks;
};
StepEffects ApplyStepEffects(GameState& state, Teller& teller);

// A party out of action leaves its bodies where it stands: fear, sleep and
// silence end, every member keeps the party's square as its place, AC goes
// back to BaseAC, and the party, the floor, the group and the party effects
// are emptied. The caller saves and goes back to town.
void ReturnDeadParty(GameState& state);

// Where the party landed after a move or a camp spell.
enum class Landing {
    Safe,
    Rock,  // outside the floor, past floor 11, or in solid rock: the characters are gone
    Sky,   // above the castle (a floor below 0): dead
    Moat,  // floor 0: in the castle's moat, dead
};
Landing LandingOf(const GameState& state);

// The lost party's fate for a landing other than Safe: the landing's message,
// the members erased (rock) or dead at the castle (sky, moat), and the party,
// the floor, the group and the party effects emptied. The caller saves,
// mourns ("パーティーは全滅した") and goes back to town.
void LoseParty(GameState& state, Landing landing, Teller& teller);

// Leaving the maze ("冒険の中断") before the return to town: every member keeps
// the party's square as its place (to be found or resumed later), AC goes back
// to BaseAC, and the party, the floor, the group and the party effects are
// emptied.
void LeaveMaze(GameState& state);

// The search for characters left on the party's square by other parties.
enum class SearchResult {
    Full,       // "これ以上パーティーを増やせません": six already
    Nobody,     // "誰もいない"
    Cancelled,  // the player chose nobody: the party is exactly as before
    Joined,     // the chosen character joined as the last member
};
// The finds are offered in the character chooser titled "見つかりました"; a
// chosen character takes the party's place, group and the last slot, and the
// party is rebuilt for the floor. Party entries beyond PartySize are cleared.
SearchResult SearchForCharacters(GameState& state, Teller& teller);

// The new marching order: roster indices in order, each a party member.
void ReorderParty(GameState& state, const std::vector<int>& order);

// The status line of the maze screen, with the party effects that hold.
std::string MazeStatusLine(int32_t partyEffects);

// Why the party of the roster character `picked` cannot be taken back into
// the maze from where it stands (a place outside the maze, in damaged data),
// or empty when it can.
std::string ResumeRefusal(const GameState& state, int picked);

// Taking a party left in the maze back: the party in town is released, the
// party stands where `picked` stands (facing north, PrevX/PrevY on that
// square too), its group becomes the current one, the floor is loaded and
// the party rebuilt from the group's characters there.
void ResumeParty(GameState& state, int picked);

}  // namespace zar
