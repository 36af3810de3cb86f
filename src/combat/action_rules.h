// What fighters do in their turn: melee both ways, the party's spells and
// items, the dispel, and the monsters' spells, breath, flight and calls for
// help. Each works on a Combat (fight_rules.h); the actor is
// Roster(SheetCharacter) at ActingSlot, or Foes(ActingGroup, ActingMember).
#pragma once

#include <string>

#include "combat/fight_rules.h"

namespace zar {

// Attacks per turn by class and level.
int SwingCount(int cls, int32_t level);
// 0 up to 12, 1 for 13..15, 2 for 16 and 17, value - 15 from 18 on.
int StrengthBonus(int value);
// The numeric value of a monster's KindBits (0 when it is no number).
int32_t KindBitsOf(const MonsterRecord& m);

// The to-hit threshold of a member's melee (its weapon or bare hands, nullptr)
// against a monster, and of a monster's melee against a member (20 lower
// while the member's parry holds). A roll of 2..101 below it misses.
int64_t PartyToHit(const CharacterRecord& attacker, const ItemRecord* weapon,
                   const MonsterRecord& target);
int64_t MonsterToHit(const MonsterRecord& attacker, const CharacterRecord& target, bool parrying);

// How a melee roll of 2..101 goes against a threshold: 100 always hits, 2
// fumbles, below the threshold misses.
enum class Swing { Hit, Fumble, Miss };
Swing SwingResult(int roll, int64_t threshold);

// Sides of the die a 忍者's critical is rolled against (plus one), with `worn`
// equipped items.
int NinjaCriticalSides(int32_t level, int worn);

// A breath's damage: half the breather's hit points, a half rounded to the
// even neighbour (5 gives 2, 7 gives 4).
int64_t BreathDamage(int hp);

// The member's weapon: the item of its first place equipped as a weapon, or
// nullptr (bare hands).
const ItemRecord* WeaponOf(const GameState& state, const CharacterRecord& m);

// The first present member of group g (1..9), or 0.
int FirstPresent(const Fight& fight, int g);

// Melee of the member acting on the first present monster of its target
// group, and of the monster acting on one of the first three members.
void PartyMeleeAttack(Combat& c);
void MonsterMeleeAttack(Combat& c);

// Command 2 (spell) or 4 (item) of the member acting.
void PartyCast(Combat& c);
// True when monster k of group g escapes the spell being cast (told).
bool SpellResisted(Combat& c, int g, int k);
// The damage of the spell being cast to monster k of group g.
void SpellDamageFoe(Combat& c, int g, int k);
// Command 16 against group g.
void Dispel(Combat& c, int g);

// The monster acting casts, breathes, runs away or calls for help.
void MonsterCast(Combat& c);
// The damage of the monster's spell to Roster(SheetCharacter).
void SpellDamageMember(Combat& c);
void Breathe(Combat& c);
void MonsterFlees(Combat& c);
void CallForHelp(Combat& c);

}  // namespace zar
