// Files that are no files to read: a pipe, a device behind a link, a giant.
// Reading refuses them at once with the reason; the real program, started on
// a game folder that holds one, tells the player, plays on and leaves the file
// as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/folder_lock.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A sparse file: `size` bytes that take no room on the disk.
void MakeSparse(const fs::path& path, off_t size, const std::string& head = "") {
    testing::WriteBytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(ReadingFiles, OnlyRegularFilesWithinTheLimitAreRead) {
    testing::TempFolder dir;
    testing::WriteBytes(dir / "ten", "0123456789");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "folder");
    MakeSparse(dir / "giant", off_t{1} << 30);

    struct Case {
        const char* name;
        std::uintmax_t limit;
        std::optional<std::string> bytes;
        std::string refusal;  // part of the error; empty: no error
    };
    const Case cases[] = {
        {"ten", 10, "0123456789", ""},
        {"ten", 9, std::nullopt, "is larger than 9 bytes"},
        {"missing", 10, std::nullopt, ""},
        {"folder", kDataFileLimit, std::nullopt, "is a folder, not a file"},
        {"pipe", kDataFileLimit, std::nullopt, "is a pipe, not a file"},
        {"zero", kDataFileLimit, std::nullopt, "is a device, not a file"},
        {"giant", kDataFileLimit, std::nullopt, "is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = "left over";
        const std::optional<std::string> got = ReadWholeFile(dir / c.name, c.limit, &error);
        EXPECT_TRUE(got == c.bytes) << (got ? std::to_string(got->size()) + " bytes read" : "");
        if (c.refusal.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(RefusalToRead(dir / c.name, c.limit), "");
        } else {
            EXPECT_TRUE(Holds(error, c.refusal)) << error;
            EXPECT_EQ(RefusalToRead(dir / c.name, c.limit), error);
        }
    }

    // A file that says it is empty and then goes on (as the kernel's files do)
    // stops at the limit all the same.
    std::string error;
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 64, &error), std::nullopt);
    EXPECT_TRUE(Holds(error, "is larger than 64 bytes")) << error;
}

// The game folder's own files and the settings file, each replaced by something
// that is no file to read, under the real program headless.
struct OddGame {
    OddGame() {
        const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" +
                                  (fs::path(ZAR_SOURCE_DIR) / "tests/data/town_dialogs").string() +
                                  "' '" + game.string() + "'";
        EXPECT_EQ(std::system(build.c_str()), 0) << build;
        fs::create_directories(config);
    }

    // Runs the game on `script` (killed after a minute); returns its exit
    // status, and fills `told` with the texts of the transcript.
    int Play(const std::string& script) {
        const fs::path file = temp / "script.txt";
        testing::WriteBytes(file, script);
        const fs::path transcript = temp / "transcript.jsonl";
        const std::string play = "XDG_CONFIG_HOME='" + temp.path().string() + "' XDG_DATA_HOME='" +
                                 (temp / "data").string() + "' timeout 60 '" + ZAR_GAME_PROGRAM +
                                 "' --headless --script '" + file.string() + "' --transcript '" +
                                 transcript.string() + "' --game-dir '" + game.string() +
                                 "' 2>/dev/null";
        const int status = std::system(play.c_str());
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);) {
            told.push_back(nlohmann::json::parse(line)["text"].get<std::string>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testing::TempFolder temp;
    fs::path game = temp / "game";
    fs::path config = temp / "zar";
    std::vector<std::string> told;
};

// What a folder holds (but the lock file every start makes in the game folder):
// each entry's kind, size and, for a link, where it leads.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.path().filename() == GameFolderLock::kFileName) continue;
        struct stat st;
        ::lstat(e.path().c_str(), &st);
        std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_size);
        if (S_ISLNK(st.st_mode)) text += " -> " + fs::read_symlink(e.path()).string();
        entries[e.path().filename().string()] = text;
    }
    return entries;
}

