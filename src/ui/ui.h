// The control layer's centre: the windows of the game, the one funnel through
// which every input event arrives, the clock that drives timers, the busy
// pointer, and the transcript of everything the game told or asked the player.
// A back end (Qt, or the headless script runner) shows the windows, feeds input
// in and runs the nested loops of modal windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/input.h"
#include "ui/window.h"

namespace zar::ui {

class Backend;

// One line of the transcript: a message box, a question or an input box with
// the answer given.
struct TranscriptEntry {
    std::string kind;  // "message", "question", "input", or another kind a screen names
    std::string title;
    std::string text;
    std::string answer;
};

class Ui {
public:
    explicit Ui(Backend& backend);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    Backend& backend() const { return backend_; }

    // The one funnel of input. Routes the event to the active window and its
    // focused control (keys), to the named control (clicks), to the timers
    // (waits); returns an error text when the event cannot apply (no such
    // control, a disabled control, no window), else empty.
    std::string Input(const InputEvent& event);

    // Windows, in the order they were made. Windows register themselves.
    const std::vector<Window*>& windows() const { return windows_; }
    Window* FindWindow(const std::string& name) const;
    // The window that takes keys: the topmost modal window, else the most
    // recently shown visible window.
    Window* ActiveWindow() const;

    // Virtual time in milliseconds since the start. Advance() fires every timer
    // that falls due, in time order.
    int64_t now() const { return now_; }
    void Advance(int64_t ms);

    // The busy (hourglass) pointer.
    bool busy() const { return busy_; }
    void SetBusy(bool b);

    // Every input event that reached the funnel is passed here too (--record).
    std::function<void(const InputEvent&)> onInput;

    // The transcript: screens and dialogs add what they showed and what the
    // player answered; the back end may write it out.
    void AddTranscript(TranscriptEntry entry);
    const std::vector<TranscriptEntry>& transcript() const { return transcript_; }
    std::function<void(const TranscriptEntry&)> onTranscript;

    // Asks the back end to end the program's main loop.
    void Quit();
    bool quitting() const { return quitting_; }

    // Used by Window and Control.
    void Register(Window& w);
    void Unregister(Window& w);
    void WindowShown(Window& w);
    void WindowHidden(Window& w);
    void ControlChanged(Control& c);
    void WindowChanged(Window& w);

private:
    void RouteKeyDown(Window& w, KeyEvent e);
    void RouteKeyUp(Window& w, KeyEvent e);
    void RouteKeyPress(Window& w, CharEvent e);
    std::string RouteClick(const InputEvent& event, bool dbl);
    Control* ResolveControl(const std::string& target, std::string& error) const;

    Backend& backend_;
    std::vector<Window*> windows_;
    std::vector<Window*> shownOrder_;  // visible windows, most recent last
    std::vector<Window*> modalStack_;
    int64_t now_ = 0;
    bool busy_ = false;
    bool quitting_ = false;
    std::vector<TranscriptEntry> transcript_;
};

}  // namespace zar::ui
