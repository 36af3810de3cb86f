// Showing the control layer in Qt: each window and control is copied into its
// widget when its version moved on. Qt never changes what a control holds;
// this is the only way data reaches the widgets.
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "ui/controls.h"
#include "ui/qt/qt_clipping.h"
#include "ui/qt/qt_impl.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_views.h"
#include "ui/window.h"

namespace zar::ui {

using namespace qt;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The UTF-16 index of code point number `n` of `text` (clamped to its end).
int Utf16Index(const QString& text, int n) {
    // Walks code points from the start, stepping two UTF-16 units over a surrogate pair and one
    // over anything else, including a lone surrogate. For "a😀b" and n = 2 it returns 3.
    int i = 0;
    for (int cp = 0; i < text.size() && cp < n; ++cp) {
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                                : 1;
    }
    return i;
}

// Brings a window to the front and gives it the keyboard (where the platform
// has a front: not so offscreen).
void Activate(QWidget* top) {
    // The platform name is read once, on the first call.
    static const bool stacked = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (stacked) top->raise();
    top->activateWindow();
}

// The rows a list or grid counts as visible (a grid's header included), or 0.
int RowsShown(const Control& c) {
    if (c.kind() == ControlKind::ListBox) return static_cast<const ListBox&>(c).VisibleRows();
    // A grid counts its header as one more row.
    if (c.kind() == ControlKind::Grid) return static_cast<const Grid&>(c).VisibleRows() + 1;
    return 0;
}

// Places a control's widget. A list or grid ends below its last whole row:
// at a scale where its height is no whole number of rows, the rest is left to
// the window's background rather than show a row cut in part. Returns the row
// height of a list or grid (0 for other controls).
int PlaceWidget(QWidget* w, const Control& c, const LayoutScale& layout, bool inFrame) {
    const Rect& g = c.geometry();
    QRect r = layout.Place(g.left, g.top, g.width, g.height, inFrame);
    const int rows = RowsShown(c);
    int rowHeight = 0;
    if (rows > 0) {
        // Example: a list 100 px high showing 6 rows, with 16-pixel lines, gets rows of min(16, 98
        // / 6 = 16) = 16 px and a height of 2 + 96 = 98, so 2 px go to the background.
        rowHeight = RowHeightPx(c.font(), r.height(), rows, layout.scale);
        // The height only ever shrinks here, never grows past what the layout gives.
        r.setHeight(std::min(r.height(), 2 + rows * rowHeight));
    }
    // Geometry is set only when it differs, so an unchanged control causes no move or resize.
    if (w->geometry() != r) w->setGeometry(r);
    return rowHeight;
}

// Settings shared by the list and grid views: Qt keeps no selection, edits
// nothing and scrolls only where the control's top entry says.
void PrepareItemView(QAbstractItemView* v, bool cellLines) {
    v->setFocusPolicy(Qt::NoFocus);
    // Qt keeps no selection; the control's own selected entry reaches each item through
    // kSelectedRole instead.
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by item makes the scroll bar's value a row number, which ShowList and ShowGrid set
    // from the control's top entry.
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setTextElideMode(Qt::ElideNone);
    v->setAutoScroll(false);
    v->setTabKeyNavigation(false);
    v->setDragEnabled(false);
    v->setAcceptDrops(false);
    v->setFrameStyle(QFrame::Box | QFrame::Plain);
    v->setLineWidth(1);
    v->setItemDelegate(new RowDelegate(v, cellLines));
}

// Colours, row height and focus mark of a list or grid view.
void StyleItemView(QAbstractItemView* v, QtBackend::Impl::ControlView& cv, QColor fore, QColor back,
                   int rowHeight) {
    const QPalette palette = PaletteOf(fore, back);
    // The palette is compared first and set only when it changed.
    if (v->palette() != palette) v->setPalette(palette);
    auto* delegate = static_cast<RowDelegate*>(v->itemDelegate());
    // The focus mark is drawn by the delegate, so a change of focus repaints the viewport.
    if (delegate->focused() != cv.focused) {
        delegate->SetFocused(cv.focused);
        v->viewport()->update();
    }
    // The row height is cached in the control view; SyncWindow resets it to 0 on a new layout,
    // which forces it to be set again.
    if (cv.rowHeight != rowHeight) {
        cv.rowHeight = rowHeight;
        static_cast<RowDelegate*>(v->itemDelegate())->SetRowHeight(rowHeight);
        if (auto* table = qobject_cast<QTableWidget*>(v)) {
            // A grid's body rows and its header get the same height, matching RowsShown counting
            // the header as a row.
            table->verticalHeader()->setDefaultSectionSize(rowHeight);
            table->horizontalHeader()->setFixedHeight(rowHeight);
        }
    }
}

void ShowList(QListWidget* l, const ListBox& lb) {
    const int n = lb.count();
    while (l->count() > n) delete l->takeItem(l->count() - 1);
    while (l->count() < n) {
        auto* item = new QListWidgetItem(l);
        item->setFlags(Qt::ItemIsEnabled);
    }
    for (int i = 0; i < n; ++i) {
        QListWidgetItem* item = l->item(i);
        const QString text = Q(lb.ItemText(i));
        if (item->text() != text) item->setText(text);
        // Only the entry at listIndex is marked, so an index outside the list marks none.
        const bool selected = i == lb.listIndex();
        if (item->data(kSelectedRole).toBool() != selected) item->setData(kSelectedRole, selected);
    }
    // The layout is redone first so that the scroll bar's range covers the new count before its
    // value is set; QScrollBar clamps a value to its range.
    l->doItemsLayout();
    l->verticalScrollBar()->setValue(std::max(0, lb.topIndex()));
}

void ShowGrid(QTableWidget* t, const Grid& g, QColor fore, QColor back, const LayoutScale& layout) {
    // The header style sheet is rebuilt on every call but applied only when its text changed.
    const QString headerStyle =
        QStringLiteral(
            "QHeaderView { background-color: %1; border: none; }"
            "QHeaderView::section { background-color: %1; color: %2; border: none;"
            " border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 0px 2px; }")
            .arg(back.name(), fore.name(), CellLineColor().name());
    QHeaderView* header = t->horizontalHeader();
    if (header->styleSheet() != headerStyle) header->setStyleSheet(headerStyle);

    // Row 0 of the control is the header, so the table gets one row fewer than the control, never
    // fewer than 0.
    const int rows = std::max(0, g.rows() - 1);
    const int cols = std::max(0, g.cols());
    if (t->columnCount() != cols) t->setColumnCount(cols);
    if (t->rowCount() != rows) t->setRowCount(rows);
    // Column edges are scaled from the running total, so rounding never adds up.
    long long edgeTwips = 0;
    for (int col = 0; col < cols; ++col) {
        const Qt::Alignment align = AlignmentOf(g.ColAlignment(col)) | Qt::AlignVCenter;
        QTableWidgetItem* h = t->horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem;
            t->setHorizontalHeaderItem(col, h);
        }
        const QString title = Q(g.Cell(0, col));
        if (h->text() != title) h->setText(title);
        // The header keeps the table's own font: left to itself the header
        // draws the current cell's column in the style's bold sans font.
        if (h->font() != t->font()) h->setFont(t->font());
        if (h->textAlignment() != int(align)) h->setTextAlignment(align);
        const long long left = edgeTwips;
        edgeTwips += std::max(0, g.ColWidth(col));
        const int width = std::max(0, static_cast<int>(std::lround(layout.Length(edgeTwips))) -
                                          static_cast<int>(std::lround(layout.Length(left))));
        if (header->sectionSize(col) != width) header->resizeSection(col, width);
    }
    for (int r = 1; r <= rows; ++r) {
        // Control row r, counted with the header, is table row r - 1, and only the row equal to
        // g.row() is marked selected.
        const bool selected = r == g.row();
        for (int col = 0; col < cols; ++col) {
            QTableWidgetItem* item = t->item(r - 1, col);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                t->setItem(r - 1, col, item);
            }
            const QString text = Q(g.Cell(r, col));
            if (item->text() != text) item->setText(text);
            const Qt::Alignment align = AlignmentOf(g.ColAlignment(col)) | Qt::AlignVCenter;
            if (item->textAlignment() != int(align)) item->setTextAlignment(align);
            if (item->data(kSelectedRole).toBool() != selected) {
                item->setData(kSelectedRole, selected);
            }
        }
    }
    t->doItemsLayout();
    // The top row is counted with the header in the control, so one is taken off for the table.
    t->verticalScrollBar()->setValue(std::max(0, g.topRow() - 1));
}

