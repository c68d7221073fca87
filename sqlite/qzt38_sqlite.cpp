// The SQLite functions of QZT38, over the core's C interface:
//
//   lessambig_encode(x), lessambig_decode(x), lessambig_check(x)
//   lessambig_encode_lines(x), lessambig_decode_lines(x), lessambig_check_lines(x)
//   lessambig_invalid_input_text(), lessambig_unacceptable_input_prefix()
//
// Deterministic and innocuous, so that they may stand in generated columns,
// expression indexes and views of an untrusted schema.
//
// NULL gives NULL. A BLOB is converted byte by byte and gives a BLOB; any
// other value is converted as its text (UTF-8, character by character; a
// number as SQLite writes it) and gives TEXT. lessambig_check gives 1 when x
// comes back from its encoding, else 0. The _lines functions take a block of
// texts, each ended by LF or CR LF: encode and decode give each text's result
// followed by an LF, lessambig_check_lines the JSON array of the indices
// (from 0) of the texts that do not come back, such as '[1,4]'.
//
// A result is written once, into memory that SQLite takes over and frees
// with sqlite3_free, a TEXT with its terminator so that SQLite need not copy
// it to add one; one longer than SQLite's length limit is the error "string
// or blob too big", memory that runs out SQLITE_NOMEM.
#include <sqlite3ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qzt38/qzt38.h"

SQLITE_EXTENSION_INIT1

