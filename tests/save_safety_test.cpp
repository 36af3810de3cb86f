// A player's game is never lost, played by the real program: a missing, empty
// or cut-short ZAR1.DAT beside whole backups is offered the newest backup and
// the backups survive a refusal; a game folder whose first fill was cut off is
// finished from the world; leftovers of a run killed while saving are cleared;
// kills during a first fill never leave a damaged or empty data file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/data_files.h"
#include "support/real_game.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::Holds;
using testing::ReadBytes;
using testing::RealGame;
using testing::WriteBytes;

// The world shipped beside the program, which fills new game folders.
fs::path ShippedWorld() { return fs::path(ZAR_GAME_PROGRAM).parent_path() / "world"; }

std::string FirstName(const std::string& bytes) {
    GameState s;
    DecodeZar1(bytes, s);
    return s.Roster[1].Name;
}

TEST(SaveSafety, ABrokenPlayerFileIsOfferedTheNewestWholeBackup) {
    enum class Broken { Empty, Missing, Cut };
    struct Case {
        Broken broken;
        bool restore;
        const char* said;   // the start's words for the broken file
        bool keptAside;     // the broken file is found aside afterwards
    };
    const Case cases[] = {
        {Broken::Empty, true, "ZAR1.DAT が空です。", true},
        {Broken::Missing, true, "ZAR1.DAT が見つかりません。", false},
        {Broken::Cut, true, "ZAR1.DAT が途中で切れています。", true},
        {Broken::Empty, false, "ZAR1.DAT が空です。", false},
        {Broken::Missing, false, "ZAR1.DAT が見つかりません。", false},
        {Broken::Cut, false, "ZAR1.DAT が途中で切れています。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.said) + (c.restore ? " yes" : " no"));
        RealGame g;
        ASSERT_TRUE(g.ready);
        const fs::path player = g / "ZAR1.DAT";
        const std::string original = ReadBytes(player);
        // The newest backup holds a renamed first character; the one before
        // it the original.
        GameState s;
        ASSERT_TRUE(DecodeZar1(original, s).complete);
        s.Roster[1].Name = "バック";
        const std::string newest = EncodeZar1(s);
        WriteBytes(g / "ZAR1.DAT.bak", newest);
        WriteBytes(g / "ZAR1.DAT.bak.2", original);
        if (c.broken == Broken::Empty) WriteBytes(player, "");
        if (c.broken == Broken::Missing) fs::remove(player);
        const std::string cut = original.substr(0, 1000);
        if (c.broken == Broken::Cut) WriteBytes(player, cut);

        std::string script = c.restore ? "key Y\nkey Enter\n" : "key N\n";
        if (!c.restore && c.broken == Broken::Cut) script += "key Enter\n";  // the notice
        ASSERT_EQ(g.Play(script + "key Space\nwait 500\n"), 0);
        ASSERT_FALSE(g.told.empty());
        EXPECT_TRUE(Holds(g.told[0], c.said)) << g.told[0];
        EXPECT_TRUE(Holds(g.told[0], "ZAR1.DAT.bak")) << g.told[0];
        EXPECT_EQ(g.told[0].rfind("question:", 0), 0u) << g.told[0];

        const std::string aside = ReadBytes(g / "ZAR1.DAT.damaged-1");
        EXPECT_EQ(aside != "<missing>", c.keptAside) << aside.size();
        if (c.restore) {
            EXPECT_TRUE(Holds(g.told[1], "ZAR1.DAT.bak に戻しました")) << g.told[1];
            EXPECT_EQ(FirstName(ReadBytes(player)), "バック");
            if (c.keptAside) {
                EXPECT_EQ(aside, c.broken == Broken::Cut ? cut : "");
            }
            // The restored game is whole: its saves move the backups down.
            EXPECT_EQ(ReadBytes(g / "ZAR1.DAT.bak.2"), newest);
            EXPECT_EQ(ReadBytes(g / "ZAR1.DAT.bak.3"), original);
        } else {
            // Play went on with what was read; no backup was touched.
            EXPECT_EQ(ReadBytes(g / "ZAR1.DAT.bak"), newest);
            EXPECT_EQ(ReadBytes(g / "ZAR1.DAT.bak.2"), original);
            EXPECT_FALSE(fs::exists(g / "ZAR1.DAT.bak.3"));
        }
    }
}

// A game played on from a missing file holds nothing: its saves never become
// backups, and the next start offers the backup again.
TEST(SaveSafety, AGameThatHoldsNothingNeverPushesTheBackupsOut) {
    RealGame g;
    const std::string original = ReadBytes(g / "ZAR1.DAT");
    fs::rename(g / "ZAR1.DAT", g / "ZAR1.DAT.bak");
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_EQ(g.Play("key N\nkey Space\nwait 500\n"), 0);
        ASSERT_FALSE(g.told.empty());
        EXPECT_TRUE(Holds(g.told[0], start == 0 ? "ZAR1.DAT が見つかりません。"
                                                : "ZAR1.DAT には何も入っていません。"))
            << g.told[0];
        EXPECT_EQ(ReadBytes(g / "ZAR1.DAT.bak"), original);
        EXPECT_FALSE(fs::exists(g / "ZAR1.DAT.bak.2"));
    }
    ASSERT_EQ(g.Play("key Y\nkey Enter\nkey Space\nwait 500\n"), 0);
    EXPECT_EQ(FirstName(ReadBytes(g / "ZAR1.DAT")), FirstName(original));
}

