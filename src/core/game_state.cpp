/*
 * Gives bounds-checked access to the GameState tables and to the party: each lookup returns
 * nullptr instead of indexing outside its table.
 */
#include "core/game_state.h"

#include <algorithm>
#include <utility>

namespace zar {

namespace {

// With a const table, auto* becomes a pointer to const. For example, with three entries index 2
// gives &table[2], while 3 or -1 gives nullptr.
template <class Table>
auto* Lookup(Table& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? &table[index] : nullptr;
}

}  // namespace

CharacterRecord* GameState::RosterEntry(int index) { return Lookup(Roster, index); }
const CharacterRecord* GameState::RosterEntry(int index) const { return Lookup(Roster, index); }
ItemRecord* GameState::Item(int number) { return Lookup(ItemCatalogue, number); }
const ItemRecord* GameState::Item(int number) const { return Lookup(ItemCatalogue, number); }
MonsterRecord* GameState::Monster(int number) { return Lookup(MonsterCatalogue, number); }
const MonsterRecord* GameState::Monster(int number) const {
    return Lookup(MonsterCatalogue, number);
}
SpellRecord* GameState::Spell(int number) { return Lookup(SpellTable, number); }
const SpellRecord* GameState::Spell(int number) const { return Lookup(SpellTable, number); }
ChestTrapRecord* GameState::ChestTrap(int number) { return Lookup(ChestTrapTable, number); }
const ChestTrapRecord* GameState::ChestTrap(int number) const {
    return Lookup(ChestTrapTable, number);
}

int GameState::PartyCount() const {
    // A stored PartySize of -2 reads as 0, and one above kMaxPartySize reads as kMaxPartySize.
    return std::clamp<int32_t>(PartySize, 0, kMaxPartySize);
}

CharacterRecord* GameState::Member(int position) {
    // Reuses the const overload's checks through std::as_const.
    return const_cast<CharacterRecord*>(std::as_const(*this).Member(position));
}

const CharacterRecord* GameState::Member(int position) const {
    if (position < 1 || position > PartyCount()) return nullptr;
    // Entry 0 is the blank template, never a member.
    return Party[position] >= 1 ? RosterEntry(Party[position]) : nullptr;
}

}  // namespace zar