namespace qzt38::sqlite {
namespace {

// A batch call of the C interface.
using Batch = qzt38_status (*)(const char*, size_t, qzt38_lines*) noexcept;

// The calls of one SQL function, for a TEXT and for a BLOB argument.
struct OneTextCalls {
    qzt38_text_call text;
    qzt38_text_call blob;
};

constexpr OneTextCalls kEncode = {&qzt38_encode, &qzt38_encode};
constexpr OneTextCalls kDecode = {&qzt38_decode_utf8, &qzt38_decode};

// True when `status` says that a result was written: a conversion's, or the
// refusal text.
bool Produced(qzt38_status status) {
    return status == QZT38_ACCEPTED || status == QZT38_REFUSED;
}

void ReportFailure(sqlite3_context* context, qzt38_status status) {
    if (status == QZT38_OUT_OF_MEMORY) {
        sqlite3_result_error_nomem(context);
    } else if (status == QZT38_TOO_LARGE) {
        sqlite3_result_error_toobig(context);
    } else {
        sqlite3_result_error(context, qzt38_status_text(status), -1);
    }
}

// The bytes of a function's argument.
struct Argument {
    const char* data;
    std::size_t size;
    bool isBlob;
};

// Reads `value` into `argument`; false when the value is NULL (the result is
// then NULL) or its text cannot be had (the result is then the error).
bool Read(sqlite3_context* context, sqlite3_value* value, Argument* argument) {
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return false;
    }
    argument->isBlob = type == SQLITE_BLOB;
    // The pointer first, then the size: asking for the text may convert the value.
    const void* data =
        argument->isBlob ? sqlite3_value_blob(value) : static_cast<const void*>(sqlite3_value_text(value));
    argument->size = static_cast<std::size_t>(sqlite3_value_bytes(value));
    if (data == nullptr && (!argument->isBlob || argument->size != 0)) {
        sqlite3_result_error_nomem(context);
        return false;
    }
    argument->data = argument->size == 0 ? nullptr : static_cast<const char*>(data);
    return true;
}

// Room for a short result. The first call writes one into it at once; a
// longer one that call measures, and a second writes it into memory of its
// size. Each call runs the scheme set-up afresh, which for a short text
// costs as much as its conversion.
constexpr std::size_t kFirstRoom = 256;

// Hands a TEXT result over to SQLite. SQLite gives a TEXT that lacks its
// terminating NUL one by copying it, which length() and most built-in
// functions ask for; so the result is written with one, and SQLite counts
// its size itself where no NUL lies before it (one inside would end it).
void SetTextResult(sqlite3_context* context, char* out, std::size_t size) {
    out[size] = '\0';
    if (std::memchr(out, '\0', size) == nullptr) {
        sqlite3_result_text(context, out, -1, sqlite3_free);
    } else {
        sqlite3_result_text64(context, out, size, sqlite3_free, SQLITE_UTF8);
    }
}

// Hands `out` over as the result, or reports `status` and frees it.
void HandOver(sqlite3_context* context, bool asBlob, qzt38_status status, char* out, std::size_t size) {
    if (!Produced(status)) {
        sqlite3_free(out);
        ReportFailure(context, status);
    } else if (asBlob) {
        sqlite3_result_blob64(context, out, size, sqlite3_free);
    } else {
        SetTextResult(context, out, size);
    }
}

std::size_t LengthLimit(sqlite3_context* context) {
    return static_cast<std::size_t>(
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
}

// Sets the result that `write` gives, as a BLOB or as TEXT. `write(out,
// capacity, &size)` works as the one-text calls do: it writes the result
// where it fits, and otherwise tells its size. The memory has room for a
// terminator after the result.
template <typename Write>
void SetResult(sqlite3_context* context, bool asBlob, Write write) {
    const std::size_t limit = LengthLimit(context);
    std::size_t size = 0;
    char* out = static_cast<char*>(sqlite3_malloc64(kFirstRoom + 1));
    qzt38_status status = out == nullptr ? QZT38_OUT_OF_MEMORY : write(out, kFirstRoom, &size);
    if (status == QZT38_BUFFER_TOO_SMALL && size <= limit) {
        sqlite3_free(out);
        out = static_cast<char*>(sqlite3_malloc64(size + 1));
        status = out == nullptr ? QZT38_OUT_OF_MEMORY : write(out, size, &size);
    }
    if ((Produced(status) || status == QZT38_BUFFER_TOO_SMALL) && size > limit) status = QZT38_TOO_LARGE;
    HandOver(context, asBlob, status, out, size);
}

// Writes `size` bytes at `bytes`, as a writer of SetResult.
qzt38_status CopyInto(const char* bytes, std::size_t size, char* out, std::size_t capacity,
                      std::size_t* resultSize) {
    *resultSize = size;
    if (size > capacity) return QZT38_BUFFER_TOO_SMALL;
    if (size != 0) std::memcpy(out, bytes, size);
    return QZT38_ACCEPTED;
}

// Writes `index` in decimal at `out`, or with `out` NULL measures it.
std::size_t DecimalInto(std::size_t index, char* out) {
    char digits[20];  // of the largest 64-bit number
    std::size_t length = 0;
    do {
        digits[length++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index != 0);
    if (out != nullptr) {
        for (std::size_t i = 0; i < length; ++i) out[i] = digits[length - 1 - i];
    }
    return length;
}

// The JSON array of `count` indices, such as [1,4], as a writer of SetResult.
qzt38_status JsonArrayInto(const size_t* indices, std::size_t count, char* out, std::size_t capacity,
                           std::size_t* resultSize) {
    std::size_t size = 2;
    for (std::size_t i = 0; i < count; ++i) size += DecimalInto(indices[i], nullptr) + (i > 0 ? 1 : 0);
    *resultSize = size;
    if (size > capacity) return QZT38_BUFFER_TOO_SMALL;
    char* at = out;
    *at++ = '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) *at++ = ',';
        at += DecimalInto(indices[i], at);
    }
    *at = ']';
    return QZT38_ACCEPTED;
}

// A block longer than this goes in runs of whole lines of about this size,
// so that the batch calls' results, in the library's memory, stay small
// beside the value's own; a long text is checked in pieces of it.
constexpr std::size_t kRunBytes = std::size_t{1} << 20;

// A run of a block: whole lines of at most kRunBytes (or the rest of the
// block), or one line whose text, [begin, textEnd), is longer, followed by
// its line end up to `end`.
struct Run {
    std::size_t begin;
    std::size_t end;
    bool oneText;
    std::size_t textEnd;
};

Run RunAt(const char* block, std::size_t size, std::size_t at) {
    if (size - at <= kRunBytes) return {at, size, false, size};
    const void* lastLf = memrchr(block + at, '\n', kRunBytes);
    if (lastLf != nullptr) {
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lastLf) - block) + 1;
        return {at, end, false, end};
    }
    const void* lf = std::memchr(block + at + kRunBytes, '\n', size - at - kRunBytes);
    if (lf == nullptr) return {at, size, true, size};
    std::size_t textEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - block);
    const std::size_t end = textEnd + 1;
    // A CR right before the LF belongs to the line end.
    if (block[textEnd - 1] == '\r') --textEnd;
    return {at, end, true, textEnd};
}