// Each start ends at once, tells the player where the game tells of a bad
// file, plays on, and leaves the odd file as it was with nothing beside it: no
// copy, no backup, no temporary file. A refused ZAR1.DAT is never saved over.
TEST(ReadingFiles, TheRealProgramRefusesFilesThatAreNoFiles) {
    const std::string closeTown = "close frmCastle\nkey Enter\n";
    const std::string refusedPlayer = "ZAR1.DAT を読めませんでした。";
    const std::string notSaved = "読めなかった ZAR1.DAT を残せないので、保存しませんでした。";
    struct Case {
        const char* what;
        const char* file;  // in the game folder, or "settings"
        std::function<void(const fs::path&)> make;
        std::string script;
        std::vector<std::string> told;  // a part of each message, in order
        std::string why;                // in every message
    };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
    const std::string start = "key Space\nkey Space\nwait 500\n";
    const Case cases[] = {
        {"a pipe as ZAR1.DAT", "ZAR1.DAT", pipe, start + closeTown,
         {refusedPlayer + "\n元のファイルは普通のファイルでないか", notSaved},
         "ZAR1.DAT is a pipe, not a file"},
        {"a link to /dev/zero as ZAR1.DAT", "ZAR1.DAT",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, start + closeTown,
         {refusedPlayer, notSaved}, "ZAR1.DAT is a device, not a file"},
        {"a sparse giant as ZAR1.DAT", "ZAR1.DAT",
         [](const fs::path& p) { MakeSparse(p, off_t{1} << 30, testing::ReadBytes(p)); },
         start + closeTown, {refusedPlayer, notSaved}, "ZAR1.DAT is larger than 16 MiB"},
        {"a pipe as ZAR2.DAT", "ZAR2.DAT", pipe, start + "close frmCastle\n",
         {"ZAR2.DAT を読めませんでした。世界は空のままです。"}, "ZAR2.DAT is a pipe, not a file"},
        // Music and pictures stay silent; the configuration screen tells why it
        // cannot keep the choices.
        {"a pipe as Zar.ini", "Zar.ini", pipe,
         "key Space\nwait 500\nkey E\nkey F\nclick cmdOK\nkey Enter\nclick cmdCancel\nkey C\n"
         "close frmCastle\n",
         {"Zar.ini に保存できませんでした。"}, "Zar.ini is a pipe, not a file"},
        {"a pipe as the settings file", "settings", pipe, start + "close frmCastle\n",
         {"設定ファイルを読めませんでした。"}, "zar.ini is a pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OddGame g;
        const bool settings = std::string(c.file) == "settings";
        const fs::path odd = settings ? g.config / "zar.ini" : g.game / c.file;
        if (fs::exists(odd)) fs::remove(odd);
        c.make(odd);
        const auto before = Listing(odd.parent_path());

        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(g.Play(c.script), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
        ASSERT_EQ(g.told.size(), c.told.size());
        for (size_t i = 0; i < c.told.size(); ++i) {
            EXPECT_TRUE(Holds(g.told[i], c.told[i])) << g.told[i];
            EXPECT_TRUE(Holds(g.told[i], c.why)) << g.told[i];
        }
        // Nothing was read whole: the game stayed far below the giant's size.
        // (A child's peak counts this process's own pages until it started
        // the game.)
        rusage self;
        rusage children;
        ::getrusage(RUSAGE_SELF, &self);
        ::getrusage(RUSAGE_CHILDREN, &children);
        EXPECT_LT(children.ru_maxrss, self.ru_maxrss + 512 * 1024) << "KiB";

        const auto after = Listing(odd.parent_path());
        const std::string name = odd.filename().string();
        EXPECT_EQ(after.at(name), before.at(name));
        for (const auto& [entry, what] : after) {
            if (entry != name && entry.starts_with(name)) {
                EXPECT_EQ(before.count(entry), 1u) << entry << " is new";
            }
        }
        if (name == kPlayerFileName) {
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace
}  // namespace zar
