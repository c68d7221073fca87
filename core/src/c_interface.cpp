// The C interface over the core's passes: one text into the caller's buffer,
// with no allocation, and the batch calls into results the library owns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/internal/kernels.h"
#include "qzt38/internal/pieces.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/internal/scheme_tables.h"
#include "qzt38/internal/short_texts.h"
#include "qzt38/less_ambig.h"
#include "qzt38/qzt38.h"
#include "text_lines.h"
#include "utf8_characters.h"

namespace qzt38::internal {
namespace {

// Checks raw C arguments, wraps them in string views and turns outcomes into status codes. The
// single-text calls run a scan that validates the text and counts its escapes, store the exact
// result size, and write only when the capacity suffices, so a caller can measure first and call
// again with a larger buffer. The batch calls go through RunLines, which hands the result's memory
// to a heap object that lives until qzt38_lines_free. A refusal is a result too: its text goes
// where the converted text would have gone.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// The longest size any result may have, so that it can be indexed with a
// signed offset as well.
constexpr std::size_t kLargestResult = PTRDIFF_MAX;

// A null pointer passes only with a zero size, which permits both an empty text and a measuring
// call with no buffer. The result size has no such exception, because the helpers store through it
// without checking again.
bool ValidArguments(const char* text, std::size_t size, const char* out, std::size_t capacity,
                    const std::size_t* resultSize) {
    return resultSize != nullptr && (text != nullptr || size == 0) && (out != nullptr || capacity == 0);
}

// Copies a refusal text made of `first` and `second` into the caller's
// buffer where it fits.
qzt38_status WriteRefusal(std::string_view first, std::string_view second, char* out, std::size_t capacity,
                          std::size_t* resultSize) {
    *resultSize = first.size() + second.size();
    // The size is already stored here, so the caller learns how much room the refusal needs. Too
    // small a buffer hides the refusal itself: the status is then QZT38_BUFFER_TOO_SMALL, not
    // QZT38_REFUSED.
    if (*resultSize > capacity) return QZT38_BUFFER_TOO_SMALL;
    // Empty parts skip the copy, since memcpy must not be given a null pointer even for zero
    // bytes.
    if (!first.empty()) std::memcpy(out, first.data(), first.size());
    if (!second.empty()) std::memcpy(out + first.size(), second.data(), second.size());
    return QZT38_REFUSED;
}

qzt38_status EncodeInto(std::string_view text, char* out, std::size_t capacity, std::size_t* resultSize) {
    const SchemeConstants constants = ShippedSchemeConstants();
    if (const ShortTextKernels* shortTexts = ShortTextKernelsFor(text.size())) {
        // Twice the longest short text, because an escape adds one byte to the byte it stands for.
        char body[2 * kShortTextMost];
        std::size_t bodySize = 0;
        const ShortOutcome outcome =
            shortTexts->encodeBody(constants, text.data(), text.size(), body, &bodySize);
        switch (outcome) {
            case ShortOutcome::kConverted:
            case ShortOutcome::kUnchanged:
                *resultSize = bodySize + 2;
                if (*resultSize > capacity) return QZT38_BUFFER_TOO_SMALL;
                out[0] = constants.schemeID;
                // For kUnchanged the bytes come from the text itself, not from the local array. An
                // empty body copies nothing, as the text's pointer may then be null.
                if (bodySize != 0)
                    std::memcpy(out + 1, outcome == ShortOutcome::kUnchanged ? text.data() : body, bodySize);
                out[bodySize + 1] = constants.schemeID;
                return QZT38_ACCEPTED;
            case ShortOutcome::kRefused:
                return WriteRefusal(kInvalidInputText, {}, out, capacity, resultSize);
            // Leaves the switch and carries on with the scan below, as if no short-text kernel had
            // been found.
            case ShortOutcome::kTakeLongWay:
                break;
        }
    }
    const EncodeTable table = SetUpEncoding(constants, TableUseFor(text.size()));
    const Kernels& kernels = KernelsFor(table);
    const ScanResult scan = kernels.scanInput(table, text.data(), text.size());
    if (!scan.valid) return WriteRefusal(kInvalidInputText, {}, out, capacity, resultSize);
    // Each escape stands for one byte of the text, so text + escapes cannot
    // wrap; the frame might, on a 32-bit machine.
    const std::size_t body = text.size() + scan.escapes;
    // Compared by subtraction, so that adding the two frame bytes cannot wrap before the limit is
    // tested.
    if (body > kLargestResult - 2) return QZT38_TOO_LARGE;
    *resultSize = body + 2;
    if (*resultSize > capacity) return QZT38_BUFFER_TOO_SMALL;
    out[0] = constants.schemeID;
    // The end pointer stops exactly at the closing scheme ID's place. The std::string paths can
    // offer slack for wider stores, but the caller's buffer promises nothing beyond its capacity.
    kernels.writeBody(table, text.data(), text.size(), out + 1, out + 1 + body);
    out[body + 1] = constants.schemeID;
    return QZT38_ACCEPTED;
}

// Decodes `body`, the text less its frame, of a text that is empty when
// `emptyText` is set. A refusal names `shownID`.
qzt38_status DecodeBodyInto(std::string_view body, bool emptyText, std::string_view shownID, char* out,
                            std::size_t capacity, std::size_t* resultSize) {
    // The two bytes stand for a frame of single-byte characters, so the table is chosen by the
    // size of the whole text, not of the body.
    const DecodeTable table = SetUpDecoding(ShippedSchemeConstants(), TableUseFor(body.size() + 2));
    const Kernels& kernels = KernelsFor(table);
    const ScanResult scan = kernels.scanBody(table, body.data(), body.size());
    // An empty body does not tell an empty text from one made of frame characters alone, and only
    // the former must be refused, hence the separate flag.
    if (emptyText || !scan.valid)
        return WriteRefusal(kUnacceptableInputPrefix, shownID, out, capacity, resultSize);
    *resultSize = body.size() - scan.escapes;
    if (*resultSize > capacity) return QZT38_BUFFER_TOO_SMALL;
    // Each escape found makes the original one byte shorter: a body of 10 bytes with 3 escapes
    // gives 7, and the end pointer holds the writer to those 7.
    kernels.writeOriginal(table, body.data(), body.size(), out, out + *resultSize);
    return QZT38_ACCEPTED;
}

qzt38_status DecodeFramedInto(std::string_view text, std::size_t firstSize, std::size_t lastSize,
                              std::string_view shownID, char* out, std::size_t capacity,
                              std::size_t* resultSize) {
    // A text of one or two characters has the empty body.
    const std::string_view body = firstSize + lastSize >= text.size()
                                      ? std::string_view()
                                      : text.substr(firstSize, text.size() - firstSize - lastSize);
    return DecodeBodyInto(body, text.empty(), shownID, out, capacity, resultSize);
}

// The two sizes are checked separately and may overlap, since in a text of one character the first
// is also the last. A single three-byte character has sizes 3 and 3; their sum of 6 reaches past
// the text, so DecodeFramedInto takes the body as empty. An empty text has no characters, so both
// sizes must be zero.
bool FrameFits(std::size_t size, std::size_t firstSize, std::size_t lastSize) {
    if (size == 0) return firstSize == 0 && lastSize == 0;
    return firstSize >= 1 && firstSize <= size && lastSize >= 1 && lastSize <= size;
}

// The round trip of a valid text: its encoding decoded again, compared with it.
qzt38_status CheckRoundTrip(std::string_view text) {
    constexpr std::size_t kOnStack = 256;
    // Holds the encoding and the decoded text side by side. A 256-byte text with every byte
    // escaped needs 514 bytes encoded and 256 decoded, which fills the 770 exactly.
    char onStack[2 * kOnStack + 2 + kOnStack];
    std::unique_ptr<char, decltype(&std::free)> onHeap(nullptr, &std::free);
    std::size_t encodedSize = 0;
    // Measures only. With no capacity a refusal text that does not fit also comes back as too
    // small, so an invalid text may pass this step and be refused by the second EncodeInto.
    qzt38_status status = EncodeInto(text, nullptr, 0, &encodedSize);
    if (status == QZT38_REFUSED) return QZT38_REFUSED;
    if (status != QZT38_BUFFER_TOO_SMALL) return status;
    if (encodedSize > kLargestResult - text.size()) return QZT38_TOO_LARGE;
    char* encoded = onStack;
    if (encodedSize + text.size() > sizeof onStack) {
        // malloc reports failure by a null pointer, which becomes a status here; an exception
        // could not leave the noexcept C call.
        onHeap.reset(static_cast<char*>(std::malloc(encodedSize + text.size())));
        if (!onHeap) return QZT38_OUT_OF_MEMORY;
        encoded = onHeap.get();
    }
    char* const decoded = encoded + encodedSize;
    status = EncodeInto(text, encoded, encodedSize, &encodedSize);
    if (status != QZT38_ACCEPTED) return status;
    std::size_t decodedSize = 0;
    const std::string_view encoding(encoded, encodedSize);
    // The room for the decoded text is the input's own size. A longer decoding cannot equal the
    // input, so not fitting counts as a failed check like any other status.
    status = DecodeFramedInto(encoding, 1, 1, encoding.substr(0, 1), decoded, text.size(), &decodedSize);
    if (status != QZT38_ACCEPTED) return QZT38_REFUSED;
    return decodedSize == text.size() && std::memcmp(decoded, text.data(), decodedSize) == 0 ? QZT38_ACCEPTED
                                                                                             : QZT38_REFUSED;
}

// What a batch result's memory is.
struct LinesOwner {
    std::string text;
    std::vector<std::size_t> refused;
};

using BatchCall = std::size_t (*)(std::string_view, std::string&, std::vector<std::size_t>*);

qzt38_status RunLines(BatchCall call, const char* block, std::size_t size, qzt38_lines* result) noexcept {
    if (result == nullptr) return QZT38_INVALID_ARGUMENT;
    // Frees the earlier result first, so the struct must be zeroed or hold a result from a
    // previous call; uninitialised fields would be deleted as an owner. The block must not point
    // into that earlier result. Every failure after this leaves the struct empty.
    qzt38_lines_free(result);
    if (block == nullptr && size != 0) return QZT38_INVALID_ARGUMENT;
    std::unique_ptr<LinesOwner> owner;
    std::size_t count = 0;
    try {
        owner = std::make_unique<LinesOwner>();
        count = call(std::string_view(block, size), owner->text, &owner->refused);
    } catch (const std::bad_alloc&) {
        return QZT38_OUT_OF_MEMORY;
    } catch (const std::length_error&) {
        return QZT38_TOO_LARGE;
    }
    // The pointers lead into the owner's string and vector. The owner stays at its heap address
    // when released, so even characters stored inside the string object itself keep their place.
    result->text = owner->text.data();
    result->size = owner->text.size();
    result->count = count;
    result->refused = owner->refused.data();
    result->refused_count = owner->refused.size();
    result->owner = owner.release();
    return result->refused_count == 0 ? QZT38_ACCEPTED : QZT38_REFUSED;
}

}  // namespace
}  // namespace qzt38::internal

