// The shared dialogs under a script: both message boxes' keys, the chooser and
// its inventory preview, the file-open window, and the transcript they leave.
#include "dialogs/dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_windows.h"
#include "support/temp_folder.h"
#include "ui/headless/headless_backend.h"
#include "ui/input.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// One game's dialogs fed by a script. `fight` makes the maze screen show a
// monster, so that the fight's message box is used.
struct Session {
    explicit Session(const std::string& script, bool fight = false)
        : backend(ui::ParseScript(script)), ui(backend), state(std::make_unique<GameState>()) {
        mazeScreen = std::make_unique<ui::Window>(ui, "frmMap");
        mazeScreen->Move(1000, 2000, 12000, 9000);
        DialogHooks hooks;
        hooks.save = [this] { ++saves; };
        hooks.keepMusicLooping = [this] { ++musicTicks; };
        hooks.combatScreen = [this, fight]() { return fight ? mazeScreen.get() : nullptr; };
        dialogs = std::make_unique<Dialogs>(ui, *state, hooks);
    }
    ~Session() { EXPECT_EQ(backend.remaining(), 0u) << "the script was not read to its end"; }

    ui::Window& Win(const std::string& name) { return *ui.FindWindow(name); }
    template <class T>
    T& Ctl(const std::string& window, const std::string& control) {
        return dynamic_cast<T&>(*Win(window).Find(control));
    }
    std::vector<std::string> Lines(const std::string& window, const std::string& control) {
        auto& list = Ctl<ui::ListBox>(window, control);
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i) lines.push_back(list.ItemText(i));
        return lines;
    }

    ui::HeadlessBackend backend;
    ui::Ui ui;
    std::unique_ptr<GameState> state;
    std::unique_ptr<ui::Window> mazeScreen;
    std::unique_ptr<Dialogs> dialogs;
    int saves = 0;
    int musicTicks = 0;
};

TEST(Dialogs, QuestionsInBothBoxes) {
    struct Case {
        bool fight;
        const char* script;
        const char* answer;
    };
    const Case cases[] = {
        {false, "key Backspace", "0"}, {false, "key Enter", "-1"}, {false, "key Esc", "0"},
        {false, "key Y", "-1"},        {false, "key N", "0"},      {false, "click lblNo", "0"},
        {false, "key A\nkey Y", "-1"}, {true, "key Backspace", "0"}, {true, "key Enter", "-1"},
        {true, "key Esc", "0"},        {true, "key Y", "-1"},      {true, "click lblYes", "-1"},
        {false, "close", "0"},         {true, "close", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fight ? "fight: " : "town: ") + c.script);
        Session s(c.script, c.fight);
        EXPECT_EQ(s.dialogs->AskYesNo("宿屋", "泊まりますか？"), c.answer == std::string("-1"));
        EXPECT_EQ(std::to_string(s.state->DialogResult), c.answer);
        EXPECT_FALSE(s.Win(c.fight ? "dlgInpBox2" : "dlgInpBox").visible());
    }
}

TEST(Dialogs, InputAndMessageBoxes) {
    {
        // Esc keeps the typed text in the town's box; the given text is selected
        // and typing replaces it.
        Session s("text abc\nkey Esc\ntext 名前\nkey Enter");
        EXPECT_EQ(s.dialogs->AskText("名前", "なまえは？", "old"), "abc");
        EXPECT_EQ(s.dialogs->AskText("名前", "なまえは？"), "名前");
        EXPECT_FALSE(s.Win("dlgInpBox").Find("lblYes")->visible());
    }
    {
        // Esc empties the field in the fight's box; Enter keeps it.
        Session s("text abc\nkey Esc\ntext def\nkey Enter", true);
        EXPECT_EQ(s.dialogs->AskText("", "呪文は？"), "");
        EXPECT_EQ(s.dialogs->AskText("", "呪文は？"), "def");
    }
    {
        // A message in town is closed by any typed key, whose code it keeps.
        Session s("key Shift\nkey A");
        s.dialogs->Tell("", "ようこそ");
        EXPECT_EQ(s.state->DialogResult, 65);
    }
    {
        // In a fight only Backspace, Space, Enter and Esc close a message, and the
        // stored result is left alone.
        Session s("key A\nkey Space", true);
        s.state->DialogResult = 7;
        s.dialogs->Tell("", "オークが現れた");
        EXPECT_EQ(s.state->DialogResult, 7);
    }
}

