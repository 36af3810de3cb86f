// The look of the game's windows in Qt: black backgrounds, white text and
// outlines, the selection in grey, and the Mincho font; and the twips of the
// control layer turned into pixels.
#pragma once

#include <QColor>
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
// back to it) at points * 4 / 3 pixels, so text keeps its size against the
// twips layout whatever the screen's resolution.
QFont FontOf(const Font& font);

// Whether a font family names a vertical-writing font ("@" prefix).
bool IsVerticalFamily(const std::string& family);

// A palette with `fore` text on `back`, grey selection.
QPalette PaletteOf(QColor fore, QColor back);

// Row height in pixels of a list or grid: the control layer's line height of
// its font, made smaller where needed so that the `rows` rows the control counts
// as visible fit in its height (less the 1-pixel frame), so that what keys
// page through and what the player sees agree.
int RowHeightPx(const Font& font, int heightTwips, int rows);

}  // namespace zar::ui::qt
