// The inn's rules as plain functions over a guest's record: the rooms, the
// length of a stay and its limits, old age, birthdays, the level check and the
// gain of a level (hit points, stats, spells, the 忍者's armour class). Every
// random number comes from the game's generator, in the order the inn draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/random.h"
#include "core/records.h"

namespace zar {

// One room of the inn's list.
struct InnRoom {
    const char* item;     // the list text
    const char* name;     // the title of its dialogs
    int price;            // gold per week; 0 for the dog house, which asks nothing
    int hitPoints;        // hit points per week
    int days;             // days per week; the dog house takes one day per stay
    const char* refusal;  // told when the stay is too long; null for the dog house
    const char* sleep;    // the sleep text
};

// Rooms 1 to 5 in list order; the sixth entry (leaving) is kInnLeaveItem.
extern const std::array<InnRoom, 5> kInnRooms;
extern const char* const kInnLeaveItem;

// Whether a party member may take a room. The dead, the ashes, the stoned and
// the paralysed cannot rest here (nor rise in level): the temple restores them.
// The lost are beyond the temple too. Anyone else (asleep, poisoned, afraid or
// cursed included) is welcome.
enum class Lodging {
    Welcome,
    ToTheTemple,  // dead, ashes, stoned or paralysed
    TurnedAway,   // lost
};
Lodging LodgingFor(const CharacterRecord& member);

// The most weeks a guest may ask for.
constexpr double kInnMostWeeks = 30000;

// The numeric value of a typed answer: leading number text (blanks ignored,
// sign, decimals, exponent) as the input dialog's value; 0 when it holds none.
double NumericValue(const std::string& text);

// The whole number of weeks nearest to `value` (halves go to the even
// neighbour); `value` lies within 1..kInnMostWeeks.
int32_t WholeWeeks(double value);

// Whether `weeks` in `room` would carry the price, the hit points or the days
// past the Integer range (the price and the weekly products) or the Long range
// (hit points): such a stay is refused like one that is too long.
bool StayOverflows(const CharacterRecord& guest, const InnRoom& room, int32_t weeks);

// Pays for and spends `weeks` in `room` (the dog house: one day, free): hit
// points (not capped yet), gold and days. The stay must not overflow.
void SpendStay(CharacterRecord& guest, const InnRoom& room, int32_t weeks);

// The dog house's one day. Days that would pass the Integer range (a record
// edited by hand) are first folded into whole years.
void SpendNight(CharacterRecord& guest);

// Old age: one roll of three, and a guest above 80 dies on a 1.
bool DiesOfOldAge(const CharacterRecord& guest, Random& rng);

// Turns every 365 days above 365 into years; true when a birthday was reached.
bool CelebrateBirthday(CharacterRecord& guest);

// Experience still missing for the next level; 0 or less means the guest rises.
int64_t ExperienceToNextLevel(const CharacterRecord& guest);

// The hit points gained for a roll c of the level's hit-point die. A roll of 5,
// between the first two bands, counts with the lowest one (as in level loss).
int HitPointGainForRoll(int c, Random& rng);

// One stat's change at a level for a uniform draw r: -1 when r < p and the stat
// is at least 1, +1 when r > 0.65 and the stat is below 19, else 0.
int StatChange(int stat, double r, double p);

// The school (school::Wizard or school::Cleric, -1 for none) and the highest
// spell level (not yet capped) that `cls` reaches at `level`.
struct SpellReach {
    int school;
    int highest;
};
SpellReach SpellReachFor(int cls, int32_t level);

// What a level brought, as the inn tells it.
struct LevelGain {
    std::string hitPoints;  // "最大ＨＰが…ポイントあがった"
    std::string stats;      // the stat lines, each ending in a line break; empty for none
    int newSpells = 0;      // spells learned for the first time
};

// Raises the guest one level, in order: hit points, stats, level, spells, and
// the 忍者's armour class when nothing is equipped.
LevelGain GainLevel(CharacterRecord& guest, Random& rng);

// The end of every stay: hit points capped at the maximum and every spell
// point of levels 1 to 7 of both schools restored.
void RestAfterStay(CharacterRecord& guest);

}  // namespace zar
