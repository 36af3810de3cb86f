/*
 * Implements the window: each visible change bumps `version_` and reports to Ui through Changed.
 * Show, ShowModal, Hide and Close keep Ui's record of shown and modal windows current, then settle
 * which window is active before any focus moves. ShowModal blocks in the back end's RunModal until
 * the window is hidden or unloaded, and ends the modal with Ui on both the normal and the
 * exception path. The focus helpers keep the focus on a usable control, searching in the order the
 * controls were added.
 */
#include "ui/window.h"

#include <algorithm>
#include <utility>

#include "ui/backend.h"
#include "ui/ui.h"

namespace zar::ui {

Window::Window(Ui& ui, std::string name) : ui_(ui), name_(std::move(name)) { ui_.Register(*this); }

Window::~Window() {
    // `detached_` is set once Ui is gone, so a window outliving Ui never calls into it.
    if (!detached_) ui_.Unregister(*this);
}

void Window::Changed() {
    ++version_;
    ui_.WindowChanged(*this);
}

void Window::ControlsChanged() { Changed(); }

void Window::SetCaption(std::string text) {
    if (text == caption_) return;
    caption_ = std::move(text);
    Changed();
}

void Window::Move(int left, int top, int width, int height) {
    Rect r{left, top, std::max(0, width), std::max(0, height)};
    if (r == geometry_) return;
    geometry_ = r;
    // Only the program's Move sets the design size. With the default 8000×8000 geometry, the
    // client is 8000−120 = 7880 wide and 8000−120−300 = 7580 high.
    if (!designFixed_) {
        programWidth_ = clientWidth();
        programHeight_ = clientHeight();
    }
    Changed();
}

void Window::Resized(int width, int height) {
    // Left and top stay, and the design size is left alone.
    Rect r{geometry_.left, geometry_.top, std::max(0, width), std::max(0, height)};
    if (r == geometry_) return;
    geometry_ = r;
    Changed();
}

void Window::SetDesignSize(int width, int height) {
    // Clamping to at least 1 makes designWidth's `> 0` test always pick the fixed size.
    width = std::max(1, width);
    height = std::max(1, height);
    if (designFixed_ && programWidth_ == width && programHeight_ == height) return;
    designFixed_ = true;
    programWidth_ = width;
    programHeight_ = height;
    Changed();
}

// programWidth_ is 0 until a Move or SetDesignSize, so the current client width stands in.
int Window::designWidth() const { return programWidth_ > 0 ? programWidth_ : clientWidth(); }

int Window::designHeight() const { return programHeight_ > 0 ? programHeight_ : clientHeight(); }

int Window::clientWidth() const { return std::max(0, geometry_.width - 2 * kBorderTwips); }

int Window::clientHeight() const {
    return std::max(0, geometry_.height - 2 * kBorderTwips - kCaptionTwips);
}

void Window::SetState(State s) {
    if (s == state_) return;
    state_ = s;
    Changed();
}

Control* Window::Find(const std::string& name) const {
    for (const auto& c : controls_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

void Window::RestartTimers() {
    for (const auto& c : controls_) {
        if (c->kind() == ControlKind::Timer) {
            auto& t = static_cast<Timer&>(*c);
            // The next tick counts one interval from the current virtual time, not from a time
            // before the unload.
            t.nextTick = ui_.now() + t.interval();
        }
    }
}

void Window::Show() {
    if (unloaded_) {
        unloaded_ = false;
        RestartTimers();
    }
    bool wasVisible = visible_;
    visible_ = true;
    if (!wasVisible) Changed();
    ui_.WindowShown(*this);
    // Activation first, then the first control's focus, as a classic form does:
    // an onActivate that focuses a control of its choice moves no focus twice.
    ui_.UpdateActive();
    // onActivate may have hidden the window again.
    if (visible_) FocusFirst();
}

void Window::ShowModal() {
    if (modal_) return;
    if (unloaded_) {
        unloaded_ = false;
        RestartTimers();
    }
    visible_ = true;
    modal_ = true;
    Changed();
    ui_.ModalStarted(*this);  // runs onActivate, which may close the window again
    if (visible_) FocusFirst();
    try {
        // onActivate may already have closed it, in which case there is no loop to run.
        if (visible_ && !unloaded_) ui_.backend().RunModal(*this);
    } catch (...) {
        // False: no onActivate runs while the exception passes.
        ui_.ModalEnded(*this, false);
        throw;
    }
    ui_.ModalEnded(*this, true);
}

void Window::Hide() {
    if (!visible_) return;
    visible_ = false;
    Changed();
    ui_.WindowHidden(*this);
    // A modal window's caller sees the next window activated when its show returns.
    if (!modal_) ui_.UpdateActive();
}

void Window::Unload() { Close(CloseReason::Program); }

void Window::CloseByUser() { Close(CloseReason::User); }

bool Window::Close(CloseReason reason) {
    if (unloaded_) return true;
    bool cancel = false;
    if (onQueryUnload) onQueryUnload(reason, cancel);
    if (cancel) return false;
    if (onUnload) onUnload();
    // onUnload may have called Unload itself; the nested call did the rest.
    if (unloaded_) return true;  // the handler unloaded it already
    unloaded_ = true;
    bool wasVisible = visible_;
    visible_ = false;
    Changed();
    if (wasVisible) ui_.WindowHidden(*this);
    // For a modal window, ModalEnded chooses the next active window.
    if (!modal_) ui_.UpdateActive();
    return true;
}

void Window::SetFocus(Control* c) {
    if (c && (&c->window() != this || !c->Focusable() || !c->Usable())) return;
    if (c == focused_) return;
    Control* old = focused_;
    focused_ = c;
    // Both controls are reported before any handler runs, so the back end sees the new focus.
    if (old) ui_.ControlChanged(*old);
    if (c) ui_.ControlChanged(*c);
    // Handlers may move the focus again; each runs for the control it concerns.
    if (old && old->onLostFocus) old->onLostFocus();
    // onLostFocus may have moved the focus elsewhere; the new control then gets no onGotFocus.
    if (c && focused_ == c && c->onGotFocus) c->onGotFocus();
}

void Window::FixFocus() {
    if (!focused_ || focused_->Usable()) return;
    // The next usable control after the focused one, in the order they were added.
    size_t n = controls_.size();
    // If the focused control is not found, `at` ends at n and the search starts at index 0. With
    // n=4 and focus at 1, it tries 2, 3, 0.
    size_t at = 0;
    while (at < n && controls_[at].get() != focused_) ++at;
    for (size_t step = 1; step <= n; ++step) {
        Control* c = controls_[(at + step) % n].get();
        if (c != focused_ && c->Focusable() && c->Usable()) {
            SetFocus(c);
            return;
        }
    }
    SetFocus(nullptr);
}

void Window::FocusFirst() {
    // A focus that is still usable is kept.
    if (focused_ && focused_->Usable()) return;
    for (const auto& c : controls_) {
        if (c->Focusable() && c->Usable()) {
            SetFocus(c.get());
            return;
        }
    }
    if (focused_) SetFocus(nullptr);
}

}  // namespace zar::ui