// Backups that are themselves broken are passed over for an older whole one;
// with none whole nothing is offered.
TEST(SaveSafety, OnlyAWholeBackupIsOffered) {
    RealGame g;
    const std::string original = ReadBytes(g / "ZAR1.DAT");
    WriteBytes(g / "ZAR1.DAT", "");
    WriteBytes(g / "ZAR1.DAT.bak", "");
    WriteBytes(g / "ZAR1.DAT.bak.2", original.substr(0, 2000));
    WriteBytes(g / "ZAR1.DAT.bak.3", original);
    ASSERT_EQ(g.Play("key Y\nkey Enter\nkey Space\nwait 500\n"), 0);
    ASSERT_FALSE(g.told.empty());
    EXPECT_TRUE(Holds(g.told[0], "ZAR1.DAT.bak.3")) << g.told[0];
    EXPECT_EQ(FirstName(ReadBytes(g / "ZAR1.DAT")), FirstName(original));

    RealGame none;
    WriteBytes(none / "ZAR1.DAT", "");
    WriteBytes(none / "ZAR1.DAT.bak", original.substr(0, 2000));
    ASSERT_EQ(none.Play("key Space\nwait 500\n"), 0);
    EXPECT_TRUE(none.told.empty());
    EXPECT_EQ(ReadBytes(none / "ZAR1.DAT.bak"), original.substr(0, 2000));
}

// Each save of a whole game moves the backups a generation down; the oldest
// of three drops off.
TEST(SaveSafety, SavesKeepThreeGenerations) {
    testing::TempFolder dir;
    std::vector<std::string> saved;
    for (int n = 0; n < 5; ++n) {
        GameState s;
        s.Roster[1].Id = 1;
        s.Roster[1].Name = "世代" + std::to_string(n);
        ASSERT_TRUE(SaveGameData(s, dir.path()));
        saved.push_back(EncodeZar1(s));
    }
    EXPECT_EQ(ReadBytes(dir / "ZAR1.DAT"), saved[4]);
    EXPECT_EQ(ReadBytes(dir / "ZAR1.DAT.bak"), saved[3]);
    EXPECT_EQ(ReadBytes(dir / "ZAR1.DAT.bak.2"), saved[2]);
    EXPECT_EQ(ReadBytes(dir / "ZAR1.DAT.bak.3"), saved[1]);
    EXPECT_FALSE(fs::exists(dir / "ZAR1.DAT.bak.4"));

    // An empty file in its place never becomes a backup.
    WriteBytes(dir / "ZAR1.DAT", "");
    GameState s;
    ASSERT_TRUE(SaveGameData(s, dir.path()));
    EXPECT_EQ(ReadBytes(dir / "ZAR1.DAT.bak"), saved[3]);
}

