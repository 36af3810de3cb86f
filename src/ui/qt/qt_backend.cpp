// The Qt back end: its life, its loops and the notifications of the control
// layer. Showing is in qt_sync.cpp, input in qt_input.cpp.
#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QListWidget>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "ui/headless/headless_backend.h"
#include "ui/qt/qt_impl.h"
#include "ui/qt/qt_views.h"
#include "ui/window.h"

namespace zar::ui {

// Installs the Impl as an event filter on the whole application. Each clock timeout feeds the
// elapsed time to the game and schedules the next shot, while each script timeout plays one script
// step; both timers are single-shot and precise.
QtBackend::Impl::Impl(QtBackend& o) : owner(o) {
    qApp->installEventFilter(this);
    clockTimer.setSingleShot(true);
    clockTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clockTimer, &QTimer::timeout, this, [this] {
        FeedTime();
        ScheduleClock();
    });
    scriptTimer.setSingleShot(true);
    scriptTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scriptTimer, &QTimer::timeout, this, [this] { FeedScriptStep(); });
}

// Stops both timers first, so no timeout runs on a half-destroyed Impl. Removes the filter only
// while the application still exists, restores a wait cursor BusyChanged left set, then deletes
// each window's top widget, the buried widgets and the popup.
QtBackend::Impl::~Impl() {
    clockTimer.stop();
    scriptTimer.stop();
    if (qApp) qApp->removeEventFilter(this);
    if (overrideCursor) QGuiApplication::restoreOverrideCursor();
    for (auto& [window, view] : windows) delete view->top;
    windows.clear();
    for (QWidget* w : buried) delete w;
    buried.clear();
    delete popup;
}

