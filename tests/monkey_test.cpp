// Random play: the monkey (tests/support/monkey.h) plays seeded runs of
// random input on new games and on games the player bot has taken into the
// maze, checking the game after every event. A failing run prints its seed
// and its script.
//
// ZAR_MONKEY_RUNS (runs, default 8), ZAR_MONKEY_EVENTS (the monkey's events in
// each, default 400) and ZAR_MONKEY_SEED (the first run's seed, default 1) set
// the campaign (ZAR_MONKEY_KEEP=DIR keeps the script of each failing run
// there as monkey-seed-S.txt); the runs are dealt round the four shards, which CTest runs in
// parallel. One run again: ZAR_MONKEY_SEED=S ZAR_MONKEY_RUNS=1 (the shard
// Shards/MonkeyShard.RandomPlayKeepsTheGameWhole/0 plays it). A long run:
//   ZAR_MONKEY_RUNS=5000 ZAR_MONKEY_EVENTS=2000 ctest --test-dir build -R Monkey -j2
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/data_files.h"
#include "core/party.h"
#include "support/monkey.h"
#include "support/real_game.h"
#include "support/shipped_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::MonkeyRunResult;
using testing::MonkeyRunSettings;
using testing::MonkeyStart;

constexpr int kShards = 4;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

// The game saves often: a folder in memory when there is one.
fs::path FastFolderBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

// Run i of a campaign: runs of an odd seed start after the bot's play.
MonkeyRunSettings RunSettings(uint64_t i, uint64_t events, const fs::path& folder) {
    MonkeyRunSettings s;
    s.seed = EnvNumber("ZAR_MONKEY_SEED", 1) + i;
    s.events = events;
    s.start = s.seed % 2 ? MonkeyStart::Bot : MonkeyStart::NewGame;
    s.world = ZAR_WORLD_DIR;
    s.folder = folder;
    return s;
}

class MonkeyShard : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyShard, RandomPlayKeepsTheGameWhole) {
    const uint64_t runs = EnvNumber("ZAR_MONKEY_RUNS", 8);
    const uint64_t events = EnvNumber("ZAR_MONKEY_EVENTS", 400);
    uint64_t played = 0, monkeyEvents = 0, botEvents = 0, refused = 0, fileChecks = 0, inMaze = 0,
             failed = 0;
    const auto start = std::chrono::steady_clock::now();
    // Runs are dealt in pairs, so that each shard plays as many runs after the
    // bot (the dearer ones) as on new games.
    for (uint64_t i = 0; i < runs; ++i) {
        if (static_cast<int>(i / 2 % kShards) != GetParam()) continue;
        testing::TempFolder temp(FastFolderBase());
        const MonkeyRunSettings settings = RunSettings(i, events, temp.path());
        const MonkeyRunResult r = testing::RunMonkey(settings);
        ++played;
        monkeyEvents += r.monkeyEvents;
        botEvents += r.botEvents;
        refused += r.refused;
        fileChecks += r.fileChecks;
        inMaze += r.reachedMaze;
        if (r.failure.empty()) continue;
        ++failed;
        if (const char* keep = std::getenv("ZAR_MONKEY_KEEP")) {
            testing::WriteBytes(fs::path(keep) / ("monkey-seed-" + std::to_string(settings.seed) + ".txt"),
                                "# " + r.failure + "\n" + r.script);
        }
        ADD_FAILURE() << "monkey run with seed " << settings.seed << ": " << r.failure
                      << "\nIts script (replay: XDG_CONFIG_HOME=$(mktemp -d) zar --headless "
                         "--new-game --game-dir DIR --script FILE; a script of several sessions "
                         "is cut at the lines '# The game ended', and each part played in turn "
                         "on DIR, the first with --new-game):\n"
                      << r.script;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey shard %d: %llu runs (%llu in the maze), %llu events of the monkey and %llu "
                "of the bot, %llu refused clicks, %llu saves read back, %llu failed, %.1f s\n",
                GetParam(), static_cast<unsigned long long>(played),
                static_cast<unsigned long long>(inMaze),
                static_cast<unsigned long long>(monkeyEvents),
                static_cast<unsigned long long>(botEvents),
                static_cast<unsigned long long>(refused),
                static_cast<unsigned long long>(fileChecks),
                static_cast<unsigned long long>(failed), seconds);
}

