#include "text/prefix_widths.h"

#include <QFontMetricsF>
#include <algorithm>

namespace qzt38::vcl::text {

void PrefixWidths::Index(const QString& text, const QFont& font) {
    text_ = text;
    font_ = font;
    indexed_ = true;
    blocks_.clear();
    const QFontMetricsF metrics(font);
    const int size = static_cast<int>(text.size());
    qreal advance = 0;
    for (int start = 0; start < size;) {
        blocks_.emplace_back(start, advance);
        int end = std::min(size, start + blockSize_);
        if (end < size && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate()) ++end;
        advance += metrics.horizontalAdvance(text.mid(start, end - start));
        start = end;
    }
}

qreal PrefixWidths::AdvanceTo(const QString& text, const QFont& font, int units) {
    if (!indexed_ || font_ != font || text_ != text) Index(text, font);
    const int at = std::clamp(units, 0, static_cast<int>(text.size()));
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                                        [](int unit, const auto& block) { return unit < block.first; });
    if (after == blocks_.begin()) return 0;
    const auto& [start, advance] = *(after - 1);
    return advance + QFontMetricsF(font).horizontalAdvance(text.mid(start, at - start));
}

}  // namespace qzt38::vcl::text
