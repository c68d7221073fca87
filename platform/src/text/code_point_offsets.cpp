#include "text/code_point_offsets.h"

#include <algorithm>

namespace qzt38::vcl::text {

CodePointOffsets::CodePointOffsets(const QString& text) : units_(static_cast<int>(text.size())) {
    const QChar* units = text.constData();
    for (int i = 0; i + 1 < units_; ++i) {
        if (units[i].isHighSurrogate() && units[i + 1].isLowSurrogate()) {
            pairs_.push_back(i - static_cast<int>(pairs_.size()));
            ++i;
        }
    }
}

int CodePointOffsets::ToUnits(int offset) const {
    // Each pair before the character adds one unit.
    const auto before = std::lower_bound(pairs_.begin(), pairs_.end(), offset) - pairs_.begin();
    return offset + static_cast<int>(before);
}

int CodePointOffsets::ToCharacters(int offset) const {
    // The pairs whose first unit lies before `offset`: pair k's first unit is
    // its character offset plus k.
    int low = 0, high = static_cast<int>(pairs_.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (pairs_[static_cast<std::size_t>(middle)] + middle < offset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return offset - low;
}

}  // namespace qzt38::vcl::text
