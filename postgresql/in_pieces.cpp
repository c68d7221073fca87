#include "in_pieces.h"

extern "C" {
#include <miscadmin.h>
}

#include <algorithm>
#include <cstring>

namespace qzt38::postgresql {
namespace {

// The first and the last byte of an encoding, and of a piece of a body
// decoded by qzt38_decode.
constexpr std::size_t kFrame = 2;

// Room for any refusal text of the calls made here (the unacceptable-input
// text ends in one byte, the frame of a piece), so that a measuring call
// tells a refusal from a result that does not fit.
constexpr std::size_t kRoom = 256;
static_assert(kRoom >= sizeof QZT38_INVALID_INPUT_TEXT &&
              kRoom >= sizeof QZT38_UNACCEPTABLE_INPUT_PREFIX + 1);

std::size_t PieceSize() {
    return static_cast<std::size_t>(pieceBytes);
}

// A result's size and status (QZT38_ACCEPTED or QZT38_REFUSED), or the
// failure that ends the conversion.
struct Measured {
    qzt38_status status;
    std::size_t size;
};

// `call`'s result of one piece: its size, and whether it was refused.
Measured MeasurePiece(qzt38_text_call call, const char* piece, std::size_t size) {
    char room[kRoom];
    std::size_t result = 0;
    const qzt38_status status = call(piece, size, room, sizeof room, &result);
    // A result that does not fit the room is longer than any refusal.
    return {status == QZT38_BUFFER_TOO_SMALL ? QZT38_ACCEPTED : status, result};
}

// A one-text conversion's input, with its frame for a decoding.
struct Text {
    const char* data;
    std::size_t size;
    std::size_t first;
    std::size_t last;
};

Text TextOf(OneText conversion, const char* data, std::size_t size) {
    Text text{data, size, 1, 1};
    if (conversion == OneText::kDecodeCharacters) FrameOf(data, size, &text.first, &text.last, true);
    return text;
}

std::size_t InvalidInputSize() {
    return std::strlen(qzt38_invalid_input_text());
}

// The unacceptable-input text of a decoding ends in the text's first
// character whole.
std::size_t UnacceptableInputSize(const Text& text) {
    return std::strlen(qzt38_unacceptable_input_prefix()) + text.first;
}

void WriteUnacceptableInput(const Text& text, char* out) {
    const std::size_t prefix = std::strlen(qzt38_unacceptable_input_prefix());
    std::memcpy(out, qzt38_unacceptable_input_prefix(), prefix);
    std::memcpy(out + prefix, text.data, text.first);
}

// Encoding: the text cut anywhere into pieces, each encoded in its frame; the
// result is the first piece's frame byte, the pieces' bodies, and the last
// one's.
Measured MeasureEncoding(const Text& text) {
    std::size_t total = kFrame;
    for (std::size_t at = 0; at < text.size; at += PieceSize()) {
        CHECK_FOR_INTERRUPTS();
        const Measured piece =
            MeasurePiece(&qzt38_encode, text.data + at, std::min(PieceSize(), text.size - at));
        if (piece.status == QZT38_REFUSED) return {QZT38_REFUSED, InvalidInputSize()};
        if (piece.status != QZT38_ACCEPTED) return piece;
        total += piece.size - kFrame;
        if (!FitsTheLimit(total)) return {QZT38_TOO_LARGE, total};
    }
    return {QZT38_ACCEPTED, total};
}

// Each piece is written where its body goes, its frame one byte either side:
// its first frame byte lands on the last byte of the body before, which is
// put back, and its last one where the next body starts.
qzt38_status WriteEncoding(const Text& text, char* out, std::size_t capacity) {
    std::size_t bodyEnd = 1;
    for (std::size_t at = 0; at < text.size; at += PieceSize()) {
        CHECK_FOR_INTERRUPTS();
        const std::size_t from = at == 0 ? 0 : bodyEnd - 1;
        const char kept = at == 0 ? '\0' : out[from];
        std::size_t written = 0;
        const qzt38_status status = qzt38_encode(text.data + at, std::min(PieceSize(), text.size - at),
                                                 out + from, capacity - from, &written);
        if (status != QZT38_ACCEPTED) return status == QZT38_REFUSED ? QZT38_INVALID_ARGUMENT : status;
        if (at != 0) out[from] = kept;
        bodyEnd = from + written - 1;
    }
    return QZT38_ACCEPTED;
}

// Decoding: the body cut between units where qzt38_decode_cut says, each
// piece decoded with the bytes either side of it as its frame.
std::size_t BodyEnd(const Text& text) {
    return text.first + text.last >= text.size ? text.first : text.size - text.last;
}

std::size_t NextCut(const Text& text, std::size_t at) {
    const std::size_t body = BodyEnd(text) - text.first;
    return text.first + qzt38_decode_cut(text.data + text.first, body, at - text.first + PieceSize());
}

Measured MeasureDecoding(const Text& text) {
    std::size_t total = 0;
    for (std::size_t at = text.first; at < BodyEnd(text);) {
        CHECK_FOR_INTERRUPTS();
        const std::size_t cut = NextCut(text, at);
        const Measured piece = MeasurePiece(&qzt38_decode, text.data + at - 1, cut - at + kFrame);
        if (piece.status == QZT38_REFUSED) return {QZT38_REFUSED, UnacceptableInputSize(text)};
        if (piece.status != QZT38_ACCEPTED) return piece;
        total += piece.size;
        if (!FitsTheLimit(total)) return {QZT38_TOO_LARGE, total};
        at = cut;
    }
    return {QZT38_ACCEPTED, total};
}

qzt38_status WriteDecoding(const Text& text, char* out, std::size_t capacity) {
    std::size_t written = 0;
    for (std::size_t at = text.first; at < BodyEnd(text);) {
        CHECK_FOR_INTERRUPTS();
        const std::size_t cut = NextCut(text, at);
        std::size_t size = 0;
        const qzt38_status status =
            qzt38_decode(text.data + at - 1, cut - at + kFrame, out + written, capacity - written, &size);
        if (status != QZT38_ACCEPTED) return status == QZT38_REFUSED ? QZT38_INVALID_ARGUMENT : status;
        written += size;
        at = cut;
    }
    return QZT38_ACCEPTED;
}

// The empty text is refused; it never comes in pieces.
Measured MeasureOne(OneText conversion, const Text& text) {
    return conversion == OneText::kEncode ? MeasureEncoding(text) : MeasureDecoding(text);
}

// Writes the result that MeasureOne measured.
qzt38_status WriteOne(OneText conversion, const Text& text, const Measured& measured, char* out) {
    if (measured.status == QZT38_REFUSED) {
        if (conversion == OneText::kEncode) {
            std::memcpy(out, qzt38_invalid_input_text(), measured.size);
        } else {
            WriteUnacceptableInput(text, out);
        }
        return QZT38_REFUSED;
    }
    return conversion == OneText::kEncode ? WriteEncoding(text, out, measured.size)
                                          : WriteDecoding(text, out, measured.size);
}

// A block's texts in groups: a run of whole lines of at most a piece (or the
// rest of the block) goes to a batch call; a line whose text is longer than
// a piece is a text of its own, [begin, textEnd), followed by its line end
// up to `end`. So every text that goes in pieces is longer than a piece, and
// never empty.
struct Group {
    std::size_t begin;
    std::size_t end;
    bool longLine;
    std::size_t textEnd;
};

Group GroupAt(const char* block, std::size_t size, std::size_t at) {
    if (size - at <= PieceSize()) return {at, size, false, size};
    const void* lastLf = memrchr(block + at, '\n', PieceSize());
    if (lastLf != nullptr) {
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lastLf) - block) + 1;
        return {at, end, false, end};
    }
    const void* lf = std::memchr(block + at + PieceSize(), '\n', size - at - PieceSize());
    if (lf == nullptr) return {at, size, true, size};
    std::size_t textEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - block);
    const std::size_t end = textEnd + 1;
    // A CR right before the LF belongs to the line end; without it, the text
    // may be short enough for a run of its own.
    if (block[textEnd - 1] == '\r') --textEnd;
    if (textEnd - at <= PieceSize()) return {at, end, false, end};
    return {at, end, true, textEnd};
}

