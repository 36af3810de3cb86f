// One game folder, one game: a second copy of the program started on a folder
// where another plays is refused loudly (stderr, exit status 3) and touches
// nothing, whatever path or settings folder it came with; two copies started at
// once and killed at random moments never leave a damaged or empty save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/folder_lock.h"
#include "app/options.h"
#include "core/data_files.h"
#include "support/temp_folder.h"

extern char** environ;

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr const char* kRefusal = "別の zar がすでに動いています";

// The game folder of tests/data/town_dialogs (アルフ and ベラ) at `game`.
void BuildGame(const fs::path& game) {
    const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" +
                              (fs::path(ZAR_SOURCE_DIR) / "tests/data/town_dialogs").string() +
                              "' '" + game.string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
}

// The program started with `args` and the environment `env` added to this
// one's; its standard error goes to `errors`.
pid_t Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& errors) {
    std::vector<std::string> all{ZAR_GAME_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
    }
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

// The exit status of a finished copy, or -SIGNAL when a signal ended it.
int Status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw); }

int RunToEnd(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
             const fs::path& errors) {
    const pid_t pid = Start(args, env, errors);
    if (pid < 0) return -1000;
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return Status(raw);
}

// Every file of a folder but the lock file, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.path().filename() == GameFolderLock::kFileName) continue;
        files[fs::relative(e.path(), folder).string()] =
            e.is_regular_file() ? ReadBytes(e.path()) : "<folder>";
    }
    return files;
}

// The lock is the folder's, however the folder is named, and a missing folder
// is made before it is locked.
TEST(GameFolderLock, OneHolderPerFolderWhateverItsPath) {
    TempFolder temp;
    auto first = std::make_unique<GameFolderLock>(temp / "new" / "game");
    ASSERT_EQ(first->outcome(), GameFolderLock::Outcome::Held) << first->why();
    EXPECT_TRUE(fs::is_regular_file(temp / "new" / "game" / GameFolderLock::kFileName));

    fs::create_directory_symlink(temp / "new" / "game", temp / "link");
    for (const fs::path& same : {temp / "link", temp / "new" / "game" / "." / ""}) {
        GameFolderLock second(same);
        EXPECT_EQ(second.outcome(), GameFolderLock::Outcome::Taken) << same;
    }
    GameFolderLock other(temp / "other");
    EXPECT_EQ(other.outcome(), GameFolderLock::Outcome::Held);

    first.reset();
    GameFolderLock again(temp / "link");
    EXPECT_EQ(again.outcome(), GameFolderLock::Outcome::Held);

    // A folder that cannot be made (its parent is a file) is said so.
    WriteBytes(temp / "file", "x");
    GameFolderLock none(temp / "file" / "game");
    EXPECT_EQ(none.outcome(), GameFolderLock::Outcome::NoFolder);
    EXPECT_NE(none.why().find("cannot create the game folder"), std::string::npos) << none.why();
}

// While a copy plays in a folder, another started on it (from its own settings
// folder, with --new-game even) says so on stderr, headless or in the window,
// exits with status 3 and leaves every file of the folder as it was. Once the
// first is gone, the same start plays.
TEST(TwoCopies, TheSecondIsRefusedLoudlyAndTouchesNothing) {
    TempFolder temp;
    const fs::path game = temp / "game";
    BuildGame(game);
    WriteBytes(temp / "script.txt", "key Space\nwait 500\nclose frmCastle\n");
    const std::map<std::string, std::string> before = Contents(game);

    auto first = std::make_unique<GameFolderLock>(game);  // the copy that plays
    ASSERT_EQ(first->outcome(), GameFolderLock::Outcome::Held);
    const std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", (temp / "config-2").string()},
        {"XDG_DATA_HOME", (temp / "data").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"ZAR_SCRIPT_EXIT", "1"},
    };
    const std::vector<std::string> gameArgs = {"--game-dir",   game.string(),
                                               "--script",     (temp / "script.txt").string(),
                                               "--transcript", (temp / "told.jsonl").string()};
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        std::vector<std::string> args = gameArgs;
        args.push_back("--new-game");
        if (headless) args.push_back("--headless");
        EXPECT_EQ(RunToEnd(args, env, temp / "errors.txt"), kExitFolderInUse);
        const std::string errors = ReadBytes(temp / "errors.txt");
        EXPECT_NE(errors.find(kRefusal), std::string::npos) << errors;
        EXPECT_NE(errors.find(game.string()), std::string::npos) << errors;
        EXPECT_EQ(Contents(game), before);
        EXPECT_FALSE(fs::exists(temp / "config-2"));
        EXPECT_FALSE(fs::exists(temp / "told.jsonl"));
    }

    first.reset();
    std::vector<std::string> args = gameArgs;
    args.push_back("--headless");
    EXPECT_EQ(RunToEnd(args, env, temp / "errors.txt"), 0) << ReadBytes(temp / "errors.txt");
    EXPECT_TRUE(fs::exists(game / "ZAR1.DAT.bak"));  // it played and saved
}

// The script a copy plays: the two characters join in the tavern, then the
// gold is shared out (a save each time) while one of them leaves and joins
// again, over and over.
std::string ManySavesScript(int rounds) {
    std::string script = "key Space\nwait 500\nkey K\nkey A\nkey Enter\nkey Enter\nkey Enter\n";
    for (int i = 0; i < rounds; ++i) {
        script +=
            "key G\nkey Enter\nkey R\nkey Enter\nkey G\nkey Enter\nkey A\nkey Enter\nkey Esc\n";
    }
    return script + "key C\nclose frmCastle\n";
}

