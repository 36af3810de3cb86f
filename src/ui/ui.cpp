/*
 * Keeps the registry of windows, the order in which they were shown and the stack of modal
 * windows, and from these decides which window is active. Scripted input events (keys, text,
 * clicks, close, resize, move and state changes, waits) come in through Input and are routed to
 * the active or named window and its focused control; Advance runs a virtual clock that fires due
 * timers. Every handler runs through Fire, and after each one the routing checks with StillActive
 * that the window is still registered, carries the same serial and is still active, and stops the
 * event otherwise. Changes are reported to the backend.
 */
#include "ui/ui.h"

#include <algorithm>
#include <utility>

#include "ui/backend.h"
#include "ui/keys.h"

namespace zar::ui {

namespace {

using Kind = InputEvent::Kind;

// A handler cancels a key by setting its code (or its character) to zero, and Deliver then stops
// passing it on.
bool Cancelled(const KeyEvent& e) { return e.code == 0; }
bool Cancelled(const CharEvent& e) { return e.ch == 0; }

// Runs a handler through a copy, so that a handler that replaces itself is safe.
template <class F, class... Args>
void Fire(const F& handler, Args&... args) {
    if (!handler) return;
    // The copy is what runs, so a handler that reassigns or clears the member it was stored in
    // does not destroy the callable while it is still executing.
    F copy = handler;
    copy(args...);
}

// One key event through a window: the window's handler first when it previews
// keys, then the focused control's handler and its own handling; the window's
// handler when no usable control has the focus. `alive` says whether the
// window is still there and active after each step.
template <class Event, class Alive>
void Deliver(Window& w, Event& e, const Alive& alive,
             std::function<void(Event&)> Window::*windowHandler,
             std::function<void(Event&)> Control::*controlHandler,
             void (Control::*defaultHandler)(Event&)) {
    // Stops the window handler from seeing the same key twice when keyPreview has already given it
    // the key and no usable control has the focus.
    bool windowSaw = false;
    if (w.keyPreview) {
        windowSaw = true;
        Fire(w.*windowHandler, e);
        if (!alive() || Cancelled(e)) return;
    }
    Control* c = w.focused();
    if (c && c->Usable()) {
        Fire(c->*controlHandler, e);
        // Default handling is skipped when the control's handler cancelled the key, moved the
        // focus elsewhere or made the control unusable.
        if (!alive() || Cancelled(e) || w.focused() != c || !c->Usable()) return;
        if (defaultHandler) (c->*defaultHandler)(e);
    } else if (!windowSaw) {
        Fire(w.*windowHandler, e);
    }
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace

Ui::Ui(Backend& backend) : backend_(backend) { backend_.Attach(*this); }

Ui::~Ui() {
    // windows_ holds pointers to windows that Ui does not delete; the windows that outlive it are
    // only flagged.
    for (Window* w : windows_) w->detached_ = true;
}

// --- Windows --------------------------------------------------------------

void Ui::Register(Window& w) {
    // The serial tells a new window apart from a destroyed one that had the same address, since
    // StillActive compares both the pointer and the serial.
    w.serial_ = nextSerial_++;
    windows_.push_back(&w);
}

void Ui::Unregister(Window& w) {
    // The window is removed from all three lists and from lastActive_, so that no pointer to it
    // stays behind.
    std::erase(windows_, &w);
    std::erase(shownOrder_, &w);
    std::erase(modalStack_, &w);
    if (lastActive_ == &w) lastActive_ = nullptr;
    backend_.WindowDestroyed(w);
}

void Ui::WindowShown(Window& w) {
    // Erasing first keeps each window in the list once, with the most recently shown at the back,
    // where ActiveWindow starts its search.
    std::erase(shownOrder_, &w);
    shownOrder_.push_back(&w);
    backend_.WindowShown(w);
}

void Ui::WindowHidden(Window& w) {
    std::erase(shownOrder_, &w);
    backend_.WindowHidden(w);
}

void Ui::ModalStarted(Window& w) {
    // Counts every modal start; RouteKeyDown and RouteKeyPress compare it before and after
    // delivery to tell whether a key opened a modal window.
    ++modalsShown_;
    std::erase(modalStack_, &w);
    modalStack_.push_back(&w);
    WindowShown(w);
    UpdateActive();
}

void Ui::ModalEnded(Window& w, bool notify) {
    std::erase(modalStack_, &w);
    w.modal_ = false;
    // Without notify, lastActive_ follows the new active window silently, so no onActivate fires
    // for it.
    if (notify) {
        UpdateActive();
    } else {
        lastActive_ = ActiveWindow();
    }
}

void Ui::ControlChanged(Control& c) { backend_.ControlChanged(c); }

void Ui::WindowChanged(Window& w) { backend_.WindowChanged(w); }

Window* Ui::FindWindow(const std::string& name) const {
    for (Window* w : windows_) {
        if (w->name() == name) return w;
    }
    return nullptr;
}

// The top visible modal window wins, then the most recently shown visible window. For example,
// with modalStack [A hidden, B] and shownOrder [C, D], B is active; with B hidden as well, D is.
Window* Ui::ActiveWindow() const {
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
        if ((*it)->visible()) return *it;
    }
    for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend(); ++it) {
        if ((*it)->visible()) return *it;
    }
    return nullptr;
}

bool Ui::ModalOpen() const {
    return std::any_of(modalStack_.begin(), modalStack_.end(),
                       [](const Window* w) { return w->visible(); });
}

void Ui::UpdateActive() {
    Window* a = ActiveWindow();
    // onActivate fires only when the active window changes, not on every update.
    if (a == lastActive_) return;
    lastActive_ = a;
    if (a) Fire(a->onActivate);
}

bool Ui::StillActive(const Window* w, uint64_t serial) const {
    // Membership is checked before w is dereferenced, because w may already be gone; the serial
    // then rules out a reused address.
    if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) return false;
    return w->serial_ == serial && ActiveWindow() == w;
}