// The style sheet last applied is kept in `lastStyle` for each control, so it is reapplied only
// when a colour changed.
void ShowTextBox(QLineEdit* e, const TextBox& t, QColor fore, QColor back, QString& lastStyle) {
    const QString style =
        QStringLiteral(
            "QLineEdit { background-color: %1; color: %2; border: 1px solid %3;"
            " selection-background-color: %4; selection-color: #ffffff; padding: 0px 1px; }")
            .arg(back.name(), fore.name(), ColorOf(t.foreColor()).name(), SelectionColor().name());
    if (style != lastStyle) {
        e->setStyleSheet(style);
        lastStyle = style;
    }
    const QString text = Q(t.text());
    if (e->text() != text) e->setText(text);
    const Qt::Alignment align = AlignmentOf(t.alignment()) | Qt::AlignVCenter;
    if (e->alignment() != align) e->setAlignment(align);
    // The control layer counts code points and QLineEdit counts UTF-16 units. With "😀ab", selStart
    // 1 and selLength 1, the selection runs from unit 2 to unit 3.
    const int start = Utf16Index(text, std::max(0, t.selStart()));
    const int end = Utf16Index(text, std::max(0, t.selStart()) + std::max(0, t.selLength()));
    // A non-empty selection is set as is; with no selection the caret goes to the start position.
    if (end > start) {
        if (e->selectionStart() != start || e->selectionLength() != end - start) {
            e->setSelection(start, end - start);
        }
    } else {
        if (e->hasSelectedText()) e->deselect();
        if (e->cursorPosition() != start) e->setCursorPosition(start);
    }
}

}  // namespace

