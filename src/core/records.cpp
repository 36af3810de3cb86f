/*
 * Range-checked access to a character's spell tables, addressed by school 0..1, level 0..7 and
 * slot 0..3: a read outside those ranges gives 0, and each Ref form gives nullptr instead of a
 * pointer.
 */
#include "core/records.h"

namespace zar {

namespace {

// Spell point lookups pass slot 0, so for them only school and level are checked.
bool SpellIndexInRange(int school, int level, int slot) {
    return school >= 0 && school < 2 && level >= 0 && level < 8 && slot >= 0 && slot < 4;
}

}  // namespace

int16_t CharacterRecord::KnownSpell(int school, int level, int slot) const {
    return SpellIndexInRange(school, level, slot) ? KnownSpells[KnownSpellIndex(school, level, slot)]
                                                  : 0;
}

int16_t CharacterRecord::SpellPointsAt(int school, int level) const {
    return SpellIndexInRange(school, level, 0) ? SpellPoints[SpellPointIndex(school, level)] : 0;
}

int16_t CharacterRecord::MaxSpellPointsAt(int school, int level) const {
    return SpellIndexInRange(school, level, 0) ? MaxSpellPoints[SpellPointIndex(school, level)] : 0;
}

// The returned pointer aims into this record's own array, so it lasts only as long as the record.
int16_t* CharacterRecord::KnownSpellRef(int school, int level, int slot) {
    return SpellIndexInRange(school, level, slot) ? &KnownSpells[KnownSpellIndex(school, level, slot)]
                                                  : nullptr;
}

int16_t* CharacterRecord::SpellPointsRef(int school, int level) {
    return SpellIndexInRange(school, level, 0) ? &SpellPoints[SpellPointIndex(school, level)]
                                               : nullptr;
}

int16_t* CharacterRecord::MaxSpellPointsRef(int school, int level) {
    return SpellIndexInRange(school, level, 0) ? &MaxSpellPoints[SpellPointIndex(school, level)]
                                               : nullptr;
}

}  // namespace zar
