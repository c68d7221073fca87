#include "text/prefix_widths.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "text/block_advances.h"

namespace qzt38::vcl::text {
namespace {

constexpr qreal kUnmeasured = std::numeric_limits<qreal>::quiet_NaN();

bool SameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

void PrefixWidths::Cut(const QString& text, const QFont& font) {
    // The units that the last text and this one begin with alike.
    std::size_t same = 0;
    if (cut_ && font_ == font) {
        const QChar* const last = text_.constData();
        const std::size_t both = static_cast<std::size_t>(std::min(text_.size(), text.size()));
        same = static_cast<std::size_t>(std::mismatch(last, last + both, text.constData()).first - last);
    }
    std::vector<int> bounds;
    const int size = static_cast<int>(text.size());
    for (int start = 0; start < size;) {
        bounds.push_back(start);
        int end = std::min(size, start + blockSize_);
        if (end < size && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate()) ++end;
        start = end;
    }
    bounds.push_back(size);
    std::vector<qreal> advances(bounds.size() - 1, kUnmeasured);
    // A block of the same units as one of the last text measures the same.
    for (std::size_t b = 0;
         b + 1 < bounds.size() && b + 1 < bounds_.size() && static_cast<std::size_t>(bounds[b + 1]) <= same;
         ++b) {
        if (bounds[b] == bounds_[b] && bounds[b + 1] == bounds_[b + 1]) advances[b] = advances_[b];
    }
    text_ = text;
    font_ = font;
    cut_ = true;
    bounds_ = std::move(bounds);
    advances_ = std::move(advances);
    parts_[0] = parts_[1] = Part{};
}

std::size_t PrefixWidths::BlockOf(int unit) const {
    // The last block that starts at or before `unit`; the text's end is in
    // the last block.
    const auto after = std::upper_bound(bounds_.begin(), bounds_.end() - 1, unit);
    return static_cast<std::size_t>(after - bounds_.begin()) - 1;
}

void PrefixWidths::Measure(std::size_t first, std::size_t last) {
    std::vector<std::size_t> blocks;
    std::vector<TextRange> parts;
    for (std::size_t b = first; b < last; ++b) {
        if (!std::isnan(advances_[b])) continue;
        blocks.push_back(b);
        parts.push_back({bounds_[b], bounds_[b + 1]});
    }
    if (parts.empty()) return;
    const std::vector<qreal> measured = AdvancesOf(text_, font_, parts);
    for (std::size_t k = 0; k < blocks.size(); ++k) advances_[blocks[k]] = measured[k];
}

qreal PrefixWidths::PartAdvance(std::size_t block, int unit) {
    const int start = bounds_[block];
    if (unit == start) return 0;
    for (int k = 0; k < 2; ++k) {
        if (parts_[k].unit != unit) continue;
        lastPart_ = k;
        return parts_[k].advance;
    }
    lastPart_ = 1 - lastPart_;
    parts_[lastPart_] = {unit, QFontMetricsF(font_).horizontalAdvance(text_.mid(start, unit - start))};
    return parts_[lastPart_].advance;
}

qreal PrefixWidths::AdvanceBetween(const QString& text, const QFont& font, int from, int to) {
    if (!cut_ || font_ != font || !SameText(text_, text)) Cut(text, font);
    const int size = static_cast<int>(text.size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, 0, size);
    if (size == 0 || from == to) return 0;
    const qreal sign = to < from ? -1 : 1;
    if (to < from) std::swap(from, to);
    const std::size_t first = BlockOf(from);
    const std::size_t last = BlockOf(to);
    Measure(first, last);
    // Advances are whole 64ths of a pixel, so that their sums are exact in
    // any order: the blocks between two characters give the difference of
    // the two characters' advances from the start.
    qreal advance = 0;
    for (std::size_t b = first; b < last; ++b) advance += advances_[b];
    return sign * (advance + PartAdvance(last, to) - PartAdvance(first, from));
}

}  // namespace qzt38::vcl::text