// The calls of a block's conversion: `batch` for a run of lines (none for a
// TEXT's decoding, whose runs go through qzt38_each_line), `text` for a text
// of its own.
struct LinesCalls {
    Batch batch;
    qzt38_text_call text;
};

// Writes one run's results at `out`, or with `out` NULL measures them.
qzt38_status RunInto(const LinesCalls& calls, const char* block, const Run& run, char* out,
                     std::size_t capacity, std::size_t* size) {
    if (run.oneText) {
        qzt38_status status =
            calls.text(block + run.begin, run.textEnd - run.begin, out, out == nullptr ? 0 : capacity, size);
        if (status == QZT38_BUFFER_TOO_SMALL && out == nullptr) status = QZT38_ACCEPTED;
        if (!Produced(status)) return status;
        if (out != nullptr) {
            if (*size >= capacity) return QZT38_BUFFER_TOO_SMALL;
            out[*size] = '\n';
        }
        ++*size;
        return QZT38_ACCEPTED;
    }
    if (calls.batch == nullptr) {
        const qzt38_status status = qzt38_each_line(calls.text, block + run.begin, run.end - run.begin, out,
                                                    out == nullptr ? 0 : capacity, size);
        return status == QZT38_BUFFER_TOO_SMALL && out == nullptr ? QZT38_ACCEPTED : status;
    }
    qzt38_lines lines = QZT38_LINES_INIT;
    qzt38_status status = calls.batch(block + run.begin, run.end - run.begin, &lines);
    *size = lines.size;
    if (Produced(status) && out != nullptr) status = CopyInto(lines.text, lines.size, out, capacity, size);
    qzt38_lines_free(&lines);
    return Produced(status) ? QZT38_ACCEPTED : status;
}

// The results of a long block's texts, measured run by run, then written
// run by run into memory of their size.
void SetLinesInRuns(sqlite3_context* context, const LinesCalls& calls, const Argument& argument) {
    const std::size_t limit = LengthLimit(context);
    std::size_t total = 0;
    for (std::size_t at = 0; at < argument.size;) {
        const Run run = RunAt(argument.data, argument.size, at);
        std::size_t size = 0;
        const qzt38_status status = RunInto(calls, argument.data, run, nullptr, 0, &size);
        if (!Produced(status)) return ReportFailure(context, status);
        total += size;
        if (total > limit) return ReportFailure(context, QZT38_TOO_LARGE);
        at = run.end;
    }
    char* const out = static_cast<char*>(sqlite3_malloc64(total + 1));
    if (out == nullptr) return ReportFailure(context, QZT38_OUT_OF_MEMORY);
    qzt38_status status = QZT38_ACCEPTED;
    std::size_t written = 0;
    for (std::size_t at = 0; at < argument.size && Produced(status);) {
        const Run run = RunAt(argument.data, argument.size, at);
        std::size_t size = 0;
        status = RunInto(calls, argument.data, run, out + written, total - written, &size);
        written += size;
        at = run.end;
    }
    // The second pass finds what the first measured.
    if (Produced(status) && written != total) status = QZT38_INVALID_ARGUMENT;
    HandOver(context, argument.isBlob, status, out, total);
}

