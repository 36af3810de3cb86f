// Input in the Qt back end: one event filter on the application sees every
// event of the game's widgets; keys, typed text, clicks, closes, resizes,
// moves and window states become input events fed to Ui::Input, and Qt's own
// handling of them is swallowed, so that only the controls decide what input
// does.
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>

#include "ui/controls.h"
#include "ui/qt/qt_impl.h"
#include "ui/qt/qt_keys.h"
#include "ui/qt/qt_look.h"
#include "ui/window.h"

namespace zar::ui {

using namespace qt;

namespace {

bool IsInput(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The name a click event gives its target: "WINDOW.CONTROL", or "WINDOW".
std::string TargetName(const QtBackend::Impl::Target& t) {
    std::string name = t.window->window->name();
    if (t.control) name += "." + t.control->control->name();
    return name;
}

}  // namespace

QtBackend::Impl::Target QtBackend::Impl::Find(QObject* object) const {
    for (QObject* o = object; o; o = o->parent()) {
        auto it = targets.constFind(o);
        if (it != targets.constEnd()) return it.value();
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
    }
    return {};
}

std::string QtBackend::Impl::Feed(const InputEvent& event) {
    if (event.kind != InputEvent::Kind::Wait) FeedTime();
    return FeedNow(event);
}

std::string QtBackend::Impl::FeedNow(const InputEvent& event) {
    if (!ui || pendingError) return {};
    ++inputDepth;
    std::string result;
    try {
        result = ui->Input(event);
    } catch (...) {
        pendingError = std::current_exception();
        ExitAllLoops();
    }
    --inputDepth;
    ScheduleSync();
    ScheduleClock();
    return result;
}

void QtBackend::Impl::FeedTime() {
    if (!ui || !clock.isValid()) return;
    const int64_t now = clock.elapsed();
    const int64_t ms = now - clockFed;
    if (ms <= 0) return;
    clockFed = now;
    InputEvent e;
    e.kind = InputEvent::Kind::Wait;
    e.number = std::min<int64_t>(ms, kLongestWaitMs);
    FeedNow(e);
}

void QtBackend::Impl::ScheduleClock() {
    if (!ui || !clock.isValid()) return;
    const int64_t next = ui->NextTimerDue();
    if (next < 0) {
        clockTimer.stop();
        return;
    }
    // Time not fed yet counts toward the next tick.
    const int64_t unfed = clock.elapsed() - clockFed;
    const int64_t delay = std::clamp<int64_t>(next - ui->now() - unfed, 0, 1 << 30);
    clockTimer.start(static_cast<int>(delay));
}

bool QtBackend::Impl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool input = IsInput(type);
    if (!input && type != QEvent::Close && type != QEvent::Resize && type != QEvent::FocusOut &&
        type != QEvent::Move && type != QEvent::WindowStateChange) {
        return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (popup && widget->window() == popup) return input ? OnPopupEvent(event) : false;
    const Target target = Find(widget);
    if (!target.window) {
        // Widgets of a window that is gone take no input.
        return input && widget->window()->property("zarBuried").toBool();
    }
    QWidget* top = target.window->top;

    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        event->accept();
        return OnKey(static_cast<QKeyEvent*>(event), type == QEvent::KeyPress);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return OnMouse(widget, static_cast<QMouseEvent*>(event), target);
    case QEvent::InputMethod:
        return OnInputMethod(static_cast<QInputMethodEvent*>(event), target);
    case QEvent::Close: {
        if (widget != top) return false;
        // The player closes the window (the back end itself only hides
        // windows); the game decides whether it goes.
        event->ignore();
        InputEvent e;
        e.kind = InputEvent::Kind::Close;
        e.target = target.window->window->name();
        Feed(e);
        return true;
    }
    case QEvent::Resize: {
        // Whoever sized the window, its layout is scaled to the new size.
        if (widget == top) ScheduleSync();
        if (widget != top || !event->spontaneous()) return false;
        const Window& w = *target.window->window;
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (size == ShownSize(w.clientWidth(), w.clientHeight())) {
            return false;
        }
        // Resize events carry the outer size; keep the window's frame allowance.
        InputEvent e;
        e.kind = InputEvent::Kind::Resize;
        e.target = w.name();
        e.width = TwipsShown(size.width()) + (w.geometry().width - w.clientWidth());
        e.height = TwipsShown(size.height()) + (w.geometry().height - w.clientHeight());
        // The widget has that size already: the next sync must not size it back
        // (a maximised window's normal size comes back from the window system).
        target.window->placed.setSize(size);
        Feed(e);
        return false;
    }
    case QEvent::Move:
        if (widget == top) OnMoved(*target.window, event->spontaneous());
        return false;
    case QEvent::WindowStateChange:
        if (widget == top) OnStateChanged(*target.window, event->spontaneous());
        return false;
    case QEvent::FocusOut:
        // The line edit may have shown composed text of its own: show the
        // control's text again.
        if (target.control && target.control->control->kind() == ControlKind::TextBox) {
            target.control->version = kNever;
            ScheduleSync();
        }
        return false;
    default:
        // Wheel, context menus, drag and drop: Qt would scroll or edit by
        // itself.
        return true;
    }
}

void QtBackend::Impl::Resettle(WindowView& v) {
    if (v.resettled) return;
    v.resettle = v.resettled = true;
    ScheduleSync();
}

void QtBackend::Impl::OnMoved(WindowView& v, bool fromWindowSystem) {
    const Window& w = *v.window;
    QWidget* top = v.top;
    // A minimised or maximised window keeps its normal place in the game.
    if (!top->isVisible() || !w.visible() || w.unloaded() ||
        (top->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    const QPoint at = top->pos();  // the frame's place, as QWidget::move sets it
    if (at == v.placed.topLeft()) {
        // The window system has caught up: what it reports next is the player's.
        if (fromWindowSystem) v.placing.clear();
        return;
    }
    if (std::find(v.placing.begin(), v.placing.end(), at) != v.placing.end()) {
        Resettle(v);
        return;
    }
    v.placing.clear();
    v.placed.moveTopLeft(at);  // the next sync must not move it back
    if (at == QPoint(Px(w.geometry().left), Px(w.geometry().top))) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Move;
    e.target = w.name();
    e.left = Twips(at.x());
    e.top = Twips(at.y());
    Feed(e);
}

void QtBackend::Impl::OnStateChanged(WindowView& v, bool fromWindowSystem) {
    const Qt::WindowStates states = v.top->windowState();
    const Window::State now = (states & Qt::WindowMinimized) ? Window::State::Minimized
                              : (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
                                  ? Window::State::Maximized
                                  : Window::State::Normal;
    if (now == v.state) {
        // The back end set it; once the window system reports it, what it
        // reports next is the player's.
        if (fromWindowSystem) v.stating.clear();
        return;
    }
    if (std::find(v.stating.begin(), v.stating.end(), now) != v.stating.end()) {
        Resettle(v);
        return;
    }
    v.stating.clear();
    v.state = now;  // the next sync must not set it back
    const Window& w = *v.window;
    if (now == w.state() || !w.visible() || w.unloaded()) return;
    InputEvent e;
    e.kind = InputEvent::Kind::State;
    e.target = w.name();
    e.text = now == Window::State::Minimized   ? "minimized"
             : now == Window::State::Maximized ? "maximized"
                                               : "normal";
    Feed(e);
}

bool QtBackend::Impl::OnKey(QKeyEvent* event, bool press) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int code = ClassicKeyCode(event->key(), mods, event->nativeScanCode());
    InputEvent e;
    e.code = code;
    e.shift = mods & Qt::ShiftModifier;
    e.ctrl = mods & Qt::ControlModifier;
    if (!press) {
        // An auto-repeated key goes down again and again and comes up once.
        if (event->isAutoRepeat() || code == 0) return true;
        e.kind = InputEvent::Kind::KeyUp;
        Feed(e);
        return true;
    }
    const std::vector<char32_t> typed = TypedCharacters(event->key(), event->text(), mods);
    if (code != 0) {
        e.kind = InputEvent::Kind::KeyDown;
        Feed(e);
    }
    // Ui drops the key-press when the key-down closed or left its window.
    for (char32_t ch : typed) {
        InputEvent p;
        p.kind = InputEvent::Kind::KeyPress;
        p.character = ch;
        Feed(p);
    }
    return true;
}

bool QtBackend::Impl::OnInputMethod(QInputMethodEvent* event, const Target& target) {
    if (!target.control || target.control->control->kind() != ControlKind::TextBox) return true;
    const QString commit = event->commitString();
    // The line edit shows the text being composed, but the committed text is
    // the text box's to insert.
    event->setCommitString(QString());
    if (commit.isEmpty()) return false;
    target.control->version = kNever;
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = commit.toStdString();
    Feed(e);
    // The line edit takes the rest (the new preedit, if any); widgets are
    // deleted only after input, so it is still there. The next sync shows the
    // control's text.
    return false;
}

void QtBackend::Impl::FeedClick(const Target& target, int row, bool dbl) {
    InputEvent e;
    e.kind = dbl ? InputEvent::Kind::DblClick : InputEvent::Kind::Click;
    e.target = TargetName(target);
    e.row = row;
    Feed(e);
}

bool QtBackend::Impl::OnMouse(QWidget* widget, QMouseEvent* event, const Target& found) {
    if (event->button() != Qt::LeftButton) return true;
    const QEvent::Type type = event->type();
    Target target = found;
    // A click on a control that takes none (disabled, or in a disabled frame)
    // reaches what lies under it; the maze drawing is the window's own surface.
    while (target.control) {
        Control& c = *target.control->control;
        if (c.kind() != ControlKind::Canvas && c.Usable()) break;
        Control* container = c.container();
        auto it =
            container ? target.window->byControl.find(container) : target.window->byControl.end();
        target.control = it == target.window->byControl.end() ? nullptr : it->second;
    }
    Control* control = target.control ? target.control->control : nullptr;
    const ControlKind kind = control ? control->kind() : ControlKind::Frame;

    if (type == QEvent::MouseButtonRelease) {
        // Labels, frames, buttons, pictures and the window click when the button
        // comes up over what it went down on.
        const bool clicks = pressed == widget && !pressTaken &&
                            widget->rect().contains(event->position().toPoint());
        pressed = nullptr;
        if (clicks) FeedClick(target, -1, false);
        return true;
    }
    pressed = widget;
    pressTaken = true;
    // The second press of a double click is a double click (Ui runs the click
    // with it) only where the control has something to do on one, and a second
    // click on a button; elsewhere the first press did all there is to do.
    const bool dbl = type == QEvent::MouseButtonDblClick;
    const bool wantsDbl = control && control->onDblClick && kind != ControlKind::Button;

    if (control && (kind == ControlKind::ListBox || kind == ControlKind::Grid)) {
        QWidget* view = target.control->widget;
        const QPoint pos = event->position().toPoint();
        int row = -2;  // -2: not on the entries (a scroll bar, the frame)
        if (kind == ControlKind::ListBox) {
            auto* l = static_cast<QListWidget*>(view);
            if (widget == l->viewport()) {
                QListWidgetItem* item = l->itemAt(pos);
                if (item) row = l->row(item);
            }
        } else {
            auto* t = static_cast<QTableWidget*>(view);
            if (widget == t->viewport()) {
                const int r = t->rowAt(pos.y());
                row = r >= 0 ? r + 1 : -1;  // below the last row: no row
            } else if (widget == t->horizontalHeader() ||
                       widget == t->horizontalHeader()->viewport()) {
                row = -1;  // the header row
            }
        }
        if (row != -2 && (!dbl || wantsDbl)) FeedClick(target, row, dbl);
        return true;
    }
    if (control && kind == ControlKind::ComboBox) {
        // Opening the list is the view's own business; choosing an entry in
        // it clicks that entry.
        if (!dbl) ShowPopup(target);
        return true;
    }
    if (control && kind == ControlKind::TextBox) {
        if (!dbl || wantsDbl) FeedClick(target, -1, dbl);
        return true;
    }
    if (dbl) {
        if (kind == ControlKind::Button) {
            pressTaken = false;  // clicks again when it comes up
        } else if (wantsDbl) {
            FeedClick(target, -1, true);
        }
        return true;
    }
    pressTaken = false;
    return true;
}

bool QtBackend::Impl::OnPopupEvent(QEvent* event) {
    const QPointer<QWidget> owner = popupOwner;
    const Target target = owner ? Find(owner) : Target{};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint global = m->globalPosition().toPoint();
        int row = -1;
        if (popup->rect().contains(popup->mapFromGlobal(global))) {
            QListWidgetItem* item = popup->itemAt(popup->viewport()->mapFromGlobal(global));
            if (!item) return true;  // the scroll bar or the frame
            row = popup->row(item);
        }
        HidePopup();
        if (row >= 0 && target.control && m->button() == Qt::LeftButton) {
            FeedClick(target, row, false);
        }
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key closes the list and goes on to the window as usual.
        HidePopup();
        if (target.window)
            return OnKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return true;
    default:
        return true;
    }
}

}  // namespace zar::ui
