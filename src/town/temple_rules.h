// The temple's rules as plain functions over a character: who is a patient,
// what the treatment costs, and the treatment itself (raising can fail).
#pragma once

#include <cstdint>

#include "core/random.h"
#include "core/records.h"

namespace zar {

// The states the temple treats: 麻痺, 石化, 死んでいる and 灰.
constexpr int16_t kTempleStates = status::Paralysed | status::Stoned | status::Dead | status::Ashes;

// A character in town (in the party or not) with a state the temple treats;
// free slots and lost characters never are.
bool IsTemplePatient(const CharacterRecord& c);

// The fee: the rate of the first state found in the order 麻痺 100, 石化 500,
// 死んでいる 250, 灰 1000, times `Level`. 0 without such a state, and never below
// 0 (a record with a negative level pays nothing rather than being paid).
int64_t TempleFee(const CharacterRecord& c);

enum class Treatment {
    Healed,         // "回復した"
    TurnedToAshes,  // the dead body crumbled
    Vanished,       // the ashes are gone for good; the caller erases the record
};

// Treats the patient by its first state in the order 灰, 死んでいる, 石化, 麻痺.
// Raising rolls one die of `Vitality` sides: 1 or less fails (the dead turn to
// ashes, ashes vanish); a success keeps only the curse, counts a death in
// `Rip`, costs one point of `Vitality` (never below 1) and leaves `HP` at
// `MaxHP` (from ashes) or 1 (from death). A patient left with no treatable
// state loses its `PartySlot`.
Treatment Treat(CharacterRecord& patient, Random& rng);

}  // namespace zar
