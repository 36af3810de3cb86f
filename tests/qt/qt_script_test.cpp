// A script played in a real (offscreen) window, the player's moves and window
// states reaching the game as input events, and the message box of a game that
// cannot start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_notice.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace zar::ui {
namespace {

// A window with a button, and every input event the game was given.
struct Screen {
    QtBackend backend{*static_cast<QApplication*>(QCoreApplication::instance())};
    Ui ui{backend};
    Window window{ui, "frm"};
    Button& button = window.Add<Button>("cmd");
    std::vector<std::string> fed;
    std::vector<std::string> closed;
    int clicks = 0;

    Screen() {
        window.Move(1500, 1500, 4000, 3000);
        button.Move(100, 100, 1500, 400);
        button.SetCaption("押す");
        button.onClick = [this] { ++clicks; };
        window.onQueryUnload = [this](CloseReason why, bool&) {
            closed.push_back(why == CloseReason::User ? "user" : "program");
        };
        ui.onInput = [this](const InputEvent& e) {
            if (e.kind != InputEvent::Kind::Wait) fed.push_back(FormatScriptLine(e));
        };
        window.Show();
        backend.Sync();
    }

    QWidget* top() { return backend.WidgetOf(window); }
};

TEST(QtScript, PlaysInTheWindowTakesScreenshotsAndEndsAsAHeadlessRun) {
    QTemporaryDir dir;
    const std::string shot = dir.filePath("shot.png").toStdString();
    Screen s;
    const std::string unwritable = dir.filePath("no/such/folder.png").toStdString();
    const ParsedScript script =
        ParseScript("wait 40\nclick cmd\nscreenshot " + shot + "\nscreenshot " + unwritable +
                    "\nmove frm 3000 1500\n");
    ASSERT_TRUE(script.errors.empty());
    s.backend.PlayScript(script, {5, true});
    QElapsedTimer clock;
    clock.start();
    s.backend.Run();  // a screenshot that cannot be written stops nothing
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.window.geometry().left, 3000);
    EXPECT_EQ(s.window.geometry().width, 4000);
    EXPECT_EQ(s.closed, std::vector<std::string>{"user"});  // the script's end closed it
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(qt::Px(s.window.clientWidth()), qt::Px(s.window.clientHeight())));
}

TEST(QtScript, ARefusedLineEndsTheRunNamingItsLineAndReason) {
    Screen s;
    s.backend.PlayScript(ParseScript("# first\nclick cmd\nclick nothing\nclick cmd\n"), {0, false});
    try {
        s.backend.Run();
        FAIL() << "the refused click must end the run";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "script line 3 (click nothing): no control 'nothing' in window 'frm'");
    }
    EXPECT_EQ(s.clicks, 1);
}

TEST(QtScript, ADialogLeftOpenAtTheEndIsAnErrorWhenTheRunEnds) {
    Screen s;
    Window dialog(s.ui, "dlgAsk");
    dialog.SetCaption("確認");
    dialog.Move(3000, 3000, 3000, 2000);
    s.button.onClick = [&] { dialog.ShowModal(); };
    s.backend.PlayScript(ParseScript("click cmd\n"), {0, true});
    try {
        s.backend.Run();
        FAIL() << "no player is left to answer the dialog";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(std::string(e.what()), testing::StartsWith("script ended while window '確認'"));
    }
    EXPECT_FALSE(dialog.modal());
}

// A dialog closed by one event returns to the code that showed it before the
// next event reaches the game, as in a headless run, however short the delay.
TEST(QtScript, TheGameGoesOnAfterAClosedDialogBeforeTheNextEvent) {
    Screen s;
    Button& next = s.window.Add<Button>("cmdNext");
    next.Move(100, 600, 1500, 400);
    Window dialog(s.ui, "dlgAsk");
    dialog.Move(3000, 3000, 3000, 2000);
    Button& close = dialog.Add<Button>("cmdClose");
    close.Move(100, 100, 1500, 400);
    close.onClick = [&] { dialog.Hide(); };
    std::vector<std::string> order;
    s.button.onClick = [&] {
        dialog.ShowModal();
        order.push_back("returned");
    };
    next.onClick = [&] { order.push_back("next"); };
    s.backend.PlayScript(ParseScript("click cmd\nclick cmdClose\nclick cmdNext\n"), {0, true});
    s.backend.Run();
    EXPECT_EQ(order, (std::vector<std::string>{"returned", "next"}));
}

TEST(QtScript, ThePlayersMovesAndWindowStatesReachTheGame) {
    Screen s;
    // The back end's own placing is not the player's.
    s.window.Move(3000, 2250, 4000, 3000);
    s.window.SetState(Window::State::Minimized);
    s.backend.Sync();
    s.window.SetState(Window::State::Normal);
    s.backend.Sync();
    // The window system reports the first place and the states late; the
    // window ends where the game put it.
    QCoreApplication::processEvents();
    s.backend.Sync();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.fed.empty()) << s.fed.front();
    EXPECT_EQ(s.top()->pos(), QPoint(200, 150));
    EXPECT_EQ(s.top()->windowState(), Qt::WindowNoState);

    int resized = 0;
    s.window.onResize = [&] { ++resized; };
    s.top()->move(s.top()->pos() + QPoint(20, -10));
    QCoreApplication::processEvents();
    s.backend.Sync();
    EXPECT_EQ(s.window.geometry().left, 3300);
    EXPECT_EQ(s.window.geometry().top, 2100);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(s.top()->pos(), QPoint(220, 140));  // the sync leaves it there

    s.top()->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    s.backend.Sync();
    EXPECT_EQ(s.window.state(), Window::State::Maximized);
    s.top()->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    s.backend.Sync();
    EXPECT_EQ(s.window.state(), Window::State::Normal);
    // Maximising resizes the window too (a resize event of its own).
    auto fed = [&](const char* line) {
        return std::find(s.fed.begin(), s.fed.end(), line) != s.fed.end();
    };
    ASSERT_FALSE(s.fed.empty());
    EXPECT_EQ(s.fed.front(), "move frm 3300 2100");
    EXPECT_TRUE(fed("state frm maximized"));
    EXPECT_TRUE(fed("state frm normal"));
}

// The message of a game that cannot start: a box of its own, closed by the
// player.
TEST(QtStartNotice, ShowsItsTextUntilThePlayerClosesIt) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(10);
    QTimer::singleShot(5000, [] {  // never hang the suite
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->reject();
        }
    });
    int argc = 0;
    ShowStartNotice(argc, nullptr, "zar", "別の zar がすでに動いています。");
    EXPECT_EQ(seen.toStdString(), "zar|別の zar がすでに動いています。");
}

}  // namespace
}  // namespace zar::ui

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
