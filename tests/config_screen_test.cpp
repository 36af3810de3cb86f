// The configuration screen under a script: choosing music and pictures through
// the file-open window, what OK writes to Zar.ini (and only OK), a CP932
// Zar.ini kept, monsters sharing a name, and a Zar.ini that cannot be written.
#include "config/config_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/ini_file.h"
#include "support/game_fixture.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Points HOME (where the file-open window starts) at a folder of its own
// holding a few music and picture files, for as long as it lives.
struct Home {
    Home() {
        if (const char* h = getenv("HOME")) old = h;
        setenv("HOME", folder.path().c_str(), 1);
        for (const char* name : {"b.mid", "a.mid", "s.bmp"}) {
            testing::WriteBytes(folder / name, "x");
        }
    }
    ~Home() { setenv("HOME", old.c_str(), 1); }

    testing::TempFolder folder;
    std::string old;
};

// A game (built after its home, which the file-open window reads once).
struct Config {
    explicit Config(const std::string& script) : f(script) {}
    ~Config() { EXPECT_EQ(f.backend.remaining(), 0u) << "the script was not read to its end"; }

    fs::path home() const { return homeFolder.folder.path(); }
    fs::path ini() const { return f.music.settingsPath(); }
    void Kill(int number, const std::string& name, int16_t kills = 1) {
        MonsterRecord& m = f.state().MonsterCatalogue[number];
        m.Id = number;
        m.Name = name;
        m.KillCount = kills;
    }
    Lines List(ConfigScreen& screen, const char* control) {
        auto& list = dynamic_cast<ui::ListBox&>(*screen.window().Find(control));
        Lines out;
        for (int i = 0; i < list.count(); ++i) out.push_back(list.ItemText(i));
        return out;
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) {
            if (e.kind == "message") out.push_back(e.text);
        }
        return out;
    }

    Home homeFolder;
    testing::GameFixture f;
};

TEST(ConfigScreen, ChosenMusicAndPictureAreWrittenUnderTheirKeysOnOk) {
    Config c(
        "click cboBGM 9\nclick cmdBGMFile\nclick fll 0\nclick cmdOK\n"  // 迷宮1: a.mid
        "click lst 0\nclick cmdFile\nclick fll 0\nclick cmdOK\n"        // スライム: s.bmp
        "click cmdOK\n");
    c.Kill(3, "スライム", 2);
    c.Kill(5, "オーク", 0);
    c.Kill(7, "コボルド");
    c.f.music.MusicTable[kMusicTitle] = "/music/title.mid";
    ConfigScreen screen(c.f.ctx);
    auto& txtFile = dynamic_cast<ui::TextBox&>(*screen.window().Find("txtFile"));
    EXPECT_EQ(screen.window().caption(), "設定");
    EXPECT_EQ(txtFile.text(), "/music/title.mid");  // the first scene is selected
    EXPECT_EQ(c.List(screen, "cboBGM"),
              (Lines{"タイトル", "城下町", "町外れ", "商店", "酒場", "寺院", "宿屋", "星占所",
                     "訓練場", "迷宮1", "迷宮2", "戦闘1", "戦闘2", "ボス1", "ボス2",
                     "勝利＆宝箱", "全滅", "キャンプ", "エンカウント"}));
    EXPECT_EQ(c.List(screen, "lst"), (Lines{"スライム", "コボルド"}));

    screen.ShowModal();
    const std::string home = c.home().string();
    EXPECT_EQ(txtFile.text(), home + "/a.mid");
    EXPECT_EQ(testing::ReadBytes(c.ini()),
              "[ＢＧＭ]\nタイトル=/music/title.mid\n城下=\n町外れ=\n商店=\n酒場=\n寺院=\n"
              "宿屋=\n星占所=\n訓練場=\n迷宮１=" + home + "/a.mid\n迷宮２=\n戦闘１=\n戦闘２=\n"
              "ボス１=\nボス２=\n勝利＆宝箱=\n全滅=\nキャンプ=\nエンカウント=\n"
              "\n[画像]\nスライム=" + home + "/s.bmp\nコボルド=\n");
    EXPECT_EQ(c.f.music.MusicTable[kMusicMaze1], home + "/a.mid");
    EXPECT_EQ(c.f.music.MusicTable[kMusicTitle], "/music/title.mid");
    EXPECT_TRUE(c.f.media.commands().empty());  // the music playing is not switched
    EXPECT_TRUE(c.Told().empty());
}