using namespace qzt38::internal;

extern "C" {

const char* qzt38_version(void) noexcept {
    return QZT38_VERSION_STRING;
}

const char* qzt38_invalid_input_text(void) noexcept {
    return QZT38_INVALID_INPUT_TEXT;
}

const char* qzt38_unacceptable_input_prefix(void) noexcept {
    return QZT38_UNACCEPTABLE_INPUT_PREFIX;
}

// Takes an int, so a number outside the enumeration still gets a text.
const char* qzt38_status_text(int status) noexcept {
    switch (status) {
        case QZT38_ACCEPTED:
            return "accepted";
        case QZT38_REFUSED:
            return "refused";
        case QZT38_BUFFER_TOO_SMALL:
            return "buffer too small";
        case QZT38_OUT_OF_MEMORY:
            return "out of memory";
        case QZT38_TOO_LARGE:
            return "result too large";
        case QZT38_INVALID_ARGUMENT:
            return "invalid argument";
        default:
            return "unknown status";
    }
}

qzt38_status qzt38_encode(const char* text, size_t size, char* out, size_t capacity,
                          size_t* result_size) noexcept {
    if (!ValidArguments(text, size, out, capacity, result_size)) return QZT38_INVALID_ARGUMENT;
    return EncodeInto(std::string_view(text, size), out, capacity, result_size);
}

qzt38_status qzt38_decode(const char* text, size_t size, char* out, size_t capacity,
                          size_t* result_size) noexcept {
    if (!ValidArguments(text, size, out, capacity, result_size)) return QZT38_INVALID_ARGUMENT;
    const std::string_view whole(text, size);
    return DecodeFramedInto(whole, 1, 1, whole.substr(0, 1), out, capacity, result_size);
}

qzt38_status qzt38_decode_characters(const char* text, size_t size, size_t first_size, size_t last_size,
                                     char* out, size_t capacity, size_t* result_size) noexcept {
    if (!ValidArguments(text, size, out, capacity, result_size) || !FrameFits(size, first_size, last_size))
        return QZT38_INVALID_ARGUMENT;
    const std::string_view whole(text, size);
    return DecodeFramedInto(whole, first_size, last_size, whole.substr(0, first_size), out, capacity,
                            result_size);
}

qzt38_status qzt38_decode_utf8(const char* text, size_t size, char* out, size_t capacity,
                               size_t* result_size) noexcept {
    if (!ValidArguments(text, size, out, capacity, result_size)) return QZT38_INVALID_ARGUMENT;
    const std::string_view whole(text, size);
    const std::size_t first = Utf8SequenceAt(whole);
    const std::size_t last = Utf8LastCharacterSize(whole);
    // No valid sequence at the start: one byte is taken as the first character, and a refusal
    // names the replacement character so that its text does not carry the stray byte.
    if (first == 0 && size > 0)
        return DecodeFramedInto(whole, 1, last, kReplacementCharacter, out, capacity, result_size);
    return DecodeFramedInto(whole, first, last, whole.substr(0, first), out, capacity, result_size);
}

size_t qzt38_decode_cut(const char* body, size_t size, size_t position) noexcept {
    if (body == nullptr) return 0;
    return LineDecoder::UnitBoundaryFrom(std::string_view(body, size), position);
}

qzt38_status qzt38_check(const char* text, size_t size) noexcept {
    if (text == nullptr && size != 0) return QZT38_INVALID_ARGUMENT;
    return CheckRoundTrip(std::string_view(text, size));
}

qzt38_status qzt38_encode_lines(const char* block, size_t size, qzt38_lines* result) noexcept {
    return RunLines(&qzt38::EncodeLines, block, size, result);
}

qzt38_status qzt38_decode_lines(const char* block, size_t size, qzt38_lines* result) noexcept {
    return RunLines(&qzt38::DecodeLines, block, size, result);
}

// The texts that CheckLines reports as failed land in the refused list, so here that list also
// covers texts whose decoding differs from the input.
qzt38_status qzt38_check_lines(const char* block, size_t size, qzt38_lines* result) noexcept {
    return RunLines(&qzt38::CheckLines, block, size, result);
}

// Runs the given single-text call on each line and joins the results, each followed by a line
// feed. With capacity 8 and results of 5 and 4 bytes, the first takes 6 with its line feed, the
// second finds room for 2 and is only measured, and the size reported is 11.
qzt38_status qzt38_each_line(qzt38_text_call call, const char* block, size_t size, char* out, size_t capacity,
                             size_t* result_size) noexcept {
    if (call == nullptr || !ValidArguments(block, size, out, capacity, result_size))
        return QZT38_INVALID_ARGUMENT;
    std::size_t needed = 0;
    bool refused = false;
    const char* in = block;
    const char* const end = block + size;
    // A line feed ends a text rather than separating two, so a block ending in one yields no extra
    // empty text, and an empty block yields none.
    while (in < end) {
        const void* lf = std::memchr(in, '\n', static_cast<std::size_t>(end - in));
        const char* const lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
        const std::string_view text = TextBefore(in, lineEnd, lf != nullptr);
        // Once a result did not fit, the rest are only measured.
        const std::size_t room = needed < capacity ? capacity - needed : 0;
        std::size_t textResult = 0;
        const qzt38_status status =
            call(text.data(), text.size(), room > 0 ? out + needed : nullptr, room, &textResult);
        if (status == QZT38_REFUSED) {
            refused = true;
        } else if (status != QZT38_ACCEPTED && status != QZT38_BUFFER_TOO_SMALL) {
            // Any other status ends the whole run at once, leaving the result size unset and
            // earlier lines in the buffer.
            return status;
        }
        // Equality is refused as well, because the line feed needs one more byte.
        if (textResult >= kLargestResult - needed) return QZT38_TOO_LARGE;
        // A result that fills the room exactly leaves no place for its line feed; the total then
        // exceeds the capacity and the call ends as too small.
        if (status != QZT38_BUFFER_TOO_SMALL && textResult < room) out[needed + textResult] = '\n';
        needed += textResult + 1;
        in = lf != nullptr ? lineEnd + 1 : end;
    }
    *result_size = needed;
    // Tested before the refusals, because a refusal text that did not fit was reported as too
    // small and the flag may be incomplete.
    if (needed > capacity) return QZT38_BUFFER_TOO_SMALL;
    return refused ? QZT38_REFUSED : QZT38_ACCEPTED;
}

// Clearing the struct makes a second call delete a null pointer, which does nothing. A copy of the
// struct shares the same owner, so only one of them may be freed.
void qzt38_lines_free(qzt38_lines* result) noexcept {
    if (result == nullptr) return;
    delete static_cast<LinesOwner*>(result->owner);
    *result = qzt38_lines{};
}

}  // extern "C"
