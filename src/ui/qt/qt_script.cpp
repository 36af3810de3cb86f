// A script played in the window: its events go through Ui::Input one by one,
// a short real time apart, while the loops run and the player may play along;
// screenshot lines save the active window as a picture.
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "ui/headless/headless_backend.h"
#include "ui/qt/qt_impl.h"
#include "ui/window.h"

namespace zar::ui {

void QtBackend::Impl::FeedScriptStep() {
    if (!ui || pendingError || ui->quitting() || scriptOver) return;
    // A modal window that the last event closed may still have its loop on
    // the stack (the sync that ends it had not run yet): the game first goes on
    // from where it showed the window, as in a headless run, and the next
    // event comes a moment later. Fed now, it would reach the game before the
    // code that follows the closed window. Only the innermost loop can end at
    // once; an outer one waits for the windows above it.
    CheckLoops();
    if (!modalLoops.empty() && modalLoops.back()->done) {
        scriptTimer.start(std::max(1, scriptPlay.delayMs));
        return;
    }
    if (scriptNext >= script.events.size()) {
        EndScript();
        return;
    }
    const size_t i = scriptNext++;
    const InputEvent event = script.events[i];
    // The next step is timed from now, so that it comes even while this event
    // runs a modal window's loop. A wait is a real delay: the clock feeds the
    // time that passes as usual.
    const bool realWait = event.kind == InputEvent::Kind::Wait && event.number >= 0;
    scriptTimer.start(realWait ? static_cast<int>(std::min<int64_t>(event.number, INT_MAX))
                               : scriptPlay.delayMs);
    if (realWait) return;
    const std::string error = Feed(event);
    if (!error.empty()) {
        const std::string where = i < script.lines.size()
                                      ? "script line " + std::to_string(script.lines[i])
                                      : "script event " + std::to_string(i + 1);
        ScriptFailed(where + " (" + FormatScriptLine(event) + "): " + error);
        return;
    }
    if (event.kind == InputEvent::Kind::Screenshot && !pendingError) TakeScreenshot(event.text);
}

void QtBackend::Impl::EndScript() {
    scriptOver = true;
    if (!scriptPlay.exitAtEnd) return;  // the player plays on
    runEnded = true;
    if (ui->ModalOpen()) {
        ScriptFailed("script ended while window " + DescribeOpenWindow(*ui->ActiveWindow()));
        return;
    }
    // The player closes the main window, as at the end of a headless run; the
    // run ends whatever the game does about it.
    for (Window* w : ui->windows()) {
        if (w->visible() && !w->modal()) {
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            close.target = w->name();
            Feed(close);
            break;
        }
    }
    ScheduleSync();
}

void QtBackend::Impl::ScriptFailed(const std::string& message) {
    scriptTimer.stop();
    if (!pendingError) pendingError = std::make_exception_ptr(std::runtime_error(message));
    ExitAllLoops();
}

void QtBackend::Impl::TakeScreenshot(const std::string& path) {
    Sync();
    Window* active = ui->ActiveWindow();
    auto it = active ? windows.find(active) : windows.end();
    if (it == windows.end() || !it->second->top || !it->second->top->isVisible()) {
        std::fprintf(stderr, "zar: no screenshot %s: no window is shown\n", path.c_str());
        return;
    }
    const QPixmap picture = it->second->top->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "zar: cannot write the screenshot %s\n", path.c_str());
    }
}

}  // namespace zar::ui