QSize QtBackend::Impl::ShownSize(int widthTwips, int heightTwips) const {
    auto shown = [&](int twips) {
        // Sizes scale by the back end's scale, with negative twips counting as 0 and the result at
        // least 1 pixel: 4800 twips at scale 1.25 gives 400.
        return std::max(1, static_cast<int>(std::lround(scale * std::max(0, twips) / kTwipsPerPixel)));
    };
    return QSize(shown(widthTwips), shown(heightTwips));
}

int QtBackend::Impl::TwipsShown(int pixels) const {
    // Inverse of ShownSize without its floor of 1: 400 pixels at scale 1.25 gives 4800 twips.
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel / scale));
}

void QtBackend::Impl::ScheduleSync() {
    // Many changes in a row lead to one Sync on the next pass of the event loop.
    if (syncScheduled) return;
    syncScheduled = true;
    QTimer::singleShot(0, this, [this] { Sync(); });
}

void QtBackend::Impl::Sync() {
    // The flag is cleared first, so a change made during this Sync schedules another one.
    syncScheduled = false;
    if (ui) {
        // Views of windows the control layer no longer lists are buried, with their widgets, and
        // dropped from the map.
        const std::unordered_set<const Window*> live(ui->windows().begin(), ui->windows().end());
        for (auto it = windows.begin(); it != windows.end();) {
            if (!live.count(it->first)) {
                Bury(*it->second);
                it = windows.erase(it);
            } else {
                ++it;
            }
        }
        for (Window* w : ui->windows()) SyncWindow(ViewOf(*w));
        SyncFocusAndActivation();
        owner.BusyChanged(ui->busy());
        ScheduleClock();
    }
    // Loops are checked even without a Ui, which ends every loop.
    CheckLoops();
    // Buried widgets are deleted last, once no view refers to them any more.
    DeleteBuried();
}

QtBackend::Impl::WindowView& QtBackend::Impl::ViewOf(Window& w) {
    auto it = windows.find(&w);
    if (it != windows.end()) return *it->second;
    auto v = std::make_unique<WindowView>();
    v->window = &w;
    // The window is a top-level widget with no parent; its view owns it until Bury hands it over
    // to be deleted.
    v->top = new QWidget(nullptr, Qt::Window);
    // Closing the window never quits the application by itself; what a close does is left to the
    // control layer.
    v->top->setAttribute(Qt::WA_QuitOnClose, false);
    v->top->setObjectName(Q(w.name()));
    v->top->setPalette(PaletteOf(Qt::white, Qt::black));
    v->top->setAutoFillBackground(true);
    v->top->setFocusPolicy(Qt::NoFocus);
    v->top->setFont(FontOf(Font{}));
    // A target with no control stands for the window itself.
    targets.insert(v->top, Target{v.get(), nullptr});
    // The reference stays valid after the move into the map, since the unique_ptr keeps the view
    // at the same address.
    WindowView& ref = *v;
    windows.emplace(&w, std::move(v));
    return ref;
}

