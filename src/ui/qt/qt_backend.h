// The Qt Widgets back end of the control layer: one top-level widget per
// window and one child widget per control, re-synced from the controls (which
// stay plain data) whenever they change. Every key, typed text, click, close,
// resize, move, minimise and the passing of time goes into the game through
// Ui::Input, as the headless back end's script does, so a recording of a
// windowed game replays headless. A script can be played in the window too.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"
#include "ui/input.h"

class QApplication;
class QWidget;

namespace zar::ui {

class Ui;

class QtBackend : public Backend {
public:
    // Creates the application object from the program's arguments (Qt takes
    // the options it knows). Construct before any window is made.
    QtBackend(int& argc, char** argv);
    // Uses the application object that exists already.
    explicit QtBackend(QApplication& app);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // The control layer whose windows this back end shows and into which it
    // feeds input (called by Ui's constructor); starts the clock.
    void Attach(Ui& ui) override;

    // How a script is played in the window.
    struct ScriptPlay {
        int delayMs = 150;       // real time between two events
        bool exitAtEnd = false;  // end the run after the script, as a headless run ends
    };
    // Feeds a script's events through Ui::Input one by one while the loops
    // run, `delayMs` apart (a `wait MS` line is a real delay of MS); the
    // player's own input still works meanwhile. A `screenshot FILE` line saves
    // the active window as PNG (a warning on stderr when it cannot). An event
    // that Ui refuses ends the loops with a std::runtime_error naming the script
    // line and the reason, thrown from Run or RunModal. After the last event
    // the player plays on, or with `exitAtEnd` the first-made shown window
    // that is not modal is closed as a player closes it and Run returns (a
    // modal window open then, or opened later, is an error as in a headless
    // run). Call before Run.
    void PlayScript(const ParsedScript& script, ScriptPlay how);

    // Shows every window `scale` times the size the game gives it (its layout,
    // text and lines scaled with it); the game still sees its own sizes.
    // 1 by default; values outside [0.25, 8] are taken as 1.
    void SetScale(double scale);

    // Runs until the window is hidden or unloaded. Throws what the game threw
    // meanwhile, and the errors of a script (see PlayScript).
    void RunModal(Window& window) override;
    // Runs until Ui::Quit, until no window is shown, or until a script with
    // `exitAtEnd` is over. Throws as RunModal does.
    void Run() override;
    void QuitRequested() override;

    void WindowShown(Window& w) override;
    void WindowHidden(Window& w) override;
    void WindowChanged(Window& w) override;
    void WindowDestroyed(Window& w) override;
    void ControlChanged(Control& c) override;
    void BusyChanged(bool busy) override;

    ImageSize ReadImage(const std::string& path) override;

    // Brings every widget up to date with its window or control now (normally
    // done once control returns to the event loop after a change).
    void Sync();
    // The top-level widget of a window, or null when it has none yet.
    QWidget* WidgetOf(const Window& window) const;
    // The widget of a control, or null (timers have none).
    QWidget* WidgetOf(const Control& control) const;

    // The longest wait fed at once: after a stall (a suspended machine) timers
    // catch up this far, not for the whole time.
    static constexpr int kLongestWaitMs = 1000;

    struct Impl;

private:
    std::unique_ptr<QApplication> ownedApp_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zar::ui
