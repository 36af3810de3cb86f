// The painted widgets that show the simple controls: labels, frames, buttons,
// pictures, drop-down lists and the drawing canvas. They only paint what they
// are given; input is taken by the back end's event filter.
#pragma once

#include <QFile>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace zar::ui::qt {

// Text in a box: a label's caption, wrapped to its width, top-aligned; a
// vertical font turns the text a quarter turn to the left.
class LabelView : public QWidget {
public:
    explicit LabelView(QWidget* parent);
    // Sets what the label shows; repaints when it changed.
    void SetContent(const QString& text, Align align, bool vertical, QColor fore, QColor back);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    Align align_ = Align::Left;
    bool vertical_ = false;
    QColor fore_ = Qt::white;
    QColor back_ = Qt::black;
};

// A frame: a white outline with the caption set into its top line.
class FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent);
    // Sets the caption and colours; repaints when they changed.
    void SetContent(const QString& caption, QColor fore, QColor back);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    QColor fore_ = Qt::white;
    QColor back_ = Qt::black;
};

// A button: a white outline with the caption centred; a dotted inner outline
// while it has the focus.
class ButtonView : public QWidget {
public:
    explicit ButtonView(QWidget* parent);
    // Sets the caption, focus mark and colours; repaints when they changed.
    void SetContent(const QString& caption, bool focused, QColor fore, QColor back);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    bool focused_ = false;
    QColor fore_ = Qt::white;
    QColor back_ = Qt::black;
};

// A picture file opened for an image reader when it is a regular file of at
// most kPictureFileLimit bytes, else nullptr. A reader given the name would
// open a pipe named as a picture and wait for ever, or read a device without
// end.
std::unique_ptr<QFile> OpenPictureFile(const std::string& path);

// A picture area: the image scaled to the area's size, or nothing.
class PictureView : public QWidget {
public:
    explicit PictureView(QWidget* parent);
    // Loads the image file (empty: none); keeps the one shown when the path is
    // the same.
    void SetImage(const QString& path);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString path_;
    QPixmap pixmap_;
};

// A closed drop-down list: the selected entry's text and the drop-down arrow.
class ComboView : public QWidget {
public:
    explicit ComboView(QWidget* parent);
    // Sets the selected entry's text, focus mark and colours; repaints when
    // they changed.
    void SetContent(const QString& text, bool focused, QColor fore, QColor back);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    bool focused_ = false;
    QColor fore_ = Qt::white;
    QColor back_ = Qt::black;
};

// The drawing canvas: the shapes of a Canvas control, scaled from its scale
// (220 x 220 units for the maze view) to the widget's size; what falls outside
// is clipped.
class CanvasView : public QWidget {
public:
    explicit CanvasView(QWidget* parent);
    // Sets the shapes, the scale and the background; repaints when they changed.
    void SetContent(const std::vector<Canvas::Shape>& shapes, double scaleWidth, double scaleHeight,
                    QColor back);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<Canvas::Shape> shapes_;
    double scaleWidth_ = 220;
    double scaleHeight_ = 220;
    QColor back_ = Qt::black;
};

// The item data role that marks the selected entry of a list or row of a grid.
constexpr int kSelectedRole = Qt::UserRole + 1;

// Paints the entries of lists and the cells of grids: text on one line with a
// little room, clipped (never shortened with dots), the selected entry or row
// (kSelectedRole) in grey, and for grids the cell lines.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QObject* parent, bool cellLines);
    // The height of every row, in pixels.
    void SetRowHeight(int pixels) { rowHeight_ = pixels; }
    // Whether the list or grid has the focus: its selection is then filled in
    // the game's grey; without the focus it is dimmer and outlined, so that
    // the player sees where the keys go.
    void SetFocused(bool focused) { focused_ = focused; }
    bool focused() const { return focused_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool cellLines_;
    int rowHeight_ = 16;
    bool focused_ = true;
};

// The fill of the selected entry of a list or grid that does not have the focus.
QColor UnfocusedSelectionColor();

// The colour of a grid's cell lines.
QColor CellLineColor();

// Qt alignment flags of a control alignment.
Qt::Alignment AlignmentOf(Align align);

}  // namespace zar::ui::qt