void QtBackend::Impl::SyncWindow(WindowView& v) {
    Window& w = *v.window;
    QWidget* top = v.top;
    // The resettle request is consumed here, so it takes effect on one sync only.
    const bool resettle = std::exchange(v.resettle, false);
    if (w.version() != v.version || resettle) {
        v.version = w.version();
        const QString title = Q(w.caption());
        if (top->windowTitle() != title) top->setWindowTitle(title);
        if (w.state() != v.state || resettle) {
            if (w.state() != v.state) v.resettled = false;
            v.state = w.state();
            // The states asked of Qt are remembered, so that Qt's reports of them are known as the
            // back end's own.
            v.stating.push_back(v.state);
            // Only the minimised and maximised bits are replaced; any other state bits Qt holds
            // are kept.
            Qt::WindowStates s = top->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
            if (v.state == Window::State::Minimized) s |= Qt::WindowMinimized;
            if (v.state == Window::State::Maximized) s |= Qt::WindowMaximized;
            top->setWindowState(s);
        }
        const Rect& g = w.geometry();
        // The position is in unscaled pixels, while the client size is scaled by the back end's
        // scale.
        const QRect want(QPoint(Px(g.left), Px(g.top)),
                         ShownSize(w.clientWidth(), w.clientHeight()));
        // What is placed is noted first: the move and resize events that come
        // back are then known as the back end's own, not the player's.
        const bool place = !v.placedOnce || want.topLeft() != v.placed.topLeft() || resettle;
        if (want.topLeft() != v.placed.topLeft()) v.resettled = false;
        // Only a window in its normal state is resized; a minimised or maximised window keeps the
        // size Qt gives it.
        const bool size =
            v.state == Window::State::Normal && (!v.placedOnce || want.size() != v.placed.size());
        // The recorded place follows the game's even when no move is made, so the next comparison
        // is against the game's latest position.
        v.placed.moveTopLeft(want.topLeft());
        if (size) v.placed.setSize(want.size());
        v.placedOnce = true;
        if (place) {
            v.placing.push_back(want.topLeft());
            top->move(want.topLeft());
        }
        // The latest few are enough to know late reports.
        if (v.placing.size() > 8) v.placing.erase(v.placing.begin());
        if (v.stating.size() > 8) v.stating.erase(v.stating.begin());
        if (size) top->resize(want.size());
        const QSize design = ShownSize(w.designWidth(), w.designHeight());
        // The minimum is 3/5 of the scaled design size, but never more than the size asked for: a
        // 640x480 design gives 384x288.
        const QSize minimum(std::min(design.width() * 3 / 5, want.width()),
                            std::min(design.height() * 3 / 5, want.height()));
        if (top->minimumSize() != minimum) top->setMinimumSize(minimum);
    }

    // The layout fills the widget's present size (the game's, the player's, or
    // the screen's when maximised); a new scale places and sizes every control
    // again.
    const LayoutScale layout =
        LayoutScale::Fit(w.designWidth(), w.designHeight(), top->width(), top->height());
    // A new layout sets every control's version to kNever and its row height to 0, so each control
    // is placed, sized and drawn again below.
    if (!(layout == v.layout)) {
        v.layout = layout;
        for (auto& cv : v.controls) {
            cv->version = kNever;
            cv->rowHeight = 0;
        }
    }

    std::unordered_set<const Control*> live;
    for (const auto& owned : w.controls()) {
        Control* c = owned.get();
        live.insert(c);
        ControlView* cv;
        auto it = v.byControl.find(c);
        if (it != v.byControl.end()) {
            cv = it->second;
        } else {
            auto fresh = std::make_unique<ControlView>();
            fresh->control = c;
            cv = fresh.get();
            v.controls.push_back(std::move(fresh));
            v.byControl.emplace(c, cv);
            // A control is put into its frame only if the frame's view already exists at this
            // point; otherwise its widget goes on the window's top widget.
            cv->widget = CreateWidget(v, *cv);
        }
        SyncControl(v, *cv);
    }
    // Every live control has a view by now, so the counts differ only when views of removed
    // controls remain.
    if (live.size() != v.controls.size()) {
        std::erase_if(v.controls, [&](const std::unique_ptr<ControlView>& cv) {
            if (live.count(cv->control)) return false;
            v.byControl.erase(cv->control);
            if (cv->widget) {
                // A removed control's widget is hidden, taken off its parent and buried rather
                // than deleted at once, since it may still be on the call stack.
                targets.remove(cv->widget);
                cv->widget->hide();
                cv->widget->setParent(nullptr);
                buried.push_back(cv->widget);
            }
            return true;
        });
    }

    // The same test decides whether a window counts as shown in AnyWindowShown.
    const bool shown = w.visible() && !w.unloaded();
    if (shown && !top->isVisible()) {
        // Modality is set while the window is still hidden, just before it is shown.
        top->setWindowModality(w.modal() ? Qt::ApplicationModal : Qt::NonModal);
        top->show();
        Activate(top);
    } else if (!shown && top->isVisible()) {
        // A combo box list that belongs to this window is closed along with it.
        if (popupOwner && popupOwner->window() == top) HidePopup();
        top->hide();
    }
    if (shown) ReportClipping(v);
}

