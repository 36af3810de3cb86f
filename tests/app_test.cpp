// The game program: its command line, the game folder, and a recorded game
// that replays headless to the same data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_folder.h"
#include "app/options.h"
#include "app/play.h"
#include "core/data_files.h"
#include "core/upgrade.h"
#include "support/sample_world.h"
#include "support/temp_folder.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("zar")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, CommandLines) {
    std::string error;
    auto o = Parse({"--game-dir", "/g", "--seed", "42", "--headless", "--script", "s", "--transcript", "t"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->gameDir, "/g");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_TRUE(o->headless && o->anyArgument);
    EXPECT_EQ(o->transcript, "t");
    EXPECT_FALSE(Parse({}, error)->anyArgument);
    // A script and a transcript without --headless: played in the window.
    o = Parse({"--script", "s", "--transcript", "t", "--record", "r"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->script, "s");
    EXPECT_EQ(Parse({"--scale", "1.5"}, error)->scale, 1.5);
    EXPECT_EQ(Parse({"--scale", "2"}, error)->scale, 2.0);
    // The bot plays headless by itself in a folder it starts afresh, and may
    // record its play.
    o = Parse({"--bot", "--game-dir", "/g", "--record", "r", "--seed", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->bot);
    EXPECT_EQ(o->record, "r");
    EXPECT_NE(UsageText().find("--bot"), std::string::npos);

    const std::vector<std::vector<std::string>> bad = {
        {"--bot"}, {"--bot", "--game-dir", "/g", "--headless"},
        {"--bot", "--game-dir", "/g", "--script", "s"},
        {"--seed", "x"}, {"--seed"}, {"--headless"}, {"--bogus"},
        {"--headless", "--script", "s", "--record", "r"},
        {"--scale", "0.4"}, {"--scale", "4.5"}, {"--scale", "1,5"}, {"--scale", "nan"},
        {"--scale", "1e0"}, {"--scale"},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// `zar --version` names the version the program stores as the data version.
TEST(Options, VersionLineIsTheDataVersion) {
    FILE* pipe = ::popen(("'" + std::string(ZAR_GAME_PROGRAM) + "' --version").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out, "zar " + VersionText(kProgramVersion) + "\n");
    EXPECT_EQ(VersionText({2, 10, 0}), "2.10.0");
}

// A script must be a regular file of a sensible size and its waits at most an
// hour: anything else is refused at once with status 2, before the game folder
// is made.
TEST(Options, AScriptIsAModestRegularFileWithWaitsOfAtMostAnHour) {
    TempFolder temp;
    fs::create_directory(temp / "folder");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);  // nobody writes to it
    WriteBytes(temp / "long.txt", "key Space\nwait 3600000\nwait 3600001\n");
    WriteBytes(temp / "huge.txt", "");
    fs::resize_file(temp / "huge.txt", kScriptFileLimit + 1);  // sparse: no disk taken
    struct Case {
        fs::path script;
        const char* says;
    };
    const Case cases[] = {
        {temp / "folder", "is a folder, not a file"},
        {temp / "pipe", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {temp / "missing.txt", "cannot read the script"},
        {temp / "long.txt", "line 3: wait takes 0 to 3600000 milliseconds"},
        {temp / "huge.txt", "is larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"--headless", ""}) {
            const std::string command =
                "XDG_CONFIG_HOME='" + temp.path().string() + "' QT_QPA_PLATFORM=offscreen '" +
                ZAR_GAME_PROGRAM + "' " + mode + " --game-dir '" + (temp / "game").string() +
                "' --script '" + c.script.string() + "' 2>'" + (temp / "errors").string() + "'";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << command;
            EXPECT_EQ(WEXITSTATUS(status), kExitBadInput) << command;
            const std::string errors = ReadBytes(temp / "errors");
            EXPECT_NE(errors.find(c.says), std::string::npos) << command << "\n" << errors;
            EXPECT_FALSE(fs::exists(temp / "game")) << command;
        }
    }
}

TEST(GameFolder, FilledFromTheWorldAndStartedAfresh) {
    TempFolder temp;
    fs::create_directories(temp / "world");
    WriteBytes(temp / "world" / "ZAR1.DAT", "one");
    WriteBytes(temp / "world" / "ZAR2.DAT", "two");
    std::string error;
    ASSERT_TRUE(PrepareGameFolder(temp / "game", temp / "world", false, error)) << error;
    EXPECT_EQ(ReadBytes(temp / "game" / "ZAR1.DAT"), "one");

    WriteBytes(temp / "game" / "ZAR1.DAT", "played");
    ASSERT_TRUE(PrepareGameFolder(temp / "game", temp / "world", false, error));
    EXPECT_EQ(ReadBytes(temp / "game" / "ZAR1.DAT"), "played");  // a game in progress stays

    ASSERT_TRUE(PrepareGameFolder(temp / "game", temp / "world", true, error));
    EXPECT_EQ(ReadBytes(temp / "game" / "ZAR1.DAT"), "one");
    int kept = 0;
    for (const auto& e : fs::directory_iterator(temp / "game")) {
        if (e.is_directory() && e.path().filename().string().rfind("old-", 0) == 0) {
            EXPECT_EQ(ReadBytes(e.path() / "ZAR1.DAT"), "played");
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

// The world's settings and the music they name: a folder without Zar.ini gets
// them (a new one, and one made before the music shipped), a piece missing
// from the folder is filled in, and the player's settings and pieces stay.
TEST(GameFolder, SettingsAndMusicFromTheWorldNeverOverThePlayers) {
    TempFolder temp;
    const fs::path world = temp / "world";
    fs::create_directories(world / "music");
    WriteBytes(world / "ZAR2.DAT", "two");
    WriteBytes(world / "Zar.ini", "[ＢＧＭ]\nタイトル=music/title.mid\n");
    WriteBytes(world / "music" / "title.mid", "title");
    WriteBytes(world / "music" / "town.mid", "town");
    std::string error;

    ASSERT_TRUE(PrepareGameFolder(temp / "new", world, false, error)) << error;
    EXPECT_EQ(ReadBytes(temp / "new" / "Zar.ini"), ReadBytes(world / "Zar.ini"));
    EXPECT_EQ(ReadBytes(temp / "new" / "music" / "town.mid"), "town");

    // A folder from before: its game stays, it gains the settings and music.
    fs::create_directories(temp / "old");
    WriteBytes(temp / "old" / "ZAR1.DAT", "played");
    WriteBytes(temp / "old" / "ZAR2.DAT", "two");
    ASSERT_TRUE(PrepareGameFolder(temp / "old", world, false, error)) << error;
    EXPECT_EQ(ReadBytes(temp / "old" / "ZAR1.DAT"), "played");
    EXPECT_EQ(ReadBytes(temp / "old" / "Zar.ini"), ReadBytes(world / "Zar.ini"));
    EXPECT_EQ(ReadBytes(temp / "old" / "music" / "title.mid"), "title");

    // The player's choices and pieces are theirs; a cut-off copy is finished
    // and its leftover removed.
    WriteBytes(temp / "new" / "Zar.ini", "[ＢＧＭ]\nタイトル=/home/me/mine.mid\n");
    WriteBytes(temp / "new" / "music" / "title.mid", "my own");
    fs::remove(temp / "new" / "music" / "town.mid");
    WriteBytes(temp / "new" / "music" / "town.mid.tmp-a1b2c3", "to");
    ASSERT_TRUE(PrepareGameFolder(temp / "new", world, false, error)) << error;
    EXPECT_EQ(ReadBytes(temp / "new" / "Zar.ini"), "[ＢＧＭ]\nタイトル=/home/me/mine.mid\n");
    EXPECT_EQ(ReadBytes(temp / "new" / "music" / "title.mid"), "my own");
    EXPECT_FALSE(fs::exists(temp / "new" / "music" / "town.mid"));  // settings there: not refilled
    EXPECT_FALSE(fs::exists(temp / "new" / "music" / "town.mid.tmp-a1b2c3"));
    fs::remove(temp / "new" / "Zar.ini");
    ASSERT_TRUE(PrepareGameFolder(temp / "new", world, false, error)) << error;
    EXPECT_EQ(ReadBytes(temp / "new" / "music" / "town.mid"), "town");
    EXPECT_EQ(ReadBytes(temp / "new" / "music" / "title.mid"), "my own");
}

// Plays a script headless in a game folder; returns the exit status.
int PlayScript(const fs::path& folder, const fs::path& config, const std::string& script,
               uint64_t seed, const std::string& record = "") {
    ui::HeadlessBackend backend(ui::ParseScript(script));
    ui::Ui ui(backend);
    ui::FakeMedia media;
    PlaySetup setup;
    setup.gameFolder = folder;
    setup.configFolder = config;
    setup.seed = seed;
    setup.recordPath = record;
    return PlayGame(ui, media, setup);
}

TEST(PlayGame, TitleTownAndClosingAndARecordingThatReplays) {
    TempFolder temp;
    auto world = std::make_unique<GameState>();
    testing::FillSampleWorld(*world, 5);
    fs::create_directories(temp / "a");
    WriteBytes(temp / "a" / "ZAR1.DAT", EncodeZar1(*world));
    WriteBytes(temp / "a" / "ZAR2.DAT", EncodeZar2(*world));
    fs::copy(temp / "a", temp / "b");

    const std::string script = "key Space\nwait 2500\nkey Down\nclose frmCastle\n";
    ASSERT_EQ(PlayScript(temp / "a", temp / "config-a", script, 77, (temp / "rec.txt").string()), 0);
    std::string recording = ReadBytes(temp / "rec.txt");
    EXPECT_EQ(recording, "seed 77\nkey Space\nwait 2500\nkey Down\nclose frmCastle\n");

    // The town's closing steps ran: the window's place kept, the data saved.
    EXPECT_NE(ReadBytes(temp / "config-a" / "zar.ini").find("[dadozu]"), std::string::npos);
    EXPECT_TRUE(fs::exists(temp / "a" / "ZAR1.DAT.bak"));

    ASSERT_EQ(PlayScript(temp / "b", temp / "config-b", recording, 77), 0);
    EXPECT_EQ(ReadBytes(temp / "b" / "ZAR1.DAT"), ReadBytes(temp / "a" / "ZAR1.DAT"));
}

// A pause longer than one wait line holds is recorded as several lines, and
// the recording replays.
TEST(PlayGame, ALongPauseIsRecordedAsWaitsThatReplay) {
    TempFolder temp;
    fs::create_directories(temp / "a");
    const std::string script =
        "key Space\nwait 3600000\nwait 3600000\nwait 1000\nclose frmCastle\n";
    ASSERT_EQ(PlayScript(temp / "a", temp / "config", script, 5, (temp / "rec.txt").string()), 0);
    const std::string recording = ReadBytes(temp / "rec.txt");
    EXPECT_EQ(recording,
              "seed 5\nkey Space\nwait 3600000\nwait 3600000\nwait 1000\nclose frmCastle\n");
    const ui::ParsedScript replay = ui::ParseScript(recording);
    EXPECT_TRUE(replay.errors.empty()) << replay.errors.front();
}

TEST(PlayGame, TheTitlePlaysItsMusicAndTheTownItsOwn) {
    TempFolder temp;
    fs::create_directories(temp / "game");
    WriteBytes(temp / "game" / "Zar.ini",
               "[ＢＧＭ]\nタイトル=/music/title.mid\n城下=/music/town.mid\n");
    ui::HeadlessBackend backend(ui::ParseScript("key Enter\n"));
    ui::Ui ui(backend);
    ui::FakeMedia media;
    PlaySetup setup;
    setup.gameFolder = temp / "game";
    setup.configFolder = temp / "config";
    ASSERT_EQ(PlayGame(ui, media, setup), 0);
    const auto& sent = media.commands();
    auto at = [&](const std::string& c) {
        return std::find(sent.begin(), sent.end(), c) - sent.begin();
    };
    EXPECT_LT(at("open \"/music/title.mid\" alias Media"), at("open \"/music/town.mid\" alias Media"));
    EXPECT_LT(at("open \"/music/town.mid\" alias Media"), static_cast<long>(sent.size()));
    EXPECT_EQ(sent.back(), "close Media");  // the town's closing steps stop the music
}

TEST(PlayGame, AScriptThatEndsWithADialogOpenFails) {
    TempFolder temp;
    fs::create_directories(temp / "game");
    WriteBytes(temp / "game" / "ZAR1.DAT", std::string(100, '\x01'));  // damaged: told at start-up
    try {
        PlayScript(temp / "game", temp / "config", "", 1);
        FAIL() << "the run should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ZAR1.DAT"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zar
