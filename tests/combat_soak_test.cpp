// Seeded random fights on the maze window with random parties and random
// commands on the shipped world (tests/support/fight_bot.h). After each fight
// the maze explores again (or opens a chest), the party is the roster's, no
// number has wrapped round and no lost member has acted. The suite plays
// 2,000 fights; ZAR_COMBAT_SOAK_FIGHTS sets another number (10000 for the
// long run, which the sanitizer build makes worth the wait).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/fight_bot.h"

namespace zar {
namespace {

int SoakFights() {
    const char* v = std::getenv("ZAR_COMBAT_SOAK_FIGHTS");
    if (!v || !*v) return 2000;
    return std::max(1, std::atoi(v));
}

// The party is exactly the roster's characters on the floor in the current
// group, in PartySlot order, and nothing past it.
std::string PartyFault(const GameState& s) {
    int expected = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (c.Id > 0 && s.Floor != 0 && c.LocFloor == s.Floor && c.GroupTag == s.CurrentGroup)
            ++expected;
    }
    expected = std::min(expected, kMaxPartySize);
    if (s.PartySize != expected) {
        return "PartySize " + std::to_string(s.PartySize) + ", roster " + std::to_string(expected);
    }
    for (int p = 1; p <= kMaxPartySize; ++p) {
        const int index = s.Party[p];
        if (p > s.PartySize) {
            if (index != 0) return "Party(" + std::to_string(p) + ") past the party";
            continue;
        }
        const CharacterRecord* c = s.RosterEntry(index);
        if (!c || c->Id != index || c->PartySlot != p) return "Party(" + std::to_string(p) + ")";
    }
    return {};
}

std::string WrapFault(const GameState& s) {
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (c.Exp < 0 || c.Gold < 0 || c.Marks < 0 || c.Criticals < 0 || c.Rip < 0 || c.HP < 0)
            return c.Name + ": a number below zero";
    }
    for (int m = 1; m <= kCatalogueSize; ++m) {
        if (s.MonsterCatalogue[m].KillCount < 0) return "KillCount of " + std::to_string(m);
    }
    return {};
}

TEST(CombatSoak, RandomFightsEndSound) {
    const int fights = SoakFights();
    testing::FightBot bot(ZAR_WORLD_DIR, 20261213);
    ASSERT_TRUE(bot.ready) << "the shipped world is missing (build the world target)";
    int unfinished = 0;
    int wiped = 0;
    for (int n = 0; n < fights; ++n) {
        bot.NewParty();
        if (!bot.Fight()) {
            ++unfinished;
            continue;
        }
        const GameState& s = bot.game.state();
        wiped += s.Floor == 0;
        const int phase = bot.maze.mazePhase();
        ASSERT_TRUE(phase == 0 || phase == 3) << "fight " << n << ": MazePhase " << phase;
        ASSERT_EQ(PartyFault(s), "") << "fight " << n;
        ASSERT_EQ(WrapFault(s), "") << "fight " << n;
        ASSERT_TRUE(bot.teller.faults.empty()) << "fight " << n << ": " << bot.teller.faults[0];
    }
    std::printf("%d fights: %d wiped out, %d still on, %ld messages\n", fights, wiped, unfinished,
                bot.teller.told);
    EXPECT_LE(unfinished, fights / 100 + 1);
    EXPECT_GT(bot.teller.told, fights);
}

}  // namespace
}  // namespace zar
