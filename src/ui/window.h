// A window of the game: a caption, a geometry, the controls on it and the
// events of a classic desktop form (load, activate, keys, click, resize,
// query-unload, unload).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace zar::ui {

class Ui;

// Why a window is being closed.
enum class CloseReason { User, Program };

class Window {
public:
    Window(Ui& ui, std::string name);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Ui& ui() const { return ui_; }
    const std::string& name() const { return name_; }

    const std::string& caption() const { return caption_; }
    void SetCaption(std::string text);

    // Outer geometry in twips (screen position and size).
    const Rect& geometry() const { return geometry_; }
    void Move(int left, int top, int width, int height);
    // The frame around the client area: a border on every side and the caption bar.
    static constexpr int kBorderTwips = 60;
    static constexpr int kCaptionTwips = 300;
    // The client area's size in twips (the geometry less the frame).
    int clientWidth() const;
    int clientHeight() const;
    // The client size the window's controls are laid out for, in twips. Shown
    // at another size (the player resized or maximised it, or asked for a
    // larger scale) the window shows the same layout scaled as a whole, fonts
    // included, its aspect kept. Unless set, it follows the client size that
    // the program gives the window with Move; the player's resizing never
    // changes it.
    void SetDesignSize(int width, int height);
    int designWidth() const;
    int designHeight() const;
    enum class State { Normal, Minimized, Maximized };
    State state() const { return state_; }
    void SetState(State s);

    // Adds a control; `container` is a frame of this window or null.
    template <class T>
    T& Add(std::string name, Control* container = nullptr) {
        auto c = std::make_unique<T>(*this, std::move(name), container);
        T& ref = *c;
        controls_.push_back(std::move(c));
        ControlsChanged();
        return ref;
    }
    // The control of that name, or null.
    Control* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Shows the window (not modal) and makes it the active window (unless a
    // modal window is open); a window without a usable focused control gives the
    // focus to its first focusable, usable control. Showing an unloaded window
    // loads it again.
    void Show();
    // Shows the window modally: returns when it is hidden or unloaded. Input
    // goes only to this window (and windows opened over it) meanwhile. What the
    // back end's loop throws passes through, with the window no longer modal.
    // Does nothing when the window is already shown modally.
    void ShowModal();
    void Hide();
    // Closes the window for good: query-unload (reason Program), then unload,
    // unless a query-unload handler cancels.
    void Unload();
    bool visible() const { return visible_; }
    bool modal() const { return modal_; }
    bool unloaded() const { return unloaded_; }

    Control* focused() const { return focused_; }
    // Gives the focus to a focusable, usable control of this window (running
    // onLostFocus and onGotFocus); null takes it away; anything else is ignored.
    // When the focused control stops being usable, the focus moves on to the
    // next usable one in the order the controls were added.
    void SetFocus(Control* c);

    // Events.
    bool keyPreview = false;  // window key handlers see keys before the focused control
    std::function<void()> onActivate;
    std::function<void(KeyEvent&)> onKeyDown;
    std::function<void(KeyEvent&)> onKeyUp;
    std::function<void(CharEvent&)> onKeyPress;
    std::function<void()> onClick;  // a click on the window itself
    std::function<void()> onResize;
    // Asked before the window closes; setting cancel keeps it open.
    std::function<void(CloseReason, bool& cancel)> onQueryUnload;
    std::function<void()> onUnload;

    // The player asked to close the window (its close command): query-unload
    // with reason User, then unload unless cancelled. Used by Ui.
    // A window must not be destroyed while it is shown modally, and Ui must
    // outlive its windows or be destroyed first (its windows then forget it).
    void CloseByUser();

    // Change tracking for the back end.
    uint64_t version() const { return version_; }

private:
    friend class Ui;
    friend class Control;
    void Changed();
    void ControlsChanged();
    bool Close(CloseReason reason);
    // The player's resize: the geometry changes, the design size stays.
    void Resized(int width, int height);
    // Moves the focus on when the focused control is no longer usable.
    void FixFocus();
    // Gives the focus to the first focusable, usable control when none has it.
    void FocusFirst();
    // Restarts the running timers after the window was loaded again.
    void RestartTimers();

    Ui& ui_;
    std::string name_;
    std::string caption_;
    Rect geometry_{0, 0, 8000, 8000};
    State state_ = State::Normal;
    // The design size: set by SetDesignSize, else the client size of the
    // program's last Move (0 before any).
    bool designFixed_ = false;
    int programWidth_ = 0;
    int programHeight_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    Control* focused_ = nullptr;
    bool visible_ = false;
    bool modal_ = false;
    bool unloaded_ = false;
    uint64_t version_ = 0;
    uint64_t serial_ = 0;    // set by Ui: tells a live window from a new one at its address
    bool detached_ = false;  // Ui is gone
};

}  // namespace zar::ui
