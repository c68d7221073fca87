#include "qt_bridge.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace qzt38::vcl::qt {

QColor ToQColor(TColor color) {
    if ((color & clSystemColor) == 0) {
        // Red is the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    }
    const QPalette palette = QApplication::palette();
    switch (color) {
        case clWindow:
            return palette.color(QPalette::Active, QPalette::Base);
        case clWindowText:
            return palette.color(QPalette::Active, QPalette::Text);
        case clHighlight:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case clHighlightText:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case clGrayText:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case clBtnText:
            return palette.color(QPalette::Active, QPalette::ButtonText);
        case clBtnFace:
        // System colours without a case of their own are drawn as the button face.
        default:
            return palette.color(QPalette::Active, QPalette::Button);
    }
}

double LogicalDpiScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen at 120 logical dots per inch gives 1.25.
    return screen != nullptr ? screen->logicalDotsPerInch() / kDesignDotsPerInch : 1.0;
}

QFont ToQFont(const TFontDesign& design, double dpiScale) {
    QFont font(ToQString(design.Name));
    // A height is in pixels at the design's 96 pixels per inch.
    const int height = design.Height < 0 ? -design.Height : design.Height;
    // The sign of the height is dropped: -13 at scale 1.25 becomes 16 pixels. A zero height leaves
    // the toolkit's default size.
    if (height > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * dpiScale))));
    // QFontInfo tells the family really matched, which differs from the requested one when that is
    // missing.
    if (QFontInfo(font).family() != font.family()) font.setFamily(kSubstituteFamily);
    return font;
}

}  // namespace qzt38::vcl::qt
