// The fight's rules, without a window: the state of one fight (the monster
// groups, the party's chosen actions, the pools of gold and experience), the
// start of an encounter, the monster list, initiative, the round in its order
// with the checks at its end, the escape, the quiet ending and the victory.
// The rules tell the player through a Teller and draw from the game's one
// generator; music, pictures and the party table are the screen's, reached
// through FightHooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

constexpr int kFoeGroups = 4;     // monster groups 1..4
constexpr int kGroupMembers = 9;  // members 1..9 of a group; 0 is its header
constexpr int kActionColumns = 21;

// Commands a member chooses for the round (Actions column 2).
namespace command {
constexpr int32_t None = 0;
constexpr int32_t Fight = 1;
constexpr int32_t Spell = 2;
constexpr int32_t Item = 4;
constexpr int32_t Parry = 8;
constexpr int32_t Dispel = 16;
}  // namespace command

// Columns of Actions.
namespace actcol {
constexpr int Member = 1;      // roster index of the member at that position
constexpr int Command = 2;     // the command of the round
constexpr int Target = 3;      // a group number, or a roster index
constexpr int Spell = 4;       // SpellTable index of the spell or of the item's spell
constexpr int Initiative = 5;  // initiative of the round
constexpr int Item = 7;        // catalogue number of the item used
}  // namespace actcol

// One line of the monster list: the group it shows and its text.
struct MonsterLine {
    int group = 0;
    std::string text;
    bool operator==(const MonsterLine&) const = default;
};

// The state of one fight, kept by the maze screen from one encounter to the
// next.
struct Fight {
    // The fixed fight's encounter key; 0 for a random encounter.
    int Key = 0;
    // Foes[g][0] is group g's header, Foes[g][1..9] its members; group 0 is unused.
    std::array<std::array<MonsterRecord, kGroupMembers + 1>, kFoeGroups + 1> Foes{};
    // Actions[position 0..6][column 0..20].
    std::array<std::array<int32_t, kActionColumns>, kMaxPartySize + 1> Actions{};
    int InputSlot = 0;
    int ActingSlot = 0;
    int ActingGroup = 0;
    int ActingMember = 0;
    bool PartyFirst = false;
    int32_t GoldPool = 0;
    int32_t ExpPool = 0;
    int32_t LevelSum = 0;
    int32_t FoesKilled = 0;
    SpellRecord CastSpell;
    ItemRecord UsedItem;
    std::vector<MonsterLine> MonsterList;

    // The header of group g (1..4), or nullptr.
    MonsterRecord* Header(int g);
    // Action cell (position, column); out of range reads 0 and writes nowhere.
    int32_t Act(int position, int column) const;
    void SetAct(int position, int column, int64_t value);
};

// A monster that is there: a slot that was filled and is neither dead nor gone.
bool Present(const MonsterRecord& m);

// What the rules ask of the screen in the middle of a fight; each may be left
// empty (tests, the benchmark).
struct FightHooks {
    std::function<void(int slot)> playScene;
    // The party was rebuilt (members out of action behind): show it again.
    std::function<void()> partyChanged;
    // The monster picture is hidden and cleared.
    std::function<void()> hidePicture;
};

// Everything a fight's rule works on.
struct Combat {
    GameState& state;
    Fight& fight;
    Random& rng;
    Teller& teller;
    FightHooks hooks;

    void PlayScene(int slot) const {
        if (hooks.playScene) hooks.playScene(slot);
    }
    // Rebuilds the party for the floor (members out of action behind the
    // able ones) and tells the screen.
    void RefreshParty() const;
};

// A number written in full-width digits, and a text whose half-width letters
// and signs are written full-width.
std::string WideText(const std::string& text);

// --- The encounter -----------------------------------------------------------

// Every field of the fight back to zero or empty.
void ResetFight(Fight& fight);

// The row of the encounter table that holds the monsters: for a key, column 1
// of the first row 1..350 whose column 2 is the key; for key 0 a random entry
// of the floor's list. 0 when there is none (no encounter), also for a row
// outside 1..350.
int EncounterRow(const GameState& state, Random& rng, int key);

// Fills groups 1..4 from the encounter row: each group's size rolled (held to
// 0..9), its header and members copied from the catalogue with their own hit
// points, identified through 【識別】 or an even chance, and listed. A
// monster number outside the catalogue leaves its group out.
void RollGroups(Combat& c, int row);

// The party readied for its first input: fear ends, each position's member
// recorded in Actions.
void ReadyParty(Combat& c);

// How an encounter opens, by one roll of 25: the monsters strike first, the
// party strikes first, the monsters are friendly, or neither.
enum class Opening { MonstersFirst, PartyFirst, Friendly, Neither };
Opening RollOpening(Random& rng);

// Friendly monsters: left in peace, a 混沌 member may turn 秩序 (one in twenty);
// fought, a 秩序 member may turn 混沌.
void PartWithFriends(Combat& c);
void FightFriends(Combat& c);

// --- The monster list ----------------------------------------------------------

// The changes a list line brings to its group: the header takes its display
// name (the members' name when identified, else their unknown name), each
// present member's fear ends and a sleeping one may wake (an even chance).
void WakeGroup(Combat& c, int g);
// The line of group g as it stands: its number, its display name, padding to
// the count column (never negative), then the present and able counts.
std::string GroupLineText(const Fight& fight, int g);
// WakeGroup then the line appended to the monster list.
void GroupLine(Combat& c, int g);

// --- The round -------------------------------------------------------------------

void RollMonsterInitiative(Combat& c);
void RollPartyInitiative(Combat& c);

enum class RoundEnd {
    NextInput,  // the next round's input begins (position 1, the party rebuilt)
    Won,        // no monster is left: Victory
    Wiped,      // the whole party is out of action ("パーティーは全滅した" told)
};

// Runs one round from initiative 30 down to 1, then the checks at its end.
RoundEnd RunRound(Combat& c);

// The round the party confirmed: its initiative, the monsters' unless the
// party strikes first (which it does once), then the round.
RoundEnd PartyRound(Combat& c);
// A round of the monsters alone (their first strike, a failed escape): their
// initiative, every position's member recorded, then the round.
RoundEnd MonstersRound(Combat& c);

// The member at InputSlot tries to run away: true when it gets away.
bool FleeSucceeds(Combat& c);

// The state side of a fight that ends without a victory (a peaceful parting,
// an escape): fear, sleep and silence end and AC is restored.
void EndEncounterQuietly(GameState& state);

// Armour class after a fight: BaseAC less the 【保護】 of the party effects.
int32_t ArmourAfterFight(const GameState& state, const CharacterRecord& c);

// Shares the pools among the members standing, books the kills, tidies the
// party and erases the lost; the last fight won with ルイ among the slain
// ends the story, and the epilogue is told (core/ending) while the victory's
// music plays on. Returns true when a chest follows (one time in three, and
// only after a kill).
bool Victory(Combat& c);

// True when every member is dead, stoned, paralysed, ashes or lost.
bool PartyOutOfAction(const GameState& state);

}  // namespace zar