QWidget* QtBackend::Impl::CreateWidget(WindowView& wv, ControlView& cv) {
    Control& c = *cv.control;
    QWidget* parent = wv.top;
    // Only a frame becomes a parent widget; a control in any other container goes on the window's
    // top widget.
    if (Control* container = c.container()) {
        auto it = wv.byControl.find(container);
        if (it != wv.byControl.end() && it->second->widget &&
            container->kind() == ControlKind::Frame) {
            parent = it->second->widget;
        }
    }
    QWidget* w = nullptr;
    switch (c.kind()) {
    case ControlKind::Label:
        w = new LabelView(parent);
        break;
    case ControlKind::Frame:
        w = new FrameView(parent);
        break;
    case ControlKind::Button:
        w = new ButtonView(parent);
        break;
    case ControlKind::ComboBox:
        w = new ComboView(parent);
        break;
    case ControlKind::Picture:
        w = new PictureView(parent);
        break;
    case ControlKind::Canvas:
        w = new CanvasView(parent);
        w->lower();  // the window's other controls lie on top of the drawing
        break;
    case ControlKind::TextBox: {
        auto* e = new QLineEdit(parent);
        // The text box never takes focus on its own; SyncFocusAndActivation gives it focus when
        // its control holds the focus.
        e->setFocusPolicy(Qt::NoFocus);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        e->setAcceptDrops(false);
        e->setDragEnabled(false);
        w = e;
        break;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        PrepareItemView(l, false);
        l->setUniformItemSizes(true);
        l->setWordWrap(false);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w = l;
        break;
    }
    case ControlKind::Grid: {
        auto* t = new QTableWidget(parent);
        PrepareItemView(t, true);
        t->setShowGrid(false);
        t->setWordWrap(false);
        t->setCornerButtonEnabled(false);
        // Scroll bars only show where the view is; the mouse does not move them.
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->verticalHeader()->hide();
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->verticalHeader()->setMinimumSectionSize(1);
        QHeaderView* h = t->horizontalHeader();
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setMinimumSectionSize(0);
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        h->setStretchLastSection(false);
        h->setFocusPolicy(Qt::NoFocus);
        w = t;
        break;
    }
    // A timer gets no widget and no target.
    case ControlKind::Timer:
        break;
    }
    if (w) targets.insert(w, Target{&wv, &cv});
    return w;
}

