// The clipping check: after a window is drawn, every visible text that does
// not fit its control at the font the control's widget uses (a label's
// wrapped lines taller than the label, a list row or grid cell narrower than
// its text, a row lower than its font, a list whose last visible row is cut
// by its bottom edge, a button, drop-down list or frame caption too small).
// Measured on the widgets as they are after the sync, in pixels, so it holds
// whatever size and font the window gives them.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/qt/qt_impl.h"

namespace zar::ui::qt {

// One text that does not fit.
struct ClippedText {
    QString window;   // the window's name
    QString control;  // the control's name
    QString part;     // what of the control: "label", "row 3", "cell 2,1", "header 0", ...
    QString text;     // the text as shown
    QSize needed;     // pixels the text needs
    QSize given;      // pixels the control gives it
};

// Every text of a shown window that does not fit, in the window's order of
// controls. Hidden controls and empty texts are left out.
std::vector<ClippedText> FindClippedTexts(const QtBackend::Impl::WindowView& view);

// The report line of one clipped text (without the line end):
// zar: clipped: WINDOW.CONTROL PART "TEXT" needs WxH px, has WxH px
QString ClippingLine(const ClippedText& clipped);

// When the environment variable ZAR_REPORT_CLIPPING is 1: writes the report
// line of every clipped text of the window to stderr, once per control and
// text for the run. Otherwise does nothing.
void ReportClipping(const QtBackend::Impl::WindowView& view);

}  // namespace zar::ui::qt
