// Conversions between the layer's values and the toolkit's.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "vcl/design.h"
#include "vcl/types.h"

namespace vcl::qt {

inline QString ToQString(const String& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline String FromQString(const QString& s) {
    return s.toUtf8().toStdString();
}

// An RGB value as is; a system colour from the application's palette.
QColor ToQColor(TColor color);

// The design font, or a substitute with the same pixel height where the
// system does not have it.
QFont ToQFont(const TFontDesign& font);

// The family used where the design font is missing.
inline constexpr const char* kSubstituteFamily = "Liberation Sans";

}  // namespace vcl::qt