// A run of lines: its results' size, or (with `out`) its results written there.
Measured RunOfLines(OneText conversion, Batch batch, const char* lines, std::size_t size, char* out,
                    std::size_t capacity) {
    if (conversion == OneText::kDecodeCharacters) {
        std::size_t written = 0;
        const qzt38_status status = qzt38_each_line(&DecodeInDatabaseEncoding, lines, size, out,
                                                    out == nullptr ? 0 : capacity, &written);
        if (status == QZT38_BUFFER_TOO_SMALL && out == nullptr) return {QZT38_ACCEPTED, written};
        return {status, written};
    }
    qzt38_lines results = QZT38_LINES_INIT;
    const qzt38_status status = batch(lines, size, &results);
    const Measured run = {status, results.size};
    if (Produced(status) && out != nullptr && results.size <= capacity && results.size != 0)
        std::memcpy(out, results.text, results.size);
    qzt38_lines_free(&results);
    if (Produced(status) && out != nullptr && run.size > capacity) return {QZT38_BUFFER_TOO_SMALL, run.size};
    return run;
}

}  // namespace

bool InPieces(std::size_t size) {
    return size > PieceSize();
}

qzt38_status ConvertInPieces(OneText conversion, const char* data, std::size_t size, varlena** value) {
    const Text text = TextOf(conversion, data, size);
    const Measured measured = MeasureOne(conversion, text);
    if (!Produced(measured.status)) return measured.status;
    if (!FitsTheLimit(measured.size)) return QZT38_TOO_LARGE;
    varlena* const result = AllocateValue(measured.size);
    if (result == nullptr) return QZT38_OUT_OF_MEMORY;
    const qzt38_status status = WriteOne(conversion, text, measured, VARDATA(result));
    if (!Produced(status)) {
        pfree(result);
        return status;
    }
    *value = result;
    return status;
}