void QtBackend::Impl::SyncControl(WindowView& wv, ControlView& cv) {
    Control& c = *cv.control;
    // While a grid's redraw is off its display is left as it was, and its version is not recorded,
    // so it is brought up to date once redraw is back on.
    if (c.kind() == ControlKind::Grid && !static_cast<Grid&>(c).redraw()) return;
    const bool usable = c.Usable();
    const bool focused = c.HasFocus();
    // A control is redrawn only when its version, its usability or its focus changed.
    if (c.version() == cv.version && usable == cv.usable && focused == cv.focused) return;
    cv.version = c.version();
    cv.usable = usable;
    cv.focused = focused;
    QWidget* w = cv.widget;
    if (!w) return;

    // A widget whose parent is not the top widget lies in a frame, so it is placed from the
    // frame's corner.
    const int rowHeight = PlaceWidget(w, c, wv.layout, w->parentWidget() != wv.top);
    const QFont font = FontOf(c.font(), wv.layout.scale);
    if (w->font() != font) w->setFont(font);
    // A disabled control draws its text in the disabled grey but keeps its own background.
    const QColor fore = usable ? ColorOf(c.foreColor()) : DisabledTextColor();
    const QColor back = ColorOf(c.backColor());

    switch (c.kind()) {
    case ControlKind::Label: {
        const auto& l = static_cast<Label&>(c);
        // A label writes vertically when its font says so or its family starts with "@".
        const bool vertical = c.font().vertical || IsVerticalFamily(c.font().family);
        static_cast<LabelView*>(w)->SetContent(Q(CaptionText(l.caption())), l.alignment(), vertical, fore, back);
        break;
    }
    case ControlKind::Frame:
        static_cast<FrameView*>(w)->SetContent(Q(CaptionText(static_cast<Frame&>(c).caption())), fore, back);
        break;
    case ControlKind::Button:
        static_cast<ButtonView*>(w)->SetContent(Q(CaptionText(static_cast<Button&>(c).caption())), focused, fore,
                                                back);
        break;
    case ControlKind::ComboBox: {
        const auto& cb = static_cast<ComboBox&>(c);
        // A combo box shows only the text of its current entry; its list appears separately
        // through ShowPopup.
        static_cast<ComboView*>(w)->SetContent(Q(cb.ItemText(cb.listIndex())), focused, fore, back);
        break;
    }
    case ControlKind::Picture:
        static_cast<PictureView*>(w)->SetImage(Q(static_cast<Picture&>(c).imagePath()));
        break;
    case ControlKind::Canvas: {
        const auto& canvas = static_cast<Canvas&>(c);
        static_cast<CanvasView*>(w)->SetContent(canvas.shapes(), canvas.scaleWidth(),
                                                canvas.scaleHeight(), back);
        break;
    }
    case ControlKind::TextBox:
        ShowTextBox(static_cast<QLineEdit*>(w), static_cast<TextBox&>(c), fore, back, cv.style);
        break;
    case ControlKind::ListBox: {
        auto* l = static_cast<QListWidget*>(w);
        const auto& lb = static_cast<ListBox&>(c);
        StyleItemView(l, cv, fore, back, rowHeight);
        ShowList(l, lb);
        break;
    }
    case ControlKind::Grid: {
        auto* t = static_cast<QTableWidget*>(w);
        const auto& g = static_cast<Grid&>(c);
        StyleItemView(t, cv, fore, back, rowHeight);
        ShowGrid(t, g, fore, back, wv.layout);
        break;
    }
    case ControlKind::Timer:
        break;
    }
    // Visibility is checked against the parent, so a widget in a hidden window still gets the
    // control's visibility.
    if (w->isVisibleTo(w->parentWidget()) != c.visible()) w->setVisible(c.visible());
}

void QtBackend::Impl::SyncFocusAndActivation() {
    for (auto& [window, v] : windows) {
        if (!v->top->isVisible()) continue;
        QWidget* want = v->top;
        // Only a visible text box takes the keyboard focus; for any other control the focus stays
        // on the top widget, and the control draws its own focus mark.
        if (Control* f = window->focused(); f && f->kind() == ControlKind::TextBox) {
            auto it = v->byControl.find(f);
            if (it != v->byControl.end() && it->second->widget && it->second->widget->isVisible()) {
                want = it->second->widget;
            }
        }
        if (v->top->focusWidget() != want) want->setFocus(Qt::OtherFocusReason);
    }
    Window* active = ui->ActiveWindow();
    // The active window is raised only when it changes, so a window the player brought forward is
    // not pulled back on every sync.
    if (active == lastActive) return;
    lastActive = active;
    auto it = windows.find(active);
    if (it != windows.end() && it->second->top->isVisible()) {
        Activate(it->second->top);
    }
}

