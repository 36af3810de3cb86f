// Spells cast outside combat, as rules without a window: finding a spell by
// the name typed, paying for it from the caster's points or through an item
// (which may break), and the camp effects: the position report, party armour,
// levitation, healing, cures, raising and resurrection, monster
// identification, the return to the entrance, and the two halves of the
// locate spell and of the teleport that the character sheet puts its windows
// between. The rules tell and ask through a Teller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

// Camp effect codes that the sheet carries on with.
namespace campeffect {
constexpr int Locate = 8;
constexpr int Return = 14;
constexpr int Teleport = 17;
}  // namespace campeffect

// The number (1..60) of the first spell whose Name is the typed name
// upper-cased, or 0.
int SpellNumberNamed(const GameState& state, std::string_view typed);

// Finding and paying for a spell typed by `caster` (a roster index): "なに？"
// for an unknown name or a spell not cast outside combat; from points, "おや？"
// for a spell the caster does not know and "無理だ" without a point of its
// level, else one point is spent; through the item SheetItem, a roll of
// RollDice(1, 100, 0) below its UseBreakChance breaks the caster's first
// item of that number into what it breaks into. Returns the spell's number,
// or 0 when nothing is cast.
int PayForSpell(GameState& state, Random& rng, Teller& teller, int caster, const std::string& typed,
                bool fromPoints);

// What a camp effect leaves the sheet to do.
enum class CampCast {
    Done,      // the sheet is redrawn
    Closed,    // the party was moved (the return): the sheet closes
    Locate,    // the roster screen is to pick a character (LocateList, then LocateReport)
    Teleport,  // the teleport panel is to be shown (TeleportParty)
};

// Carries out the camp effect of spell `number` (codes 3..17; others do
// nothing). Targeted effects ask "誰に？"; backing out ends the spell.
CampCast CastCampEffect(GameState& state, Random& rng, Teller& teller, int number);

// The armour class of a member under the party effects: BaseAC less 5 under
// bit 128, else less 2 under bit 64.
int32_t ArmouredAC(int32_t baseAC, int32_t partyEffects);

// The locate spell's list: roster entries whose Id is below 1 become blank,
// TownList holds the others in roster order.
void LocateList(GameState& state);
// The report on the picked character (a roster index; 0 or any number outside
// 1..50 is no pick: "おおっと！"), titled "現在位置".
void LocateReport(const GameState& state, Teller& teller, int picked);

// The leading number of a teleport field: an optional "-" and digits, anything
// after them ignored, empty 0; kept within the Integer range.
int TeleportFieldValue(std::string_view text);

// Teleporting by the three fields' offsets: false when the floor reached
// (Party(1)'s floor plus z) is above 9 ("パーティーは元の位置に戻された"; nothing
// moves). Otherwise x and y wrap round the floor, every member and the party
// take the new place and floor (PrevX, PrevY too) and a floor 1..11 is
// loaded. The caller saves, closes the sheet, and the maze checks the landing.
bool TeleportParty(GameState& state, Teller& teller, int dx, int dy, int dz);

}  // namespace zar
