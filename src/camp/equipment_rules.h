// The rules behind the character sheet's item commands, as plain functions
// over the game state: the steps of equipping (taking everything off, what each
// step offers, released powers, breaking, putting on, the ninja's bare armour
// class), handing an item over, dropping, gathering the party's gold,
// identifying and finding the spell an item carries. The sheet adds the lists,
// prompts and messages around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"

namespace zar {

// Equipping runs in seven steps; step k offers the items of Kind k.
constexpr int kEquipSteps = 7;

// The prompt of equipping step 1..7 ("武器を選んで下さい" ...); empty for others.
const char* EquipPrompt(int step);

// The first step of equipping: every place keeps only its cursed, unidentified,
// unusable and 128 bits; regeneration, powers and the three equipment bit sets
// are cleared and BaseAC is 10; a ninja gets every power bit (-1).
void TakeOffEverything(CharacterRecord& c);

// The places offered in equipping step `step`, in place order: an item number
// of at least 1 that names a catalogue item of that Kind, in a place not marked
// unusable.
std::vector<int> EquippablePlaces(const GameState& state, const CharacterRecord& c, int step);

// Whether the place's flags say a cursed item is worn there (bit 16).
bool CursedWorn(int flags);
// Whether the place's flags say the item there is worn (any bit of 15).
bool Worn(int flags);

// Applies a released power (PowerKind 1..9) to the wearer; 8 heals every party
// member who can act. Other values do nothing.
void ApplyPower(GameState& state, CharacterRecord& c, int powerKind, Random& rng);

// Rolls whether a released item breaks: RollDice(1, 100, 0) below its
// PowerBreakChance.
bool BreaksOnRelease(const ItemRecord& item, Random& rng);

// Replaces the item in `place` by what it breaks into, with flags 0 (a number
// outside the catalogue leaves the place empty). Places outside 0..9 are ignored.
void BreakItem(CharacterRecord& c, int place, const ItemRecord& item);

// Puts the item in `place` on as equipment kind `step`: the flags get the step,
// BaseAC the item's ACBonus, Regen its Regen, and Powers and the three
// equipment bit sets the item's bits.
void PutOn(CharacterRecord& c, int place, const ItemRecord& item, int step);

// The end of equipping: a ninja who wears nothing gets the bare armour class
// of its level (BareNinjaArmour).
void FinishEquipping(CharacterRecord& c);

// Whether all four masks of the item admit the character (class, sex,
// alignment and race).
bool MayUse(const ItemRecord& item, const CharacterRecord& c);

// Handing the item in the giver's place to the receiver.
enum class HandOverResult {
    Given,
    CursedWorn,    // "呪われている！"
    Worn,          // "装備しています"
    ReceiverFull,  // "アイテムがいっぱいですよ"
    NoItem,        // nothing in that place (or no such place)
};
// The item goes to the receiver's first empty place, flagged unidentified when
// it was, and unusable unless the receiver may use it; the giver's place is
// emptied. Giver and receiver may be the same character.
HandOverResult HandOver(GameState& state, CharacterRecord& giver, int place,
                        CharacterRecord& receiver);

// Dropping the item in a place.
enum class DropResult {
    Dropped,
    CursedWorn,  // "呪われている！"
    Worn,        // "装備しています"
    CannotDrop,  // "捨てられない": an item of Kind 128
    NoItem,
};
DropResult Drop(const GameState& state, CharacterRecord& c, int place);

// Gives the gold of every other party member to `to` and leaves them none; what
// would go beyond the Long range stays with its owner. Returns `to`'s gold.
int32_t GatherGold(GameState& state, CharacterRecord& to);

// One attempt at identifying the item in a place.
enum class IdentifyResult {
    AlreadyKnown,  // "既に識別されています"
    Identified,    // "識別できました"
    Afraid,        // "恐怖に犯された": the character is now afraid
    Failed,        // "識別できなかった"
    NoItem,
};
IdentifyResult Identify(const GameState& state, CharacterRecord& c, int place, Random& rng);

// The spell among SpellTable 1..60 whose SpellId is the item's ItemSpell, or
// nullptr when none matches (always for an ItemSpell below 1).
const SpellRecord* ItemSpell(const GameState& state, const ItemRecord& item);

}  // namespace zar
