// Conversions between the layer's values and the toolkit's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "code_page.h"
#include "qzt38/vcl/design.h"
#include "qzt38/vcl/types.h"

namespace qzt38::vcl::qt {

// The layer's strings are in the Western code page, one byte a character.
inline QString ToQString(const String& s) {
    QString text(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    code_page::FromCodePage(s, text.data());
    return text;
}
inline String FromQString(const QString& s) {
    return code_page::ToCodePage(s.utf16(), static_cast<std::size_t>(s.size()));
}

// An RGB value as is; a system colour from the application's palette.
QColor ToQColor(TColor color);

// The pixels per inch the design is drawn for.
inline constexpr double kDesignDotsPerInch = 96.0;

// The screen's logical pixels per inch against the design's: what a font's
// pixel height and the layout are multiplied by.
double LogicalDpiScale();

// The design font at `dpiScale`, or a substitute with the same pixel height
// where the system does not have it.
QFont ToQFont(const TFontDesign& font, double dpiScale = 1.0);

// The family used where the design font is missing.
inline constexpr const char* kSubstituteFamily = "Liberation Sans";

}  // namespace qzt38::vcl::qt