TEST(ConfigScreen, TheChooserOpensWhereTheFileChosenSoFarIs) {
    // At home the first file would be a.mid, b.mid or s.bmp.
    Config c(
        "click cboBGM 9\nclick cmdBGMFile\nclick fll 0\nclick cmdOK\n"  // 迷宮1 has one
        "click cboBGM 1\nclick cmdBGMFile\nclick fll 1\nclick cmdOK\n"  // 城下 has none
        "click lst 0\nclick cmdFile\nclick fll 0\nclick cmdOK\n"
        "click cmdOK\n");
    const fs::path home = c.home();
    for (const char* name : {"music/x.mid", "music/y.mid", "pictures/u.bmp"}) {
        fs::create_directories((home / name).parent_path());
        testing::WriteBytes(home / name, "x");
    }
    c.f.music.MusicTable[kMusicMaze1] = (home / "music/y.mid").string();
    c.Kill(3, "スライム");
    testing::WriteBytes(c.ini(),
                        "[画像]\nスライム=" + (home / "pictures/gone.bmp").string() + "\n");
    OpenConfiguration(c.f.ctx);
    const IniFile ini = IniFile::Parse(testing::ReadBytes(c.ini()));
    EXPECT_EQ(ini.Get("ＢＧＭ", "迷宮１"), (home / "music/x.mid").string());
    EXPECT_EQ(ini.Get("ＢＧＭ", "城下"), (home / "music/y.mid").string());  // the last folder
    EXPECT_EQ(ini.Get("画像", "スライム"), (home / "pictures/u.bmp").string());
}

TEST(ConfigScreen, CancellingOrClosingWritesNothing) {
    for (const char* leave : {"click cmdCancel", "close frmConfig"}) {
        SCOPED_TRACE(leave);
        Config c(std::string("click cboBGM 1\nclick cmdBGMFile\nclick fll 1\nclick cmdOK\n"
                             "click lst 0\nclick txtName\ntext /pictures/orc.bmp\n") +
                 leave);
        c.Kill(1, "オーク");
        const std::string before = "[ＢＧＭ]\n城下=/old/town.mid\n";
        testing::WriteBytes(c.ini(), before);
        c.f.music.LoadMusicSettings();
        OpenConfiguration(c.f.ctx);
        EXPECT_EQ(testing::ReadBytes(c.ini()), before);
        EXPECT_EQ(c.f.music.MusicTable[kMusicTown], "/old/town.mid");
    }
}

TEST(ConfigScreen, ACp932SettingsFileIsReadAndItsOtherEntriesKept) {
    const std::string old = "C:\\絵\\スライム.bmp";
    std::string script = "click lst 0\nclick txtName\n";
    for (int i = 0; i < 13; ++i) script += "key Backspace\n";  // the picture path typed away
    Config c(script + "click cmdOK\n");
    c.Kill(2, "スライム");
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp932("; 設定\r\n[ＢＧＭ]\r\n迷宮１=C:\\音楽\\迷宮.mid\r\n[画像]\r\nスライム=" +
                                old + "\r\nドラゴン=C:\\絵\\竜.bmp\r\n[その他]\r\n窓=1\r\n",
                            bytes));
    testing::WriteBytes(c.ini(), bytes);
    c.f.music.LoadMusicSettings();
    ConfigScreen screen(c.f.ctx);
    auto& txtName = dynamic_cast<ui::TextBox&>(*screen.window().Find("txtName"));
    screen.ShowModal();
    EXPECT_EQ(txtName.text(), "");

    const std::string text = testing::ReadBytes(c.ini());
    EXPECT_TRUE(text.starts_with("; 設定\n[ＢＧＭ]\n迷宮１=C:\\音楽\\迷宮.mid\nタイトル=\n")) << text;
    const IniFile ini = IniFile::Parse(text);
    EXPECT_EQ(ini.Sections(), (Lines{"ＢＧＭ", "画像", "その他"}));
    EXPECT_EQ(ini.Keys("ＢＧＭ").size(), 19u);
    EXPECT_EQ(ini.Get("画像", "スライム"), "");  // an empty path hides the picture
    EXPECT_EQ(ini.Get("画像", "ドラゴン"), "C:\\絵\\竜.bmp");
    EXPECT_EQ(ini.Get("その他", "窓"), "1");
    EXPECT_EQ(c.f.music.MusicTable[kMusicMaze1], "C:\\音楽\\迷宮.mid");
}

