/*
 * Tests of the headless user interface: key routing between windows and their controls, list, grid
 * and text-box behaviour, change counting, stacked modal windows, script parsing and formatting,
 * the JSON-lines transcript, image header sizes, timers and caption text. Rig builds a
 * HeadlessBackend from a script, either parsed whole or read line by line, and binds a Ui to it;
 * windows are created on that Ui. A test drives it in one of two ways. In() hands single events to
 * Ui::Input and checks the returned message, which is empty when the event is accepted.
 * backend.Run() plays the whole script and throws std::runtime_error when a line is refused or
 * malformed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "ui/headless/headless_backend.h"
#include "ui/keys.h"
#include "ui/ui.h"

namespace zar::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Parses the whole text and reports any parse error as a test failure, but still returns the
// result. s.errors.front() is only reached when errors is non-empty, because gtest evaluates the
// streamed message only when the expectation fails.
ParsedScript Script(const std::string& text) {
    ParsedScript s = ParseScript(text);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    return s;
}

// A headless user interface fed by a script, and a log that handlers write to.
struct Rig {
    // lineByLine: the script is read as it plays, as the program reads one.
    explicit Rig(const std::string& script = "", bool lineByLine = false)
        : owned(lineByLine ? std::make_unique<HeadlessBackend>(ScriptReader(script))
                           : std::make_unique<HeadlessBackend>(Script(script))),
          backend(*owned) {}
    // owned must stay declared before backend and ui, because members are built in declaration
    // order. That order lets backend bind to the object just made and lets ui be built from it;
    // moving these lines would bind to an unconstructed object.
    std::unique_ptr<HeadlessBackend> owned;
    HeadlessBackend& backend;
    Ui ui{backend};
    std::vector<std::string> log;

    // Bypasses the backend's script: one line is parsed and fed straight to Ui::Input, and Ui's
    // message is returned. Every line a test passes here is expected to parse.
    std::string In(const std::string& line) {
        ParsedLine p = ParseScriptLine(line);
        EXPECT_TRUE(p.error.empty() && p.event) << line;
        return ui.Input(*p.event);
    }
    // Logs every key event the window and the control see, as "win down 13".
    void Trace(Window& w, Control* c) {
        // A generic lambda, so it serves both a Window and a Control through their shared handler
        // names. It replaces any key handlers already set, so a test that wants its own handler
        // must set it after Trace. who is captured by value, so each logged name outlives this
        // call.
        auto keys = [this](auto& target, const std::string& who) {
            target.onKeyDown = [this, who](KeyEvent& e) {
                log.push_back(who + " down " + std::to_string(e.code));
            };
            target.onKeyPress = [this, who](CharEvent& e) {
                log.push_back(who + " press " + std::to_string(e.ch));
            };
            target.onKeyUp = [this, who](KeyEvent& e) {
                log.push_back(who + " up " + std::to_string(e.code));
            };
        };
        keys(w, w.name());
        if (c) keys(*c, c->name());
    }
};

// --- Key routing ----------------------------------------------------------

TEST(UiKeyTest, PreviewFocusAndCancelling) {
    struct Case {
        bool preview;
        bool listUsable;
        bool windowCancels;
        std::vector<std::string> expected;
    };
    // Code 40 is what "key Down" arrives as here, and Down yields no character, so no press lines
    // appear. With preview, the window sees each key before the list. A window that sets the code
    // to 0 in onKeyDown keeps the list's down from being delivered, yet the list still gets the
    // up.
    const Case cases[] = {
        {false, true, false, {"lst down 40", "lst up 40"}},
        {true, true, false, {"frm down 40", "lst down 40", "frm up 40", "lst up 40"}},
        {true, true, true, {"frm down 40", "frm up 40", "lst up 40"}},
        // No usable focused control: the window gets the key, preview or not.
        {false, false, false, {"frm down 40", "frm up 40"}},
        {true, false, false, {"frm down 40", "frm up 40"}},
    };
    for (const Case& c : cases) {
        Rig r;
        Window w(r.ui, "frm");
        auto& list = w.Add<ListBox>("lst");
        list.Move(0, 0, 1000, 900);
        list.AddItem("a");
        list.AddItem("b");
        // Tracing comes before the cancelling handler below, so that handler replaces the traced
        // onKeyDown of the window.
        r.Trace(w, &list);
        w.keyPreview = c.preview;
        if (c.windowCancels) {
            w.onKeyDown = [&](KeyEvent& e) {
                r.log.push_back("frm down " + std::to_string(e.code));
                e.code = 0;
            };
        }
        w.Show();
        ASSERT_EQ(w.focused(), &list);
        // Disabled only after Show, so focused() still points at the list and the case covers a
        // focused but unusable control.
        list.SetEnabled(c.listUsable);
        EXPECT_EQ(r.In("key Down"), "");
        EXPECT_EQ(r.log, c.expected) << c.preview << c.listUsable << c.windowCancels;
        // The list's own handling ran only when its handler saw the key.
        bool listMoved = c.listUsable && !c.windowCancels;
        // -1 is no selection. A Down that reaches the list selects entry 0, as in the list test
        // below.
        EXPECT_EQ(list.listIndex(), listMoved ? 0 : -1);
    }
}

TEST(UiKeyTest, KeyThatClosesAWindowDoesNotReachTheOneBelow) {
    // The dialog closes on Enter going down, or on Enter typed; the rest of that
    // key must not reach the main window, and neither does the rest of the key
    // that opened the dialog (it was answered there: its character must not fall
    // into whatever has the focus once the dialog is gone).
    struct Case {
        const char* keys;
        bool closeOnDown;
        std::vector<std::string> dialogSaw;
    };
    // "key Enter" gives the same down, press and up as the three explicit lines. Closing on down
    // swallows the press and the up; closing on press swallows only the up.
    const Case cases[] = {
        {"key Enter", true, {"dlg down 13"}},
        {"down Enter\npress Enter\nup Enter", true, {"dlg down 13"}},
        {"key Enter", false, {"dlg down 13", "dlg press 13"}},
        {"down Enter\npress Enter\nup Enter", false, {"dlg down 13", "dlg press 13"}},
    };
    for (const Case& c : cases) {
        // Q makes main open the dialog, the Enter lines close it, and W then checks that main
        // receives keys again. 81 and 87 are the codes of Q and W, and 119 is the character w.
        Rig r(std::string("key Q\n") + c.keys + "\nkey W\n");
        Window main(r.ui, "frm");
        Window dlg(r.ui, "dlg");
        r.Trace(main, nullptr);
        r.Trace(dlg, nullptr);
        int activations = 0;
        main.onActivate = [&] { ++activations; };
        main.onKeyDown = [&](KeyEvent& e) {
            r.log.push_back("frm down " + std::to_string(e.code));
            // The dialog opens inside main's down handler, so the rest of Q (its press and its up)
            // never shows up in main's log.
            if (e.code == 'Q') dlg.ShowModal();
        };
        // Logs in the same format Trace uses, with a negative code marking a close from a press,
        // and then hides the dialog.
        auto close = [&](int code) {
            r.log.push_back(std::string("dlg ") + (code < 0 ? "press 13" : "down 13"));
            dlg.Hide();
        };
        if (c.closeOnDown) {
            // Replaces the onKeyDown that Trace installed on the dialog.
            dlg.onKeyDown = [&](KeyEvent& e) { close(e.code); };
        } else {
            dlg.onKeyDown = [&](KeyEvent& e) { r.log.push_back("dlg down 13"); };
            dlg.onKeyPress = [&](CharEvent&) { close(-1); };
        }
        main.Show();
        r.backend.Run();
        std::vector<std::string> expected = {"frm down 81"};
        expected.insert(expected.end(), c.dialogSaw.begin(), c.dialogSaw.end());
        for (const char* s : {"frm down 87", "frm press 119", "frm up 87"}) {
            expected.push_back(s);
        }
        EXPECT_EQ(r.log, expected) << c.keys;
        EXPECT_EQ(activations, 2);  // shown, and again when the dialog closed
        EXPECT_FALSE(dlg.visible());
    }
}

// --- Lists, grids and clicks ----------------------------------------------

TEST(UiControlTest, ListNavigationAndClicks) {
    Rig r;
    Window w(r.ui, "frm");
    auto& list = w.Add<ListBox>("lst");
    // With room for three rows, a page is three entries, and the top index keeps the selection in
    // view.
    list.Move(0, 0, 2000, 3 * LineHeight(list.font()));  // three entries visible
    for (int i = 0; i < 10; ++i) list.AddItem("item" + std::to_string(i), 100 + i);
    int clicks = 0, mouseUps = 0;
    list.onClick = [&] { ++clicks; };
    list.onMouseUp = [&] { ++mouseUps; };
    w.Show();

    struct Step {
        const char* line;
        int index;
        int top;
    };
    // Down from no selection selects 0, and the next Down selects 1. End selects 9 and scrolls the
    // top to 7 (rows 7–9). The first PageUp goes to the top visible row, 7, and the next moves a
    // page to 5. PageDown from 0 stops at the last visible row, 2. Clicking row 6 scrolls the top
    // to 4, so that 6 is the last visible row.
    const Step steps[] = {
        {"key Down", 0, 0},    {"key Down", 1, 0},    {"key End", 9, 7}, {"key PageUp", 7, 7},
        {"key PageUp", 5, 5},  {"key Home", 0, 0},    {"key Up", 0, 0},  {"key PageDown", 2, 0},
        {"click lst 6", 6, 4}, {"click lst 6", 6, 4},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(r.In(s.line), "") << s.line;
        EXPECT_EQ(list.listIndex(), s.index) << s.line;
        EXPECT_EQ(list.topIndex(), s.top) << s.line;
    }
    // Every change of the selection and every click ran onClick once; only the
    // clicks count as the player's clicks.
    EXPECT_EQ(clicks, 7 + 2);
    // Of the 9 clicks, 7 are key steps that moved the selection (the Up at entry 0 did not), and 2
    // are the click lines. The first click ran onClick once even though it also moved the
    // selection. Only the click lines raise mouse-up.
    EXPECT_EQ(mouseUps, 2);
    // Item data was given as 100 + i, so entry 6 holds 106.
    EXPECT_EQ(list.ItemData(6), 106);

    // Rows run from 0 to 9, so row 10 is refused with a message rather than clamped.
    EXPECT_THAT(r.In("click lst 10"), HasSubstr("row 10 is outside"));
    EXPECT_THAT(r.In("click lstNone"), HasSubstr("no control 'lstNone'"));
    list.SetEnabled(false);
    EXPECT_THAT(r.In("click lst 1"), HasSubstr("disabled"));
    list.SetEnabled(true);
    list.SetVisible(false);
    // The target may also be qualified as window.control.
    EXPECT_THAT(r.In("click frm.lst 1"), HasSubstr("not visible"));

    // Removing entries keeps the selection on its entry, or drops it.
    list.SetVisible(true);
    // Entry 2 lies before the selected 6, so the selection moves down to 5. Removing entry 5
    // itself then clears the selection.
    list.RemoveItem(2);
    EXPECT_EQ(list.listIndex(), 5);
    list.RemoveItem(5);
    EXPECT_EQ(list.listIndex(), -1);
    // Reading past the end gives empty text rather than failing.
    EXPECT_EQ(list.ItemText(99), "");
}

TEST(UiControlTest, GridFormatNavigationAndClicks) {
    Rig r;
    Window w(r.ui, "frm");
    auto& grid = w.Add<Grid>("grd");
    // Room for the header row and three data rows.
    grid.Move(0, 0, 4000, 4 * LineHeight(grid.font()));  // header and three rows
    // Row 0 is the header and rows 1 to 5 hold data; a click on the header selects nothing.
    grid.SetRows(6);
    // The cell is set before SetFormat to show that the format leaves existing data cells alone.
    grid.SetCell(3, 0, "kept");
    // The leading '|' yields an empty first field, so there are five columns. <, > and ^ give
    // Left, Right and Center alignment; an unmarked field is Left. Each width is 120 times one
    // more than the header's width in half-width units, a full-width character counting two. For
    // example, "ＡＣ" is 4 units, giving 5 × 120.
    grid.SetFormat("|<NO|<Ｎａｍｅ  |>ＡＣ|^x");
    ASSERT_EQ(grid.cols(), 5);
    const int widths[] = {120, 3 * 120, 10 * 120 + 120, 4 * 120 + 120, 2 * 120};
    const Align aligns[] = {Align::Left, Align::Left, Align::Left, Align::Right, Align::Center};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
        EXPECT_EQ(grid.ColAlignment(c), aligns[c]) << c;
    }
    // The header cell keeps the field's text without its marker, trailing spaces included.
    EXPECT_EQ(grid.Cell(0, 2), "Ｎａｍｅ  ");
    EXPECT_EQ(grid.Cell(3, 0), "kept");
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.Cell(9, 9), "");

    int rowChanges = 0, clicks = 0;
    grid.onRowChange = [&] { ++rowChanges; };
    grid.onClick = [&] { ++clicks; };
    w.Show();
    struct Step {
        const char* line;
        int row;
        int top;
    };
    // Down goes to row 1 with the top at 1. End goes to 5 with the top at 3 (rows 3–5). Up at row
    // 1 stays put, since the header cannot be selected. PageDown from 1 lands on 4 and scrolls the
    // top to 2.
    const Step steps[] = {
        {"key Down", 1, 1},    {"key End", 5, 3},     {"key Up", 4, 3},
        {"key Home", 1, 1},    {"key Up", 1, 1},      {"key PageDown", 4, 2},
        {"click grd 2", 2, 2}, {"click grd 0", 2, 2},  // the header row selects nothing
    };
    for (const Step& s : steps) {
        EXPECT_EQ(r.In(s.line), "") << s.line;
        EXPECT_EQ(grid.row(), s.row) << s.line;
        EXPECT_EQ(grid.topRow(), s.top) << s.line;
    }
    // Six steps moved the row. The Up at row 1 and the header click did not, yet both click lines
    // count as clicks.
    EXPECT_EQ(rowChanges, 6);
    EXPECT_EQ(clicks, 2);  // keys move the row without a click
    // Row 6 is one past the last row of a six-row grid.
    EXPECT_THAT(r.In("click grd 6"), HasSubstr("outside"));
}

TEST(UiControlTest, TextBoxEditingWithByteLimit) {
    Rig r;
    Window w(r.ui, "frm");
    auto& box = w.Add<TextBox>("txt");
    box.SetMaxBytes(6);  // three full-width characters
    int changes = 0;
    box.onChange = [&] { ++changes; };
    w.Show();
    struct Step {
        const char* line;
        const char* text;
        int cursor;
    };
    // アイウエ stops after ウ at 6 bytes. After Backspace, アイ is 4 bytes, so only "ab" of "abc" fits.
    // The cursor counts characters, not bytes: End puts it at 4. Key X without shift types x,
    // filling the box to 6 bytes, so Y is refused. A tab is never inserted.
    const Step steps[] = {
        {"text アイウエ", "アイウ", 3},  // only whole characters that fit
        {"key Backspace", "アイ", 2},   {"text abc", "アイab", 4},  // half-width letters count one
        {"key Home", "アイab", 0},      {"key Delete", "イab", 0},
        {"text ｱ", "ｱイab", 1},  // half-width katakana counts one
        {"key End", "ｱイab", 4},        {"key Left", "ｱイab", 3},
        {"key X", "ｱイaxb", 4},  // six bytes now
        {"key Y", "ｱイaxb", 4},  // full
        {"key Backspace", "ｱイab", 3},  {"key shift+Z", "ｱイaZb", 4},
        {"text \\t", "ｱイaZb", 4},  // no control characters
    };
    for (const Step& s : steps) {
        EXPECT_EQ(r.In(s.line), "") << s.line;
        EXPECT_EQ(box.text(), s.text) << s.line;
        EXPECT_EQ(box.selStart(), s.cursor) << s.line;
    }
    // The eight steps that changed the text are the three text inserts that added something,
    // Delete, key X, shift+Z and both Backspaces. Cursor moves, the refused Y and the tab do not
    // count.
    EXPECT_EQ(changes, 8);

    // A selection is replaced, and the room it frees counts.
    box.SelectAll();
    // Replacing the selection frees all 6 bytes, so three full-width letters fit and the fourth is
    // dropped.
    EXPECT_EQ(r.In("text ＡＢＣＤ"), "");
    EXPECT_EQ(box.text(), "ＡＢＣ");
    // On a locked box, Backspace is accepted without an error but the text stays the same.
    box.SetLocked(true);
    EXPECT_EQ(r.In("key Backspace"), "");
    EXPECT_EQ(box.text(), "ＡＢＣ");

    box.SetVisible(false);  // the only focusable control: nothing has the focus
    EXPECT_EQ(w.focused(), nullptr);
    // A text line needs a focused text box, and this refusal comes back as a message.
    EXPECT_THAT(r.In("text a"), HasSubstr("no text box has the focus"));
}

TEST(UiControlTest, SettersReportOnlyRealChanges) {
    Rig r;
    Window w(r.ui, "frm");
    auto& label = w.Add<Label>("lbl");
    auto& grid = w.Add<Grid>("grd");
    // The version counts real changes: repeating the same caption or the same geometry adds
    // nothing, hence two steps in all.
    uint64_t v = label.version();
    label.SetCaption("x");
    label.SetCaption("x");
    label.Move(1, 2, 3, 4);
    label.Move(1, 2, 3, 4);
    EXPECT_EQ(label.version(), v + 2);
    // A fresh grid counts none of these three calls as a change.
    v = grid.version();
    grid.SetRow(0);
    grid.SetRedraw(true);
    grid.SetCell(0, 0, "");
    EXPECT_EQ(grid.version(), v);
}

// --- Windows and the headless back end ------------------------------------

// A message box as the dialogs build it: a frame with the title, a message,
// and a yes/no pair of clickable labels.
struct Dialog : Window {
    Dialog(Ui& ui, const std::string& name) : Window(ui, name) {
        frame.SetCaption("確認");
        msg.SetCaption("よろしいですか？");
        // The comma operator records the answer before hiding: -1 for a click on yes, 0 for Esc.
        yes.onClick = [this] { answer = -1, Hide(); };
        onKeyPress = [this](CharEvent& e) {
            if (e.ch == ch::Esc) answer = 0, Hide();
        };
    }
    // Member initialisers run before the constructor body, so the labels exist when it sets their
    // captions and handlers. The names given to Add are what script click lines target.
    Frame& frame = Add<Frame>("fraInpBox");
    Label& msg = Add<Label>("lblMsg", &frame);
    Label& yes = Add<Label>("lblYes", &frame);
    Label& hidden = Add<Label>("lblHidden", &frame);
    // 99 means no answer yet.
    int answer = 99;
};

TEST(HeadlessTest, ModalWindowsStackAndRefuseInputBelow) {
    // Each of the two ways of reading the script must behave the same.
    for (bool lineByLine : {false, true}) {
        SCOPED_TRACE(lineByLine ? "read line by line" : "parsed whole");
        Rig r(
            "key A\n"  // main opens the first dialog
            "# a comment\n"
            "key B\n"           // the first dialog opens the second
            "click frm.cmd\n",  // refused: the main window is below two dialogs
            lineByLine);
        Window main(r.ui, "frm");
        main.keyPreview = true;  // the button has the focus
        auto& cmd = main.Add<Button>("cmd");
        Dialog first(r.ui, "dlg1");
        Dialog second(r.ui, "dlg2");
        main.onKeyDown = [&](KeyEvent& e) {
            if (e.code == 'A') first.ShowModal();
        };
        first.onKeyDown = [&](KeyEvent& e) {
            if (e.code == 'B') second.ShowModal();
            // This line runs only after ShowModal returns. The empty log below shows that the
            // error unwinds out of both nested ShowModal calls instead.
            r.log.push_back("after second: " + std::to_string(second.modal()));
        };
        cmd.onClick = [&] { r.log.push_back("clicked"); };
        main.Show();
        try {
            r.backend.Run();
            FAIL() << "the refused click must stop the script";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("script line 4 (click frm.cmd)"));
            EXPECT_THAT(e.what(),
                        HasSubstr("window 'frm' does not take input while 'dlg2' is open"));
        }
        // The stack unwound: no window is left modal.
        EXPECT_FALSE(first.modal());
        EXPECT_FALSE(second.modal());
        // Neither the log line after ShowModal nor the button click ran.
        EXPECT_TRUE(r.log.empty());
    }

    {
        // A malformed line met while reading stops the run where it stands.
        Rig r("key A\njump 3\nkey B\n", true);
        Window main(r.ui, "frm");
        int keys = 0;
        main.onKeyDown = [&](KeyEvent&) { ++keys; };
        main.Show();
        try {
            r.backend.Run();
            FAIL() << "the malformed line must stop the script";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "script line 2: unknown command 'jump'");
        }
        EXPECT_EQ(keys, 1);
    }

    // Closing dialogs one by one hands the keys back down the stack.
    Rig r2("key A\nkey B\nclick lblYes\nkey Esc\nclick cmd\n");
    Window main2(r2.ui, "frm");
    main2.keyPreview = true;
    auto& cmd2 = main2.Add<Button>("cmd");
    Dialog d1(r2.ui, "dlg1");
    Dialog d2(r2.ui, "dlg2");
    main2.onKeyDown = [&](KeyEvent& e) {
        if (e.code == 'A') d1.ShowModal();
    };
    d1.onKeyDown = [&](KeyEvent& e) {
        if (e.code == 'B') d2.ShowModal();
    };
    int clicked = 0;
    cmd2.onClick = [&] { ++clicked; };
    main2.Show();
    // A opens d1 and B opens d2. The click on lblYes goes to the topmost dialog, d2 (answer -1).
    // Esc then reaches d1 (answer 0). The click on cmd reaches main only once both dialogs are
    // gone.
    r2.backend.Run();
    EXPECT_EQ(d2.answer, -1);
    EXPECT_EQ(d1.answer, 0);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(r2.ui.ActiveWindow(), nullptr);  // the script's end closed the main window
    EXPECT_TRUE(main2.unloaded());
}

TEST(HeadlessTest, ScriptEndingWithAModalWindowOpenNamesItAndItsMessage) {
    Rig r("key A\n");
    Window main(r.ui, "frm");
    Dialog dlg(r.ui, "dlgInpBox");
    dlg.hidden.SetCaption("not shown");
    // The error message below leaves out this hidden label. It joins the dialog's visible captions
    // with " / ".
    dlg.hidden.SetVisible(false);
    main.onKeyDown = [&](KeyEvent&) { dlg.ShowModal(); };
    main.Show();
    try {
        r.backend.Run();
        FAIL() << "the script ended with a dialog open";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "script ended while window 'dlgInpBox' is open: 確認 / よろしいですか？");
    }
    // Even when the run fails, the dialog is left no longer modal.
    EXPECT_FALSE(dlg.modal());
}

TEST(HeadlessTest, ScriptEndClosesTheMainWindowAsThePlayerWould) {
    // Only waits: the test looks at what the script's end does on its own.
    Rig r("wait 10\n");
    Window title(r.ui, "frmTitle");
    Window town(r.ui, "frmCastle");
    Window shop(r.ui, "frmShop");
    std::vector<std::string> closed;
    for (Window* w : {&title, &town, &shop}) {
        w->onQueryUnload = [&closed, w](CloseReason why, bool&) {
            closed.push_back(w->name() + (why == CloseReason::User ? " user" : " program"));
        };
    }
    town.Show();
    shop.Show();
    r.backend.Run();
    // Only the town window is asked to close, as a user close. The title window was never shown,
    // and the shop, shown after the town, is still active afterwards.
    EXPECT_THAT(closed, ElementsAre("frmCastle user"));
    EXPECT_EQ(r.ui.ActiveWindow(), &shop);
}

TEST(HeadlessTest, PlayerMovesAndMinimisesWindowsAndScreenshotsChangeNothing) {
    // Behind an open dialog too: the window system moves and minimises windows.
    Rig r(
        "key A\n"
        "move frm -300 450\n"
        "state frm MINIMIZED\n"
        "screenshot shots/a b.png\n"
        "click lblYes\n"
        "resize frm 5000 4000\n"
        "state frm maximized\n");
    Window main(r.ui, "frm");
    Dialog dlg(r.ui, "dlg");
    // The program's own size: the design size below is derived from it.
    main.Move(1000, 2000, 6000, 5000);
    int resized = 0;
    main.onResize = [&] { ++resized; };
    main.onKeyDown = [&](KeyEvent&) { dlg.ShowModal(); };
    // Cancels the close at the script's end, so the window can still be checked afterwards.
    main.onQueryUnload = [](CloseReason, bool& cancel) { cancel = true; };  // stays for a look
    main.Show();
    r.backend.Run();
    EXPECT_EQ(dlg.answer, -1);
    EXPECT_EQ(main.geometry(), (Rect{-300, 450, 5000, 4000}));
    // The move, the minimise and the maximise leave the size alone, and the screenshot line
    // changes nothing.
    EXPECT_EQ(resized, 1);  // only the resize changed the size
    EXPECT_EQ(main.state(), Window::State::Maximized);
    // The layout keeps the size the program gave: the player's resize shows it scaled.
    EXPECT_EQ(main.designWidth(), 6000 - 2 * Window::kBorderTwips);
    EXPECT_EQ(main.designHeight(), 5000 - 2 * Window::kBorderTwips - Window::kCaptionTwips);
    // A Move by the program resets the design size to the client size. After SetDesignSize, a Move
    // no longer changes it.
    main.Move(0, 0, 7000, 6000);  // the program's move: the design follows
    EXPECT_EQ(main.designWidth(), main.clientWidth());
    main.SetDesignSize(4000, 3000);  // fixed from now on
    main.Move(0, 0, 9000, 9000);
    EXPECT_EQ(main.designWidth(), 4000);
    EXPECT_EQ(main.designHeight(), 3000);
    // Puts the window back where the player left it, so the unchanged-state checks below have
    // nothing to change.
    main.Move(-300, 450, 5000, 4000);

    uint64_t version = main.version();
    EXPECT_EQ(r.In("move frm -300 450"), "");  // where it is already: nothing changes
    EXPECT_EQ(r.In("state frm maximized"), "");
    EXPECT_EQ(main.version(), version);
    EXPECT_EQ(r.In("state frm normal"), "");
    EXPECT_EQ(main.state(), Window::State::Normal);
    EXPECT_EQ(resized, 1);

    EXPECT_EQ(r.In("move nowhere 0 0"), "no window 'nowhere'");
    // Clicking yes hid the dialog, so it cannot change state.
    EXPECT_EQ(r.In("state dlg minimized"), "window 'dlg' is not shown");
    EXPECT_EQ(dlg.state(), Window::State::Normal);
    // A screenshot event with no file name is refused with a message.
    InputEvent shot;
    shot.kind = InputEvent::Kind::Screenshot;
    EXPECT_THAT(r.ui.Input(shot), HasSubstr("needs a file"));
}

TEST(HeadlessTest, TranscriptIsJsonLines) {
    testing::TempFolder dir;
    auto path = dir / "t.jsonl";
    {
        // No script, only a transcript path. The file is read only after the inner block has
        // destroyed the Ui and the backend.
        HeadlessBackend backend(ParsedScript{}, path.string());
        Ui ui(backend);
        ui.AddTranscript({"question", "宿", "泊まりますか？", "-1"});
        // The quote and the newline are escaped as JSON. The invalid byte 0xFF comes out as
        // U+FFFD, which is EF BF BD in UTF-8.
        ui.AddTranscript({"input", "", "a\"b\n", "\xff"});
    }
    EXPECT_EQ(
        testing::ReadBytes(path),
        "{\"kind\":\"question\",\"title\":\"宿\",\"text\":\"泊まりますか？\","
        "\"answer\":\"-1\"}\n"
        "{\"kind\":\"input\",\"title\":\"\",\"text\":\"a\\\"b\\n\",\"answer\":\"\xEF\xBF\xBD\"}\n");
}

TEST(HeadlessTest, ImageSizesFromFileHeaders) {
    testing::TempFolder dir;
    // Little-endian, low byte first. le32 joins two such halves, and masking keeps negative values
    // such as -200 intact.
    auto le16 = [](int v) { return std::string{char(v & 255), char(v >> 8 & 255)}; };
    auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16 & 0xFFFF); };
    // The height is stored as -200 and is expected back as 200.
    std::string bmp = "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(300) + le32(-200);
    std::string gif = "GIF89a" + le16(64) + le16(48) + std::string(6, '\0');
    std::string jpeg = std::string("\xFF\xD8", 2) +
                       std::string("\xFF\xE0\x00\x04\x00\x00", 6) +  // a segment to skip
                       std::string("\xFF\xC0\x00\x11\x08\x01\x2C\x02\x80", 9);
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"a.bmp", bmp, 300, 200},
        {"a.gif", gif, 64, 48},
        {"a.jpg", jpeg, 640, 300},
        {"cut.jpg", jpeg.substr(0, 12), 0, 0},
        {"cut.bmp", bmp.substr(0, 20), 0, 0},
        {"text.gif", "hello", 0, 0},
    };
    for (const Case& c : cases) {
        testing::WriteBytes(dir / c.name, c.bytes);
        ImageSize s = ReadImageHeader((dir / c.name).string());
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
    // A missing file also gives zero rather than an error.
    EXPECT_EQ(ReadImageHeader((dir / "missing.bmp").string()).width, 0);
}

// --- Timers ---------------------------------------------------------------

TEST(UiTimerTest, WaitsFireTimersInTimeOrder) {
    Rig r;
    Window w(r.ui, "frm");  // never shown: timers of hidden windows still tick
    Window gone(r.ui, "gone");
    auto& a = w.Add<Timer>("a");
    auto& b = w.Add<Timer>("b");
    auto& idle = w.Add<Timer>("idle");     // interval 0
    auto& off = w.Add<Timer>("off");       // not running
    auto& dead = gone.Add<Timer>("dead");  // its window is unloaded
    // All of these timers keep the default interval, except that 'a', 'b', 'off' and 'dead' are
    // given one here.
    a.SetInterval(300);
    b.SetInterval(500);
    off.SetInterval(100);
    dead.SetInterval(100);
    for (Timer* t : {&a, &b, &idle, &off, &dead}) {
        t->onTick = [&r, t] { r.log.push_back(t->name() + "@" + std::to_string(r.ui.now())); };
    }
    // idle runs with interval 0 and never ticks. dead runs, but its window is unloaded before the
    // wait. off never runs.
    for (Timer* t : {&a, &b, &idle, &dead}) t->SetRunning(true);
    gone.Unload();
    // b stops itself after its second tick.
    b.onTick = [&] {
        r.log.push_back("b@" + std::to_string(r.ui.now()));
        if (r.ui.now() >= 1000) b.SetRunning(false);
    };
    EXPECT_EQ(r.In("wait 1000"), "");
    // a ticks every 300 ms and b every 500 ms within the 1000 ms wait; b then stops itself at
    // 1000.
    EXPECT_THAT(r.log, ElementsAre("a@300", "b@500", "a@600", "a@900", "b@1000"));
    r.log.clear();
    EXPECT_EQ(r.In("wait 250"), "");
    EXPECT_EQ(r.In("wait 250"), "");
    // Two waits of 250 ms end at 1500, which includes a's tick due at exactly 1500.
    EXPECT_THAT(r.log, ElementsAre("a@1200", "a@1500"));
    EXPECT_EQ(r.ui.now(), 1500);
    EXPECT_EQ(r.ui.NextTimerDue(), 1800);

    // A timer with interval 1000 and a wait of 3500 ticks three times.
    r.log.clear();
    a.SetInterval(1000);
    // The wait runs from 1500 to 5000, and this interval gives three ticks within it.
    EXPECT_EQ(r.In("wait 3500"), "");
    EXPECT_EQ(r.log.size(), 3u);
    // Waits that no script line can hold are refused here too.
    InputEvent wait;
    wait.kind = InputEvent::Kind::Wait;
    wait.number = -1;
    EXPECT_THAT(r.ui.Input(wait), HasSubstr("negative"));
    wait.number = kLongestScriptWaitMs + 1;
    EXPECT_THAT(r.ui.Input(wait), HasSubstr("hour"));
    // The two refused waits left the clock where the last accepted wait put it.
    EXPECT_EQ(r.ui.now(), 5000);
}

// --- Script lines ---------------------------------------------------------

TEST(ScriptTest, LinesNormaliseAndEventsRoundTrip) {
    struct Case {
        const char* line;
        const char* normal;
    };
    // Names are matched without regard to case and come back in one spelling, and modifiers are
    // put in a fixed order. A code with a name comes back as that name (#13 → Enter); one without
    // stays numeric. Text escapes are written back so they read the same, a lone \q becoming \\q.
    // Row -1 is dropped, as if no row were given.
    const Case cases[] = {
        {"key A", "key A"},
        {"  KEY enter  ", "key Enter"},
        {"key shift+ctrl+s", "key ctrl+shift+S"},
        {"key #200", "key #200"},
        {"key f12", "key F12"},
        {"down Ctrl", "down Ctrl"},
        {"up pageup", "up PageUp"},
        {"press ?", "press ?"},
        {"press space", "press Space"},
        {"press #13", "press Enter"},
        {"press #7", "press #7"},
        {"press ア", "press ア"},
        {"text  two  spaces ", "text  two  spaces "},
        {"text a\\nb\\\\c\\q", "text a\\nb\\\\c\\\\q"},
        {"text", "text "},
        {"click lst 3", "click lst 3"},
        {"click frmCastle.lst", "click frmCastle.lst"},
        {"click lst -1", "click lst"},
        {"dblclick grd 2", "dblclick grd 2"},
        {"wait 1500\r", "wait 1500"},
        {"close", "close"},
        {"close frmCastle", "close frmCastle"},
        {"resize frmMap 9000 7000", "resize frmMap 9000 7000"},
        {"MOVE frmMap -15 +30", "move frmMap -15 30"},
        {"state frmMap Maximized", "state frmMap maximized"},
        {"state frmMap minimized", "state frmMap minimized"},
        {"state frmMap NORMAL ", "state frmMap normal"},
        {"screenshot   shots/町 1.png  ", "screenshot shots/町 1.png"},
        {"seed -42", "seed -42"},
        // A stray carriage return is a blank, never part of a name or a file.
        {"\rclose\rfrm \r ", "close frm"},
        {"click lst\r3", "click lst 3"},
        {"screenshot a.png\r \r", "screenshot a.png"},
        {"text a\r \r", "text a\\r "},
    };
    for (const Case& c : cases) {
        ParsedLine p = ParseScriptLine(c.line);
        ASSERT_TRUE(p.error.empty() && p.event) << c.line << ": " << p.error;
        EXPECT_EQ(FormatScriptLine(*p.event), c.normal) << c.line;
        // Formatting and parsing again must give an equal event, so a recording plays back as
        // recorded.
        ParsedLine again = ParseScriptLine(FormatScriptLine(*p.event));
        ASSERT_TRUE(again.event) << c.line;
        EXPECT_EQ(*again.event, *p.event) << c.line;
    }

    // Events a recording writes come back the same.
    using K = InputEvent::Kind;
    std::vector<InputEvent> events(8);
    events[0].kind = K::Text, events[0].text = " \t\r\n\\ 名前 ";
    events[1].kind = K::KeyPress, events[1].character = U'\\';
    // 0x20000 lies outside the Basic Multilingual Plane, and must still be written in a form that
    // parses back.
    events[2].kind = K::KeyPress, events[2].character = 0x20000;
    events[3].kind = K::Key, events[3].code = 1000, events[3].shift = true;
    events[4].kind = K::Wait, events[4].number = kLongestScriptWaitMs;
    events[5].kind = K::Click, events[5].target = "lst", events[5].row = 0;
    events[6].kind = K::Move, events[6].target = "frm", events[6].left = -32000,
    events[6].top = 2147483647;
    events[7].kind = K::State, events[7].target = "frm", events[7].text = "minimized";
    for (const InputEvent& e : events) {
        ParsedLine p = ParseScriptLine(FormatScriptLine(e));
        ASSERT_TRUE(p.event) << FormatScriptLine(e) << ": " << p.error;
        EXPECT_EQ(*p.event, e) << FormatScriptLine(e);
    }
}

TEST(ScriptTest, MalformedLinesAreReportedWithTheirNumbers) {
    ParsedScript s = ParseScript(
        "# comment\n"
        "\n"
        "key Enter\n"
        "jump 3\n"
        "key Bogus\n"
        "wait soon\n"
        "press ab\n"
        "click\n"
        "resize frm 10\n"
        "key A B\n"
        "key alt+A\n"
        "move frm 10\n"
        "move frm 1 x\n"
        "state frm\n"
        "state frm hidden\n"
        "screenshot  \n"
        "wait -1\n"
        "wait 3600001\n"
        "wait 99999999999999999999\n"
        "screenshot \r \r\n");
    EXPECT_EQ(s.events.size(), 1u);
    // lines gives the source line of each event.
    EXPECT_THAT(s.lines, ElementsAre(3));
    EXPECT_THAT(
        s.errors,
        ElementsAre("line 4: unknown command 'jump'", "line 5: unknown key 'Bogus'",
                    HasSubstr("line 6: wait needs a number"),
                    HasSubstr("line 7: press needs one character"), "line 8: click needs a control",
                    HasSubstr("line 9: resize needs"), "line 10: unexpected 'B'",
                    "line 11: unknown modifier 'alt'", HasSubstr("line 12: move needs a window"),
                    HasSubstr("line 13: move needs a left and a top"),
                    HasSubstr("line 14: state needs a window"),
                    "line 15: state needs normal, minimized or maximized, not 'hidden'",
                    "line 16: screenshot needs a file",
                    "line 17: wait takes 0 to 3600000 milliseconds (one hour; a longer pause is "
                    "several lines), not '-1'",
                    HasSubstr("line 18: wait takes 0 to 3600000"),
                    HasSubstr("line 19: wait needs a number"),
                    "line 20: screenshot needs a file"));
}

TEST(CaptionText, AccessKeyMarksAreNotShown) {
    // A single & marks an access key and is not shown, && shows one &, and a trailing lone &
    // stays.
    EXPECT_EQ(CaptionText("&Y)ES [Enter]"), "Y)ES [Enter]");
    EXPECT_EQ(CaptionText("&Ｃ)ｌｅｒｉｃ"), "Ｃ)ｌｅｒｉｃ");
    EXPECT_EQ(CaptionText("A && B&"), "A & B&");
}

}  // namespace
}  // namespace zar::ui
