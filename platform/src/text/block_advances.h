// The advances of many parts of one text, each measured alone as the toolkit
// measures a string, on the thread pool's threads and the caller's at once:
// a query across a long text needs a thousand parts, and shaping them is the
// whole of its cost.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "text/text_units.h"

namespace qzt38::vcl::text {

// The advance of each of `parts` of `text` in `font`, in their order: for
// each, what QFontMetricsF(font).horizontalAdvance gives for its units. A
// few parts are measured on the calling thread alone.
std::vector<qreal> AdvancesOf(const QString& text, const QFont& font, const std::vector<TextRange>& parts);

}  // namespace qzt38::vcl::text
