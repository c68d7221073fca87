#include "qt_bridge.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>

namespace vcl::qt {

QColor ToQColor(TColor color) {
    if ((color & clSystemColor) == 0) {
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
        default:
            return palette.color(QPalette::Active, QPalette::Button);
    }
}

QFont ToQFont(const TFontDesign& design) {
    QFont font(ToQString(design.Name));
    if (design.Height < 0) {
        font.setPixelSize(-design.Height);
    } else if (design.Height > 0) {
        font.setPixelSize(design.Height);
    }
    if (QFontInfo(font).family() != font.family()) font.setFamily(kSubstituteFamily);
    return font;
}

}  // namespace vcl::qt