TEST(Dialogs, FightBoxSavesOnCtrlAndSitsOverTheMaze) {
    Session s("key Ctrl\nkey Ctrl\nkey Space", true);
    s.dialogs->Tell("", "スライムを倒した");
    EXPECT_EQ(s.state->DialogResult, 0);
    EXPECT_EQ(s.saves, 2);
    const ui::Rect& g = s.Win("dlgInpBox2").geometry();
    EXPECT_EQ(g.left, 1000 + (12000 - g.width) / 2);
    EXPECT_EQ(g.top, 2500);
}

TEST(Dialogs, MusicTimerRunsWhileABoxIsOpen) {
    Session s("wait 3000\nkey Enter");
    s.dialogs->AskYesNo("", "?");
    EXPECT_EQ(s.musicTicks, 3);
    s.ui.Advance(5000);
    EXPECT_EQ(s.musicTicks, 3);  // not while hidden
}

// A party of two: アリス with nothing, ボブ with a cursed unidentified item, a
// number outside the catalogue and an equipped known item.
void FillParty(GameState& state) {
    state.Roster[4].Id = 4;
    state.Roster[4].Name = "アリス";
    state.Roster[9].Id = 9;
    state.Roster[9].Name = "ボブ";
    state.ItemCatalogue[12].Name = "呪いの剣";
    state.ItemCatalogue[12].UnknownName = "剣？";
    state.ItemCatalogue[30].Name = "鎖かたびら";
    state.Roster[9].Items[2] = 12;
    state.Roster[9].ItemFlags[2] = itemflag::Cursed | itemflag::Unidentified;
    state.Roster[9].Items[4] = 999;
    state.Roster[9].Items[7] = 30;
    state.Roster[9].ItemFlags[7] = itemkind::Armour;
    state.Party[1] = 4;
    state.Party[2] = 9;
    state.PartySize = 2;
}

TEST(Dialogs, ChooserPicksOrBacksOut) {
    Session s("key Esc\nkey Down\nkey Enter\nclick lst 0\nkey Backspace");
    FillParty(*s.state);
    EXPECT_EQ(s.dialogs->ChooseMember("だれが？"), std::nullopt);
    EXPECT_EQ(s.state->PickedCharacter, -1);
    EXPECT_EQ(s.dialogs->ChooseMember("だれが？"), 9);
    EXPECT_EQ(s.dialogs->ChooseMember("だれが？"), 4);
    EXPECT_EQ(s.dialogs->ChooseCharacter(ChooserForm::Narrow), std::nullopt);

    const auto& t = s.ui.transcript();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].kind, "choice");
    EXPECT_EQ(t[0].text, "だれが？");
    EXPECT_EQ(t[0].answer, "");
    EXPECT_EQ(t[1].answer, "ボブ");
    EXPECT_EQ(t[2].answer, "アリス");
    EXPECT_EQ(t[3].text, "キャラクターを選んでください");
}

TEST(Dialogs, WideChooserPreviewsBelongings) {
    Session s("key Esc\nkey Down\nkey Esc\nkey Esc\nkey Esc");
    FillParty(*s.state);
    s.dialogs->ChooseCharacter(ChooserForm::Wide);
    EXPECT_TRUE(s.Lines("frmSelectBox", "lstItem").empty());
    EXPECT_EQ(s.Ctl<ui::Label>("frmSelectBox", "lblmsgItem").caption(), "アリスの\n持ち物");

    s.dialogs->ChooseCharacter(ChooserForm::Wide);
    EXPECT_EQ(s.Lines("frmSelectBox", "lstItem"),
              (std::vector<std::string>{"01:- 剣？", "02:* 鎖かたびら"}));

    // The form stays as the last ChooseCharacter left it.
    s.dialogs->ChooseMember("だれが？");
    EXPECT_TRUE(s.Win("frmSelectBox").Find("lstItem")->visible());
    s.dialogs->ChooseCharacter(ChooserForm::Narrow);
    EXPECT_FALSE(s.Win("frmSelectBox").Find("lstItem")->visible());
}

