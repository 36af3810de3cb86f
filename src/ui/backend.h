// What a back end does for the control layer: run loops, show what changed,
// and load images. The Qt back end shows real windows; the headless back end
// shows nothing and takes its input from a script.
#pragma once

#include <string>

namespace zar::ui {

class Ui;
class Window;
class Control;

// Size of an image in pixels, or 0 x 0 when it cannot be read.
struct ImageSize {
    int width = 0;
    int height = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Called by Ui's constructor: the Ui this back end serves.
    virtual void Attach(Ui&) {}

    // Runs until the window is hidden or unloaded (a modal show), feeding input
    // through Ui::Input meanwhile. Throws (std::runtime_error) when it cannot
    // go on: a script that ends while the window is open.
    virtual void RunModal(Window& window) = 0;
    // Runs the program's main loop until Ui::Quit or until no window is left.
    virtual void Run() = 0;
    // Ui::Quit was called.
    virtual void QuitRequested() {}

    // Notifications, so that a back end can show changes.
    virtual void WindowShown(Window&) {}
    virtual void WindowHidden(Window&) {}
    virtual void WindowChanged(Window&) {}
    virtual void WindowDestroyed(Window&) {}
    virtual void ControlChanged(Control&) {}
    virtual void BusyChanged(bool) {}

    // Reads an image file's size; 0 x 0 when it is not a readable BMP, JPEG or
    // GIF image.
    virtual ImageSize ReadImage(const std::string& path) = 0;
};

}  // namespace zar::ui