// A long text's check, piece by piece: the encoding is ASCII, so a text comes
// back when each of its pieces does.
qzt38_status CheckInPieces(const char* text, std::size_t size) {
    for (std::size_t at = 0; at < size; at += kRunBytes) {
        const qzt38_status status = qzt38_check(text + at, std::min(kRunBytes, size - at));
        if (status != QZT38_ACCEPTED) return status;
    }
    return QZT38_ACCEPTED;
}

void Convert(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    const auto* calls = static_cast<const OneTextCalls*>(sqlite3_user_data(context));
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    const qzt38_text_call call = argument.isBlob ? calls->blob : calls->text;
    SetResult(context, argument.isBlob, [&](char* out, std::size_t capacity, std::size_t* size) {
        return call(argument.data, argument.size, out, capacity, size);
    });
}

// The encoding is ASCII, so the verdict is the same read as bytes or as characters.
void Check(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    const qzt38_status status = CheckInPieces(argument.data, argument.size);
    if (Produced(status)) {
        sqlite3_result_int(context, status == QZT38_ACCEPTED ? 1 : 0);
    } else {
        ReportFailure(context, status);
    }
}

// Runs `batch` over the argument's block, hands its result to `use`, and
// frees it.
template <typename Use>
void WithLines(sqlite3_context* context, Batch batch, const Argument& argument, Use use) {
    qzt38_lines lines = QZT38_LINES_INIT;
    const qzt38_status status = batch(argument.data, argument.size, &lines);
    if (Produced(status)) {
        use(lines);
    } else {
        ReportFailure(context, status);
    }
    qzt38_lines_free(&lines);
}

// The results of a batch call, which lie in the library's memory, copied
// into the value.
void SetLinesResult(sqlite3_context* context, Batch batch, const Argument& argument) {
    WithLines(context, batch, argument, [&](const qzt38_lines& lines) {
        SetResult(context, argument.isBlob, [&](char* out, std::size_t capacity, std::size_t* size) {
            return CopyInto(lines.text, lines.size, out, capacity, size);
        });
    });
}

void EncodeLines(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    if (argument.size > kRunBytes)
        return SetLinesInRuns(context, {&qzt38_encode_lines, &qzt38_encode}, argument);
    SetLinesResult(context, &qzt38_encode_lines, argument);
}

void DecodeLines(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    if (argument.isBlob) {
        if (argument.size > kRunBytes)
            return SetLinesInRuns(context, {&qzt38_decode_lines, &qzt38_decode}, argument);
        SetLinesResult(context, &qzt38_decode_lines, argument);
        return;
    }
    // The batch decoding reads bytes: a TEXT's texts are decoded by character one by one.
    if (argument.size > kRunBytes) return SetLinesInRuns(context, {nullptr, &qzt38_decode_utf8}, argument);
    SetResult(context, false, [&](char* out, std::size_t capacity, std::size_t* size) {
        return qzt38_each_line(&qzt38_decode_utf8, argument.data, argument.size, out, capacity, size);
    });
}