std::string Ui::RefusedWindow(const Window& w) const {
    Window* active = ActiveWindow();
    // While a visible modal is open, only the active window takes input; active cannot be null
    // here, since that modal is visible. An empty string means the input is accepted.
    if (ModalOpen() && active != &w) {
        return "window " + Quoted(w.name()) + " does not take input while " +
               Quoted(active->name()) + " is open";
    }
    return {};
}

// --- Time -----------------------------------------------------------------

void Ui::Advance(int64_t ms) {
    if (ms < 0) return;
    // Each due tick fires on its own, in order. For example, with now_ at 0 and a timer at
    // interval 100 whose nextTick is 50, Advance(250) fires it at 50, 150 and 250, leaving
    // nextTick at 350 and now_ at 250.
    int64_t target = now_ + ms;
    for (;;) {
        // The timer that falls due first (the first made on a tie); handlers may
        // start, stop or unload anything, so the search starts afresh each time.
        Timer* due = nullptr;
        for (Window* w : windows_) {
            if (w->unloaded()) continue;
            for (const auto& c : w->controls()) {
                if (c->kind() != ControlKind::Timer) continue;
                auto* t = static_cast<Timer*>(c.get());
                // An interval of zero or less is skipped, since adding it to nextTick would never
                // move the timer past target.
                if (!t->running() || t->interval() <= 0 || t->nextTick > target) continue;
                // The strict comparison keeps the first timer found on a tie, in the order of
                // windows_ and then of the controls.
                if (!due || t->nextTick < due->nextTick) due = t;
            }
        }
        if (!due) break;
        // The clock never moves back when a timer's nextTick already lies behind now_.
        now_ = std::max(now_, due->nextTick);
        due->nextTick += due->interval();
        Fire(due->onTick);
    }
    // The clock reaches target even when no timer fired.
    now_ = std::max(now_, target);
}

