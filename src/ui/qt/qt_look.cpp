// The look of the game's windows in Qt.
#include "ui/qt/qt_look.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace zar::ui::qt {

// Rounds to the nearest pixel: 22 twips is 1.47 pixels and gives 1, while 23 twips is 1.53 pixels
// and gives 2.
int Px(int twips) {
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel)));
}

int Twips(int pixels) { return pixels * kTwipsPerPixel; }

LayoutScale LayoutScale::Fit(int designWidthTwips, int designHeightTwips, int shownWidth,
                             int shownHeight) {
    LayoutScale f;
    // A design size below 1 twip counts as 1, so the ratios below never divide by zero.
    const double w = std::max(1, designWidthTwips) / static_cast<double>(kTwipsPerPixel);
    const double h = std::max(1, designHeightTwips) / static_cast<double>(kTwipsPerPixel);
    // A widget with no width or height keeps scale 1 and no margins.
    if (shownWidth <= 0 || shownHeight <= 0) return f;
    // The smaller ratio keeps the aspect. A 9600x7200-twip design (640x480 px) in 1280x800 gets
    // min(2, 1.667) = 1.667, so it is 1066.67 px wide, with left = floor(106.67) = 106 and top =
    // 0.
    f.scale = std::min(shownWidth / w, shownHeight / h);
    // Within a pixel of the design the layout is shown as designed.
    if (std::abs(w * f.scale - w) < 1 && std::abs(h * f.scale - h) < 1) f.scale = 1;
    // Margins are floored and never negative, which matters when the snap to scale 1 leaves the
    // design a fraction of a pixel larger than the widget.
    f.left = std::max(0.0, std::floor((shownWidth - w * f.scale) / 2));
    f.top = std::max(0.0, std::floor((shownHeight - h * f.scale) / 2));
    return f;
}

QRect LayoutScale::Place(int left, int top, int width, int height, bool inFrame) const {
    // A control in a frame is placed from the frame's corner, not from the window's margins.
    const double x0 = inFrame ? 0 : this->left;
    const double y0 = inFrame ? 0 : this->top;
    auto edge = [&](double origin, long long twips) {
        const double v = origin + scale * static_cast<double>(twips) / kTwipsPerPixel;
        // The clamp keeps the rounded edge within int range for any twips value.
        return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
    };
    const int l = edge(x0, left);
    const int t = edge(y0, top);
    // The far edges are scaled from left + width, summed in long long, rather than by adding a
    // separately scaled width, and a negative size counts as 0. At scale 1, a control at 0 twips
    // that is 22 twips wide ends at pixel 1, where a neighbour at 22 twips begins.
    const int r = edge(x0, static_cast<long long>(left) + std::max(0, width));
    const int b = edge(y0, static_cast<long long>(top) + std::max(0, height));
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}


// Only the low 24 bits are read, so any byte above 0xRRGGBB is ignored.
QColor ColorOf(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QColor SelectionColor() { return QColor(0x80, 0x80, 0x80); }

QColor DisabledTextColor() { return QColor(0x80, 0x80, 0x80); }

QString MinchoFamily() {
    // The lookup runs on the first call only; every later call returns the kept name.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        // The first installed name in this order wins, compared without regard to case.
        for (const char* name : {"ＭＳ 明朝", "MS Mincho", "IPAMincho", "IPA明朝"}) {
            const QString q = QString::fromUtf8(name);
            if (installed.contains(q, Qt::CaseInsensitive)) return q;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

namespace {

// The family without its "@" and with every kind of space removed, for
// comparing spellings of the same name.
QString Squeezed(QString family) {
    if (family.startsWith(u'@')) family.remove(0, 1);
    family.remove(u' ');
    family.remove(QChar(0x3000));
    return family;
}

}  // namespace

bool IsVerticalFamily(const std::string& family) { return !family.empty() && family[0] == '@'; }

QFont FontOf(const Font& font, double scale) {
    const QString wanted = Squeezed(QString::fromStdString(font.family));
    QString family = MinchoFamily();
    // An empty name, or either spelling of the MS Mincho name, keeps the Mincho family; "MSMincho"
    // is what Squeezed leaves of "MS Mincho".
    if (!wanted.isEmpty() && wanted != Squeezed(QStringLiteral("ＭＳ 明朝")) &&
        wanted.compare(QStringLiteral("MSMincho"), Qt::CaseInsensitive) != 0) {
        QString named = QString::fromStdString(font.family);
        if (named.startsWith(u'@')) named.remove(0, 1);
        // The name is looked up with its spaces but without the "@"; a family that is not
        // installed leaves the Mincho family in place.
        if (QFontDatabase::families().contains(named, Qt::CaseInsensitive)) family = named;
    }
    QFont q(family);
    const double points = font.points > 0 ? font.points : 12;
    // Points become pixels at 4/3 times the layout scale, and never fewer than 1: 9 points at
    // scale 1.5 gives 18 px. A size of 0 or less counts as 12 points.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 4 / 3 * scale))));
    q.setBold(font.bold);
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

QPalette PaletteOf(QColor fore, QColor back) {
    QPalette p;
    // All three colour groups get the same colours, so an inactive or disabled widget keeps its
    // look; disabled text gets its grey through `fore` instead.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, back);
        p.setColor(group, QPalette::Base, back);
        p.setColor(group, QPalette::AlternateBase, back);
        p.setColor(group, QPalette::Button, back);
        p.setColor(group, QPalette::WindowText, fore);
        p.setColor(group, QPalette::Text, fore);
        p.setColor(group, QPalette::ButtonText, fore);
        p.setColor(group, QPalette::BrightText, fore);
        p.setColor(group, QPalette::Highlight, SelectionColor());
        p.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        p.setColor(group, QPalette::Light, QColor(Qt::white));
        p.setColor(group, QPalette::Midlight, QColor(0xC0, 0xC0, 0xC0));
        p.setColor(group, QPalette::Mid, SelectionColor());
        p.setColor(group, QPalette::Dark, QColor(0x40, 0x40, 0x40));
        p.setColor(group, QPalette::Shadow, QColor(Qt::black));
        p.setColor(group, QPalette::PlaceholderText, SelectionColor());
    }
    return p;
}

int RowHeightPx(const Font& font, int heightPx, int rows, double scale) {
    // The font's line height is scaled and divided by kTwipsPerPixel, truncated to whole pixels,
    // and kept at 1 or more.
    const int line = std::max(1, static_cast<int>(LineHeight(font) * scale / kTwipsPerPixel));
    // Two pixels go to the frame. With 16-pixel lines, a height of 100 and 8 rows, (100 - 2) / 8 =
    // 12, so the rows are 12 px high.
    const int fit = (heightPx - 2) / std::max(1, rows);
    return std::max(1, std::min(line, fit));
}

}  // namespace zar::ui::qt