namespace {

void PrepareApplication() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    // Closing the last window must not end Qt's event processing; the game's own loops decide when
    // a run is over.
    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the windows to the installed desktop entry (its name and icon in
    // the task bar); the icon comes from the installed icon theme.
#ifdef ZAR_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(ZAR_APP_ID));
#endif
    QIcon icon = QIcon::fromTheme(QStringLiteral("zar"));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

}  // namespace

// The application is created before the Impl, whose constructor installs a filter on qApp.
QtBackend::QtBackend(int& argc, char** argv)
    : ownedApp_(std::make_unique<QApplication>(argc, argv)) {
    PrepareApplication();
    impl_ = std::make_unique<Impl>(*this);
}

// Uses an application the caller owns; ownedApp_ stays empty, so it is not deleted here.
QtBackend::QtBackend(QApplication& app) {
    (void)app;
    PrepareApplication();
    impl_ = std::make_unique<Impl>(*this);
}

QtBackend::~QtBackend() {
    // The Impl goes first, while the application it filters and whose widgets it deletes still
    // exists.
    impl_.reset();
    ownedApp_.reset();
}

void QtBackend::Attach(Ui& ui) {
    // Attaching the same Ui again does nothing; a new Ui restarts the clock from zero and asks for
    // a sync.
    if (impl_->ui == &ui) return;
    impl_->ui = &ui;
    impl_->clock.start();
    impl_->clockFed = 0;
    impl_->ScheduleSync();
}

void QtBackend::PlayScript(const ParsedScript& script, ScriptPlay how) {
    Impl& d = *impl_;
    d.script = script;
    d.scriptNext = 0;
    d.scriptPlay = how;
    // A negative delay is taken as 0, and the first step starts after that delay.
    d.scriptPlay.delayMs = std::max(0, how.delayMs);
    d.scriptOver = false;
    d.runEnded = false;
    d.scriptTimer.start(d.scriptPlay.delayMs);
}

void QtBackend::RunModal(Window& window) {
    Attach(window.ui());
    Impl& d = *impl_;
    if (d.runEnded) {
        // As in a headless run, no player is left to answer it.
        throw std::runtime_error("script ended while window " + DescribeOpenWindow(window));
    }
    QEventLoop loop;
    Impl::ModalLoop modal{&window, &loop, false};
    d.modalLoops.push_back(&modal);
    d.Sync();
    while (!modal.done && !d.pendingError) loop.exec();
    std::erase(d.modalLoops, &modal);
    d.ScheduleSync();
    // An error of the game ends every loop; it goes on from here to the
    // caller, and is caught again by the input that led here, if any.
    if (d.pendingError) std::rethrow_exception(std::exchange(d.pendingError, nullptr));
}

void QtBackend::Run() {
    Impl& d = *impl_;
    d.Sync();
    // The main loop runs only while a Ui is attached, not quitting, shows a window, has no pending
    // error and the script has not ended; otherwise Run returns after deleting the buried widgets.
    if (d.ui && !d.ui->quitting() && d.AnyWindowShown() && !d.pendingError && !d.runEnded) {
        QEventLoop loop;
        d.mainLoop = &loop;
        d.mainLoopDone = false;
        while (!d.mainLoopDone && !d.pendingError) loop.exec();
        d.mainLoop = nullptr;
    }
    d.DeleteBuried();
    if (d.pendingError) std::rethrow_exception(std::exchange(d.pendingError, nullptr));
}

void QtBackend::QuitRequested() { impl_->ScheduleSync(); }

void QtBackend::SetScale(double scale) {
    // A scale outside 0.25 to 8, such as 10, falls back to 1.0. Setting every view's version to
    // kNever makes the next sync redraw each window.
    impl_->scale = (scale >= 0.25 && scale <= 8) ? scale : 1.0;
    for (auto& [window, v] : impl_->windows) v->version = Impl::kNever;
    impl_->ScheduleSync();
}

void QtBackend::WindowShown(Window& w) {
    Attach(w.ui());
    impl_->ScheduleSync();
}

void QtBackend::WindowHidden(Window& w) {
    Attach(w.ui());
    impl_->ScheduleSync();
}

void QtBackend::WindowChanged(Window& w) {
    Attach(w.ui());
    impl_->ScheduleSync();
}

void QtBackend::WindowDestroyed(Window& w) {
    Impl& d = *impl_;
    // Clears the modal loops' and lastActive's pointers to the window, so none keeps pointing at
    // it after it is gone.
    for (Impl::ModalLoop* m : d.modalLoops) {
        if (m->window == &w) m->window = nullptr;
    }
    if (d.lastActive == &w) d.lastActive = nullptr;
    auto it = d.windows.find(&w);
    if (it != d.windows.end()) {
        d.Bury(*it->second);
        d.windows.erase(it);
    }
    d.ScheduleSync();
}

void QtBackend::ControlChanged(Control& c) {
    Attach(c.window().ui());
    impl_->ScheduleSync();
}

void QtBackend::BusyChanged(bool busy) {
    Impl& d = *impl_;
    // The flag keeps set and restore paired, since Qt stacks override cursors: a second busy call
    // pushes no second wait cursor.
    if (busy && !d.overrideCursor) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        d.overrideCursor = true;
    } else if (!busy && d.overrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        d.overrideCursor = false;
    }
}

ImageSize QtBackend::ReadImage(const std::string& path) {
    const std::unique_ptr<QFile> file = qt::OpenPictureFile(path);
    if (!file) return {};
    QImageReader reader(file.get());
    const QByteArray format = reader.format().toLower();
    // Only BMP, JPEG and GIF pictures are read; any other format, a file that cannot be opened, or
    // a size that is not positive gives an empty ImageSize.
    if (format != "bmp" && format != "jpeg" && format != "jpg" && format != "gif") return {};
    // The size from the file's header, as the headless back end reads it.
    QSize size = reader.size();
    // The whole picture is decoded only when its header gives no valid size.
    if (!size.isValid()) size = reader.read().size();
    if (size.width() <= 0 || size.height() <= 0) return {};
    return {size.width(), size.height()};
}

void QtBackend::Sync() { impl_->Sync(); }

QWidget* QtBackend::WidgetOf(const Window& window) const {
    auto it = impl_->windows.find(&window);
    // Null for a window that has no view.
    return it == impl_->windows.end() ? nullptr : it->second->top;
}

QWidget* QtBackend::WidgetOf(const Control& control) const {
    auto it = impl_->windows.find(&control.window());
    if (it == impl_->windows.end()) return nullptr;
    auto c = it->second->byControl.find(&control);
    return c == it->second->byControl.end() ? nullptr : c->second->widget;
}

}  // namespace zar::ui