TEST(Dialogs, ItemMarks) {
    const std::pair<int, const char*> cases[] = {
        {3, "* "}, {3 + 16, "- "}, {9, "  "}, {32 + 64, "? "}, {64 + 1, "# "}, {0, "  "}};
    for (auto [flags, mark] : cases) EXPECT_EQ(dialogs::ItemMark(flags), mark) << flags;
}

TEST(Dialogs, RankWindowClosesOnKeysAndClicks) {
    for (const char* script : {"key Esc", "key Backspace", "key Enter", "click grdCharacter 1"}) {
        SCOPED_TRACE(script);
        Session s(std::string("key Down\nkey PageDown\n") + script);
        s.dialogs->RankGrid().SetRows(40);
        s.dialogs->ShowRankWindow();
        EXPECT_FALSE(s.Win("fdlgRank").visible());
    }
}

class FileOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* h = getenv("HOME")) oldHome_ = h;
        setenv("HOME", temp.path().c_str(), 1);
        for (const char* name : {"b.mid", "a.MID", ".hidden.mid", "notes.txt", "sub/e.mid"}) {
            fs::create_directories((temp / name).parent_path());
            testing::WriteBytes(temp / name, "x");
        }
        fs::create_directories(temp / ".git");
    }
    void TearDown() override { setenv("HOME", oldHome_.c_str(), 1); }

    testing::TempFolder temp;
    std::string oldHome_;
};

TEST_F(FileOpenTest, ChoosesCancelsAndJoinsWithASlash) {
    const std::string home = temp.path().string();
    Session s(
        "click fll 0\nclick cmdOK\n"          // a.MID
        "click cmdCancel\n"                   // cancelled after a choice
        "click cmdOK\n"                       // no name
        "dblclick drl 1\nclick fll 0\nclick cmdOK\n");  // into sub
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), home + "/a.MID");
    EXPECT_EQ(s.Lines("frmFileOpen", "fll"), (std::vector<std::string>{"a.MID", "b.mid"}));
    EXPECT_EQ(s.Lines("frmFileOpen", "drl"), (std::vector<std::string>{"..", "sub"}));

    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), "");
    EXPECT_EQ(s.dialogs->chosenFilePath(), "");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), home + "/");
    EXPECT_EQ(s.dialogs->ChooseFile("*.bmp;*.MID"), home + "/sub/e.mid");

    const auto& t = s.ui.transcript();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].kind, "file");
    EXPECT_EQ(t[1].answer, "");
}

TEST_F(FileOpenTest, TypedNames) {
    const std::string home = temp.path().string();
    const std::string missing = "フォルダ「" + home + "/nosuch」が見つかりません。";
    struct Case {
        std::string typed;
        std::string then;  // the script after OK
        std::string path;
        std::string told;
    };
    const Case cases[] = {
        // From the root, as it is: elsewhere, and a file not there yet.
        {home + "/sub/e.mid", "", home + "/sub/e.mid", ""},
        {home + "//sub/./new.mid", "", home + "//sub/./new.mid", ""},
        // Anything else is in the folder shown.
        {"sub/e.mid", "", home + "/sub/e.mid", ""},
        {"new.mid", "", home + "/new.mid", ""},
        // A folder is opened and the window stays.
        {home + "/sub", "click fll 0\nclick cmdOK\n", home + "/sub/e.mid", ""},
        {"sub/", "click fll 0\nclick cmdOK\n", home + "/sub/e.mid", ""},
        {"/", "click cmdOK\n", "/", ""},
        // A folder that is not there is told; the name stays in the box.
        {home + "/nosuch/x.mid", "key Enter\nclick cmdCancel\n", "", missing},
        {"nosuch/x.mid", "key Enter\nclick cmdCancel\n", "", missing},
        {"b.mid/x.mid", "key Enter\nclick cmdCancel\n", "",
         "フォルダ「" + home + "/b.mid」が見つかりません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s("text " + c.typed + "\nclick cmdOK\n" + c.then);
        EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), c.path);
        std::vector<std::string> told;
        for (const auto& e : s.ui.transcript()) {
            if (e.kind == "message") told.push_back(e.text);
        }
        EXPECT_EQ(told,
                  c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        if (!c.told.empty()) {
            EXPECT_EQ(s.Ctl<ui::TextBox>("frmFileOpen", "txtFile").text(), c.typed);
        }
    }
}

