/*
 * Checks the C functions against the reference conversions, byte for byte and status for status.
 * Most conversions pass through one helper, which asks for a result's size and then converts into
 * exactly that much room, so a wrong size or a stray write shows up in whichever test uses it. A
 * shared set of sample texts feeds the comparison with the reference and the decoding in pieces.
 * The batch calls are compared with results joined line by line, and the per-line call is then
 * compared with the batch calls. Allocation watches cover the remaining promises: no allocation
 * for one text, and an empty result when memory runs out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "allocation_watch.h"
#include "qzt38/qzt38.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

using Call = qzt38_status (*)(const char*, size_t, char*, size_t, size_t*);

// The status and the bytes of one conversion, kept together because a refusal also writes a text,
// so neither tells the whole outcome alone.
struct Outcome {
    qzt38_status status;
    std::string result;
};

// Asks for the size first, then converts into a buffer of exactly that
// size, whose surroundings must stay as they were.
Outcome Measured(Call call, std::string_view text) {
    // A size no sample is expected to have, so that a call which returns without setting it fails
    // the checks below instead of passing with a leftover zero.
    std::size_t size = 12345;
    const qzt38_status measured = call(text.data(), text.size(), nullptr, 0, &size);
    if (measured != QZT38_BUFFER_TOO_SMALL) {
        // Only an empty result fits no buffer at all.
        EXPECT_EQ(size, 0u) << text;
        return {measured, {}};
    }
    // Sixteen guard bytes stand on each side of the room given to the call. For a result of 10
    // bytes the buffer has 42, the call gets bytes 16 to 25, and any change to the others is a
    // write out of bounds.
    std::string buffer(size + 32, '#');
    std::size_t written = 0;
    const qzt38_status status = call(text.data(), text.size(), buffer.data() + 16, size, &written);
    EXPECT_EQ(written, size) << text;
    EXPECT_EQ(buffer.substr(0, 16), std::string(16, '#')) << text;
    EXPECT_EQ(buffer.substr(16 + size), std::string(16, '#')) << text;
    return {status, buffer.substr(16, written)};
}

// Every text of these pools, at lengths around the kernels' vector widths.
std::vector<std::string> SampleTexts() {
    // Short texts for the edge cases: no frame, half a frame, an empty body, an escape character
    // with nothing after it or with a wrong one, a byte above ASCII and a NUL inside. The last one
    // gives its length because a plain literal would end at the NUL.
    std::vector<std::string> texts = {"",     "p",           "pp",         "x",    "Hello",
                                      "A1b2", "hello world", "pHex9x9x6p", "px3p", "pxp",
                                      "px",   "pxZp",        "p!p",        "\xe9", std::string("a\0b", 3)};
    RandomStrings random(38);
    for (const std::string_view pool : {texts::kAlphaNum, texts::kBodyBytes, texts::kDensePairs}) {
        // One below, at and one above 16, 32 and 64, where a vector loop hands over to its tail,
        // then two lengths that take several rounds. The framed copy of each is two bytes longer,
        // so its body has the listed length.
        for (const std::size_t length :
             {1u, 2u, 3u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 200u, 1000u}) {
            texts.push_back(random.From(pool, length));
            // Appended in place: GCC 12 warns falsely on "p" + s + "p" at -O3.
            std::string framed(1, 'p');
            framed.append(random.From(pool, length)).push_back('p');
            texts.push_back(std::move(framed));
        }
    }
    return texts;
}

TEST(CInterface, OneTextGivesWhatTheConversionsGive) {
    for (const std::string& text : SampleTexts()) {
        const Outcome encoded = Measured(&qzt38_encode, text);
        EXPECT_EQ(encoded.result, reference::Encode(text)) << text;
        // The expected status is read from the result itself: an encoding is refused exactly when
        // its text is the fixed refusal message.
        EXPECT_EQ(encoded.status, encoded.result == texts::kInvalidInput ? QZT38_REFUSED : QZT38_ACCEPTED)
            << text;
        const Outcome decoded = Measured(&qzt38_decode, text);
        EXPECT_EQ(decoded.result, reference::Decode(text)) << text;
        // A decoding refusal is known by its prefix alone, since what follows the prefix depends
        // on the text.
        const bool refused = std::string_view(decoded.result).starts_with(texts::kUnacceptablePrefix);
        EXPECT_EQ(decoded.status, refused ? QZT38_REFUSED : QZT38_ACCEPTED) << text;
        // The check has no output to compare, so it must agree with the status that encoding the
        // same text gave.
        const qzt38_status check = qzt38_check(text.data(), text.size());
        EXPECT_EQ(check, encoded.status) << text;
    }
}

TEST(CInterface, AResultThatDoesNotFitIsNotWritten) {
    for (const std::string_view text : {std::string_view("Hello"), std::string_view("hello world")}) {
        std::size_t needed = 0;
        ASSERT_EQ(qzt38_encode(text.data(), text.size(), nullptr, 0, &needed), QZT38_BUFFER_TOO_SMALL);
        // One byte short is the closest miss: the call must still tell the full size and leave
        // even the bytes that would have fitted untouched. One text is accepted and the other
        // refused, so both kinds of result are held to this.
        std::string buffer(needed - 1, '#');
        std::size_t size = 0;
        EXPECT_EQ(qzt38_encode(text.data(), text.size(), buffer.data(), buffer.size(), &size),
                  QZT38_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, needed);
        EXPECT_EQ(buffer, std::string(needed - 1, '#'));
    }
    // A refusal needs its room too.
    std::size_t needed = 0;
    char small[8];
    EXPECT_EQ(qzt38_decode("p!p", 3, small, sizeof small, &needed), QZT38_BUFFER_TOO_SMALL);
    // The refusal is the prefix and one more byte, and the size told is that of the whole message
    // although the room was only 8 bytes.
    EXPECT_EQ(needed, texts::kUnacceptablePrefix.size() + 1);
}

TEST(CInterface, RefusesArgumentsThatHoldNothing) {
    char out[64];
    std::size_t size = 0;
    // A null pointer is an error only together with a size that is not zero; the size pointer
    // itself may never be null in these calls.
    EXPECT_EQ(qzt38_encode(nullptr, 1, out, sizeof out, &size), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_decode("pp", 2, nullptr, 4, &size), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_encode("a", 1, out, sizeof out, nullptr), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_check(nullptr, 3), QZT38_INVALID_ARGUMENT);
    // The sizes of the first and last character must fit the text: zero is wrong for a text that
    // has characters, 4 is more than the 3 bytes there are, and an empty text has no character of
    // size 1.
    EXPECT_EQ(qzt38_decode_characters("pAp", 3, 0, 1, out, sizeof out, &size), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_decode_characters("pAp", 3, 1, 4, out, sizeof out, &size), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_decode_characters("", 0, 1, 1, out, sizeof out, &size), QZT38_INVALID_ARGUMENT);
    qzt38_lines lines = QZT38_LINES_INIT;
    EXPECT_EQ(qzt38_encode_lines(nullptr, 2, &lines), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_encode_lines("a", 1, nullptr), QZT38_INVALID_ARGUMENT);
    // No text at all is the empty text.
    EXPECT_EQ(qzt38_encode(nullptr, 0, out, sizeof out, &size), QZT38_ACCEPTED);
    EXPECT_EQ(std::string_view(out, size), "pp");
}

TEST(CInterface, DecodesByTheCharacterSizesItIsGiven) {
    const std::string unacceptable(texts::kUnacceptablePrefix);
    // Two-byte characters as EUC-JP writes them.
    const struct {
        // The first and last sizes are taken off the ends and the rest is the body. Of the six
        // bytes in the first case two go on each side, which leaves x9, and that decodes to l.
        // Four bytes with sizes 2 and 2 leave an empty body, which is accepted.
        std::string_view text;
        std::size_t first, last;
        std::string expected;
    } cases[] = {
        {"\xa4\xa2x9\xa4\xa4", 2, 2, "l"}, {"\xa4\xa2!!\xa4\xa4", 2, 2, unacceptable + "\xa4\xa2"},
        {"\xa4\xa2\xa4\xa4", 2, 2, ""},    {"pHex9x9x6p", 1, 1, "Hello"},
        {"", 0, 0, unacceptable},
    };
    for (const auto& [text, first, last, expected] : cases) {
        std::string out(200, '\0');
        std::size_t size = 0;
        const qzt38_status status =
            qzt38_decode_characters(text.data(), text.size(), first, last, out.data(), out.size(), &size);
        EXPECT_EQ(out.substr(0, size), expected) << text;
        EXPECT_EQ(status, out.substr(0, size).starts_with(unacceptable) ? QZT38_REFUSED : QZT38_ACCEPTED);
    }
}

TEST(CInterface, CutsABodyOnlyBetweenItsUnits) {
    const struct {
        // The cut is the first boundary between units at or after the position, and at most the
        // size of the body. In ax3b position 2 falls between x and 3, so the cut moves to 3; in ab
        // position 5 comes back to 2.
        std::string_view body;
        std::size_t position, cut;
    } cases[] = {
        {"x3x3", 1, 2}, {"x3x3", 2, 2}, {"x3x3", 3, 4}, {"ax3b", 2, 3},
        {"ab", 1, 1},   {"ab", 5, 2},   {"", 0, 0},
    };
    for (const auto& [body, position, cut] : cases) {
        EXPECT_EQ(qzt38_decode_cut(body.data(), body.size(), position), cut) << body << " at " << position;
    }
    EXPECT_EQ(qzt38_decode_cut(nullptr, 0, 3), 0u);
}

// Cut where qzt38_decode_cut says, in pieces of any size, every sample text
// decodes piece by piece as it decodes whole.
TEST(CInterface, DecodesInPiecesCutWhereItSays) {
    for (const std::string& text : SampleTexts()) {
        // Without at least three bytes there is no body between the two frame bytes, and so
        // nothing to cut.
        if (text.size() < 3) continue;
        const Outcome whole = Measured(&qzt38_decode, text);
        const std::string_view body = std::string_view(text).substr(1, text.size() - 2);
        for (const std::size_t step : {1u, 2u, 3u, 7u, 64u}) {
            bool accepted = true;
            std::string result;
            for (std::size_t at = 0; at < body.size();) {
                const std::size_t cut = qzt38_decode_cut(body.data(), body.size(), at + step);
                // Each cut must move forward, or this loop would never end, and must stay within
                // the body, so that the piece still has a byte after it to serve as its frame.
                ASSERT_GT(cut, at) << text;
                ASSERT_LE(cut, body.size()) << text;
                // The piece with the bytes on either side of it, its frame.
                const Outcome piece =
                    Measured(&qzt38_decode, std::string_view(text).substr(at, cut - at + 2));
                // One refused piece is enough to refuse the whole, whatever the later pieces give.
                accepted = accepted && piece.status == QZT38_ACCEPTED;
                result += piece.result;
                at = cut;
            }
            EXPECT_EQ(accepted, whole.status == QZT38_ACCEPTED) << text << " in pieces of " << step;
            // Only accepted pieces can be joined, as a refused one holds a message instead of
            // decoded bytes. With steps of 3, pHex9x9x6p is cut at body offsets 4 and 8: the
            // pieces pHex9x and 9x9x6p give Hel and lo.
            if (accepted) {
                EXPECT_EQ(result, whole.result) << text << " in pieces of " << step;
            }
        }
    }
}

TEST(CInterface, BatchCallsGiveTheTextsResultsAndRefusals) {
    // The block mixes CRLF and LF ends, an empty line, a CR inside a line and a last line with no
    // end, so the splitting into texts is tested along with the conversions.
    const std::string block = "Hello\r\na b\n\nx\rz\npHex9x9x6p\r\n!";
    qzt38_lines lines = QZT38_LINES_INIT;
    ASSERT_EQ(qzt38_encode_lines(block.data(), block.size(), &lines), QZT38_REFUSED);
    std::string expected;
    std::vector<std::size_t> refused;
    const std::vector<std::string_view> texts = reference::TextsOf(block);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string encoded = reference::Encode(texts[i]);
        // Each result ends in LF, also the one for a last line that had no line end.
        expected += encoded + "\n";
        // Refused lines are listed by their index from zero, in the order of the block.
        if (encoded == texts::kInvalidInput) refused.push_back(i);
    }
    EXPECT_EQ(std::string_view(lines.text, lines.size), expected);
    EXPECT_EQ(lines.count, texts.size());
    EXPECT_EQ(std::vector<std::size_t>(lines.refused, lines.refused + lines.refused_count), refused);

    // The same result serves the next call, which replaces what it held.
    ASSERT_EQ(qzt38_decode_lines("pHex9x9x6p\npx3p", 15, &lines), QZT38_ACCEPTED);
    EXPECT_EQ(std::string_view(lines.text, lines.size), "Hello\nx\n");
    EXPECT_EQ(lines.count, 2u);
    EXPECT_EQ(lines.refused_count, 0u);

    // The check fills in the encodings and messages as encoding does. The LF at the end closes the
    // second line and does not begin a third, so the only refused index is 1.
    ASSERT_EQ(qzt38_check_lines("A1\nA 1\n", 7, &lines), QZT38_REFUSED);
    EXPECT_EQ(std::string_view(lines.text, lines.size), "pAx8p\n" + std::string(texts::kInvalidInput) + "\n");
    ASSERT_EQ(lines.refused_count, 1u);
    EXPECT_EQ(lines.refused[0], 1u);

    // Freeing puts the fields back to empty, which is why the same variable can be freed again or
    // given to another call without a new initializer.
    qzt38_lines_free(&lines);
    EXPECT_EQ(lines.text, nullptr);
    EXPECT_EQ(lines.size, 0u);
    EXPECT_EQ(lines.owner, nullptr);
    qzt38_lines_free(&lines);  // freeing twice does nothing
    ASSERT_EQ(qzt38_encode_lines(nullptr, 0, &lines), QZT38_ACCEPTED);
    EXPECT_EQ(lines.count, 0u);
    qzt38_lines_free(&lines);
}

// A one-text call over a block gives what the batch calls give, and where
// they read bytes, what the call gives for each text.
TEST(CInterface, EachLineOfABlockThroughAOneTextCall) {
    // Lambdas without captures convert to the plain function pointer that the measuring helper
    // takes, so the per-line call gets the same size and guard checks as a one-text call.
    const Call encodeLines = [](const char* block, size_t size, char* out, size_t capacity,
                                size_t* resultSize) {
        return qzt38_each_line(&qzt38_encode, block, size, out, capacity, resultSize);
    };
    const Call decodeLines = [](const char* block, size_t size, char* out, size_t capacity,
                                size_t* resultSize) {
        return qzt38_each_line(&qzt38_decode, block, size, out, capacity, resultSize);
    };
    const Call decodeUtf8Lines = [](const char* block, size_t size, char* out, size_t capacity,
                                    size_t* resultSize) {
        return qzt38_each_line(&qzt38_decode_utf8, block, size, out, capacity, resultSize);
    };
    // The last literal is written in parts because a, b and c are hex digits and would otherwise
    // be read as part of the escape before them.
    for (const std::string_view block : {"", "\n", "Hello\r\na b\n\nx\rz\npHex9x9x6p\r\n!", "pAx8p\npx3p\r\n",
                                         "\xc3\xa9"
                                         "abc\xc3\xa9\n\xc3\xa9!\xc3\xa9"}) {
        for (const auto& [call, batch] :
             {std::pair(encodeLines, &qzt38_encode_lines), std::pair(decodeLines, &qzt38_decode_lines)}) {
            qzt38_lines lines = QZT38_LINES_INIT;
            const qzt38_status status = batch(block.data(), block.size(), &lines);
            const Outcome outcome = Measured(call, block);
            EXPECT_EQ(outcome.status, status) << block;
            EXPECT_EQ(outcome.result, std::string_view(lines.text, lines.size)) << block;
            qzt38_lines_free(&lines);
        }
        // The UTF-8 decoding is held against its own one-text call, made for each line and joined
        // with LFs.
        std::string expected;
        for (const std::string_view text : reference::TextsOf(block))
            expected += Measured(&qzt38_decode_utf8, text).result + "\n";
        EXPECT_EQ(Measured(decodeUtf8Lines, block).result, expected) << block;
    }

    // Room for all but the last LF: nothing of it is a result, and the size is told.
    std::string out(11, '#');
    std::size_t size = 0;
    EXPECT_EQ(qzt38_each_line(&qzt38_encode, "A1\nx", 4, out.data(), 10, &size), QZT38_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(out[10], '#');
    EXPECT_EQ(qzt38_each_line(&qzt38_encode, "A1\nx", 4, out.data(), 11, &size), QZT38_ACCEPTED);
    EXPECT_EQ(out, "pAx8p\npx3p\n");

    // A call's failure ends the block.
    const qzt38_text_call failsAtBang = [](const char* text, size_t textSize, char* to, size_t capacity,
                                           size_t* resultSize) noexcept {
        if (textSize > 0 && text[0] == '!') return QZT38_OUT_OF_MEMORY;
        return qzt38_encode(text, textSize, to, capacity, resultSize);
    };
    // With no room at all the first line already does not fit, yet the later failure is what the
    // block returns: lines are still converted for their size after the room has run out.
    EXPECT_EQ(qzt38_each_line(failsAtBang, "a\n!\nb", 5, nullptr, 0, &size), QZT38_OUT_OF_MEMORY);
    EXPECT_EQ(qzt38_each_line(nullptr, "a", 1, nullptr, 0, &size), QZT38_INVALID_ARGUMENT);
    EXPECT_EQ(qzt38_each_line(&qzt38_encode, nullptr, 1, nullptr, 0, &size), QZT38_INVALID_ARGUMENT);
}

TEST(CInterface, OneTextAllocatesNothing) {
    const std::string text = RandomStrings(7).From(texts::kAlphaNum, 100000);
    // Sized before the watch begins, so that this buffer is not counted.
    std::string out(3 * text.size(), '\0');
    std::size_t size = 0;
    const AllocationWatch watch;
    EXPECT_EQ(qzt38_encode(text.data(), text.size(), out.data(), out.size(), &size), QZT38_ACCEPTED);
    const std::string encoded = out.substr(0, size);
    const std::size_t before = watch.Count();
    EXPECT_EQ(qzt38_decode(encoded.data(), encoded.size(), out.data(), out.size(), &size), QZT38_ACCEPTED);
    EXPECT_EQ(qzt38_decode_utf8(encoded.data(), encoded.size(), out.data(), out.size(), &size),
              QZT38_ACCEPTED);
    EXPECT_EQ(qzt38_encode("a b", 3, out.data(), out.size(), &size), QZT38_REFUSED);
    EXPECT_EQ(watch.Count(), before);
    // The count taken after the first call includes both that call and the copy, so exactly one
    // means that encoding allocated nothing.
    EXPECT_EQ(before, 1u);  // the copy of the encoding, above
}

// Memory that runs out at any allocation of a batch call is a status, and
// the result is left empty, never half filled.
TEST(CInterface, BatchCallsReportMemoryThatRunsOut) {
    const std::string block = RandomStrings(9).From("ab1 \n", 5000);
    for (const auto call : {&qzt38_encode_lines, &qzt38_decode_lines, &qzt38_check_lines}) {
        std::size_t outOfMemory = 0;
        // Each round lets one more allocation through, from none to three, so the failure moves to
        // a later step of the call.
        for (std::size_t allowed = 0; allowed < 4; ++allowed) {
            qzt38_lines lines = QZT38_LINES_INIT;
            qzt38_status status;
            {
                // The watch lives only as long as the call, so that the expectations and the free
                // below do not run under its limit.
                AllocationWatch watch;
                watch.FailAfter(allowed);
                status = call(block.data(), block.size(), &lines);
            }
            if (status == QZT38_OUT_OF_MEMORY) {
                ++outOfMemory;
                EXPECT_EQ(lines.text, nullptr);
                EXPECT_EQ(lines.owner, nullptr);
                EXPECT_EQ(lines.count, 0u);
            } else {
                // The status here may be accepted or refused, since the block can contain spaces;
                // either way there must be a result.
                EXPECT_NE(lines.size, 0u);
            }
            qzt38_lines_free(&lines);
        }
        // At least two of the four rounds must run out of memory, otherwise a failure after a
        // first successful allocation would have gone untested.
        EXPECT_GE(outOfMemory, 2u);
    }
}

TEST(CInterface, TellsItsTextsAndVersion) {
    EXPECT_EQ(std::string_view(qzt38_invalid_input_text()), texts::kInvalidInput);
    EXPECT_EQ(std::string_view(qzt38_unacceptable_input_prefix()), texts::kUnacceptablePrefix);
    EXPECT_STREQ(qzt38_version(), QZT38_VERSION_STRING);
    // The three numbers and the string are separate macros, and this keeps them from drifting
    // apart when the version changes.
    EXPECT_EQ(std::to_string(QZT38_VERSION_MAJOR) + "." + std::to_string(QZT38_VERSION_MINOR) + "." +
                  std::to_string(QZT38_VERSION_PATCH),
              QZT38_VERSION_STRING);
    EXPECT_STREQ(qzt38_status_text(QZT38_OUT_OF_MEMORY), "out of memory");
    // A number that is no status still gets a text.
    EXPECT_STREQ(qzt38_status_text(99), "unknown status");
}

}  // namespace
}  // namespace qzt38
