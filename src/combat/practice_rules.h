// A practice fight: a whole fight played by the fights' own rules without a
// window, the party's commands chosen as a careful player chooses them
// through the command menu (healing the worst wounded, dispelling plain
// undead, the attack spell worth the most, the front three fighting the
// first group, the rest parrying, running when the fight turns). The balance
// simulator measures the world with it, and the player bot asks it whether
// its own party is ready for a floor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "combat/fight_rules.h"
#include "core/game_state.h"
#include "core/teller.h"

namespace zar {

// Hears everything and says nothing; friendly monsters are fought.
struct QuietTeller : Teller {
    void Tell(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
};

enum class PracticeOutcome { Won, Fled, Wiped, Stalled, NoFight };

struct PracticeFight {
    PracticeOutcome outcome = PracticeOutcome::NoFight;
    int rounds = 0;
    bool chest = false;
    int chestLevel = 0;
    int64_t exp = 0;  // the victory's shares, summed over the members
    int64_t gold = 0;
};

// One fight of encounter key `key` (0: a random encounter of the party's
// floor) from the encounter to its end, in the order the maze's fight takes
// it: the groups, the party readied, the opening roll (monsters first, party
// first, friends, or neither), then rounds of commands. The party runs when
// fewer than half its members can act, when those who can hold less than a
// fifth of its hit points, or after 50 rounds; a fight still on after 1,000
// rounds is stalled.
PracticeFight PlayPracticeFight(Combat& c, int key);

// Seats `members` (the first six) as the party of `state`'s floor, group 1:
// roster places 1.., every other place emptied, no party effects.
void SeatPracticeParty(GameState& state, std::vector<CharacterRecord> members);

// How a party fared in practice.
struct PracticeTally {
    int fights = 0;
    int wins = 0;
    int flees = 0;
    int wipes = 0;
    int deaths = 0;  // members standing at the start, dead, ashes or lost at the end
};

// `members` (in marching order, as they stand: hit points, spell points,
// gear) fight `fights` random encounters of `floor` in `world` in chains of
// `chain` fights: each chain starts from the members as given and each fight
// of it goes on from what the last one left (wounds, spent spell points, the
// dead), as a trip into the maze does. The fights draw from a generator of
// their own seeded with `seed` (the game's is not touched). `key`, when not
// 0, is the fixed fight fought instead of the floor's encounters.
PracticeTally PracticeOnFloor(const GameState& world, const std::vector<CharacterRecord>& members,
                              int floor, int fights, uint64_t seed, int chain = 1, int key = 0);

}  // namespace zar