// The JSON array of the refused texts of a long block, run by run: measured
// in a first pass, written in a second.
void SetCheckLinesInRuns(sqlite3_context* context, const Argument& argument) {
    std::size_t total = 0;
    char* out = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            out = static_cast<char*>(sqlite3_malloc64(total + 1));
            if (out == nullptr) return ReportFailure(context, QZT38_OUT_OF_MEMORY);
        }
        std::size_t written = 0;
        std::size_t refused = 0;
        // Each character is written only where the first pass counted room for it.
        const auto put = [&](char c) {
            if (out != nullptr && written < total) out[written] = c;
            ++written;
        };
        const auto note = [&](std::size_t index) {
            if (refused++ > 0) put(',');
            char digits[20];
            const std::size_t length = DecimalInto(index, digits);
            for (std::size_t i = 0; i < length; ++i) put(digits[i]);
        };
        put('[');
        std::size_t texts = 0;
        for (std::size_t at = 0; at < argument.size;) {
            const Run run = RunAt(argument.data, argument.size, at);
            qzt38_status status = QZT38_ACCEPTED;
            if (run.oneText) {
                status = CheckInPieces(argument.data + run.begin, run.textEnd - run.begin);
                if (status == QZT38_REFUSED) note(texts);
                ++texts;
            } else {
                qzt38_lines lines = QZT38_LINES_INIT;
                status = qzt38_check_lines(argument.data + run.begin, run.end - run.begin, &lines);
                for (std::size_t i = 0; Produced(status) && i < lines.refused_count; ++i)
                    note(texts + lines.refused[i]);
                texts += lines.count;
                qzt38_lines_free(&lines);
            }
            if (!Produced(status)) {
                sqlite3_free(out);
                return ReportFailure(context, status);
            }
            at = run.end;
        }
        put(']');
        if (pass == 0) {
            total = written;
            if (total > LengthLimit(context)) return ReportFailure(context, QZT38_TOO_LARGE);
        } else if (written != total) {
            return HandOver(context, false, QZT38_INVALID_ARGUMENT, out, 0);
        }
    }
    HandOver(context, false, QZT38_ACCEPTED, out, total);
}

void CheckLines(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    if (argument.size > kRunBytes) return SetCheckLinesInRuns(context, argument);
    WithLines(context, &qzt38_check_lines, argument, [&](const qzt38_lines& lines) {
        SetResult(context, false, [&](char* out, std::size_t capacity, std::size_t* size) {
            return JsonArrayInto(lines.refused, lines.refused_count, out, capacity, size);
        });
    });
}

// A refusal text, which the library keeps for as long as it is loaded.
void RefusalText(sqlite3_context* context, int /*argc*/, sqlite3_value** /*argv*/) {
    const auto* text = static_cast<const char*>(sqlite3_user_data(context));
    sqlite3_result_text64(context, text, std::strlen(text), SQLITE_STATIC, SQLITE_UTF8);
}

int Register(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const struct {
        const char* name;
        int arguments;
        Function function;
        const void* userData;
    } functions[] = {
        {"lessambig_encode", 1, Convert, &kEncode},
        {"lessambig_decode", 1, Convert, &kDecode},
        {"lessambig_check", 1, Check, nullptr},
        {"lessambig_encode_lines", 1, EncodeLines, nullptr},
        {"lessambig_decode_lines", 1, DecodeLines, nullptr},
        {"lessambig_check_lines", 1, CheckLines, nullptr},
        {"lessambig_invalid_input_text", 0, RefusalText, qzt38_invalid_input_text()},
        {"lessambig_unacceptable_input_prefix", 0, RefusalText, qzt38_unacceptable_input_prefix()},
    };
    for (const auto& [name, arguments, function, userData] : functions) {
        const int status = sqlite3_create_function_v2(
            db, name, arguments, kFlags, const_cast<void*>(userData), function, nullptr, nullptr, nullptr);
        if (status != SQLITE_OK) return status;
    }
    return SQLITE_OK;
}

}  // namespace
}  // namespace qzt38::sqlite

// SQLite derives a default entry point from the letters of the file name
// alone (sqlite3_qzt_init for qzt38.so), so the extension names its own and
// also answers to the generic one, which SQLite tries first.
extern "C" int sqlite3_qzt38_init(sqlite3* db, char** /*errorMessage*/, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return qzt38::sqlite::Register(db);
}

extern "C" int sqlite3_extension_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    return sqlite3_qzt38_init(db, errorMessage, api);
}
