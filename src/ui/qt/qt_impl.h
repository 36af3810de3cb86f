// The inside of the Qt back end, shared by its source files: the views kept
// for each window and control, the event filter that turns Qt input into the
// control layer's input events, and the loops.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/input.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_look.h"
#include "ui/ui.h"

class QKeyEvent;
class QMouseEvent;
class QInputMethodEvent;
class QListWidget;
class QWidget;

namespace zar::ui {

struct QtBackend::Impl : public QObject {
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    // What is shown of one control.
    struct ControlView {
        Control* control = nullptr;
        QWidget* widget = nullptr;  // null for timers
        uint64_t version = kNever;  // the control's version last shown
        bool usable = true;         // as last shown
        bool focused = false;       // as last shown
        int rowHeight = 0;          // lists and grids: pixels per row as last set
        QString style;              // text boxes: the style sheet last set
    };

    // What is shown of one window.
    struct WindowView {
        Window* window = nullptr;
        QWidget* top = nullptr;
        uint64_t version = kNever;
        QRect placed;  // position and client size last applied, in pixels
        bool placedOnce = false;
        // The positions and states the back end gave the window that the window
        // system may still report (the latest few): it reports them back,
        // sometimes late, after a newer one; they are not the player's.
        std::vector<QPoint> placing;
        std::vector<Window::State> stating;
        // A late report put the window back where the back end had it before:
        // the next sync places it again (once, so that a window system that
        // insists cannot start a loop).
        bool resettle = false;
        bool resettled = false;
        Window::State state = Window::State::Normal;
        // How the layout is scaled into the widget's present size.
        qt::LayoutScale layout;
        std::vector<std::unique_ptr<ControlView>> controls;  // in the window's order
        std::unordered_map<const Control*, ControlView*> byControl;
    };

    // A widget's place: its window, and its control (null: the window itself).
    struct Target {
        WindowView* window = nullptr;
        ControlView* control = nullptr;
    };

    // A modal window's nested loop.
    struct ModalLoop {
        Window* window = nullptr;  // null once the window is destroyed
        QEventLoop* loop = nullptr;
        bool done = false;
    };

    explicit Impl(QtBackend& owner);
    ~Impl() override;

    // --- Showing (qt_sync.cpp) ---
    // Asks for a Sync once control returns to the event loop.
    void ScheduleSync();
    // Brings every widget up to date, ends loops whose end has come, and
    // deletes widgets of windows that are gone when that is safe.
    void Sync();
    WindowView& ViewOf(Window& w);
    void SyncWindow(WindowView& v);
    void SyncControl(WindowView& wv, ControlView& cv);
    QWidget* CreateWidget(WindowView& wv, ControlView& cv);
    void SyncFocusAndActivation();
    // Unregisters a window's widgets, hides them and keeps them for deletion.
    void Bury(WindowView& v);
    void DeleteBuried();
    void CheckLoops();
    void ExitAllLoops();
    bool AnyWindowShown() const;
    void HidePopup();
    void ShowPopup(const Target& owner);

    // --- Input (qt_input.cpp) ---
    bool eventFilter(QObject* watched, QEvent* event) override;
    Target Find(QObject* object) const;
    // Passes one event through Ui::Input, after the time that passed before it;
    // keeps an exception thrown by the game to rethrow from the loop that runs.
    std::string Feed(const InputEvent& event);
    std::string FeedNow(const InputEvent& event);
    bool OnKey(QKeyEvent* event, bool press);
    bool OnMouse(QWidget* widget, QMouseEvent* event, const Target& target);
    bool OnPopupEvent(QEvent* event);
    bool OnInputMethod(QInputMethodEvent* event, const Target& target);
    // Feeds the real time that passed since the last wait as a wait.
    void FeedTime();
    // Sets the clock to feed the time when the next timer of the game falls due.
    void ScheduleClock();
    void FeedClick(const Target& target, int row, bool dbl);
    // A Qt move or window-state change of a top-level window: fed as the
    // player's when the back end did not ask for it. `fromWindowSystem`: the
    // window system reported it (a spontaneous event).
    void OnMoved(WindowView& v, bool fromWindowSystem);
    void OnStateChanged(WindowView& v, bool fromWindowSystem);
    // A late report of the window system undid the back end's latest placing.
    void Resettle(WindowView& v);

    // --- A script played in the window (qt_script.cpp) ---
    // Feeds the script's next event and sets the timer for the one after it.
    void FeedScriptStep();
    // The script is over: ends the run when asked to.
    void EndScript();
    // Ends the loops with an error of the script.
    void ScriptFailed(const std::string& message);
    // Saves the active window as PNG; a warning on stderr when it cannot.
    void TakeScreenshot(const std::string& path);

    // The size in pixels a window's client area of `width` x `height` twips
    // is shown at: scaled by `scale`.
    QSize ShownSize(int widthTwips, int heightTwips) const;
    // The twips of a length in pixels of a shown window.
    int TwipsShown(int pixels) const;

    QtBackend& owner;
    Ui* ui = nullptr;
    double scale = 1.0;  // every window shown this many times its size
    std::unordered_map<const Window*, std::unique_ptr<WindowView>> windows;
    QHash<const QObject*, Target> targets;
    std::vector<QWidget*> buried;
    std::vector<ModalLoop*> modalLoops;
    QEventLoop* mainLoop = nullptr;
    bool mainLoopDone = false;
    bool syncScheduled = false;
    int inputDepth = 0;  // Ui::Input calls under way
    std::exception_ptr pendingError;
    QTimer clockTimer;
    QElapsedTimer clock;
    int64_t clockFed = 0;
    bool overrideCursor = false;
    const Window* lastActive = nullptr;
    QPointer<QWidget> pressed;  // the widget a left button went down on
    bool pressTaken = false;    // the press was answered already (list, double click)
    QListWidget* popup = nullptr;
    QPointer<QWidget> popupOwner;

    // The script played in the window, if any.
    ParsedScript script;
    size_t scriptNext = 0;
    ScriptPlay scriptPlay;
    QTimer scriptTimer;
    bool scriptOver = false;  // every event was fed
    bool runEnded = false;    // the script is over and the run ends (exitAtEnd)
};

}  // namespace zar::ui