TEST(ConfigScreen, MonstersOfOneNameKeepTheChangedPicture) {
    // Two monsters share a name, and one has a name no key can hold: with no
    // picture it is passed over, with one the player is told and may cancel.
    Config c(
        "click lst 0\nclick cmdFile\nclick fll 0\nclick cmdOK\nclick cmdOK\n"
        "click lst 2\nclick txtName\ntext x.bmp\nclick cmdOK\nkey Enter\nclick cmdCancel\n");
    c.Kill(1, "スライム");
    c.Kill(2, "スライム");
    c.Kill(4, "[魔]");
    // The old picture's folder is gone, so the chooser opens at home.
    testing::WriteBytes(c.ini(), "[画像]\nスライム=" + (c.home() / "gone/old.bmp").string() + "\n");
    OpenConfiguration(c.f.ctx);
    const std::string after = testing::ReadBytes(c.ini());
    EXPECT_EQ(IniFile::Parse(after).Get("画像", "スライム"), c.home().string() + "/s.bmp");
    EXPECT_EQ(IniFile::Parse(after).Keys("画像"), Lines{"スライム"});

    OpenConfiguration(c.f.ctx);
    EXPECT_EQ(testing::ReadBytes(c.ini()), after);
    ASSERT_EQ(c.Told().size(), 1u);
    EXPECT_TRUE(c.Told()[0].starts_with("Zar.ini に保存できませんでした。\n（「[魔]」")) << c.Told()[0];
}

TEST(ConfigScreen, ASettingsFileThatCannotBeWrittenIsToldAndNothingIsLost) {
    Config c(
        "click cboBGM 9\nclick cmdBGMFile\nclick cmdOK\nkey Enter\n"  // the game folder is gone
        "click cboBGM 0\nclick cmdBGMFile\nclick cmdOK\n");            // and back
    const fs::path folder = c.ini().parent_path();
    int calls = 0;
    c.f.music.SetFileChooser([&](const std::string& pattern, const std::string&) -> std::string {
        EXPECT_EQ(pattern, "*.mid");
        if (++calls == 1) {
            fs::remove_all(folder);
            return "/music/maze.mid";
        }
        EXPECT_EQ(c.f.music.MusicTable[kMusicMaze1], "");  // not taken while unsaved
        fs::create_directories(folder);
        return "/music/title.mid";
    });
    OpenConfiguration(c.f.ctx);
    ASSERT_EQ(c.Told().size(), 1u);
    EXPECT_TRUE(c.Told()[0].starts_with("Zar.ini に保存できませんでした。\n（")) << c.Told()[0];
    const IniFile ini = IniFile::Parse(testing::ReadBytes(c.ini()));
    EXPECT_EQ(ini.Get("ＢＧＭ", "迷宮１"), "/music/maze.mid");
    EXPECT_EQ(ini.Get("ＢＧＭ", "タイトル"), "/music/title.mid");
    EXPECT_EQ(ini.Sections(), Lines{"ＢＧＭ"});  // no monster defeated yet
    EXPECT_EQ(c.f.music.MusicTable[kMusicMaze1], "/music/maze.mid");

    // A Zar.ini that cannot be read (a link to a folder) is never written over.
    Config d("click cmdOK\nkey Enter\nclick cmdCancel\n");
    fs::create_directories(d.f.temp / "elsewhere");
    fs::create_directory_symlink(d.f.temp / "elsewhere", d.ini());
    OpenConfiguration(d.f.ctx);
    EXPECT_EQ(d.Told().size(), 1u);
    EXPECT_TRUE(fs::is_symlink(d.ini()));
}

}  // namespace
}  // namespace zar
