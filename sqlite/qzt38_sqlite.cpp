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

// Sets the result that `write` gives, as a BLOB or as TEXT. `write(out,
// capacity, &size)` works as the one-text calls do: it writes the result
// where it fits, and otherwise tells its size. The memory has room for a
// terminator after the result.
template <typename Write>
void SetResult(sqlite3_context* context, bool asBlob, Write write) {
    const auto limit =
        static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    std::size_t size = 0;
    char* out = static_cast<char*>(sqlite3_malloc64(kFirstRoom + 1));
    qzt38_status status = out == nullptr ? QZT38_OUT_OF_MEMORY : write(out, kFirstRoom, &size);
    if (status == QZT38_BUFFER_TOO_SMALL && size <= limit) {
        sqlite3_free(out);
        out = static_cast<char*>(sqlite3_malloc64(size + 1));
        status = out == nullptr ? QZT38_OUT_OF_MEMORY : write(out, size, &size);
    }
    if ((Produced(status) || status == QZT38_BUFFER_TOO_SMALL) && size > limit) status = QZT38_TOO_LARGE;
    if (!Produced(status)) {
        sqlite3_free(out);
        ReportFailure(context, status);
    } else if (asBlob) {
        sqlite3_result_blob64(context, out, size, sqlite3_free);
    } else {
        SetTextResult(context, out, size);
    }
}

// Writes `size` bytes at `bytes`, as a writer of SetResult.
qzt38_status CopyInto(const char* bytes, std::size_t size, char* out, std::size_t capacity,
                      std::size_t* resultSize) {
    *resultSize = size;
    if (size > capacity) return QZT38_BUFFER_TOO_SMALL;
    if (size != 0) std::memcpy(out, bytes, size);
    return QZT38_ACCEPTED;
}

// The JSON array of `count` indices, such as [1,4], as a writer of SetResult.
qzt38_status JsonArrayInto(const size_t* indices, std::size_t count, char* out, std::size_t capacity,
                           std::size_t* resultSize) {
    constexpr std::size_t kDigits = 20;  // of the largest 64-bit number
    std::size_t size = 2;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t digits = 1;
        for (std::size_t rest = indices[i]; rest >= 10; rest /= 10) ++digits;
        size += digits + (i > 0 ? 1 : 0);
    }
    *resultSize = size;
    if (size > capacity) return QZT38_BUFFER_TOO_SMALL;
    char* at = out;
    *at++ = '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) *at++ = ',';
        char digits[kDigits];
        std::size_t length = 0;
        std::size_t rest = indices[i];
        do {
            digits[length++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (length > 0) *at++ = digits[--length];
    }
    *at = ']';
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
    const qzt38_status status = qzt38_check(argument.data, argument.size);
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
    SetLinesResult(context, &qzt38_encode_lines, argument);
}

void DecodeLines(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
    if (argument.isBlob) {
        SetLinesResult(context, &qzt38_decode_lines, argument);
        return;
    }
    // The batch decoding reads bytes: a TEXT's texts are decoded by character one by one.
    SetResult(context, false, [&](char* out, std::size_t capacity, std::size_t* size) {
        return qzt38_each_line(&qzt38_decode_utf8, argument.data, argument.size, out, capacity, size);
    });
}

void CheckLines(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    Argument argument{};
    if (!Read(context, argv[0], &argument)) return;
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
