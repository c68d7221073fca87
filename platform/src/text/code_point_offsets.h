// Offsets in a text counted in characters (code points), as screen readers
// count them, against the toolkit's offsets in UTF-16 units, where a
// character beyond the BMP takes two.
#pragma once

#include <QString>
#include <vector>

#include "text/text_units.h"

namespace qzt38::vcl::text {

class CodePointOffsets {
  public:
    // One scan of `text`; a text without surrogate pairs maps each offset to itself.
    explicit CodePointOffsets(const QString& text);

    // The number of characters.
    int Count() const { return units_ - static_cast<int>(pairs_.size()); }
    // The unit offset where character `offset` (0 to count) begins.
    int ToUnits(int offset) const;
    // The character that holds unit `offset` (0 to the text's size); the
    // second unit of a pair belongs to the pair's character.
    int ToCharacters(int offset) const;
    TextRange ToCharacters(TextRange range) const {
        return {ToCharacters(range.start), ToCharacters(range.end)};
    }

  private:
    int units_;
    std::vector<int> pairs_;  // the character offset of each pair, ascending
};

}  // namespace qzt38::vcl::text
