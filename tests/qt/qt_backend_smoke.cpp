// The Qt back end in a real (offscreen) window: controls are shown as their
// data says, Qt input reaches the controls only through Ui::Input, modal loops
// and the clock run, and the look is black and white in Mincho.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ui/keys.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_keys.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_views.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace zar::ui {
namespace {

// The cast relies on main having created a QApplication before any test runs.
QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

// A window like the game's: a title, a menu list, a party grid, a name box, the
// maze view with the wall ahead and its door, and a disabled label.
struct Screen {
    // Members are built in the order they are declared: the backend from the application, the Ui
    // on the backend, the window on the Ui, then each control added to the window. The reference
    // members bind to the controls the window owns.
    QtBackend backend{App()};
    Ui ui{backend};
    Window window{ui, "frmTest"};
    Canvas& canvas = window.Add<Canvas>("picView");
    Label& title = window.Add<Label>("lblTitle");
    ListBox& menu = window.Add<ListBox>("lstMenu");
    Grid& party = window.Add<Grid>("grdParty");
    TextBox& name = window.Add<TextBox>("txtName");
    Label& off = window.Add<Label>("lblOff");
    Label& turn = window.Add<Label>("lblMove");
    // These are counted by the title's and the window's onClick handlers set in the constructor.
    int titleClicks = 0;
    int windowClicks = 0;

    // Sizes are in twips at 15 per pixel. The outer size adds two borders and a caption so that
    // the client area is 6120 x 5100 twips, which is 408 x 340 pixels. Canvas drawing is in pixels
    // inside the 3300-twip (220 px) canvas. The last line starts and ends outside it and must be
    // clipped.
    Screen() {
        window.SetCaption("テスト窓");
        window.Move(1500, 1500, 6120 + 2 * Window::kBorderTwips,
                    5100 + 2 * Window::kBorderTwips + Window::kCaptionTwips);
        canvas.Move(0, 0, 3300, 3300);
        canvas.FilledBox(40, 40, 180, 180, 0x000000);
        canvas.Box(40, 40, 180, 180, 0xFFFFFF);
        canvas.Box(72, 72, 148, 180, 0xFFFFFF);
        canvas.FilledBox(180, 40, 220, 180, 0x000000);
        canvas.Line(180, 40, 220, 0, 0xFFFFFF);
        canvas.Line(220, 220, 180, 180, 0xFFFFFF);
        canvas.Line(-100, 500, 400, -300, 0xFFFFFF);  // clipped
        title.Move(3450, 100, 2500, 400);
        title.SetCaption("テスト");
        title.onClick = [this] { ++titleClicks; };
        menu.Move(3450, 600, 2500, 1830);
        for (const char* entry : {"T)酒場", "I)宿屋", "S)商店", "C)寺院", "E)町外れ"}) {
            menu.AddItem(entry);
        }
        menu.SetListIndex(0);
        name.Move(3450, 2550, 2500, 360);
        // The limit is counted in the TextBox's own bytes. The typing test expects only five of
        // eight committed kana to fit after "a仮名".
        name.SetMaxBytes(16);
        off.Move(3450, 3000, 1500, 300);
        off.SetCaption("無効");
        off.SetEnabled(false);
        turn.Move(5100, 3000, 400, 400);
        turn.SetCaption("▲");
        turn.SetFont(Font{"@ＭＳ　明朝", 12, false, true});
        party.Move(60, 3400, 6000, 1600);
        // Each "|" opens a column, five in all, and the grid adds an empty leading column. Row 0
        // holds the headers, so SetRows(4) leaves three data rows, filled from row 1.
        party.SetFormat("|<NO|<名　前        |<クラス|>ＡＣ|>ＨＰ  ");
        party.SetRows(4);
        const char* rows[3][4] = {{"1", "アレックス", "戦士", "2"},
                                  {"2", "ベリル", "僧侶", "5"},
                                  {"3", "カイン", "魔術師", "10"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) party.SetCell(r + 1, c + 1, rows[r][c]);
            party.SetCell(r + 1, 5, std::to_string(10 * (r + 1)));
        }
        // The first data row starts selected. In Qt that is table row 0, which the display test
        // checks through kSelectedRole.
        party.SetRow(1);
        window.onClick = [this] { ++windowClicks; };
        window.Show();
        // Control changes reach the Qt widgets only on Sync, so the window is synced before any
        // test looks at a widget.
        backend.Sync();
    }

