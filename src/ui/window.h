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
    // The client area's size in twips (the geometry less the frame).
    int clientWidth() const;
    int clientHeight() const;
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

    // Shows the window (not modal) and makes it the active window.
    void Show();
    // Shows the window modally: returns when it is hidden or unloaded. Input
    // goes only to this window (and windows opened over it) meanwhile.
    void ShowModal();
    void Hide();
    // Closes the window for good: query-unload (reason Program), then unload.
    void Unload();
    bool visible() const { return visible_; }
    bool modal() const { return modal_; }
    bool unloaded() const { return unloaded_; }

    Control* focused() const { return focused_; }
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
    void CloseByUser();

    // Change tracking for the back end.
    uint64_t version() const { return version_; }

private:
    friend class Ui;
    void Changed();
    void ControlsChanged();
    bool Close(CloseReason reason);

    Ui& ui_;
    std::string name_;
    std::string caption_;
    Rect geometry_{0, 0, 8000, 8000};
    State state_ = State::Normal;
    std::vector<std::unique_ptr<Control>> controls_;
    Control* focused_ = nullptr;
    bool visible_ = false;
    bool modal_ = false;
    bool unloaded_ = false;
    uint64_t version_ = 0;
};

}  // namespace zar::ui
