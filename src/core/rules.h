// The shared character rules: dice, the experience table, level loss, the
// party's alignment, the texts for codes, and searches over the party's
// belongings. Plain functions over the game state.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_state.h"
#include "core/random.h"

namespace zar {

// n dice of s sides plus a: the sum of n draws of Int(s * r + 1), r uniform in
// [0, 1), plus a. n < 1 gives a; s = 0 makes every draw 1. The result is kept
// within the Integer range.
int RollDice(Random& rng, int n, int s, int a);

// Experience at which a character of `level` may rise to the next level; 0 for
// a class code not in the table.
int32_t ExpForLevel(int32_t level, int cls);

// Hit points lost for a base roll c when a level is drained.
int HitPointsForRoll(int c, Random& rng);

// Takes n levels from a character: level, experience, hit points and stats.
void DrainLevels(CharacterRecord& character, int n, Random& rng);

// A 忍者 who wears nothing (no carried place has a worn bit) fights better with
// every level: BaseAC = 8 - Level \ 3, but not below -255. Another class, or a
// 忍者 wearing anything, keeps its BaseAC. The inn applies it after a level is
// gained, the character sheet at the end of equipping.
void BareNinjaArmour(CharacterRecord& c);

// 1, 2 or 4: the alignment of the party (2 for an empty party).
int16_t PartyAlignment(const GameState& state);

// The name of the first status bit set, in the order the status table tests
// them; empty when none is set.
std::string StatusName(int status);

// "Ｈｕｍ", "Ｅｌｆ", ...; empty for other codes.
std::string RaceShortName(int race);

// Alignment prefix ("Ｌ－", "Ｎ－", "Ｃ－") and class abbreviation.
std::string ClassLabel(int alignment, int cls);

// True when every roster character of the group is dead, stoned, paralysed or
// ashes (also when the group has nobody).
bool GroupAllDown(const GameState& state, int group);

// True when no party member (or, with wholeRoster, no roster character) carries
// catalogue item `item`.
bool NobodyCarries(const GameState& state, int item, bool wholeRoster);

// Empties the first place in party order that holds `item`.
void TakeItemFromParty(GameState& state, int item);

// The first empty item place in party order (SheetCharacter is set to its
// owner), or -1 when every member's places are full.
int FindFreeItemPlace(GameState& state);

}  // namespace zar