qzt38_status CheckInPieces(const char* text, std::size_t size) {
    for (std::size_t at = 0; at < size; at += PieceSize()) {
        CHECK_FOR_INTERRUPTS();
        const qzt38_status status = qzt38_check(text + at, std::min(PieceSize(), size - at));
        if (status != QZT38_ACCEPTED) return status;
    }
    return QZT38_ACCEPTED;
}

qzt38_status ConvertLinesInPieces(OneText conversion, Batch batch, const char* block, std::size_t size,
                                  varlena** value) {
    // The results' size, the long lines measured as one-text conversions.
    std::size_t total = 0;
    for (std::size_t at = 0; at < size;) {
        CHECK_FOR_INTERRUPTS();
        const Group group = GroupAt(block, size, at);
        Measured measured{};
        if (group.longLine) {
            measured = MeasureOne(conversion, TextOf(conversion, block + at, group.textEnd - at));
            ++measured.size;
        } else {
            measured = RunOfLines(conversion, batch, block + at, group.end - at, nullptr, 0);
        }
        if (!Produced(measured.status)) return measured.status;
        total += measured.size;
        if (!FitsTheLimit(total)) return QZT38_TOO_LARGE;
        at = group.end;
    }
    varlena* const result = AllocateValue(total);
    if (result == nullptr) return QZT38_OUT_OF_MEMORY;
    char* const out = VARDATA(result);
    std::size_t written = 0;
    for (std::size_t at = 0; at < size;) {
        CHECK_FOR_INTERRUPTS();
        const Group group = GroupAt(block, size, at);
        Measured run{};
        if (group.longLine) {
            const Text text = TextOf(conversion, block + at, group.textEnd - at);
            run = MeasureOne(conversion, text);
            // The second pass finds what the first measured; anything else
            // would not fit the value.
            if (Produced(run.status) && written + run.size >= total) run.status = QZT38_INVALID_ARGUMENT;
            if (Produced(run.status)) {
                run.status = WriteOne(conversion, text, run, out + written);
                out[written + run.size] = '\n';
                ++run.size;
            }
        } else {
            run = RunOfLines(conversion, batch, block + at, group.end - at, out + written, total - written);
        }
        if (!Produced(run.status)) {
            pfree(result);
            return run.status == QZT38_BUFFER_TOO_SMALL ? QZT38_INVALID_ARGUMENT : run.status;
        }
        written += run.size;
        at = group.end;
    }
    *value = result;
    return QZT38_ACCEPTED;
}

qzt38_status CheckLinesInPieces(const char* block, std::size_t size, ArrayType** value) {
    // Counts the refused texts first, then writes their indices; each run's
    // indices count from its first text.
    std::size_t refused = 0;
    std::size_t counted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int32* elements = nullptr;
        if (pass == 1) {
            const qzt38_status status = AllocateIndexArray(refused, value, &elements);
            if (status != QZT38_ACCEPTED) return status;
            counted = refused;
            refused = 0;
        }
        // The second pass finds what the first counted; an index beyond it
        // would be no index of these texts.
        const auto note = [&](std::size_t index) {
            if (elements != nullptr && refused < counted) elements[refused] = static_cast<int32>(index);
            ++refused;
        };
        std::size_t texts = 0;
        for (std::size_t at = 0; at < size;) {
            CHECK_FOR_INTERRUPTS();
            const Group group = GroupAt(block, size, at);
            if (group.longLine) {
                const qzt38_status status = CheckInPieces(block + at, group.textEnd - at);
                if (!Produced(status)) return status;
                if (status == QZT38_REFUSED) note(texts);
                ++texts;
            } else {
                qzt38_lines results = QZT38_LINES_INIT;
                const qzt38_status status = qzt38_check_lines(block + at, group.end - at, &results);
                if (Produced(status)) {
                    for (std::size_t i = 0; i < results.refused_count; ++i) note(texts + results.refused[i]);
                    texts += results.count;
                }
                qzt38_lines_free(&results);
                if (!Produced(status)) return status;
            }
            at = group.end;
        }
        if (pass == 1 && refused != counted) return QZT38_INVALID_ARGUMENT;
    }
    return QZT38_ACCEPTED;
}

}  // namespace qzt38::postgresql
