// The units a screen reader reads a text by (characters, words, sentences,
// lines, paragraphs), found by scans that stop within the text: each query
// ends, whatever the offset and whatever the text holds.
#pragma once

#include <QString>
#include <functional>

namespace qzt38::vcl::text {

struct TextRange {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class TextUnit { kCharacter, kWord, kSentence, kParagraph, kWhole };

// The unit of `text` that holds the character at `offset`, 0 <= offset < length.
// Words and sentences carry the blanks that follow them, paragraphs their line
// break, so that the units of a kind cover the text without gaps.
TextRange UnitContaining(const QString& text, int offset, TextUnit unit);

enum class Neighbour { kBefore, kAt, kAfter };

// A query at `offset` (0 <= offset <= length) for the unit holding it or the
// unit before or after that one. `containing` gives the unit holding a
// character (as UnitContaining does). At the end of the text the unit is the
// last one, or the empty unit there when `emptyAtEnd` (characters, and lines
// after a closing line break). An offset outside the text gives {-1, -1}.
TextRange FindUnit(int length, int offset, Neighbour which, bool emptyAtEnd,
                   const std::function<TextRange(int)>& containing);

}  // namespace qzt38::vcl::text