int64_t Ui::NextTimerDue() const {
    // -1 means no timer is running; otherwise the result is the earliest nextTick, which may
    // already be at or before now_.
    int64_t next = -1;
    for (Window* w : windows_) {
        if (w->unloaded()) continue;
        for (const auto& c : w->controls()) {
            if (c->kind() != ControlKind::Timer) continue;
            auto* t = static_cast<Timer*>(c.get());
            if (!t->running() || t->interval() <= 0) continue;
            if (next < 0 || t->nextTick < next) next = t->nextTick;
        }
    }
    return next;
}

// --- Other state ----------------------------------------------------------

void Ui::SetBusy(bool b) {
    if (b == busy_) return;
    busy_ = b;
    backend_.BusyChanged(b);
}

void Ui::AddTranscript(TranscriptEntry entry) {
    transcript_.push_back(entry);
    // The handler gets the local entry, which was copied into transcript_ beforehand.
    Fire(onTranscript, entry);  // a copy: the handler may add entries
}

void Ui::Quit() {
    quitting_ = true;
    backend_.QuitRequested();
}

// --- Input ----------------------------------------------------------------

std::string Ui::Input(const InputEvent& event) {
    Fire(onInput, event);
    KeyEvent keyEvent{event.code, event.shift, event.ctrl};
    switch (event.kind) {
    case Kind::Seed:
        return {};
    case Kind::Key: {
        // Down, press and up of one key; the rest of the key is dropped when a
        // handler closed or left the window it went to.
        if (!ActiveWindow()) return "no window is open";
        if (!RouteKeyDown(keyEvent)) return {};
        char32_t ch = TypedCharacter(event.code, event.shift, event.ctrl);
        if (ch && !RouteKeyPress(CharEvent{ch})) return {};
        RouteKeyUp(keyEvent);
        return {};
    }
    case Kind::KeyDown:
        if (!ActiveWindow()) return "no window is open";
        // key_ follows a key that arrives in separate parts: when the key-down routing says stop,
        // the later press and the up of that key are dropped.
        key_ = {event.code, false, false};
        if (!RouteKeyDown(keyEvent)) key_ = {event.code, true, true};
        return {};
    case Kind::KeyPress:
        // Only one press is dropped, and the flag is then cleared.
        if (key_.pressDropped) {
            key_.pressDropped = false;
            return {};
        }
        if (!ActiveWindow()) return "no window is open";
        if (!RouteKeyPress(CharEvent{event.character})) key_.upDropped = true;
        return {};
    case Kind::KeyUp:
        // An up is dropped only for the same key code, and key_ is reset afterwards.
        if (key_.upDropped && event.code == key_.code) {
            key_ = {};
            return {};
        }
        if (!ActiveWindow()) return "no window is open";
        RouteKeyUp(keyEvent);
        return {};
    case Kind::Text:
        return RouteText(event.text);
    case Kind::Click:
        return RouteClick(event, false);
    case Kind::DblClick:
        return RouteClick(event, true);
    case Kind::Wait:
        if (event.number < 0) return "a wait cannot be negative";
        if (event.number > kLongestScriptWaitMs) return "a wait cannot be longer than an hour";
        Advance(event.number);
        return {};
    case Kind::Close:
        return RouteClose(event.target);
    case Kind::Resize:
        return RouteResize(event);
    case Kind::Move:
    case Kind::State:
        return RouteMoveOrState(event);
    case Kind::Screenshot:
        // The windowed back end takes the picture; nothing changes in the game.
        return event.text.empty() ? "a screenshot needs a file" : std::string();
    }
    return "unknown event";
}