    // view returns null when the backend made the control with a different Qt class; the tests
    // assert on that before using the widget.
    QWidget* top() { return backend.WidgetOf(window); }
    template <class W>
    W* view(const Control& c) {
        return dynamic_cast<W*>(backend.WidgetOf(c));
    }

    // Sends the press and the release straight to the widget, with the text Qt would report as
    // typed, then syncs so the control's new state is in the widgets before the caller checks it.
    void Key(QWidget* target, int qtKey, const QString& text,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(target, &release);
        backend.Sync();
    }

    // A left-button press then release at a point local to w; the release carries no held buttons.
    // With dbl the press is a double-click event.
    void Click(QWidget* w, QPoint at, bool dbl = false) {
        const QPointF pos(at);
        const QPointF global(w->mapToGlobal(at));
        QMouseEvent press(dbl ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, pos, global,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        backend.Sync();
    }
};

// The thresholds allow for antialiased edges and text.
bool IsWhite(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
bool IsBlack(QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; }

// The area is first clipped to the image, so a rectangle reaching past it counts only what lies
// inside. QRect's right and bottom are inclusive, hence <=.
int WhitePixels(const QImage& image, QRect area) {
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) n += IsWhite(image.pixel(x, y));
    }
    return n;
}

// Letters give their upper-case code whether or not Shift is held (Shift+Z is 90). Shifted symbols
// give the code of the digit key they share (Shift+1 is 49). Keypad 5 with no scan code still
// gives 53, Backtab gives Tab, and F12 is F1 + 11. A shifted "?" gives 0.
TEST(QtKeys, ClassicCodesAndTypedCharacters) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 38, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 52, 90},
        {Qt::Key_5, Qt::NoModifier, 14, 53},
        {Qt::Key_5, Qt::KeypadModifier, 0, 53},
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},      // Shift+1
        {Qt::Key_ParenRight, Qt::ShiftModifier, 19, 48},  // Shift+0
        {Qt::Key_Return, Qt::NoModifier, 36, key::Enter},
        {Qt::Key_Enter, Qt::KeypadModifier, 104, key::Enter},
        {Qt::Key_Escape, Qt::NoModifier, 9, key::Esc},
        {Qt::Key_Backspace, Qt::NoModifier, 22, key::Backspace},
        {Qt::Key_Backtab, Qt::ShiftModifier, 23, key::Tab},
        {Qt::Key_Left, Qt::NoModifier, 113, key::Left},
        {Qt::Key_Down, Qt::NoModifier, 116, key::Down},
        {Qt::Key_PageUp, Qt::NoModifier, 112, key::PageUp},
        {Qt::Key_Home, Qt::NoModifier, 110, key::Home},
        {Qt::Key_Delete, Qt::NoModifier, 119, key::Delete},
        {Qt::Key_Control, Qt::NoModifier, 37, key::Ctrl},
        {Qt::Key_Shift, Qt::NoModifier, 50, key::Shift},
        {Qt::Key_F1, Qt::NoModifier, 67, key::F1},
        {Qt::Key_F12, Qt::NoModifier, 96, key::F1 + 11},
        {Qt::Key_Question, Qt::ShiftModifier, 61, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qt::ClassicKeyCode(c.qtKey, c.mods, c.scan), c.code) << "Qt key " << c.qtKey;
    }
    using V = std::vector<char32_t>;
    // Return, Escape, Backspace and Ctrl+S type their control characters. Delete, arrows and Alt
    // combinations type nothing.
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_Return, "\r", Qt::NoModifier), V{13});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_Escape, "\x1b", Qt::NoModifier), V{27});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_Backspace, "\b", Qt::NoModifier), V{8});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_Delete, "\x7f", Qt::NoModifier), V{});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_Left, "", Qt::NoModifier), V{});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_A, "A", Qt::ShiftModifier), V{U'A'});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_A, "a", Qt::AltModifier), V{});
    EXPECT_EQ(qt::TypedCharacters(Qt::Key_S, "\x13", Qt::ControlModifier), V{19});
}

