// The player bot through the real program: from a new game it wins the last
// fight, and the script it records replays headless to the same saved files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/options.h"
#include "core/data_files.h"
#include "core/ending.h"
#include "core/event_squares.h"
#include "core/game_state.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// The bot saves after every fight: a folder in memory when there is one.
fs::path FastFolderBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

// A seed whose game the bot wins (any seed should; this one is played).
constexpr const char* kWinningSeed = "6";

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BotProgram, WinsANewGameAndItsRecordingReplaysToTheSameFiles) {
#if defined(__SANITIZE_ADDRESS__)
    // A whole game is millions of events: under the sanitizers' debug build it
    // would take the better part of an hour. The plain build plays it; the
    // bot's parts run here in the town and navigator tests.
    GTEST_SKIP() << "a whole game is played by the plain build only";
#endif
    testing::TempFolder temp(FastFolderBase());
    const std::string env = "XDG_CONFIG_HOME='" + temp.path().string() + "' XDG_DATA_HOME='" +
                            (temp / "data").string() + "' ";
    const std::string program = std::string("'") + ZAR_GAME_PROGRAM + "'";
    const auto start = std::chrono::steady_clock::now();
    const int played = RunCommand(env + program + " --bot --seed " + kWinningSeed + " --game-dir '" +
                           (temp / "bot").string() + "' --record '" + (temp / "run.txt").string() +
                           "' 2>'" + (temp / "bot.log").string() + "'");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(played, kExitPlayed) << ReadBytes(temp / "bot.log");
    std::printf("the bot won in %.1f s: %s", seconds, ReadBytes(temp / "bot.log").c_str());

    // The last fight spent the seven keys: nobody carries one, the party
    // stands on the last floor, and the saved kill counts hold ルイ slain.
    GameState s;
    ASSERT_TRUE(DecodeZar1(ReadBytes(temp / "bot" / kPlayerFileName), s).complete);
    ASSERT_TRUE(DecodeZar2(ReadBytes(temp / "bot" / kWorldFileName), s).complete);
    EXPECT_TRUE(LastBossSlain(s));
    int onTheLastFloor = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        if (c.Id <= 0) continue;
        onTheLastFloor += c.LocFloor == 11;
        for (int16_t key : maze::kSevenKeys) {
            for (int16_t item : c.Items) EXPECT_NE(item, key) << c.Name;
        }
    }
    EXPECT_GE(onTheLastFloor, 1);

    // The recording, played headless on a new game folder, saves the same.
    const int replayed = RunCommand(env + program + " --headless --new-game --script '" +
                             (temp / "run.txt").string() + "' --game-dir '" +
                             (temp / "replay").string() + "' 2>'" +
                             (temp / "replay.log").string() + "'");
    ASSERT_EQ(replayed, kExitPlayed) << ReadBytes(temp / "replay.log");
    for (const char* file : {kPlayerFileName, kWorldFileName}) {
        EXPECT_EQ(ReadBytes(temp / "bot" / file), ReadBytes(temp / "replay" / file)) << file;
    }
}

}  // namespace
}  // namespace zar