// A save of the folder that loads whole, or why not.
std::string Damage(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return file.filename().string() + " is missing";
    const std::string bytes = ReadBytes(file);
    if (bytes.empty()) return file.filename().string() + " is empty";
    GameState s;
    const DecodeResult r = DecodeZar1(bytes, s);
    if (!r.complete) return file.filename().string() + " is cut short in " + r.stoppedIn;
    return {};
}

// Two copies started at once on one folder, each from its own settings folder,
// each saving over and over, both killed at a random moment (some in start-up,
// most while saving): after every round ZAR1.DAT and its backup load whole.
// Whenever one copy has been refused (status 3, told on stderr) the other is
// seen holding the lock. 200 rounds, or as many as fit in 20 seconds (at least
// 50) in a slow build; ZAR_KILL_ROUNDS sets an exact number (thousands, by
// hand).
TEST(TwoCopies, KilledWhileSavingNeverLeaveADamagedOrEmptySave) {
    TempFolder temp;
    const fs::path game = temp / "game";
    BuildGame(game);
    WriteBytes(temp / "script.txt", ManySavesScript(2000));
    int rounds = 200;
    bool timed = true;
    if (const char* n = std::getenv("ZAR_KILL_ROUNDS")) {
        rounds = std::max(1, std::atoi(n));
        timed = false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    // How long a refused start takes (the time to reach the lock): the kills
    // fall from before that to well into the saving, however slow the build.
    int startMs = 0;
    {
        GameFolderLock held(game);
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(
            RunToEnd({"--headless", "--script", (temp / "script.txt").string(), "--game-dir",
                      game.string()},
                     {{"XDG_CONFIG_HOME", (temp / "config-0").string()}}, temp / "errors-0.txt"),
            kExitFolderInUse);
        startMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - begin)
                                       .count());
    }
    const int longestKillUs = (2 * startMs + 100) * 1000;

    std::mt19937 gen(11);
    // The file's inode changes with every save (the new file is renamed in).
    auto inode = [&] {
        struct stat st {};
        return ::stat((game / "ZAR1.DAT").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    int refused = 0, killedSaving = 0;
    int round = 0;
    for (; round < rounds; ++round) {
        if (timed && round >= 50 && std::chrono::steady_clock::now() > deadline) break;
        const ino_t startedWith = inode();
        pid_t copies[2];
        for (int c = 0; c < 2; ++c) {
            copies[c] =
                Start({"--headless", "--script", (temp / "script.txt").string(), "--game-dir",
                       game.string()},
                      {{"XDG_CONFIG_HOME", (temp / ("config-" + std::to_string(c))).string()},
                       {"XDG_DATA_HOME", (temp / "data").string()}},
                      temp / ("errors-" + std::to_string(c) + ".txt"));
            ASSERT_GT(copies[c], 0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(gen() % longestKillUs));

        // A copy refused by now was refused by the other, which still holds
        // the lock: nobody else can take it.
        int status[2] = {1000, 1000};
        for (int c = 0; c < 2; ++c) {
            int raw = 0;
            if (::waitpid(copies[c], &raw, WNOHANG) == copies[c]) status[c] = Status(raw);
        }
        for (int c = 0; c < 2; ++c) {
            if (status[c] != kExitFolderInUse) continue;
            ++refused;
            ASSERT_EQ(status[1 - c], 1000) << "round " << round << ": the other copy ended";
            const int fd = ::open((game / GameFolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
            ASSERT_FALSE(free) << "round " << round << ": refused while nobody held the lock";
            const std::string errors = ReadBytes(temp / ("errors-" + std::to_string(c) + ".txt"));
            ASSERT_NE(errors.find(kRefusal), std::string::npos) << errors;
        }
        for (int c = 0; c < 2; ++c) {
            if (status[c] != 1000) continue;
            ::kill(copies[c], SIGKILL);
            int raw = 0;
            ::waitpid(copies[c], &raw, 0);
            status[c] = Status(raw);
        }
        if (inode() != startedWith) ++killedSaving;
        ASSERT_FALSE(status[0] == kExitFolderInUse && status[1] == kExitFolderInUse)
            << "round " << round;
        for (int c = 0; c < 2; ++c) {
            // Killed, or refused: never a script stopped by a failed save.
            ASSERT_TRUE(status[c] == -SIGKILL || status[c] == kExitFolderInUse)
                << "round " << round << ", copy " << c << ": status " << status[c] << "\n"
                << ReadBytes(temp / ("errors-" + std::to_string(c) + ".txt"));
        }
        ASSERT_EQ(Damage(game / "ZAR1.DAT"), "") << "round " << round;
        if (fs::exists(game / "ZAR1.DAT.bak")) {
            ASSERT_EQ(Damage(game / "ZAR1.DAT.bak"), "") << "round " << round;
        }
    }
    std::printf(
        "%d rounds, kills within %d ms (a refused start takes %d ms): %d second copies refused, "
        "%d rounds killed after saving, 0 damaged or empty saves\n",
        round, longestKillUs / 1000, startMs, refused, killedSaving);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace zar
