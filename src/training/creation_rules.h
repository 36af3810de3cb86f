// The rules of the training grounds as plain functions over the records: the
// race base stats and the sex bonus, the bonus roll, which classes a set of
// stats allows, the new character's rolled values and first spells, and what a
// change of class resets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"

namespace zar {

// The six stats in screen order: 力, 知恵, 信仰心, 生命力, 素早さ, 運.
using StatArray = std::array<int16_t, 6>;
constexpr int kStatCount = 6;
constexpr int16_t kStatMax = 18;  // the most bonus points can raise a stat to

// The stats of a record, and setting them, in screen order.
StatArray StatsOf(const CharacterRecord& c);
void SetStats(CharacterRecord& c, const StatArray& stats);

// Race base plus sex bonus: the floors of the distribution and what a class
// change resets the stats to. An unknown race gives zeros, an unknown sex no
// bonus.
StatArray StatFloors(int race, int sex);

// Bonus points for a roll c of 6 to 60.
int BonusPointsFor(int c);
// Rolls the six ten-sided dice and returns the bonus points.
int RollBonusPoints(Random& rng);

// Whether stats, alignment and sex allow the class. At a class change a ロード
// needs IQ 12 instead of 11.
bool ClassAllowed(int16_t cls, const StatArray& stats, int alignment, int sex, bool classChange);
// The classes allowed, in the order of the requirement table.
std::vector<int16_t> AllowedClasses(const StatArray& stats, int alignment, int sex,
                                    bool classChange);
// Every class code in table order.
const std::vector<int16_t>& AllClasses();

// "戦士" ... "忍者"; empty for a code that is no class.
std::string ClassName(int cls);
// "人間" ..., "秩序" ..., "男"/"女"; empty for other codes.
std::string RaceName(int race);
std::string AlignmentName(int alignment);
std::string SexName(int sex);

// Number of roster slots 1..50 that hold a character.
int CharacterCount(const GameState& state);
// The lowest free roster slot 1..50, or 0 when the roster is full.
int FreeRosterSlot(const GameState& state);

// What the player chose at creation.
struct CreationChoice {
    std::string name;
    int16_t race = 0;
    int16_t alignment = 0;
    int16_t sex = 0;
    int16_t cls = 0;
    StatArray stats{};
};

// The new record for roster slot `id`: the blank record with the choices, the
// rolled hit points, age and gold, the armour class (AC as BaseAC), and the
// first spells of a spell caster.
CharacterRecord NewCharacter(const CharacterRecord& blank, int id, const CreationChoice& choice,
                             Random& rng);

// Learns level-1 spells of a school in passes: each of the slots 1, 2, 3 is
// learned when a ten-sided die shows more than 5; passes repeat until a pass has
// learned at least one (a spell already known counts).
void LearnFirstSpells(CharacterRecord& c, int school, Random& rng);

// The classes a character may change to (the class-change requirements on its
// current stats, alignment and sex).
std::vector<int16_t> ClassChangeOptions(const CharacterRecord& c);

// Changes the class of `c` to `cls`: level 1, older, no experience, stats back
// to the floors, nothing equipped (and what the new class cannot use marked so),
// spell points from the spells known, first spells of a caster, the stats the
// class needs, and AC as the new BaseAC. Items are looked up in the state's catalogue.
void ChangeClass(const GameState& state, CharacterRecord& c, int16_t cls, Random& rng);

}  // namespace zar
