// The balance simulator: a party built by the game's own rules (the training
// grounds, the inn's levels, the equipping) fights each floor's random
// encounters and the fixed fights many times by the fights' own rules,
// headless and silent, and the outcomes are counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace zar::sim {

// One member of a party template: a class, a level and what it wears.
struct MemberTemplate {
    int16_t cls = 0;
    int32_t level = 1;
    // "shop" (the best the shop sells that the member may use), "none",
    // "best:N" (the best uncursed items of treasure level N or less), or
    // empty with `items` naming the catalogue numbers to wear.
    std::string gear = "shop";
    int gearLevel = 0;
    std::vector<int> items;
};

// The default party: 戦士, 戦士, 戦士, 盗賊, 僧侶, 魔導士 at level 1 with the
// shop's gear.
std::vector<MemberTemplate> DefaultParty();

// Reads a party template: members separated by ';' or line ends, each
// "CLASS[:LEVEL] [GEAR...]" where CLASS is the class's name (戦士 ...) or an
// English word (fighter, wizard, cleric, thief, sage, valkyrie, samurai,
// lord, ninja), GEAR is shop, none, best:N, or items by number or name.
// '#' starts a comment line. False with `error` set on a bad template.
bool ParseParty(const std::string& text, const GameState& world, std::vector<MemberTemplate>& out,
                std::string& error);

// What the party fights: a floor's random encounters (key 0) or a fixed fight.
struct Battle {
    int floor = 0;  // the floor (of a fixed fight: where its square is, 0 unknown)
    int key = 0;    // 0 for the floor's random encounters
    std::string name;  // a fixed fight's boss
};

// The floors with encounter rows (of `floors`, 1..11) and the fixed fights.
std::vector<Battle> BattlesOf(const GameState& world, const std::vector<int>& floors,
                              bool fixedFights);

// The counts of one battle at one party level.
struct Tally {
    Battle battle;
    int32_t level = 0;
    int64_t fights = 0;
    int64_t wins = 0;
    int64_t flees = 0;
    int64_t wipes = 0;
    int64_t stalls = 0;  // still on after the round limit
    int64_t rounds = 0;
    int64_t exp = 0;   // gained by the members, summed over the fights
    int64_t gold = 0;
    int64_t deaths = 0;  // members dead, ashes or lost at the end
    int64_t chests = 0;
    int64_t chestLevels = 0;  // the sum of the chests' levels
    int chestLevelLow = 0;
    int chestLevelHigh = 0;
    int partySize = 0;

    double Rate(int64_t n) const { return fights ? static_cast<double>(n) / fights : 0.0; }
    // Per member and fight.
    double PerMember(int64_t n) const {
        return fights && partySize ? static_cast<double>(n) / fights / partySize : 0.0;
    }
};

struct Options {
    int fights = 200;
    uint64_t seed = 1;
    std::vector<int32_t> levels;  // empty: the template's own levels
};

// Plays `options.fights` fights of `battle` with the party, every member at
// `level` (0: the template's levels). Each fight's party and dice come from
// a generator seeded by the seed, the battle, the level and the fight's
// number, so a row does not depend on which other rows are run.
// `progress` is called after every fight.
Tally Simulate(const GameState& world, const std::vector<MemberTemplate>& party,
               const Battle& battle, int32_t level, const Options& options,
               const std::function<void()>& progress = {});

// A class code from its name or English word; 0 when there is none.
int16_t ClassFromWord(const std::string& word);
// The English word of a class code.
std::string ClassWord(int16_t cls);

// The output forms.
std::string TallyTable(const std::vector<Tally>& rows);
std::string TallyCsv(const std::vector<Tally>& rows);
std::string TallyJson(const std::vector<Tally>& rows, const std::vector<MemberTemplate>& party,
                      const Options& options);
// Win rate by party level, one line per floor (fixed fights left out).
std::string WinRateSvg(const std::vector<Tally>& rows);

}  // namespace zar::sim
