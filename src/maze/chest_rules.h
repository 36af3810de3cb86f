// The treasure chest's rules, without a window: the chest a won fight leaves
// (its level and its trap), who may act on it, inspecting it for its trap,
// naming the trap by DISBA, disarming it by typing its name, the fifteen trap
// effects, and the loot. The rules tell the player through a Teller and draw
// from the game's one generator; the chest frame, music, saving and the way
// back to town are the maze screen's.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

// The highest chest level.
constexpr int32_t kMaxChestLevel = 26;

// A chest: its level (the treasure level of what it holds) and a copy of its
// trap.
struct Chest {
    int32_t ChestLevel = 1;
    ChestTrapRecord ChestTrap;
};

// (levelSum \ slain) + 1, at most 26: the average level of the monsters slain
// in the fight, plus one. No monster slain gives 1.
int32_t ChestLevelFor(int64_t levelSum, int64_t slain);

// A new chest of that level: its trap is ChestTrapTable(RollDice(1, 14, 0)),
// so records 1..14 can be drawn.
Chest NewChest(const GameState& state, Random& rng, int32_t chestLevel);

// Whether a member may act on the chest (not paralysed, stoned, dead, ashes
// or lost); the others get "無理だ".
bool CanActOnChest(const CharacterRecord& member);

// Inspecting the chest ("I)調べる") by a member, by class and Agility: the trap
// goes off, or a name is shown (the true one or that of a record 1..15 drawn
// at random).
struct Inspection {
    bool sprung = false;
    std::string name;  // the name shown when the trap did not go off
};
Inspection InspectChest(const GameState& state, Random& rng, const Chest& chest,
                        const CharacterRecord& member);

// The chest's DISBA: the first spell 1..60 of the spell table whose Effect is
// 18, or nullptr.
const SpellRecord* DisbaSpell(const GameState& state);

// "D)ＤＩＳＢＡ": when the member knows the spell and has a point of its level,
// the point is spent and true returned (the true name is shown); else false
// ("唱える力がありません").
bool CastDisba(const GameState& state, CharacterRecord& member);

// Disarming by typing the trap's name ("P)罠を外す").
enum class DisarmResult {
    Cancelled,  // an empty answer: nothing happens
    Sprung,     // a wrong name, or the roll of 1: the trap goes off
    Disarmed,   // "罠を外した": the chest opens safely
    Failed,     // "罠を外すことができなかった": another try is allowed
};
// The typed name is upper-cased as every typed name is; a right name rolls
// RollDice(1, ChestLevel + 50, 0): 1 sets the trap off, below Agility + Level
// disarms it.
DisarmResult DisarmChest(Random& rng, const Chest& chest, const CharacterRecord& member,
                         const std::string& typed);

// How the chest ended.
enum class ChestEnd {
    Looted,  // the loot was handed out (or the packs were full)
    Wiped,   // nobody can act: the caller mourns and returns the bodies, no loot
    Erased,  // the lone opener was erased: the party is emptied, the caller
             // mourns and goes back to town, no loot
};

// TriggerChestTrap: with `trapGoesOff` "罠に引っ掛かった" and the effect of the
// trap on the opener (a roster index) or the party; then the party is rebuilt
// for the floor (an erased member drops out) and, unless it can no longer act,
// the loot follows. Without `trapGoesOff` the chest was opened safely: only
// the loot.
ChestEnd TriggerChestTrap(GameState& state, Random& rng, Teller& teller, const Chest& chest,
                          int opener, bool trapGoesOff);

// The effect of one trap code (1..15; others do nothing), with its texts. The
// party is not rebuilt here.
void ApplyTrapEffect(GameState& state, Random& rng, Teller& teller, int trapEffect, int opener);

// The loot of a chest of that level: one to three items drawn from the
// catalogue items whose IdentifyLevel is 1..ChestLevel, each to the first
// member in party order with an empty place, unidentified, and unusable
// unless all four of its masks admit that member; "パーティーの持ち物はいっぱいだった"
// when there were items to give and none could be given.
void HandOutLoot(GameState& state, Random& rng, Teller& teller, int32_t chestLevel);

}  // namespace zar
