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
    // (waits), to the named window (close, resize, move, state; a move keeps
    // the size and runs no onResize); returns an error text when the event
    // cannot apply (no such control, a disabled control, no window), else
    // empty. A screenshot changes nothing here (the windowed back end takes it).
    std::string Input(const InputEvent& event);

    // Windows, in the order they were made. Windows register themselves.
    const std::vector<Window*>& windows() const { return windows_; }
    Window* FindWindow(const std::string& name) const;
    // The window that takes keys: the topmost visible modal window, else the
    // most recently shown (or clicked) visible window; null when none is shown.
    Window* ActiveWindow() const;
    // Whether a modal window is shown (input to other windows is refused).
    bool ModalOpen() const;

    // Virtual time in milliseconds since the start. Advance() fires every timer
    // that falls due, in time order.
    int64_t now() const { return now_; }
    void Advance(int64_t ms);
    // The virtual time at which the next timer falls due, or -1 when none runs
    // (for a back end with a real clock).
    int64_t NextTimerDue() const;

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
    void ModalStarted(Window& w);
    // `notify`: run onActivate of the window that becomes active (not while an
    // exception passes).
    void ModalEnded(Window& w, bool notify);
    void ControlChanged(Control& c);
    void WindowChanged(Window& w);
    // Runs onActivate of the active window when it changed since the last call.
    void UpdateActive();

private:
    // Whether the window still exists (the same one) and is the active window.
    bool StillActive(const Window* w, uint64_t serial) const;
    // Each routes one key event to the active window; false when the window is
    // gone or no longer active afterwards (the rest of the key is then dropped).
    bool RouteKeyDown(KeyEvent e);
    bool RouteKeyPress(CharEvent e);
    void RouteKeyUp(KeyEvent e);
    std::string RouteClick(const InputEvent& event, bool dbl);
    std::string RouteText(const std::string& text);
    std::string RouteClose(const std::string& target);
    std::string RouteResize(const InputEvent& event);
    std::string RouteMoveOrState(const InputEvent& event);
    Control* ResolveControl(const std::string& target, std::string& error) const;
    // Error text when the window does not take the player's input now.
    std::string RefusedWindow(const Window& w) const;

    Backend& backend_;
    std::vector<Window*> windows_;
    std::vector<Window*> shownOrder_;  // visible windows, most recent last
    std::vector<Window*> modalStack_;
    Window* lastActive_ = nullptr;
    uint64_t nextSerial_ = 1;
    uint64_t modalsShown_ = 0;  // modal windows shown so far (a key that opens one ends there)
    // The last key that went down as a separate event (a back end's key-down,
    // key-press and key-up, or the script's down/press/up): when its key-down or
    // key-press closed or left the window it went to, the rest of that key goes
    // nowhere, so that it cannot reach the window below.
    struct KeyInFlight {
        int code = 0;
        bool pressDropped = false;  // drop the next key-press
        bool upDropped = false;     // drop the key-up of `code`
    };
    KeyInFlight key_;
    int64_t now_ = 0;
    bool busy_ = false;
    bool quitting_ = false;
    std::vector<TranscriptEntry> transcript_;
};

}  // namespace zar::ui
