/*
 * Checks IniFile on its own first: how it reads text, what it writes back, its lookup rules, which
 * Set calls it refuses, byte order marks and files in CP932. Then it checks SettingsStore, which
 * keeps one INI file per owner name inside one folder. The store tests cover what a save writes,
 * how owner names become file names, failed saves that leave the old file, telling only the first
 * failure, two processes saving at once, and the default folder taken from XDG_CONFIG_HOME or
 * HOME.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/settings_store.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(IniFileTest, RewriteKeepsCommentsOrderAndUnknownLines) {
    // The input mixes CRLF line ends, a key before any section, a line with no '=', ';' and '#'
    // comments, and a last line with no line end. Serialize writes every line back with LF, adds
    // the final line end and keeps the trailing blanks after a value.
    const std::string text =
        "orphan=before any section\r\n"
        "; music\r\n"
        "[ＢＧＭ]\r\n"
        "タイトル = C:\\title.mid   \r\n"
        "this line is neither\r\n"
        "城下=old.mid\r\n"
        "\r\n"
        "# pictures\r\n"
        "[画像]\r\n"
        "スライム=slime.bmp";
    IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Serialize(),
              "orphan=before any section\n; music\n[ＢＧＭ]\nタイトル = C:\\title.mid   \n"
              "this line is neither\n城下=old.mid\n\n# pictures\n[画像]\nスライム=slime.bmp\n");

    ASSERT_TRUE(ini.Set("ＢＧＭ", "城下", "new.mid"));
    // The new key goes right after 城下, the section's last key, not after the blank line that ends
    // the section.
    ASSERT_TRUE(ini.Set("ＢＧＭ", "迷宮１", "maze.mid"));  // goes before the comment
    // A section that is not there yet is added at the end, after one blank line.
    ASSERT_TRUE(ini.Set("Version", "Major", "2"));
    EXPECT_EQ(ini.Serialize(),
              "orphan=before any section\n; music\n[ＢＧＭ]\nタイトル = C:\\title.mid   \n"
              "this line is neither\n城下=new.mid\n迷宮１=maze.mid\n\n# pictures\n[画像]\n"
              "スライム=slime.bmp\n\n[Version]\nMajor=2\n");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"ＢＧＭ", "画像", "Version"}));
    EXPECT_EQ(ini.Keys("ＢＧＭ"), (std::vector<std::string>{"タイトル", "城下", "迷宮１"}));
    // Get trims the blanks that Serialize keeps.
    EXPECT_EQ(ini.Get("ＢＧＭ", "タイトル"), "C:\\title.mid");
    // A key above the first section cannot be reached with an empty section name.
    EXPECT_EQ(ini.Get("", "orphan"), std::nullopt);

    ini.Remove("画像", "スライム");
    EXPECT_EQ(ini.Get("画像", "スライム"), std::nullopt);
    // Removing a section's only key still leaves the section listed.
    EXPECT_EQ(ini.Sections().size(), 3u);
}

TEST(IniFileTest, LookupRules) {
    const IniFile ini = IniFile::Parse(
        "\xEF\xBB\xBF[Version]\n"
        "Major=2\n"
        "major=9\n"
        "  Minor  =  2  \n"
        "Quoted=\"  a = b  \"\n"
        "Single='x'\n"
        "Half=\"x\n"
        "Mixed=\"x'\n"
        "Empty=\n"
        "=no key\n"
        "[ version ]\n"
        "Revision=1\n"
        "Major=7\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> want;
    };
    // A quote pair is taken off only when the value starts and ends with the same quote mark. An
    // empty value reads as "" rather than nullopt, and "=no key" gives nothing under the empty
    // key. Major=7 in the second section loses to the earlier Major=2.
    const Case cases[] = {
        {"Version", "Major", "2"},          // the first copy wins
        {"VERSION", "MAJOR", "2"},          // ASCII case ignored
        {"Version", "Minor", "2"},          // blanks dropped
        {"Version", "Quoted", "  a = b  "}, // quotes kept the blanks; '=' in a value
        {"Version", "Single", "x"},
        {"Version", "Half", "\"x"},
        {"Version", "Mixed", "\"x'"},
        {"Version", "Empty", ""},
        {"Version", "", std::nullopt},
        {"version", "Revision", "1"},      // a second section of the same name
        {"Version", "Missing", std::nullopt},
        {"Other", "Major", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.Get(c.section, c.key), c.want) << c.section << "/" << c.key;
    }
    // The two sections that share a name count once, under the spelling seen first.
    EXPECT_EQ(ini.Sections(), std::vector<std::string>{"Version"});
    EXPECT_EQ(ini.Serialize().substr(0, 9), "[Version]");  // byte order mark not written
}

TEST(IniFileTest, SetWritesWhatReadsBackAndRefusesLineBreaks) {
    IniFile ini;
    // Each value holds something Set must keep through Serialize and Parse: '=', blanks at the
    // ends, quotes, a lone quote, nothing at all, backslashes and non-ASCII text. The check reads
    // back with other ASCII case.
    const std::string values[] = {"a=b", "  padded  ", "\"quoted\"", "'single'", "\"", "",
                                  "C:\\ソ\\表.mid"};
    for (const std::string& v : values) {
        ASSERT_TRUE(ini.Set("S", "k", v));
        EXPECT_EQ(IniFile::Parse(ini.Serialize()).Get("s", "K"), v);
    }

    const std::string before = ini.Serialize();
    struct Bad {
        const char* section;
        const char* key;
        const char* value;
    };
    // Refused inputs are line breaks in any part, a key with '=', a blank key, keys that would
    // read back as a comment or a section line, and bytes that are not UTF-8.
    const Bad bad[] = {
        {"S", "k", "line\nbreak"}, {"S", "k", "cr\r"}, {"S\n[T]", "k", "v"}, {"S", "k\nx", "v"},
        {"S", "a=b", "v"},         {"S", " ", "v"},    {"S", ";k", "v"},     {"S", "[k", "v"},
        {"S", "k", "\x83\x5C"},  // CP932 bytes, not UTF-8
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(ini.Set(b.section, b.key, b.value, &error)) << b.key << "=" << b.value;
        EXPECT_FALSE(error.empty());
    }
    // Refused calls change nothing: the text written is the same as before them.
    EXPECT_EQ(ini.Serialize(), before);
}

// An editor put a second byte order mark before the first: both are skipped,
// so the first section is found, and the file reads the same once written.
TEST(IniFileTest, RepeatedByteOrderMarksAreSkipped) {
    const IniFile ini = IniFile::Parse("\xEF\xBB\xBF\xEF\xBB\xBF[Version]\nMajor=2\n");
    EXPECT_EQ(ini.Get("Version", "Major"), "2");
    const std::string written = ini.Serialize();
    EXPECT_EQ(written, "[Version]\nMajor=2\n");
    // A second round gives the same text, so writing is stable.
    EXPECT_EQ(IniFile::Parse(written).Serialize(), written);
}

// Windows wrote the file in CP932, whose second bytes include '[' (0x5B),
// '\' (0x5C) and ']' (0x5D).
TEST(IniFileTest, ReadsCp932File) {
    const std::string section = "\x83\x5B\x83\x5C\x83\x5D";     // ゼソゾ
    const std::string key = "\x83\x5C\x95\x5C";                 // ソ表
    const std::string value = "C:\\\x89\xB9\x8A\x79\\\x83\x5C";  // C:\音楽\ソ
    TempFolder dir;
    const fs::path file = dir.path() / "Zar.ini";
    WriteBytes(file, "[" + section + "]\r\n" + key + "=" + value + "\r\n[\x89\xE6\x91\x9C]\r\n" +
                         "\x83\x5C=1\r\n");

    std::optional<IniFile> ini = IniFile::Load(file);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->Sections(), (std::vector<std::string>{"ゼソゾ", "画像"}));
    EXPECT_EQ(ini->Get("ゼソゾ", "ソ表"), "C:\\音楽\\ソ");
    EXPECT_EQ(ini->Get("画像", "ソ"), "1");

    // Saved back as UTF-8 and read the same.
    ASSERT_TRUE(ini->Save(file));
    // Loaded sections are written back with no blank line between them, unlike the sections Set
    // adds in the next test.
    EXPECT_EQ(ReadBytes(file), "[ゼソゾ]\nソ表=C:\\音楽\\ソ\n[画像]\nソ=1\n");
}

TEST(IniFileTest, JapaneseNamesSurviveSaveAndLoad) {
    TempFolder dir;
    const fs::path file = dir.path() / "Zar.ini";
    // Loading a file that does not exist gives an empty IniFile, not nullopt.
    EXPECT_EQ(IniFile::Load(file).value().Sections().size(), 0u);  // no file yet: empty

    IniFile ini;
    ASSERT_TRUE(ini.Set("ＢＧＭ", "迷宮１", "/music/迷宮.mid"));
    ASSERT_TRUE(ini.Set("画像", "スライム", "/pics/スライム.bmp"));
    std::string error;
    ASSERT_TRUE(ini.Save(file, &error)) << error;
    EXPECT_EQ(ReadBytes(file), "[ＢＧＭ]\n迷宮１=/music/迷宮.mid\n\n[画像]\nスライム=/pics/スライム.bmp\n");

    std::optional<IniFile> back = IniFile::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Get("ＢＧＭ", "迷宮１"), "/music/迷宮.mid");
    EXPECT_EQ(back->Get("画像", "スライム"), "/pics/スライム.bmp");
    // Case is folded only for ASCII letters, so a full-width digit and an ASCII digit never match.
    EXPECT_EQ(back->Get("ＢＧＭ", "迷宮1"), std::nullopt);  // the full-width digit counts
}

class SettingsStoreTest : public ::testing::Test {
protected:
    TempFolder dir_;
    // The folder does not exist yet; Save has to create config/zar itself.
    fs::path folder_ = dir_.path() / "config" / "zar";
    SettingsStore store_{folder_};
};

TEST_F(SettingsStoreTest, SaveAndGet) {
    // Get's last argument is what it returns when nothing is stored.
    EXPECT_EQ(store_.Get("Zar", "Version", "Major", "0"), "0");  // nothing stored yet

    std::string error;
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "2", &error)) << error;
    ASSERT_TRUE(store_.Save("Zar", "Version", "Minor", "2", &error)) << error;
    ASSERT_TRUE(store_.Save("Zar", "城下町", "Left", "120", &error)) << error;
    // Overwriting Major keeps its place ahead of Minor, as the file text below shows.
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "3", &error)) << error;

    // A second store on the same folder sees every value, so each Save reaches the disk, in the
    // file Zar.ini for owner "Zar".
    SettingsStore again(folder_);
    EXPECT_EQ(again.Get("Zar", "Version", "Major"), "3");
    EXPECT_EQ(again.Get("Zar", "version", "minor"), "2");
    EXPECT_EQ(again.Get("Zar", "城下町", "Left"), "120");
    EXPECT_EQ(again.Get("Zar", "Version", "Revision", "0"), "0");
    EXPECT_EQ(again.Get("Other", "Version", "Major", "none"), "none");
    EXPECT_EQ(ReadBytes(folder_ / "Zar.ini"),
              "[Version]\nMajor=3\nMinor=2\n\n[城下町]\nLeft=120\n");

    EXPECT_FALSE(store_.Save("Zar", "Version", "Major", "4\n[Evil]", &error));
    EXPECT_NE(error.find("line break"), std::string::npos) << error;
    EXPECT_EQ(again.Get("Zar", "Version", "Major"), "3");
}

TEST_F(SettingsStoreTest, OwnerNamesStayInsideTheFolder) {
    // Each of these names would leave the folder, hide the file or break the path; FileFor must
    // still give a plain .ini file directly inside the folder.
    for (const std::string owner : {"../../etc/passwd", "..", ".", "", "a/b\\c", "\n"}) {
        const fs::path file = store_.FileFor(owner);
        EXPECT_EQ(file.parent_path(), folder_) << owner;
        const std::string name = file.filename().string();
        EXPECT_NE(name.front(), '.') << owner;
        EXPECT_TRUE(name.ends_with(".ini")) << owner;
        EXPECT_EQ(name.find_first_of("/\\\n"), std::string::npos) << owner;
    }
    EXPECT_EQ(store_.FileFor("ざー").filename(), "ざー.ini");
    // Long names are cut short so the file name stays under 255 bytes.
    EXPECT_LT(store_.FileFor(std::string(1000, 'x')).filename().string().size(), 255u);

    std::string error;
    ASSERT_TRUE(store_.Save("../up", "S", "k", "v", &error)) << error;
    EXPECT_EQ(store_.Get("../up", "S", "k"), "v");
    // The store saves under the name it maps to, so nothing is written one folder up.
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "up.ini"));
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheOldFile) {
    std::string error;
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "2", &error)) << error;
    const std::string before = ReadBytes(store_.FileFor("Zar"));

    // A read-only folder stops a normal user. Root ignores permissions, so
    // also let no file grow (as on a full disk).
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    error.clear();
    {
        // The file size limit holds only for the Save inside this block.
        testing::FileSizeLimit full(10);
        EXPECT_FALSE(store_.Save("Zar", "Version", "Major", "3", &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(store_.FileFor("Zar")), before);
    EXPECT_EQ(store_.Get("Zar", "Version", "Major"), "2");
    // Gives the folder its rights back so the temporary folder can be removed.
    fs::permissions(folder_, fs::perms::owner_all);

    // A folder that cannot be created.
    SettingsStore blocked(store_.FileFor("Zar") / "sub");
    error.clear();
    EXPECT_FALSE(blocked.Save("Zar", "Version", "Major", "3", &error));
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}

// The first failure of a store's life to write is handed on (the game tells
// the player), whichever save it was; later ones are only returned. A file that
// cannot be read is ReadProblem's to tell.
TEST_F(SettingsStoreTest, OnlyTheFirstFailureIsHandedOn) {
    std::vector<std::string> told;
    store_.OnFirstFailure([&](const std::string& why) { told.push_back(why); });
    // A folder where Zar.ini should be makes the file unreadable. The save fails and ReadProblem
    // reports it, but nothing is handed on, since a read problem is not a write failure.
    fs::create_directories(store_.FileFor("Zar"));
    EXPECT_FALSE(store_.Save("Zar", "Version", "Major", "2"));
    EXPECT_FALSE(store_.ReadProblem("Zar").empty());
    fs::remove(store_.FileFor("Zar"));
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "2"));
    EXPECT_TRUE(told.empty());

    fs::remove_all(dir_.path() / "config");
    // A file where the config folder should be makes every later save fail.
    WriteBytes(dir_.path() / "config", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(store_.Save("Zar", "Version", "Minor", "2", &error));
    EXPECT_FALSE(store_.Save("Zar", "城下町", "Left", "120"));
    // This save fails for its line break, after the earlier failures, so it is not handed on
    // either.
    EXPECT_FALSE(store_.Save("Zar", "Version", "Bad", "a\nb"));
    ASSERT_EQ(told.size(), 1u);
    // What is handed on is the same text the first failing save put in error.
    EXPECT_EQ(told[0], error);
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
}

// Two processes saving into one store at the same time take turns: neither
// writes a file that lacks what the other stored.
TEST_F(SettingsStoreTest, CopiesSavingAtOnceKeepEachOthersValues) {
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "2"));
    // Each child writes its own section, Copy0 or Copy1, with 60 keys, so no two saves ever set
    // the same key.
    constexpr int kEach = 60;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            SettingsStore mine(folder_);
            bool ok = true;
            for (int i = 0; i < kEach; ++i) {
                // The call comes before && ok, so every save still runs after one has failed.
                ok = mine.Save("Zar", "Copy" + std::to_string(c), "Key" + std::to_string(i),
                               std::to_string(i)) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int kept = 0;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kEach; ++i) {
            kept += store_.Get("Zar", "Copy" + std::to_string(c), "Key" + std::to_string(i)) ==
                    std::to_string(i);
        }
    }
    // All 120 values must survive; a save that wrote over the other process's newer file would
    // lose some of them.
    EXPECT_EQ(kept, 2 * kEach);
}

TEST_F(SettingsStoreTest, UnreadableFileFallsBackAndIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::string error;
    ASSERT_TRUE(store_.Save("Zar", "Version", "Major", "2", &error)) << error;
    // With no rights on the file, Get falls back to its default and Save refuses, rather than
    // writing a file that would lose Major.
    fs::permissions(store_.FileFor("Zar"), fs::perms::none);

    EXPECT_EQ(store_.Get("Zar", "Version", "Major", "0"), "0");
    EXPECT_FALSE(store_.Save("Zar", "Version", "Minor", "2", &error));
    fs::permissions(store_.FileFor("Zar"), fs::perms::owner_read);
    // Major is still 2 once the file can be read again, which shows the refused Save left the file
    // as it was.
    EXPECT_EQ(store_.Get("Zar", "Version", "Major"), "2");
}

// Restores an environment variable when it goes out of scope.
using zar::testing::ScopedEnv;

TEST(SettingsStoreFolderTest, DefaultFolderFollowsXdg) {
    ScopedEnv xdg("XDG_CONFIG_HOME");
    ScopedEnv home("HOME");
    ::setenv("HOME", "/home/player", 1);

    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/xdg/config/zar"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/home/player/.config/zar"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/home/player/.config/zar"));
}

}  // namespace
}  // namespace zar