TEST(QtBackend, ShowsTheControlsAsTheirDataSays) {
    Screen s;
    QWidget* top = s.top();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle(), QString("テスト窓"));
    // The top widget is the client area only: 6120 / 15 = 408 and 5100 / 15 = 340.
    EXPECT_EQ(top->size(), QSize(408, 340));  // the client area: 6120 x 5100 twips

    auto* list = s.view<QListWidget>(s.menu);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(2)->text(), QString("S)商店"));
    EXPECT_TRUE(list->item(0)->data(qt::kSelectedRole).toBool());
    // Twips turn into pixels: 3450 / 15 = 230, 600 / 15 = 40, 2500 / 15 rounds to 167, and 1830 /
    // 15 = 122.
    EXPECT_EQ(list->geometry(), QRect(230, 40, 167, 122));

    auto* grid = s.view<QTableWidget>(s.party);
    ASSERT_NE(grid, nullptr);
    // The header row becomes the Qt header, so three table rows hold the three data rows, and six
    // columns hold the leading column plus the five formatted ones.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QString("名　前        "));
    EXPECT_EQ(grid->item(1, 2)->text(), QString("ベリル"));
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), qt::Px(s.party.ColWidth(1)));
    EXPECT_TRUE(grid->item(0, 1)->data(qt::kSelectedRole).toBool());

    // Changes show once synced, and only then; a grid with redraw off waits.
    s.menu.SetItemText(2, "S)よろず屋");
    // With redraw off, the cell change is held back at the same Sync that shows the list change,
    // and appears only once redraw is on again and synced.
    s.party.SetRedraw(false);
    s.party.SetCell(2, 2, "ドナ");
    s.backend.Sync();
    EXPECT_EQ(list->item(2)->text(), QString("S)よろず屋"));
    EXPECT_EQ(grid->item(1, 2)->text(), QString("ベリル"));
    s.party.SetRedraw(true);
    s.backend.Sync();
    EXPECT_EQ(grid->item(1, 2)->text(), QString("ドナ"));

    // The top entry of a list scrolls the view.
    for (int i = 0; i < 20; ++i) s.menu.AddItem("X)" + std::to_string(i));
    s.menu.SetTopIndex(7);
    s.backend.Sync();
    // The scroll bar counts whole entries, so its value equals the top index, and the entry at the
    // top of the view is 7.
    EXPECT_EQ(list->verticalScrollBar()->value(), s.menu.topIndex());
    EXPECT_EQ(list->indexAt(QPoint(5, 2)).row(), 7);
    // All the rows the list counts as visible fit in the view.
    const int rows = s.menu.VisibleRows();
    // The view's last pixel row shows entry 7 + rows - 1, so each row VisibleRows counts fits in
    // the viewport.
    EXPECT_EQ(list->indexAt(QPoint(5, list->viewport()->height() - 1)).row(), 7 + rows - 1);
}