INSTANTIATE_TEST_SUITE_P(Shards, MonkeyShard, ::testing::Range(0, kShards));

// A run's script, played by the real program on a new game, leaves the same
// saved file as the run itself: a failing seed's script shows the fault.
TEST(Monkey, ARunsScriptReplaysToTheSameFile) {
    for (const MonkeyStart start : {MonkeyStart::NewGame, MonkeyStart::Bot}) {
        testing::TempFolder temp(FastFolderBase());
        MonkeyRunSettings settings = RunSettings(0, 300, temp.path());
        settings.seed = 4242;
        settings.start = start;
        const MonkeyRunResult r = testing::RunMonkey(settings);
        ASSERT_TRUE(r.failure.empty()) << r.failure << "\n" << r.script;
        testing::RealGame replay("");
        ASSERT_EQ(std::system(replay.Command(r.script).c_str()), 0) << r.script;
        EXPECT_EQ(testing::ReadBytes(replay / kPlayerFileName),
                  testing::ReadBytes(temp / "game" / kPlayerFileName));
    }
}

// The checks find what they are for: each broken state below is reported,
// the sound one is not.
TEST(Monkey, InvariantsCatchABrokenGame) {
    const testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    const testing::EventWorld sound(world, 1, 0, 0, 0);
    for (int i = 1; i <= 2; ++i) {
        CharacterRecord& c = sound.s->Roster[i];
        c.Level = c.MaxLevel = 1;
        c.Race = race::Human;
        c.Class = cls::Fighter;
        c.Alignment = align::Good;
        c.Sex = sex::Male;
        c.Str = c.IQ = c.Piety = c.Vitality = c.Agility = 10;
    }
    ASSERT_EQ(testing::CheckInvariants(*sound.s), "");

    struct Case {
        const char* what;
        void (*breakIt)(GameState&);
    };
    const Case cases[] = {
        {"a member on a free slot", [](GameState& s) { s.Roster[2].Id = 0; }},
        {"a member twice", [](GameState& s) { s.Party[2] = 1; }},
        {"an index past the roster", [](GameState& s) { s.Party[1] = kRosterSize + 1; }},
        {"a party of seven", [](GameState& s) { s.PartySize = 7; }},
        {"a member elsewhere", [](GameState& s) { s.Roster[2].LocFloor = 2; }},
        {"one left out", [](GameState& s) { s.PartySize = 1; }},
        {"gold wrapped", [](GameState& s) { s.Roster[1].Gold = -2147483647 - 1; }},
        {"hit points over the most", [](GameState& s) { s.Roster[1].HP = 31; }},
        {"an item past the catalogue", [](GameState& s) { s.Roster[1].Items[0] = 501; }},
        {"spell points over the most",
         [](GameState& s) { *s.Roster[1].SpellPointsRef(0, 1) = 1; }},
        {"a stock wrapped", [](GameState& s) { s.ItemCatalogue[1].Stock = -32768; }},
        {"a square off the floor", [](GameState& s) { s.PartyX = 20; }},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<GameState>(*sound.s);
        c.breakIt(*s);
        EXPECT_NE(testing::CheckInvariants(*s), "") << c.what;
    }

    auto other = std::make_unique<GameState>(*sound.s);
    other->Roster[2].HP = 12;
    EXPECT_EQ(testing::DiffPlayerTables(*sound.s, *other), "Roster[2].HP: 30 != 12");
}

}  // namespace
}  // namespace zar