TEST(SaveSafety, AHalfFilledGameFolderIsFinishedFromTheWorld) {
    const std::string world1 = ReadBytes(ShippedWorld() / "ZAR1.DAT");
    const std::string world2 = ReadBytes(ShippedWorld() / "ZAR2.DAT");
    ASSERT_GT(world2.size(), 1000u);
    struct Case {
        const char* what;
        std::string zar1, zar2;  // "<missing>" for none
    };
    const Case cases[] = {
        {"a new folder", "<missing>", "<missing>"},
        {"the player's file without the world's", world1, "<missing>"},
        {"the world's file without the player's", "<missing>", world2},
        {"the world's file cut short", world1, world2.substr(0, world2.size() / 2)},
        {"an empty world file and an empty player file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealGame g("");
        fs::create_directories(g.game);
        if (c.zar1 != "<missing>") WriteBytes(g / "ZAR1.DAT", c.zar1);
        if (c.zar2 != "<missing>") WriteBytes(g / "ZAR2.DAT", c.zar2);
        ASSERT_EQ(g.Play("key Space\nwait 500\n"), 0);
        EXPECT_TRUE(g.told.empty()) << g.told.front();
        EXPECT_EQ(ReadBytes(g / "ZAR2.DAT"), world2);
        GameState s;
        ASSERT_TRUE(DecodeZar1(ReadBytes(g / "ZAR1.DAT"), s).complete);
        EXPECT_EQ(s.Roster[1].Name, FirstName(world1));
    }

    // A cut-short world file that is not the start of the shipped one belongs
    // to another world: it is told, never replaced.
    RealGame other;
    const std::string cut = ReadBytes(other / "ZAR2.DAT").substr(0, 3000);
    WriteBytes(other / "ZAR2.DAT", cut);
    ASSERT_EQ(other.Play("key Enter\nkey Space\nwait 500\n"), 0);
    ASSERT_FALSE(other.told.empty());
    EXPECT_TRUE(Holds(other.told[0], "ZAR2.DAT が途中で切れていました")) << other.told[0];
    EXPECT_EQ(ReadBytes(other / "ZAR2.DAT"), cut);
}

TEST(SaveSafety, LeftoversOfAKilledSaveAreClearedAtTheStart) {
    RealGame g;
    const std::vector<std::string> leftovers = {"ZAR1.DAT.tmp-Ab3xYz", "ZAR1.DAT.tmp",
                                                "ZAR1.DAT.bak.new", "ZAR1.DAT.bak.2.new",
                                                "Zar.ini.tmp-123456"};
    const std::vector<std::string> others = {"ZAR1.DAT.tmp-notes", "notes.txt"};
    for (const std::string& name : leftovers) WriteBytes(g / name, "x");
    for (const std::string& name : others) WriteBytes(g / name, "x");
    ASSERT_EQ(g.Play("key Space\nwait 500\n"), 0);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(g / name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(g / name)) << name;
}

// `timeout` kills the shell and the game together but waits only for the
// shell: the killed game may still hold the folder's lock for a moment.
void WaitUntilTheFolderIsFree(const fs::path& game) {
    const fs::path lock = game / ".zar.lock";
    for (int tries = 0; tries < 500; ++tries) {
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The program killed at random moments while it fills a new game folder and
// plays: whatever it left, each data file is either not there or whole, and
// the next start makes the folder whole.
TEST(SaveSafety, KillsDuringTheFirstFillNeverLeaveABrokenFile) {
    const std::string world2 = ReadBytes(ShippedWorld() / "ZAR2.DAT");
    std::mt19937 dice(11);
    int killedEarly = 0;
    // ZAR_KILL_ROUNDS sets a longer run by hand.
    const char* asked = std::getenv("ZAR_KILL_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 40;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RealGame g("");
        const std::string play = g.Command("key Space\nwait 500\n");
        const double seconds = (dice() % 40) / 1000.0;
        const std::string killed = "timeout -s KILL " + std::to_string(seconds) + " sh -c \"" + play +
                                   "\" >/dev/null 2>&1";
        if (std::system(killed.c_str()) != 0) ++killedEarly;
        WaitUntilTheFolderIsFree(g.game);
        const std::string zar1 = ReadBytes(g / "ZAR1.DAT");
        const std::string zar2 = ReadBytes(g / "ZAR2.DAT");
        EXPECT_TRUE(zar2 == "<missing>" || zar2 == world2) << zar2.size();
        GameState s;
        EXPECT_TRUE(zar1 == "<missing>" || (!zar1.empty() && DecodeZar1(zar1, s).complete))
            << zar1.size();

        ASSERT_EQ(g.Play("key Space\nwait 500\n"), 0);
        EXPECT_EQ(ReadBytes(g / "ZAR2.DAT"), world2);
        EXPECT_TRUE(DecodeZar1(ReadBytes(g / "ZAR1.DAT"), s).complete);
    }
    EXPECT_GT(killedEarly, 0);
    std::printf("%d rounds, %d killed before the end\n", rounds, killedEarly);
}

}  // namespace
}  // namespace zar
