// The clipping check: the texts of a shown window measured against the
// widgets that paint them (see qt_views.cpp for how each one paints).
#include "ui/qt/qt_clipping.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "ui/controls.h"
#include "ui/qt/qt_look.h"
#include "ui/qt/qt_views.h"
#include "ui/window.h"

namespace zar::ui::qt {

namespace {

// The room a list or grid row leaves its text on each side (RowDelegate).
constexpr int kRowMargin = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The text without the blanks and line ends at its end, which show nothing.
QString Shown(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// The part of `w` that its window shows: its rectangle cut by every widget
// that contains it, in its own coordinates.
QRect ShownRect(const QWidget* w) {
    QRect r = w->rect();
    for (const QWidget* p = w; p && !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        r &= QRect(w->mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return r;
}

// What is shown of a box from its top-left corner: the size up to where the
// containing widgets cut it.
QSize ShownSize(const QWidget* w) {
    const QRect r = ShownRect(w);
    if (r.isEmpty()) return QSize(0, 0);
    return QSize(r.right() + 1, r.bottom() + 1).boundedTo(w->size());
}

// The width of one line of text.
int Advance(const QFontMetrics& fm, const QString& text) { return fm.horizontalAdvance(text); }

// The font a row or cell paints with: its own when it has one, else the view's.
QFont FontOfItem(const QVariant& own, const QFont& view) {
    return own.isValid() ? own.value<QFont>() : view;
}

struct Finder {
    const QtBackend::Impl::WindowView& view;
    std::vector<ClippedText> found;

    void Add(const Control& c, QString part, const QString& text, QSize needed, QSize given) {
        if (needed.width() <= given.width() && needed.height() <= given.height()) return;
        found.push_back(
            {Q(view.window->name()), Q(c.name()), std::move(part), text, needed, given});
    }

    // A label: its words wrapped inside its width, from its top (a vertical
    // label turned a quarter turn, its height the line's length).
    void CheckLabel(const Label& l, const QWidget* w) {
        const QString text = Shown(Q(CaptionText(l.caption())));
        if (text.isEmpty()) return;
        const bool vertical = l.font().vertical || IsVerticalFamily(l.font().family);
        // Measured along the line: a vertical label's lines run up its height.
        const QSize box = ShownSize(w);
        const int along = vertical ? w->height() : w->width();
        const QFontMetrics fm(w->font(), w);
        const int flags = AlignmentOf(l.alignment()) | Qt::AlignTop | Qt::TextWordWrap;
        QSize needed = fm.boundingRect(QRect(0, 0, along, 1 << 20), flags, text).size();
        if (vertical) needed.transpose();
        Add(l, QStringLiteral("label"), text, needed, box);
    }

    // A button: its caption centred and wrapped inside its one-pixel outline.
    void CheckButton(const Button& b, const QWidget* w) {
        const QString text = Shown(Q(CaptionText(b.caption())));
        if (text.isEmpty()) return;
        const QFontMetrics fm(w->font(), w);
        const QRect need =
            fm.boundingRect(QRect(0, 0, w->width(), 1 << 20), Qt::AlignCenter | Qt::TextWordWrap,
                            text);
        Add(b, QStringLiteral("button"), text, QSize(need.width() + 2, need.height() + 2),
            ShownSize(w));
    }

    // A closed drop-down list: one line left of the arrow, inside the outline.
    void CheckCombo(const ComboBox& cb, const QWidget* w) {
        const QString text = Shown(Q(cb.ItemText(cb.listIndex())));
        if (text.isEmpty()) return;
        const QFontMetrics fm(w->font(), w);
        const QSize shown = ShownSize(w);
        const int arrow = std::max(8, w->height() - 2);
        const QSize given(std::min(shown.width(), w->width() - arrow - 2) - 3,
                          std::min(shown.height(), w->height() - 1) - 1);
        Add(cb, QStringLiteral("text"), text, QSize(Advance(fm, text), fm.height()), given);
    }

    // A frame's caption: set into its top line, 6 pixels in, 2 of room before
    // the text, and the line goes on at least 4 pixels after it.
    void CheckFrame(const Frame& f, const QWidget* w) {
        const QString text = Shown(Q(CaptionText(f.caption())));
        if (text.isEmpty()) return;
        const QFontMetrics fm(w->font(), w);
        Add(f, QStringLiteral("caption"), text, QSize(Advance(fm, text) + 12, fm.height()),
            ShownSize(w));
    }

    // One row or cell painted by RowDelegate in `cell` (viewport coordinates),
    // of which `shown` is what the viewport shows.
    void CheckRow(const Control& c, QString part, const QString& raw, const QFont& font,
                  const QWidget* viewport, const QRect& cell, const QRect& shown) {
        const QString text = Shown(raw);
        if (text.isEmpty()) return;
        const QFontMetrics fm(font, viewport);
        // The row gives the text its width less the room each side, as far as
        // the viewport shows it, and the height of the row that shows.
        const QRect seen = cell & shown;
        const int right = std::min(cell.right(), shown.right());
        const QSize given(std::max(0, right - cell.left() + 1 - 2 * kRowMargin),
                          std::min(cell.height(), seen.height()));
        Add(c, std::move(part), text, QSize(Advance(fm, text), fm.height()), given);
    }

    void CheckList(const ListBox& lb, QListWidget* l) {
        // The scroll bar shows or hides a moment after the rows change: let it
        // now, so that the rows are measured against the viewport that shows.
        QCoreApplication::sendPostedEvents(l, QEvent::MetaCall);
        const QWidget* vp = l->viewport();
        const QRect shown = ShownRect(vp);
        if (shown.isEmpty()) return;
        for (int i = 0; i < l->count(); ++i) {
            const QListWidgetItem* item = l->item(i);
            const QRect cell = l->visualItemRect(item);
            if (!cell.intersects(shown)) continue;
            CheckRow(lb, QStringLiteral("row %1").arg(i), item->text(),
                     FontOfItem(item->data(Qt::FontRole), l->font()), vp, cell, shown);
        }
    }

    void CheckGrid(const Grid& g, QTableWidget* t) {
        QCoreApplication::sendPostedEvents(t, QEvent::MetaCall);
        QHeaderView* header = t->horizontalHeader();
        if (header->isVisible()) {
            const QRect shown = ShownRect(header->viewport());
            for (int col = 0; col < t->columnCount(); ++col) {
                const QTableWidgetItem* h = t->horizontalHeaderItem(col);
                const int width = header->sectionSize(col);
                if (!h || width <= 0 || header->isSectionHidden(col)) continue;
                const QRect cell(header->sectionViewportPosition(col), 0, width, header->height());
                if (!cell.intersects(shown)) continue;
                // The section's style: 2 pixels of padding each side, a line
                // on its right and bottom.
                const QString text = Shown(h->text());
                if (text.isEmpty()) continue;
                const QFontMetrics fm(FontOfItem(h->data(Qt::FontRole), header->font()), header);
                const QRect seen = cell & shown;
                const QSize given(std::min(cell.right(), shown.right()) - cell.left() + 1 - 5,
                                  seen.height() - 1);
                Add(g, QStringLiteral("header %1").arg(col), text,
                    QSize(Advance(fm, text), fm.height()), given);
            }
        }
        const QWidget* vp = t->viewport();
        const QRect shown = ShownRect(vp);
        if (shown.isEmpty()) return;
        for (int row = 0; row < t->rowCount(); ++row) {
            for (int col = 0; col < t->columnCount(); ++col) {
                const QTableWidgetItem* item = t->item(row, col);
                if (!item || t->columnWidth(col) <= 0 || t->isColumnHidden(col)) continue;
                const QRect cell = t->visualItemRect(item);
                if (!cell.intersects(shown)) continue;
                // Rows are counted as the grid counts them: the header is row 0.
                CheckRow(g, QStringLiteral("cell %1,%2").arg(row + 1).arg(col), item->text(),
                         FontOfItem(item->data(Qt::FontRole), t->font()), vp, cell, shown);
            }
        }
    }

    void Check(const QtBackend::Impl::ControlView& cv) {
        QWidget* w = cv.widget;
        if (!w || !w->isVisible() || ShownRect(w).isEmpty()) return;
        const Control& c = *cv.control;
        switch (c.kind()) {
        case ControlKind::Label:
            CheckLabel(static_cast<const Label&>(c), w);
            break;
        case ControlKind::Button:
            CheckButton(static_cast<const Button&>(c), w);
            break;
        case ControlKind::ComboBox:
            CheckCombo(static_cast<const ComboBox&>(c), w);
            break;
        case ControlKind::Frame:
            CheckFrame(static_cast<const Frame&>(c), w);
            break;
        case ControlKind::ListBox:
            if (auto* l = qobject_cast<QListWidget*>(w)) CheckList(static_cast<const ListBox&>(c), l);
            break;
        case ControlKind::Grid:
            if (auto* t = qobject_cast<QTableWidget*>(w)) CheckGrid(static_cast<const Grid&>(c), t);
            break;
        case ControlKind::TextBox:
        case ControlKind::Picture:
        case ControlKind::Canvas:
        case ControlKind::Timer:
            break;
        }
    }
};

}  // namespace

std::vector<ClippedText> FindClippedTexts(const QtBackend::Impl::WindowView& view) {
    Finder finder{view, {}};
    if (!view.top || !view.top->isVisible()) return {};
    for (const auto& cv : view.controls) finder.Check(*cv);
    return std::move(finder.found);
}

QString ClippingLine(const ClippedText& c) {
    return QStringLiteral("zar: clipped: %1.%2 %3 \"%4\" needs %5x%6 px, has %7x%8 px")
        .arg(c.window, c.control, c.part, c.text)
        .arg(c.needed.width())
        .arg(c.needed.height())
        .arg(c.given.width())
        .arg(c.given.height());
}

void ReportClipping(const QtBackend::Impl::WindowView& view) {
    const char* on = std::getenv("ZAR_REPORT_CLIPPING");
    if (!on || std::strcmp(on, "1") != 0) return;
    static std::set<std::pair<QString, QString>> told;  // (window.control, text)
    for (const ClippedText& c : FindClippedTexts(view)) {
        QString text = c.text;
        if (!told.emplace(c.window + u'.' + c.control, text).second) continue;
        // One line each, whatever line ends the text holds.
        ClippedText shown = c;
        shown.text.replace(u'\n', QStringLiteral("\\n"));
        shown.text.replace(u'\r', QStringLiteral("\\r"));
        const QByteArray line = ClippingLine(shown).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    }
    std::fflush(stderr);
}

}  // namespace zar::ui::qt
