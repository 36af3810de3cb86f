// The Qt Widgets back end of the control layer: one top-level widget per
// window and one child widget per control, re-synced from the controls (which
// stay plain data) whenever they change. Every key, typed text, click, close,
// resize and the passing of time goes into the game through Ui::Input, as the
// headless back end's script does, so a recording of a windowed game replays
// headless.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"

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

    void RunModal(Window& window) override;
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
