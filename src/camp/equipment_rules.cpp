/*
 * Plain functions over GameState and CharacterRecord that carry out the rules behind the sheet's
 * item commands. Equipping runs as a sequence of calls: TakeOffEverything clears the character,
 * then each step lists candidates with EquippablePlaces and applies a choice with PutOn, with
 * ApplyPower, BreaksOnRelease and BreakItem for released powers, and FinishEquipping closes.
 * HandOver, Drop, GatherGold and Identify each check their refusals first and change the records
 * only on success. Sums are widened to int64 before being narrowed, so Long and Integer fields
 * cannot wrap.
 */
#include "camp/equipment_rules.h"

#include <algorithm>
#include <limits>

#include "core/rules.h"
#include "core/saturate.h"

namespace zar {

namespace {

// Flags that stay with an item when everything is taken off: cursed,
// unidentified, unusable and 128.
constexpr int16_t kKeptOnTakingOff = 16 | 32 | 64 | 128;
// Stats rise by a released power only while below this; age falls only while above 15.
constexpr int16_t kStatCeiling = 25;
constexpr int16_t kAgeFloor = 15;

bool ValidPlace(int place) { return place >= 0 && place < kItemPlaces; }

// Stops at the ceiling, so a stat of 24 becomes 25 and 25 stays 25.
void RaiseStat(int16_t& stat) {
    if (stat < kStatCeiling) ++stat;
}

}  // namespace

const char* EquipPrompt(int step) {
    static const char* const kPrompts[] = {
        "武器を選んで下さい", "鎧を選んで下さい", "盾を選んで下さい",         "小手を選んで下さい",
        "靴を選んで下さい",   "兜を選んで下さい", "アクセサリを選んで下さい",
    };
    // Steps outside 1..7, such as 0 or 8, give an empty prompt instead of indexing past the table.
    return step >= 1 && step <= kEquipSteps ? kPrompts[step - 1] : "";
}

void TakeOffEverything(CharacterRecord& c) {
    // Worn-kind bits are cleared while the kept bits stay, so flags 16|2 become 16.
    for (int16_t& flags : c.ItemFlags) flags &= kKeptOnTakingOff;
    c.Regen = 0;
    c.BaseAC = 10;
    c.Powers = c.Class == cls::Ninja ? -1 : 0;
    c.EquipBitsA = c.EquipBitsB = c.EquipBitsC = 0;
}

std::vector<int> EquippablePlaces(const GameState& state, const CharacterRecord& c, int step) {
    std::vector<int> places;
    for (int place = 0; place < kItemPlaces; ++place) {
        // Numbers below 1 are empty places. Items with no catalogue entry (nullptr) are skipped
        // below, since their Kind cannot be checked.
        if (c.Items[place] < 1 || (c.ItemFlags[place] & itemflag::Unusable)) continue;
        const ItemRecord* item = state.Item(c.Items[place]);
        if (item != nullptr && item->Kind == step) places.push_back(place);
    }
    return places;
}

bool CursedWorn(int flags) { return (flags & itemflag::Cursed) != 0; }

bool Worn(int flags) { return (flags & itemflag::Worn) != 0; }

void ApplyPower(GameState& state, CharacterRecord& c, int powerKind, Random& rng) {
    switch (powerKind) {
    case 1:
        RaiseStat(c.Str);
        break;
    case 2:
        RaiseStat(c.IQ);
        break;
    case 3:
        RaiseStat(c.Piety);
        break;
    case 4:
        RaiseStat(c.Vitality);
        break;
    case 5:
        RaiseStat(c.Agility);
        break;
    case 6:
        RaiseStat(c.Luck);
        break;
    case 7:
        // The age floor works like the stat ceiling: 16 becomes 15, and 15 stays 15.
        if (c.Age > kAgeFloor) --c.Age;
        break;
    case 8:
        // Party members are 1-based, and the wearer is healed too if it is in the party and able
        // to act.
        for (int p = 1; p <= state.PartyCount(); ++p) {
            CharacterRecord* m = state.Member(p);
            if (m != nullptr && (m->Status & status::CannotAct) == 0) m->HP = m->MaxHP;
        }
        break;
    case 9: {
        c.MaxHP = SaturateLong(int64_t{c.MaxHP} + RollDice(rng, 1, 5, 0));
        break;
    }
    default:
        break;
    }
}

bool BreaksOnRelease(const ItemRecord& item, Random& rng) {
    return RollDice(rng, 1, 100, 0) < item.PowerBreakChance;
}

void BreakItem(CharacterRecord& c, int place, const ItemRecord& item) {
    if (!ValidPlace(place)) return;
    // BreaksInto 0 counts as known and empties the place as well. Anything negative or above
    // kCatalogueSize also leaves the place empty.
    const bool known = item.BreaksInto >= 0 && item.BreaksInto <= kCatalogueSize;
    c.Items[place] = known ? item.BreaksInto : 0;
    // Flags are reset so the broken remains are neither worn nor unidentified.
    c.ItemFlags[place] = 0;
}

void PutOn(CharacterRecord& c, int place, const ItemRecord& item, int step) {
    if (!ValidPlace(place)) return;
    // The step number becomes the place's worn bits, which Worn and TakeOffEverything then
    // recognise.
    c.ItemFlags[place] |= static_cast<int16_t>(step);
    c.BaseAC = SaturateLong(int64_t{c.BaseAC} + item.ACBonus);
    c.Regen = SaturateInteger(int64_t{c.Regen} + item.Regen);
    c.Powers |= item.Powers;
    c.EquipBitsA |= item.EquipBitsA;
    c.EquipBitsB |= item.EquipBitsB;
    c.EquipBitsC |= item.EquipBitsC;
}

void FinishEquipping(CharacterRecord& c) { BareNinjaArmour(c); }

bool MayUse(const ItemRecord& item, const CharacterRecord& c) {
    return (item.ClassMask & c.Class) != 0 && (item.SexMask & c.Sex) != 0 &&
           (item.AlignMask & c.Alignment) != 0 && (item.RaceMask & c.Race) != 0;
}

HandOverResult HandOver(GameState& state, CharacterRecord& giver, int place,
                        CharacterRecord& receiver) {
    if (!ValidPlace(place) || giver.Items[place] == 0) return HandOverResult::NoItem;
    const int16_t flags = giver.ItemFlags[place];
    // Checked before Worn, so a place carrying the cursed bit is reported as cursed even when worn
    // bits are also set.
    if (CursedWorn(flags)) return HandOverResult::CursedWorn;
    if (Worn(flags)) return HandOverResult::Worn;
    // The free place is found while the giver's place is still full. When giver and receiver are
    // the same character, the item therefore moves to another empty place, or ReceiverFull is
    // returned.
    const auto free = std::find(receiver.Items.begin(), receiver.Items.end(), 0);
    if (free == receiver.Items.end()) return HandOverResult::ReceiverFull;
    const int to = static_cast<int>(free - receiver.Items.begin());
    const int16_t number = giver.Items[place];
    const ItemRecord* item = state.Item(number);
    // Only the unidentified bit travels with the item. Worn items are refused above, and usability
    // is judged again for the receiver.
    int16_t given = (flags & itemflag::Unidentified) ? itemflag::Unidentified : 0;
    // An item outside the catalogue admits nobody.
    if (item == nullptr || !MayUse(*item, receiver)) given |= itemflag::Unusable;
    giver.Items[place] = 0;
    giver.ItemFlags[place] = 0;
    receiver.Items[to] = number;
    receiver.ItemFlags[to] = given;
    return HandOverResult::Given;
}

DropResult Drop(const GameState& state, CharacterRecord& c, int place) {
    if (!ValidPlace(place) || c.Items[place] == 0) return DropResult::NoItem;
    const int16_t flags = c.ItemFlags[place];
    if (CursedWorn(flags)) return DropResult::CursedWorn;
    if (Worn(flags)) return DropResult::Worn;
    const ItemRecord* item = state.Item(c.Items[place]);
    // Only a catalogued item of the key Kind is refused; an item with no catalogue entry can be
    // dropped.
    if (item != nullptr && item->Kind == itemkind::Key) return DropResult::CannotDrop;
    c.Items[place] = 0;
    c.ItemFlags[place] = 0;
    return DropResult::Dropped;
}

int32_t GatherGold(GameState& state, CharacterRecord& to) {
    for (int p = 1; p <= state.PartyCount(); ++p) {
        CharacterRecord* m = state.Member(p);
        // Skipping `to` keeps its own gold from being added to itself.
        if (m == nullptr || m == &to) continue;
        // The whole amount moves unless the sum would leave the Long range.
        const int64_t moved = std::clamp<int64_t>(m->Gold, kLongMin - to.Gold, kLongMax - to.Gold);
        to.Gold = static_cast<int32_t>(to.Gold + moved);
        m->Gold = static_cast<int32_t>(m->Gold - moved);
    }
    return to.Gold;
}

IdentifyResult Identify(const GameState& state, CharacterRecord& c, int place, Random& rng) {
    if (!ValidPlace(place) || c.Items[place] == 0) return IdentifyResult::NoItem;
    if ((c.ItemFlags[place] & itemflag::Unidentified) == 0) return IdentifyResult::AlreadyKnown;
    const ItemRecord* item = state.Item(c.Items[place]);
    // An item outside the catalogue is as hard to identify as can be.
    const int d = item != nullptr ? item->IdentifyLevel : std::numeric_limits<int16_t>::max();
    // Level is narrowed to int for RollDice; a Level outside int range is clamped to the nearest
    // limit instead of wrapping.
    const int level = static_cast<int>(std::clamp<int64_t>(c.Level, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
    const int r = RollDice(rng, 1, level, 1);
    const bool lucky = RollDice(rng, 1, 50, 0) == 1;
    // For example, with IdentifyLevel 10, r of 11 or more identifies. r below 5 (10 / 2,
    // truncated) makes the character afraid. r from 5 to 10 fails unless the second roll comes up
    // 1.
    if (lucky || r > d) {
        c.ItemFlags[place] &= ~itemflag::Unidentified;
        return IdentifyResult::Identified;
    }
    const bool unlucky = RollDice(rng, 1, 25, 0) == 1;
    if (r < d / 2 || unlucky) {
        c.Status |= status::Afraid;
        return IdentifyResult::Afraid;
    }
    return IdentifyResult::Failed;
}

const SpellRecord* ItemSpell(const GameState& state, const ItemRecord& item) {
    // Spell numbers start at 1: an item with 0 carries no spell, and the blank
    // entries of the table (SpellId 0) are no spells either.
    if (item.ItemSpell < 1) return nullptr;
    // Linear search by SpellId, because the item stores a spell id rather than a table index.
    for (int n = 1; n <= kSpellCount; ++n) {
        const SpellRecord* spell = state.Spell(n);
        if (spell != nullptr && spell->SpellId == item.ItemSpell) return spell;
    }
    return nullptr;
}

}  // namespace zar