bool Ui::RouteKeyDown(KeyEvent e) {
    Window* w = ActiveWindow();
    if (!w) return false;
    uint64_t serial = w->serial_;
    const uint64_t modals = modalsShown_;
    auto alive = [&] { return StillActive(w, serial); };
    Deliver(*w, e, alive, &Window::onKeyDown, &Control::onKeyDown, &Control::DefaultKeyDown);
    // A key that opened a modal window has been answered there: the rest of it
    // must not reach whatever has the focus once the window is gone.
    if (!alive() || modalsShown_ != modals) return false;
    // A handler that cancelled the key set its code to zero, so a cancelled Tab does not move the
    // focus.
    if (e.code == key::Tab) {
        // Tab moves the focus to the next usable control (Shift+Tab: the one before).
        const auto& cs = w->controls();
        int n = static_cast<int>(cs.size());
        int at = -1;
        for (int i = 0; i < n; ++i) {
            if (cs[i].get() == w->focused()) at = i;
        }
        // With no focused control and Shift held, the search starts from index 0, so its first
        // step wraps to the last control. For example, with n = 4 it reaches ((0-1)%4+4)%4 = 3;
        // without Shift, at stays -1 and the first step gives 0.
        if (at < 0 && e.shift) at = 0;
        for (int step = 1; step <= n; ++step) {
            // The double modulo keeps the index non-negative; with no controls the loop does not
            // run, so there is no modulo by zero.
            int i = ((at + (e.shift ? -step : step)) % n + n) % n;
            if (cs[i]->Focusable() && cs[i]->Usable()) {
                w->SetFocus(cs[i].get());
                break;
            }
        }
    }
    // Tells Input whether the rest of the key (press and up) may follow.
    return alive();
}

bool Ui::RouteKeyPress(CharEvent e) {
    Window* w = ActiveWindow();
    if (!w) return false;
    uint64_t serial = w->serial_;
    const uint64_t modals = modalsShown_;
    auto alive = [&] { return StillActive(w, serial); };
    Deliver(*w, e, alive, &Window::onKeyPress, &Control::onKeyPress, &Control::DefaultKeyPress);
    return alive() && modalsShown_ == modals;
}

void Ui::RouteKeyUp(KeyEvent e) {
    Window* w = ActiveWindow();
    if (!w) return;
    uint64_t serial = w->serial_;
    auto alive = [&] { return StillActive(w, serial); };
    Deliver<KeyEvent>(*w, e, alive, &Window::onKeyUp, &Control::onKeyUp, nullptr);
}

std::string Ui::RouteText(const std::string& text) {
    Window* w = ActiveWindow();
    if (!w) return "no window is open";
    Control* c = w->focused();
    // The text goes straight to the text box's default handling, and no key handler sees it.
    if (!c || c->kind() != ControlKind::TextBox || !c->Usable()) {
        return "no text box has the focus in window " + Quoted(w->name());
    }
    c->DefaultText(text);
    return {};
}

Control* Ui::ResolveControl(const std::string& target, std::string& error) const {
    // The window name ends at the first dot, so "main.ok" is control "ok" in window "main" and
    // "a.b.c" is control "b.c" in window "a". Without a dot, the control is looked for in the
    // active window.
    size_t dot = target.find('.');
    Window* w;
    std::string name;
    if (dot == std::string::npos) {
        w = ActiveWindow();
        if (!w) {
            error = "no window is open";
            return nullptr;
        }
        name = target;
    } else {
        w = FindWindow(target.substr(0, dot));
        if (!w) {
            error = "no window " + Quoted(target.substr(0, dot));
            return nullptr;
        }
        name = target.substr(dot + 1);
    }
    Control* c = w->Find(name);
    if (!c) error = "no control " + Quoted(name) + " in window " + Quoted(w->name());
    return c;
}