TEST(QtBackend, KeysAndTypedTextReachTheControlsOnlyThroughUi) {
    Screen s;
    std::vector<InputEvent> seen;
    // Wait events are dropped so that only key and text events are counted.
    s.ui.onInput = [&](const InputEvent& e) {
        if (e.kind != InputEvent::Kind::Wait) seen.push_back(e);
    };
    ASSERT_EQ(s.window.focused(), &s.menu);
    // The key is sent to the top window, yet it moves the focused menu down one entry.
    s.Key(s.top(), Qt::Key_Down, "");
    EXPECT_EQ(s.menu.listIndex(), 1);
    EXPECT_TRUE(s.view<QListWidget>(s.menu)->item(1)->data(qt::kSelectedRole).toBool());
    ASSERT_EQ(seen.size(), 2u);  // down and up; arrows type nothing
    EXPECT_EQ(seen[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(seen[0].code, key::Down);
    EXPECT_EQ(seen[1].kind, InputEvent::Kind::KeyUp);

    s.name.SetFocus();
    s.backend.Sync();
    auto* edit = s.view<QLineEdit>(s.name);
    ASSERT_NE(edit, nullptr);
    seen.clear();
    s.Key(edit, Qt::Key_A, "a");
    s.Key(edit, Qt::Key_B, "B", Qt::ShiftModifier);
    // Each letter gives three events (down, press, up), so two letters give six. seen[3] is the
    // down of Shift+B: code 66 with shift set.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].code, 65);
    EXPECT_EQ(seen[1].kind, InputEvent::Kind::KeyPress);
    EXPECT_EQ(seen[1].character, U'a');
    EXPECT_EQ(seen[3].code, 66);
    EXPECT_TRUE(seen[3].shift);
    EXPECT_EQ(s.name.text(), "aB");
    // Backspace removes the last character from both the TextBox and the line edit.
    s.Key(edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(s.name.text(), "a");
    EXPECT_EQ(edit->text(), QString("a"));

    // The input method: composing shows in the line edit but changes nothing;
    // the committed text goes to the text box.
    QInputMethodEvent composing("かな", {});
    QApplication::sendEvent(edit, &composing);
    s.backend.Sync();
    EXPECT_EQ(s.name.text(), "a");
    // An event with only a commit string is reported as one Text event carrying the whole string.
    QInputMethodEvent commit;
    commit.setCommitString("仮名");
    QApplication::sendEvent(edit, &commit);
    s.backend.Sync();
    EXPECT_EQ(s.name.text(), "a仮名");
    EXPECT_EQ(edit->text(), QString("a仮名"));
    EXPECT_EQ(seen.back().kind, InputEvent::Kind::Text);
    EXPECT_EQ(seen.back().text, "仮名");
    // The byte limit is the control's: 16 bytes.
    QInputMethodEvent tooLong;
    tooLong.setCommitString("ああああああああ");
    QApplication::sendEvent(edit, &tooLong);
    s.backend.Sync();
    // Only five of the eight kana fit within the 16-byte limit, and the line edit is made to show
    // exactly what the TextBox kept.
    EXPECT_EQ(s.name.text(), "a仮名あああああ");
    EXPECT_EQ(edit->text(), QString::fromStdString(s.name.text()));
}

TEST(QtBackend, ClicksNameTheControlAndRow) {
    Screen s;
    auto* list = s.view<QListWidget>(s.menu);
    // Clicks go to the viewport, where the list's items are drawn, at the centre of entry 3.
    s.Click(list->viewport(), list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(s.menu.listIndex(), 3);

    auto* grid = s.view<QTableWidget>(s.party);
    s.Click(grid->viewport(), grid->visualItemRect(grid->item(2, 2)).center());
    // Qt row 2 is grid row 3 because row 0 is the header row. The click also moves the focus to
    // the grid and selects the row's leading column.
    EXPECT_EQ(s.party.row(), 3);
    EXPECT_EQ(s.window.focused(), &s.party);
    EXPECT_TRUE(grid->item(2, 0)->data(qt::kSelectedRole).toBool());

    QWidget* title = s.backend.WidgetOf(s.title);
    s.Click(title, QPoint(5, 5));
    EXPECT_EQ(s.titleClicks, 1);
    // A disabled label and the maze drawing pass the click to the window.
    s.Click(s.backend.WidgetOf(s.off), QPoint(5, 5));
    s.Click(s.backend.WidgetOf(s.canvas), QPoint(100, 100));
    // At x 400 the point lies right of the title and the menu, which end at x 397, so it lands on
    // the bare window. All three clicks count for the window and none for the title.
    s.Click(s.top(), QPoint(400, 200));
    EXPECT_EQ(s.windowClicks, 3);
    EXPECT_EQ(s.titleClicks, 1);
}

TEST(QtBackend, LooksBlackAndWhiteInMincho) {
    Screen s;
    // The test accepts any of these three family names.
    EXPECT_TRUE(qt::MinchoFamily() == "ＭＳ 明朝" || qt::MinchoFamily() == "MS Mincho" ||
                qt::MinchoFamily() == "IPAMincho")
        << qt::MinchoFamily().toStdString();
    s.name.SetText("ア");
    s.name.SetFocus();
    s.backend.Sync();
    const QImage image = s.top()->grab().toImage();
    // When ZAR_QT_SCREENSHOT names a path, the grabbed image is saved there.
    if (const char* path = std::getenv("ZAR_QT_SCREENSHOT")) image.save(path);

    // The maze view: the wall ahead from (40, 40) to (180, 180), its door, black
    // inside, the clipped line across the view.
    EXPECT_TRUE(IsWhite(image.pixel(40, 100)));
    EXPECT_TRUE(IsWhite(image.pixel(100, 40)));
    EXPECT_TRUE(IsWhite(image.pixel(100, 180)));
    EXPECT_TRUE(IsWhite(image.pixel(72, 100)));
    EXPECT_TRUE(IsBlack(image.pixel(110, 100)));
    EXPECT_TRUE(IsBlack(image.pixel(5, 200)));
    // Japanese text is drawn in white on black.
    EXPECT_GT(WhitePixels(image, s.backend.WidgetOf(s.title)->geometry()), 20);
    // The selected menu entry is dim and outlined while the name field has
    // the focus, grey once the menu has it.
    auto* list = s.view<QListWidget>(s.menu);
    // The item rectangle is in viewport coordinates; it is moved into the top window's, where the
    // grabbed image is.
    const QRect selected = list->visualItemRect(list->item(0))
                               .translated(list->viewport()->mapTo(s.top(), QPoint(0, 0)));
    // The right edge of the selected entry is drawn in SelectionColor as an outline, and 3 px
    // inside it is the dim colour while the name box has the focus.
    EXPECT_EQ(QColor(image.pixel(selected.right() - 3, selected.center().y())),
              qt::UnfocusedSelectionColor());
    EXPECT_EQ(QColor(image.pixel(selected.right(), selected.center().y())), qt::SelectionColor());
    EXPECT_TRUE(IsBlack(image.pixel(s.top()->width() - 2, s.top()->height() - 2)));
    s.menu.SetFocus();
    s.backend.Sync();
    const QImage focused = s.top()->grab().toImage();
    EXPECT_EQ(QColor(focused.pixel(selected.right() - 3, selected.center().y())),
              qt::SelectionColor());
}

// Made larger by the player (or maximised), the window shows its whole layout
// scaled, fonts and lines included, the aspect kept with black margins; the
// game's own geometry stays in its design units.
TEST(QtBackend, ScalesTheWholeLayoutToTheWindowAspectKept) {
    Screen s;
    QWidget* title = s.backend.WidgetOf(s.title);
    auto* grid = s.view<QTableWidget>(s.party);
    const int fontBefore = title->font().pixelSize();
    const int columnBefore = grid->horizontalHeader()->sectionSize(1);
    // The smallest size allowed is 3/5 of the design size.
    EXPECT_EQ(s.top()->minimumSize(), QSize(408 * 3 / 5, 340 * 3 / 5));

    // The scale is the smaller of 816 / 408 = 2 and 1000 / 340, about 2.94, so 2. The layout is
    // 816 x 680, centred with a margin of (1000 - 680) / 2 = 160 above. The title's x: 230 * 2 =
    // 460. The canvas: 220 * 2 = 440 px square at y 160.
    s.top()->resize(816, 1000);  // twice as wide; taller still
    s.backend.Sync();
    EXPECT_EQ(title->geometry(), QRect(460, 173, 333, 54));
    EXPECT_EQ(title->font().pixelSize(), 2 * fontBefore);
    EXPECT_NEAR(grid->horizontalHeader()->sectionSize(1), 2 * columnBefore, 1);
    EXPECT_EQ(s.backend.WidgetOf(s.canvas)->geometry(), QRect(0, 160, 440, 440));
    const QImage image = s.top()->grab().toImage();
    // The wall's left edge at x 40 doubles to 80. The row at 100 doubles to 200, below the 160
    // margin.
    EXPECT_TRUE(IsWhite(image.pixel(80, 160 + 200)));  // the wall ahead's left edge
    EXPECT_TRUE(IsBlack(image.pixel(400, 80)));         // the margin above
    EXPECT_GT(WhitePixels(image, title->geometry()), 80);
    EXPECT_EQ(s.window.clientWidth(), 6120);  // the game was not told of a size it did not set

    // Back at the design size, fonts and column widths return to exactly their first values.
    s.top()->resize(408, 340);
    s.backend.Sync();
    EXPECT_EQ(title->font().pixelSize(), fontBefore);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), columnBefore);

    // A larger scale for the whole game: the window opens that much larger.
    s.backend.SetScale(1.5);
    s.backend.Sync();
    // 408 * 1.5 = 612 and 340 * 1.5 = 510. The font size is the rounded product, while the game
    // still sees its 6120-twip client width.
    EXPECT_EQ(s.top()->size(), QSize(612, 510));
    EXPECT_EQ(s.top()->minimumSize(), QSize(612 * 3 / 5, 510 * 3 / 5));
    EXPECT_EQ(title->font().pixelSize(), static_cast<int>(std::lround(fontBefore * 1.5)));
    EXPECT_EQ(s.window.clientWidth(), 6120);
    s.backend.SetScale(1);
}

// Two 60 ms ticks pass before the second one hides the dialog and ShowModal returns. The wall
// clock allows 110 ms for that, and the Ui clock must show at least 120. Afterwards the main
// window is active again.
TEST(QtBackend, ModalShowRunsItsLoopAndTheClockUntilHidden) {
    Screen s;
    Window dialog(s.ui, "dlgWait");
    dialog.Move(3000, 3000, 3000, 2000);
    Timer& timer = dialog.Add<Timer>("tmrClose");
    timer.SetInterval(60);
    timer.SetRunning(true);
    int ticks = 0;
    timer.onTick = [&] {
        if (++ticks == 2) dialog.Hide();
    };
    QElapsedTimer clock;
    clock.start();
    dialog.ShowModal();
    EXPECT_EQ(ticks, 2);
    EXPECT_GE(clock.elapsed(), 110);
    EXPECT_GE(s.ui.now(), 120);
    s.backend.Sync();
    EXPECT_FALSE(s.backend.WidgetOf(dialog)->isVisible());
    EXPECT_EQ(s.ui.ActiveWindow(), &s.window);

    // What the game throws in the loop comes out of the modal show.
    timer.onTick = [] { throw std::runtime_error("broken"); };
    EXPECT_THROW(dialog.ShowModal(), std::runtime_error);
}

TEST(QtBackend, AClickOpensAModalDialogThatIsGoneWhenItReturns) {
    Screen s;
    Button& open = s.window.Add<Button>("cmdOpen");
    open.Move(60, 100, 1500, 400);
    open.SetCaption("開く");
    QPointer<QWidget> okWidget;
    bool okShown = false;
    bool answered = false;
    // The dialog is a local of the handler. The single-shot timer fires inside its modal loop,
    // keeps the OK widget in a QPointer, and clicks it. The OK handler unloads the dialog, ending
    // ShowModal, and the handler's return then destroys the dialog.
    open.onClick = [&] {
        // The dialog lives only while the click is handled, as dialogs do.
        Window dialog(s.ui, "dlgAsk");
        dialog.Move(3000, 3000, 3000, 2000);
        Button& ok = dialog.Add<Button>("cmdOK");
        ok.Move(100, 100, 1200, 400);
        ok.onClick = [&] {
            answered = true;
            dialog.Unload();
        };
        QTimer::singleShot(30, [&] {
            okWidget = s.backend.WidgetOf(ok);
            okShown = okWidget && okWidget->isVisible();
            if (okWidget) s.Click(okWidget, QPoint(5, 5));
        });
        dialog.ShowModal();
    };
    s.backend.Sync();
    s.Click(s.backend.WidgetOf(open), QPoint(5, 5));
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(answered);
    EXPECT_EQ(s.ui.FindWindow("dlgAsk"), nullptr);
    EXPECT_EQ(s.ui.ActiveWindow(), &s.window);
    // The dialog's widgets are deleted once the click is over.
    EXPECT_TRUE(okWidget.isNull());
}

TEST(QtBackend, CloseButtonAsksTheWindowAndRunEndsWithTheLastWindow) {
    Screen s;
    int asked = 0;
    // The first ask cancels the close and the second lets it through; each must come from the
    // user.
    s.window.onQueryUnload = [&](CloseReason reason, bool& cancel) {
        EXPECT_EQ(reason, CloseReason::User);
        cancel = ++asked == 1;
    };
    s.top()->windowHandle()->close();
    s.backend.Sync();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(s.window.visible());
    EXPECT_TRUE(s.top()->isVisible());

    // The timer closes the window again from within Run. The second ask does not cancel, the
    // window unloads, and Run returns because no window is left.
    Timer& timer = s.window.Add<Timer>("tmrEnd");
    timer.SetInterval(30);
    timer.SetRunning(true);
    timer.onTick = [&] { s.top()->windowHandle()->close(); };
    s.backend.Run();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(s.window.unloaded());
}

TEST(QtBackend, DropDownListsAndPictures) {
    Screen s;
    ComboBox& drives = s.window.Add<ComboBox>("cboDrive");
    drives.Move(60, 100, 2000, 360);
    drives.AddItem("/");
    drives.AddItem("/home");
    drives.SetListIndex(0);
    s.backend.Sync();
    // The list drops down over the window; choosing an entry clicks it.
    s.Click(s.backend.WidgetOf(drives), QPoint(10, 10));
    auto* popup = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->count(), 2);
    EXPECT_EQ(drives.listIndex(), 0);
    s.Click(popup->viewport(), popup->visualItemRect(popup->item(1)).center());
    EXPECT_EQ(drives.listIndex(), 1);
    EXPECT_FALSE(popup->isVisible());

    QTemporaryDir dir;
    const QString bmp = dir.filePath("monster.bmp");
    const QString png = dir.filePath("monster.png");
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(bmp, "BMP"));
    ASSERT_TRUE(red.save(png, "PNG"));
    // ReadImage gives the picture's size. Width 0 stands for no picture, as for the PNG, a missing
    // file, a pipe and a link to a device.
    const ImageSize size = s.backend.ReadImage(bmp.toStdString());
    EXPECT_EQ(size.width, 8);
    EXPECT_EQ(size.height, 4);
    EXPECT_EQ(s.backend.ReadImage(png.toStdString()).width, 0);  // not a picture the game shows
    EXPECT_EQ(s.backend.ReadImage(dir.filePath("none.gif").toStdString()).width, 0);
    // Neither waited for (a pipe) nor read without end (a device).
    const std::string pipe = dir.filePath("pipe.bmp").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string zero = dir.filePath("zero.bmp").toStdString();
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& odd : {pipe, zero}) {
        EXPECT_EQ(s.backend.ReadImage(odd).width, 0) << odd;
    }

    Picture& picture = s.window.Add<Picture>("picMonster");
    // 300 twips is 20 px and 1500 twips is 100 px, so the red picture fills 20 to 119 on both
    // axes.
    picture.Move(300, 300, 1500, 1500);
    ASSERT_TRUE(picture.LoadImage(bmp.toStdString()));
    s.backend.Sync();
    const QImage shown = s.top()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20 + 50, 20 + 50)), QColor(Qt::red));  // scaled to 100 x 100
    EXPECT_EQ(QColor(shown.pixel(20 + 99, 20 + 99)), QColor(Qt::red));

    // A picture that became a pipe after it was looked at shows nothing, and
    // the window goes on.
    const QString swapped = dir.filePath("swapped.bmp");
    ASSERT_TRUE(red.save(swapped, "BMP"));
    ASSERT_TRUE(picture.LoadImage(swapped.toStdString()));
    // The loaded file is replaced by a FIFO of the same name. The next Sync draws black where the
    // picture was, and the grab that follows shows this Sync returned.
    ASSERT_TRUE(QFile::remove(swapped));
    ASSERT_EQ(::mkfifo(swapped.toStdString().c_str(), 0644), 0);
    s.backend.Sync();
    const QImage empty = s.top()->grab().toImage();
    EXPECT_EQ(QColor(empty.pixel(20 + 50, 20 + 50)), QColor(Qt::black));
}

TEST(QtBackend, BusyPointer) {
    Screen s;
    // While busy, the application's override cursor is the wait cursor; clearing busy leaves no
    // override cursor at all.
    s.ui.SetBusy(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    s.ui.SetBusy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace zar::ui

int main(int argc, char** argv) {
    // The QApplication is made first so App() finds it. It takes argc by reference and removes the
    // arguments Qt understands before Google Test parses the rest.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