void QtBackend::Impl::Bury(WindowView& v) {
    // The top widget is set to null at the end, so burying the same view a second time does
    // nothing.
    if (!v.top) return;
    if (popupOwner && popupOwner->window() == v.top) HidePopup();
    for (const auto& cv : v.controls) {
        // The controls' widgets are children of the top widget and are deleted along with it; only
        // their targets are removed here.
        if (cv->widget) targets.remove(cv->widget);
    }
    targets.remove(v.top);
    v.top->setProperty("zarBuried", true);
    v.top->hide();
    buried.push_back(v.top);
    v.top = nullptr;
}

void QtBackend::Impl::DeleteBuried() {
    // A widget may be deep in the call stack while the game handles its input;
    // delete only once no input is under way.
    if (inputDepth > 0 || buried.empty()) return;
    std::vector<QWidget*> doomed;
    // The list is swapped out before deleting, so the loop never walks a list that is being
    // changed.
    doomed.swap(buried);
    for (QWidget* w : doomed) delete w;
}

bool QtBackend::Impl::AnyWindowShown() const {
    if (!ui) return false;
    for (const Window* w : ui->windows()) {
        if (w->visible() && !w->unloaded()) return true;
    }
    return false;
}

void QtBackend::Impl::CheckLoops() {
    // A modal loop ends when its window is hidden or unloaded, or when the game quits; `done`
    // keeps a loop from being exited twice.
    for (ModalLoop* m : modalLoops) {
        if (m->done) continue;
        const Window* w = m->window;
        if (!w || !w->visible() || w->unloaded() || !ui || ui->quitting()) {
            m->done = true;
            m->loop->exit();
        }
    }
    // The main loop ends when the game quits, when no window is shown, or when a script run has
    // ended.
    if (mainLoop && !mainLoopDone && (!ui || ui->quitting() || !AnyWindowShown() || runEnded)) {
        mainLoopDone = true;
        mainLoop->exit();
    }
}

void QtBackend::Impl::ExitAllLoops() {
    // Every loop is exited whatever its state, as when a script fails.
    for (ModalLoop* m : modalLoops) {
        m->done = true;
        m->loop->exit();
    }
    if (mainLoop) {
        mainLoopDone = true;
        mainLoop->exit();
    }
}

void QtBackend::Impl::HidePopup() {
    if (popup && popup->isVisible()) popup->hide();
    // The owner is cleared even when the list was already hidden.
    popupOwner = nullptr;
}

void QtBackend::Impl::ShowPopup(const Target& owner) {
    if (!owner.control || !owner.control->widget) return;
    // The owner's control must be a combo box, since it is cast to one without a check.
    const auto& cb = static_cast<const ComboBox&>(*owner.control->control);
    QWidget* anchor = owner.control->widget;
    // The list is made once and reused for every combo box.
    if (!popup) {
        popup = new QListWidget(nullptr);
        popup->setWindowFlags(Qt::Popup);
        PrepareItemView(popup, false);
        popup->setUniformItemSizes(true);
        popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    popup->setFont(anchor->font());
    popup->setPalette(PaletteOf(ColorOf(cb.foreColor()), ColorOf(cb.backColor())));
    const double scale = owner.window ? owner.window->layout.scale : 1.0;
    // The height passed in is sized for 8 lines plus 60 twips, so a row is normally the font's
    // line height. At 240 twips a line and scale 1: Px(1980) = 132, and (132 - 2) / 8 = 16, so
    // rows are 16 px.
    const int rowHeight = RowHeightPx(
        cb.font(), static_cast<int>(std::lround(scale * Px(8 * LineHeight(cb.font()) + 60))), 8,
        scale);
    static_cast<RowDelegate*>(popup->itemDelegate())->SetRowHeight(rowHeight);
    ShowList(popup, cb);
    // Between 1 and 8 rows are shown, so an empty list is still one row high.
    const int shown = std::clamp(cb.count(), 1, 8);
    // The list opens just below the combo box, at its width, with 2 pixels for the frame.
    popup->setGeometry(QRect(anchor->mapToGlobal(QPoint(0, anchor->height())),
                             QSize(anchor->width(), shown * rowHeight + 2)));
    // Scrolls so that the current entry is the last row shown: with index 10 and 8 rows shown, the
    // list starts at row 3 and shows rows 3 to 10.
    popup->verticalScrollBar()->setValue(std::max(0, cb.listIndex() - shown + 1));
    popupOwner = anchor;
    popup->show();
}

}  // namespace zar::ui