TEST_F(FileOpenTest, ACharacterSelectsTheNextEntryStartingWithIt) {
    for (const char* name : {"Bravo.mid", "apple.mid", "Sounds/x.mid"}) {
        fs::create_directories((temp / name).parent_path());
        testing::WriteBytes(temp / name, "x");
    }
    // Files: Bravo.mid a.MID apple.mid b.mid; folders: .. Sounds sub.
    struct Case {
        const char* list;
        const char* keys;
        const char* selected;
    };
    const Case cases[] = {
        {"fll", "key A", "a.MID"},
        {"fll", "key A\nkey A", "apple.mid"},
        {"fll", "key A\nkey A\nkey A", "a.MID"},            // round past the end
        {"fll", "key B\nkey B\nkey shift+B", "Bravo.mid"},  // case ignored
        {"fll", "key A\nkey Z", "a.MID"},                   // no such entry
        {"drl", "key S", "Sounds"},
        {"drl", "key S\nkey S", "sub"},
        {"drl", "press .", ".."},
        {"drl", "key ctrl+S", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + ": " + c.keys);
        Session s(std::string("click ") + c.list + "\n" + c.keys + "\nclick cmdCancel");
        s.dialogs->ChooseFile("*.mid");
        auto& list = s.Ctl<ui::ListBox>("frmFileOpen", c.list);
        EXPECT_EQ(list.ItemText(list.listIndex()), c.selected);
        // An entry of the file list selected by a key is the name to choose.
        const std::string& typed = s.Ctl<ui::TextBox>("frmFileOpen", "txtFile").text();
        EXPECT_EQ(typed, std::string(c.list) == "fll" ? c.selected : "");
    }
    // The folder selected by its initial opens with Enter.
    Session s("click drl\nkey S\nkey Enter\nclick fll\nkey X\nclick cmdOK");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), temp.path().string() + "/Sounds/x.mid");
}

TEST_F(FileOpenTest, OpensAtTheFileChosenSoFarElseWhereTheLastFileWasChosen) {
    // OK with an empty name answers the folder the window opened in.
    const std::string home = temp.path().string();
    Session s(
        "click cmdOK\n"
        "click cmdOK\n"
        "click cmdOK\n"
        "dblclick drl 0\nclick cmdCancel\n"
        "click cmdOK\n"
        "click cmdOK\n");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), home + "/");  // at first, at home
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid", home + "/sub/gone.mid"), home + "/sub/");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid", home + "/nosuch/x.mid"), home + "/sub/");
    // A folder only looked into is not where a file was chosen.
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), "");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid", "C:\\音楽\\x.mid"), home + "/sub/");
    fs::remove_all(temp / "sub");
    EXPECT_EQ(s.dialogs->ChooseFile("*.mid"), home + "/");
}

TEST_F(FileOpenTest, FileSystemLists) {
    const std::vector<std::string> roots = dialogs::files::Roots();
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0], "/");
    EXPECT_EQ(roots[1], temp.path().string());
    // A folder that cannot be read gives empty lists.
    EXPECT_TRUE(dialogs::files::SubFolders((temp / "missing").string()).empty());
    EXPECT_TRUE(dialogs::files::MatchingFiles((temp / "notes.txt").string(), "*").empty());
    EXPECT_EQ(dialogs::files::MatchingFiles(temp.path().string(), "*.TXT; *.*"),
              (std::vector<std::string>{"a.MID", "b.mid", "notes.txt"}));
    EXPECT_EQ(dialogs::files::JoinPath("/", "x"), "/x");
}

TEST(Dialogs, TranscriptHoldsTheExchanges) {
    Session s("key Enter\ntext 12\nkey Enter\nkey Space");
    EXPECT_TRUE(s.dialogs->AskYesNo("寺院", "払いますか？"));
    EXPECT_EQ(s.dialogs->AskText("寺院", "いくら？"), "12");
    s.dialogs->Tell("", "ありがとう");
    const auto& t = s.ui.transcript();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].kind, "question");
    EXPECT_EQ(t[0].title, "寺院");
    EXPECT_EQ(t[0].text, "払いますか？");
    EXPECT_EQ(t[0].answer, "-1");
    EXPECT_EQ(t[1].kind, "input");
    EXPECT_EQ(t[1].answer, "12");
    EXPECT_EQ(t[2].kind, "message");
    EXPECT_EQ(t[2].answer, "32");
}

}  // namespace
}  // namespace zar
