/*
 * Finds the character, word, sentence or paragraph around an offset in UTF-16 units, and steps
 * from there to a neighbour. UnitContaining chooses a scan by kind, while FindUnit works only
 * through the callback it is given, so it can also serve units found elsewhere, such as lines. The
 * scans need an offset below the length; FindUnit keeps to that by answering for the end of the
 * text itself.
 */
#include "text/text_units.h"

namespace qzt38::vcl::text {
namespace {

// Either half of a pair gives the whole code point, so IsWordCharacter may be asked about the unit
// before an offset without finding where its character begins. A surrogate without its partner
// gives its own value.
char32_t CodePointAt(const QString& text, int offset) {
    const QChar c = text.at(offset);
    if (c.isHighSurrogate() && offset + 1 < text.size() && text.at(offset + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(offset + 1));
    if (c.isLowSurrogate() && offset > 0 && text.at(offset - 1).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(offset - 1), c);
    return c.unicode();
}

bool IsWordCharacter(const QString& text, int offset) {
    const char32_t code = CodePointAt(text, offset);
    return QChar::isLetterOrNumber(code) || QChar::isMark(code);
}

// A word begins at the start of the text and where a word character follows
// one that is not.
bool StartsWord(const QString& text, int offset) {
    // No word begins inside a pair: both halves give the same code point, so the two tests cannot
    // both hold there.
    return offset == 0 || (IsWordCharacter(text, offset) && !IsWordCharacter(text, offset - 1));
}

TextRange CharacterAt(const QString& text, int offset) {
    const QChar c = text.at(offset);
    if (c.isHighSurrogate() && offset + 1 < text.size() && text.at(offset + 1).isLowSurrogate())
        return {offset, offset + 2};
    if (c.isLowSurrogate() && offset > 0 && text.at(offset - 1).isHighSurrogate())
        return {offset - 1, offset + 1};
    return {offset, offset + 1};
}

TextRange WordAt(const QString& text, int offset) {
    // Offset 0 counts as a start, which ends the walk back. In "ab, cd" offset 3 goes back to 0
    // and on to 4: the comma and the blank stay with the word before them.
    int start = offset;
    while (!StartsWord(text, start)) --start;
    int end = offset + 1;
    while (end < text.size() && !StartsWord(text, end)) ++end;
    return {start, end};
}

TextRange ParagraphAt(const QString& text, int offset) {
    // The search starts before `offset` so that a line break at `offset` stays in the paragraph it
    // closes: in "a\nb", offset 1 gives {0, 2}. Offset 0 is answered apart because lastIndexOf
    // takes -1 as the last character.
    const int start = offset > 0 ? static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1 : 0;
    const int lineBreak = static_cast<int>(text.indexOf(QLatin1Char('\n'), offset));
    return {start, lineBreak < 0 ? static_cast<int>(text.size()) : lineBreak + 1};
}

bool EndsSentence(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}
bool ClosesSentence(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(')');
}

// A sentence ends after . ! or ? (and any closing quote or bracket) once
// blanks follow, and at the end of its paragraph. One pass from the start of
// the paragraph finds where the sentence holding `offset` begins and ends.
TextRange SentenceAt(const QString& text, int offset) {
    const TextRange paragraph = ParagraphAt(text, offset);
    int start = paragraph.start;
    bool terminated = false;
    bool gap = false;
    for (int i = paragraph.start; i < paragraph.end; ++i) {
        const QChar c = text.at(i);
        // In "Hi. Yo" the Y at 4 closes {0, 4} for offsets 0 to 3; for offset 4 it becomes the new
        // start and the scan goes on.
        if (gap && !c.isSpace()) {
            if (i > offset) return {start, i};
            start = i;
            terminated = gap = false;
        }
        if (EndsSentence(c)) {
            terminated = true;
        } else if (terminated && c.isSpace()) {
            gap = true;
        } else if (!(terminated && ClosesSentence(c))) {
            // Any other character takes the ending back, so the point in 3.14 ends nothing.
            terminated = false;
        }
    }
    return {start, paragraph.end};
}

}  // namespace

TextRange UnitContaining(const QString& text, int offset, TextUnit unit) {
    switch (unit) {
        case TextUnit::kCharacter:
            return CharacterAt(text, offset);
        case TextUnit::kWord:
            return WordAt(text, offset);
        case TextUnit::kSentence:
            return SentenceAt(text, offset);
        case TextUnit::kParagraph:
            return ParagraphAt(text, offset);
        case TextUnit::kWhole:
            break;
    }
    return {0, static_cast<int>(text.size())};
}

TextRange FindUnit(int length, int offset, Neighbour which, bool emptyAtEnd,
                   const std::function<TextRange(int)>& containing) {
    if (offset < 0 || offset > length) return {-1, -1};
    TextRange at{length, length};
    if (offset < length) {
        at = containing(offset);
    } else if (length > 0 && !emptyAtEnd) {
        // An empty text never gets here and keeps {0, 0}, as it has no character to ask about.
        at = containing(length - 1);
    }
    switch (which) {
        case Neighbour::kAt:
            return at;
        case Neighbour::kBefore:
            // The character just before this unit lies in the previous one, so one call finds it
            // whatever its length. From the empty unit at the end this is the text's last unit.
            return at.start > 0 ? containing(at.start - 1) : TextRange{0, 0};
        case Neighbour::kAfter:
            break;
    }
    return at.end < length ? containing(at.end) : TextRange{length, length};
}

}  // namespace qzt38::vcl::text