std::string Ui::RouteClick(const InputEvent& event, bool dbl) {
    if (event.target.empty()) return "a click needs a control";
    std::string error;
    Control* c = ResolveControl(event.target, error);
    if (!c) {
        // A click on a window itself.
        Window* w =
            event.target.find('.') == std::string::npos ? FindWindow(event.target) : nullptr;
        if (!w) return error;
        if (!w->visible()) return "window " + Quoted(w->name()) + " is not shown";
        if (std::string refused = RefusedWindow(*w); !refused.empty()) return refused;
        // A row of -1 means the click names no row.
        if (event.row != -1) return "window " + Quoted(w->name()) + " has no rows";
        uint64_t serial = w->serial_;
        if (ActiveWindow() != w) {
            WindowShown(*w);  // brings it to the front
            UpdateActive();
            // onActivate may have closed the window or given the activation to another one, in
            // which case the click goes no further.
            if (!StillActive(w, serial)) return {};
        }
        Fire(w->onClick);
        return {};
    }
    Window& w = c->window();
    const std::string what = Quoted(c->name()) + " of window " + Quoted(w.name());
    if (!w.visible()) return "window " + Quoted(w.name()) + " is not shown";
    if (std::string refused = RefusedWindow(w); !refused.empty()) return refused;
    if (!c->ShownOnScreen()) return what + " is not visible";
    if (!c->Usable()) return what + " is disabled";
    if (event.row != -1) {
        int rows = -1;
        if (c->kind() == ControlKind::ListBox || c->kind() == ControlKind::ComboBox) {
            rows = static_cast<ListBox*>(c)->count();
        } else if (c->kind() == ControlKind::Grid) {
            rows = static_cast<Grid*>(c)->rows();
        } else {
            return what + " has no rows";
        }
        // A valid row lies in 0 <= row < rows; a list with 3 items accepts rows 0 to 2.
        if (event.row < 0 || event.row >= rows) {
            return "row " + std::to_string(event.row) + " is outside " + what + " (" +
                   std::to_string(rows) + " rows)";
        }
    }

    uint64_t serial = w.serial_;
    // Checked again after each step, since any handler may close, hide or disable the window or
    // the control.
    auto usable = [&] { return StillActive(&w, serial) && c->ShownOnScreen() && c->Usable(); };
    if (ActiveWindow() != &w) {
        WindowShown(w);  // a click on another window brings it to the front
        UpdateActive();
        if (!usable()) return {};
    }
    if (c->Focusable()) {
        w.SetFocus(c);
        if (!usable()) return {};
    }
    // The order is: bring to the front, focus, Click, onMouseUp, then DblClick for a double click.
    c->Click(event.row);
    if (!usable()) return {};
    Fire(c->onMouseUp);
    if (dbl) {
        if (!usable()) return {};
        c->DblClick(event.row);
    }
    return {};
}

std::string Ui::RouteClose(const std::string& target) {
    Window* w = target.empty() ? ActiveWindow() : FindWindow(target);
    if (!w) return target.empty() ? "no window is open" : "no window " + Quoted(target);
    if (!w->visible()) return "window " + Quoted(w->name()) + " is not shown";
    if (std::string refused = RefusedWindow(*w); !refused.empty()) return refused;
    w->CloseByUser();
    return {};
}

std::string Ui::RouteResize(const InputEvent& event) {
    Window* w = FindWindow(event.target);
    if (!w) return "no window " + Quoted(event.target);
    if (!w->visible()) return "window " + Quoted(w->name()) + " is not shown";
    if (std::string refused = RefusedWindow(*w); !refused.empty()) return refused;
    // Size is checked only after visibility and modal refusal, so those errors take precedence.
    if (event.width <= 0 || event.height <= 0) return "a window's size must be positive";
    w->Resized(event.width, event.height);
    Fire(w->onResize);
    return {};
}

std::string Ui::RouteMoveOrState(const InputEvent& event) {
    // Moving, minimising and restoring are the window system's business: they
    // reach a window behind an open dialog too, and run no handler of the game.
    Window* w = FindWindow(event.target);
    if (!w) return "no window " + Quoted(event.target);
    if (!w->visible()) return "window " + Quoted(w->name()) + " is not shown";
    if (event.kind == Kind::Move) {
        const Rect& g = w->geometry();
        // Only the position changes; the current width and height are kept.
        w->Move(event.left, event.top, g.width, g.height);
        return {};
    }
    if (event.text == "normal") {
        w->SetState(Window::State::Normal);
    } else if (event.text == "minimized") {
        w->SetState(Window::State::Minimized);
    } else if (event.text == "maximized") {
        w->SetState(Window::State::Maximized);
    } else {
        return "unknown window state " + Quoted(event.text);
    }
    return {};
}

}  // namespace zar::ui
