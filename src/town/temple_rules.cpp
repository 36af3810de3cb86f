/*
 * Holds the temple's rules as plain functions over one record: who is a patient, what the cure
 * costs and the cure itself. The fee and the cure test the states in different orders. So a record
 * that is both paralysed and dead at level 2 is charged 100 × 2 = 200, yet `Treat` raises it from
 * death.
 */
#include "town/temple_rules.h"

#include <limits>

#include "core/rules.h"

namespace zar {

namespace {

// One fee row: a status bit and its rate per level.
struct Rate {
    int16_t state;
    int rate;
};
// Tested in this order; the first state found sets the rate.
constexpr Rate kRates[] = {
    {status::Paralysed, 100},
    {status::Stoned, 500},
    {status::Dead, 250},
    {status::Ashes, 1000},
};

// A raising that succeeds: only the curse stays.
void Raise(CharacterRecord& c, int32_t hp) {
    // Every other bit is cleared, so the record leaves dead, ashes, stone and paralysis behind at
    // once.
    c.Status = static_cast<int16_t>(c.Status & status::Cursed);
    c.HP = hp;
    // The death count stops at the largest int32 instead of wrapping.
    if (c.Rip < std::numeric_limits<int32_t>::max()) ++c.Rip;
    if (c.Vitality > 1) --c.Vitality;
}

}  // namespace

bool IsTemplePatient(const CharacterRecord& c) {
    return c.Id > 0 && c.LocFloor < 1 && (c.Status & status::Lost) == 0 &&
           (c.Status & kTempleStates) != 0;
}

int64_t TempleFee(const CharacterRecord& c) {
    for (const Rate& r : kRates) {
        if (c.Status & r.state) return c.Level > 0 ? int64_t{r.rate} * c.Level : 0;
    }
    return 0;
}

Treatment Treat(CharacterRecord& c, Random& rng) {
    Treatment outcome = Treatment::Healed;
    if (c.Status & status::Ashes) {
        // A one-sided die always shows 1, so ashes with `Vitality` 1 always vanish.
        if (RollDice(rng, 1, c.Vitality, 0) <= 1) return Treatment::Vanished;
        Raise(c, c.MaxHP);
    } else if (c.Status & status::Dead) {
        if (RollDice(rng, 1, c.Vitality, 0) <= 1) {
            c.Status = static_cast<int16_t>(status::Ashes | (c.Status & status::Cursed));
            outcome = Treatment::TurnedToAshes;
        } else {
            Raise(c, 1);
        }
    } else if (c.Status & status::Stoned) {
        c.Status = static_cast<int16_t>(c.Status & ~status::Stoned);
    } else {
        c.Status = static_cast<int16_t>(c.Status & ~status::Paralysed);
    }
    // A record cured of stone but still paralysed keeps its treatable state, and so keeps its
    // `PartySlot`.
    if ((c.Status & kTempleStates) == 0) c.PartySlot = 0;
    return outcome;
}

}  // namespace zar
