// The painted widgets of the simple controls.
#include "ui/qt/qt_views.h"

#include <unistd.h>

#include <QImageReader>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "core/file_io.h"
#include "ui/qt/qt_look.h"

namespace zar::ui::qt {

// Align::Left, and any value not matched by a case, falls out of the switch to Qt::AlignLeft, so
// every input yields a flag.
Qt::Alignment AlignmentOf(Align align) {
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

namespace {

// Common set-up of a painted view: no focus of its own, its own background.
void Prepare(QWidget* w) {
    // The views only paint; keyboard focus stays with other widgets, and each SetContent caller
    // passes a focus mark in to be drawn.
    w->setFocusPolicy(Qt::NoFocus);
    // This tells Qt the widget covers its whole area, so Qt does not clear it first; each
    // paintEvent below must therefore fill rect() before drawing.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace

// --- RowDelegate ---

QColor CellLineColor() { return QColor(0x80, 0x80, 0x80); }

QColor UnfocusedSelectionColor() { return QColor(0x30, 0x30, 0x30); }

RowDelegate::RowDelegate(QObject* parent, bool cellLines)
    : QStyledItemDelegate(parent), cellLines_(cellLines) {}

// Qt shares one painter across the view's items, so the state changes here are bracketed by save
// and restore.
void RowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    p->save();
    // The clip keeps long text inside the cell, cut off at the edge.
    p->setClipRect(option.rect);
    const bool selected = index.data(kSelectedRole).toBool();
    if (selected && focused_) p->fillRect(option.rect, SelectionColor());
    // Without focus the fill is the dimmer grey and a SelectionColor outline is drawn; adjusted(0,
    // 0, -1, -1) keeps the right and bottom outline pixels inside the cell.
    if (selected && !focused_) {
        p->fillRect(option.rect, UnfocusedSelectionColor());
        p->setPen(SelectionColor());
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    p->setFont(option.font);
    p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QVariant align = index.data(Qt::TextAlignmentRole);
    // Only the horizontal bits of the item's alignment are used; vertical placement is always
    // centred, and an item with no alignment data is left-aligned.
    const int horizontal =
        align.isValid() ? (align.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
    p->drawText(option.rect.adjusted(2, 0, -2, 0),
                horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    // Only the right and bottom edges are drawn, so neighbouring cells share one line instead of
    // doubling it.
    if (cellLines_) {
        p->setPen(CellLineColor());
        const QRect& r = option.rect;
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
    p->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The width comes from the base delegate, but every row gets the same height, set by
    // SetRowHeight.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_);
}

// --- LabelView ---

LabelView::LabelView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void LabelView::SetContent(const QString& text, Align align, bool vertical, QColor fore,
                           QColor back) {
    // Unchanged content returns without update(), so repeated calls cause no repaint.
    if (text == text_ && align == align_ && vertical == vertical_ && fore == fore_ &&
        back == back_) {
        return;
    }
    text_ = text;
    align_ = align;
    vertical_ = vertical;
    fore_ = fore;
    back_ = back;
    update();
}

void LabelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.setPen(fore_);
    p.setFont(font());
    const int flags = AlignmentOf(align_) | Qt::AlignTop | Qt::TextWordWrap;
    if (!vertical_) {
        p.drawText(rect(), flags, text_);
        return;
    }
    // A vertical-writing font shows its glyphs turned a quarter turn to the
    // left; the text runs upward from the bottom of the box.
    p.translate(0, height());
    // After translate and rotate, a point (x, y) lands at widget (y, height - x). The text box is
    // therefore height wide and width high. For a 20 x 100 widget it is 100 x 20, and its left
    // edge maps to the widget's bottom.
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), flags, text_);
}

// --- FrameView ---

FrameView::FrameView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void FrameView::SetContent(const QString& caption, QColor fore, QColor back) {
    if (caption == caption_ && fore == fore_ && back == back_) return;
    caption_ = caption;
    fore_ = fore;
    back_ = back;
    update();
}

void FrameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    const QFontMetrics fm(font());
    // With a caption, the outline's top line sits at half the text height, e.g. 8 for a 16-pixel
    // font, so the caption straddles it.
    const int lineY = caption_.isEmpty() ? 0 : fm.height() / 2;
    p.setPen(fore_);
    p.drawRect(QRect(0, lineY, width() - 1, height() - 1 - lineY));
    if (caption_.isEmpty()) return;
    // The caption is capped at width - 12, leaving 6 pixels at each end; max(0, ...) stops a frame
    // narrower than 12 pixels from giving a negative width.
    const int textWidth = std::min(fm.horizontalAdvance(caption_), std::max(0, width() - 12));
    const QRect textRect(6, 0, textWidth + 4, fm.height());
    // Filling the caption box with the background erases the top line behind it. The 4 extra
    // pixels give a 2-pixel gap on each side of the text.
    p.fillRect(textRect, back_);
    p.setFont(font());
    p.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption_);
}

// --- ButtonView ---

ButtonView::ButtonView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void ButtonView::SetContent(const QString& caption, bool focused, QColor fore, QColor back) {
    if (caption == caption_ && focused == focused_ && fore == fore_ && back == back_) return;
    caption_ = caption;
    focused_ = focused;
    fore_ = fore;
    back_ = back;
    update();
}

void ButtonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.setPen(fore_);
    // Shrinking by one keeps a 1-pixel pen's right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (focused_) {
        QPen dotted(fore_);
        dotted.setStyle(Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
        p.setPen(fore_);
    }
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

std::unique_ptr<QFile> OpenPictureFile(const std::string& path) {
    const int fd = OpenFileToRead(path, kPictureFileLimit);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    // AutoCloseHandle hands the descriptor to the QFile only when open succeeds; on failure it is
    // closed here so it does not leak.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

// --- PictureView ---

PictureView::PictureView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void PictureView::SetImage(const QString& path) {
    // A file replaced under the same path is not reloaded.
    if (path == path_) return;
    path_ = path;
    // The old picture is dropped first, so an empty path, an unopenable file or an unreadable
    // image all leave the view black.
    pixmap_ = QPixmap();
    const std::unique_ptr<QFile> file =
        path.isEmpty() ? nullptr : OpenPictureFile(path.toStdString());
    if (file) {
        QImageReader reader(file.get());
        // Auto-transform applies the orientation recorded in the image, such as EXIF, before it is
        // shown.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) pixmap_ = QPixmap::fromImage(image);
    }
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (pixmap_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pixmap is stretched to the whole widget; its aspect ratio is not kept.
    p.drawPixmap(rect(), pixmap_);
}

// --- ComboView ---

ComboView::ComboView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void ComboView::SetContent(const QString& text, bool focused, QColor fore, QColor back) {
    if (text == text_ && focused == focused_ && fore == fore_ && back == back_) return;
    text_ = text;
    focused_ = focused;
    fore_ = fore;
    back_ = back;
    update();
}

void ComboView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.setPen(fore_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The arrow area is the inner height and at least 8 pixels wide. For a height of 20 it is 18,
    // and the text area ends 20 pixels short of the right edge.
    const int arrow = std::max(8, height() - 2);
    const QRect textRect = rect().adjusted(3, 1, -arrow - 2, -1);
    if (focused_) p.fillRect(textRect, SelectionColor());
    p.setFont(font());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text_);
    // The drop-down arrow.
    const QRect box(width() - arrow - 1, 1, arrow, height() - 2);
    p.drawLine(box.topLeft(), box.bottomLeft());
    // Adding 0.5 moves the centre onto pixel centres for the antialiased triangle.
    const double cx = box.center().x() + 0.5;
    const double cy = box.center().y() + 0.5;
    // With arrow 18, s is 3.6, so the downward triangle is 7.2 wide and 3.6 high; s never drops
    // below 2.
    const double s = std::max(2.0, arrow / 5.0);
    p.setBrush(fore_);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPolygon(QPolygonF(
        {QPointF(cx - s, cy - s / 2), QPointF(cx + s, cy - s / 2), QPointF(cx, cy + s / 2)}));
}

// --- CanvasView ---

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) { Prepare(this); }

void CanvasView::SetContent(const std::vector<Canvas::Shape>& shapes, double scaleWidth,
                            double scaleHeight, QColor back) {
    if (shapes == shapes_ && scaleWidth == scaleWidth_ && scaleHeight == scaleHeight_ &&
        back == back_) {
        return;
    }
    shapes_ = shapes;
    scaleWidth_ = scaleWidth;
    scaleHeight_ = scaleHeight;
    back_ = back;
    update();
}

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    // Written as !(x > 0), the test also rejects NaN as well as zero and negative scales, so the
    // divisions below never use them.
    if (!(scaleWidth_ > 0) || !(scaleHeight_ > 0)) return;
    const double sx = width() / scaleWidth_;
    const double sy = height() / scaleHeight_;
    // Points in units to pixels; far-off coordinates are kept within what the
    // painter handles and clipped by the widget anyway.
    auto px = [](double v, double s) {
        // Clamping keeps the product within int range before the cast; floor rounds negatives
        // down, so -0.5 becomes -1, not 0.
        const double d = std::clamp(v * s, -1.0e6, 1.0e6);
        return static_cast<int>(std::floor(d));
    };
    // Pen width is half the smaller pixels-per-unit, rounded. A 440 x 660 widget at 220 x 220
    // gives sx 2 and sy 3, hence 1; at sx = sy = 4 it is 2.
    const int penWidth = std::max(1, static_cast<int>(std::lround(std::min(sx, sy) / 2)));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Canvas::Shape& s : shapes_) {
        const QColor color = ColorOf(s.color);
        const int x1 = px(s.x1, sx), y1 = px(s.y1, sy), x2 = px(s.x2, sx), y2 = px(s.y2, sy);
        // Sorting the corners lets a shape give them in either order.
        const int left = std::min(x1, x2), right = std::max(x1, x2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        switch (s.kind) {
        case Canvas::Shape::Kind::FilledBox:
            // A QRect built from two points includes both corners, so the fill spans right - left
            // + 1 pixels.
            p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), color);
            break;
        case Canvas::Shape::Kind::Box: {
            QPen pen(color);
            pen.setWidth(penWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(0, 0, -1, -1));
            break;
        }
        case Canvas::Shape::Kind::Line: {
            QPen pen(color);
            pen.setWidth(penWidth);
            // Square caps extend each end by half the pen width, so lines meeting at a corner
            // close the gap.
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            p.drawLine(QPoint(x1, y1), QPoint(x2, y2));
            break;
        }
        }
    }
}

}  // namespace zar::ui::qt
