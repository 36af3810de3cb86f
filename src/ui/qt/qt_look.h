// The look of the game's windows in Qt: black backgrounds, white text and
// outlines, the selection in grey, and the Mincho font; and the twips of the
// control layer turned into pixels.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QFont>
#include <QPalette>
#include <QString>

#include "ui/controls.h"

namespace zar::ui::qt {

// Twips per pixel: the control layer's geometry is in twips.
constexpr int kTwipsPerPixel = 15;

// Pixels of a length in twips (rounded to the nearest pixel).
int Px(int twips);

// Twips of a length in pixels.
int Twips(int pixels);

// How a window's layout, designed in twips for its design size, is shown in
// a widget of another size: every length scaled by `scale` (the same across
// and down, so the aspect is kept) and the whole centred, black margins on
// the sides where the aspects differ.
struct LayoutScale {
    double scale = 1.0;
    double left = 0;  // the margin before the layout, in pixels
    double top = 0;

    // The scale that fits a design of `designTwips` into `shownPixels`.
    static LayoutScale Fit(int designWidthTwips, int designHeightTwips, int shownWidth,
                           int shownHeight);
    // Pixels of a length in twips, scaled.
    double Length(int twips) const { return scale * twips / kTwipsPerPixel; }
    // The pixel rectangle of a control placed at `g` (in twips); `inFrame`: the
    // control lies in a frame, whose own place already holds the margins.
    // Both edges are rounded, so neighbours that touch in twips touch on screen.
    QRect Place(int left, int top, int width, int height, bool inFrame) const;
    bool operator==(const LayoutScale&) const = default;
};

// The colour of a 0xRRGGBB value.
QColor ColorOf(uint32_t rgb);

// The grey that marks the selected entry of a list, grid or text box.
QColor SelectionColor();

// The colour that disabled controls draw their text in.
QColor DisabledTextColor();

// The family that stands for "ＭＳ 明朝": that font when installed, otherwise IPA
// Mincho, otherwise the default family. Looked up once.
QString MinchoFamily();

// The Qt font of a control font: the family ("@" names and "ＭＳ 明朝" spelt with
// either space map to the Mincho family; a family that is not installed falls
// back to it) at points * 4 / 3 pixels times the layout's scale, so text keeps
// its size against the twips layout whatever the screen's resolution and the
// window's size.
QFont FontOf(const Font& font, double scale = 1.0);

// Whether a font family names a vertical-writing font ("@" prefix).
bool IsVerticalFamily(const std::string& family);

// A palette with `fore` text on `back`, grey selection.
QPalette PaletteOf(QColor fore, QColor back);

// Row height in pixels of a list or grid shown `heightPx` high: the control
// layer's line height of its font at the layout's scale, made smaller where
// needed so that the `rows` rows the control counts as visible fit in its
// height (less the 1-pixel frame), so that what keys page through and what
// the player sees agree.
int RowHeightPx(const Font& font, int heightPx, int rows, double scale = 1.0);

}  // namespace zar::ui::qt
