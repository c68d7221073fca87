// The PostgreSQL functions of QZT38, over the core's C interface (the SQL
// definitions are in qzt38--VERSION.sql; each C function is named after the
// SQL function it serves). bytea is converted byte by byte; text, held in the
// database's encoding, character by character, so that every result is
// valid there.
//
// A result is written once, straight into the value, allocated so that
// running out of memory is a status rather than an error raised on the
// spot. Every failure is reported by the entry point: running
// out of memory as ERRCODE_OUT_OF_MEMORY, a result above
// qzt38.max_result_bytes as ERRCODE_PROGRAM_LIMIT_EXCEEDED.
//
// A value longer than qzt38.piece_bytes is converted in pieces, with a check
// for interrupts between them (in_pieces.h), so that a call is cancelled in
// about the time a piece takes.
//
// PostgreSQL reports errors by a long jump, which must cross no C++ frame
// holding an object with a destructor. So the entry points hold none, and
// every error is raised by them once the work below has returned, but for
// the check for interrupts, across which nothing is held either; the C
// interface throws nothing.
extern "C" {
#include <postgres.h>
// postgres.h first.
#include <catalog/pg_type.h>
#include <mb/pg_wchar.h>
#include <miscadmin.h>
#include <utils/builtins.h>
#include <utils/guc.h>
#include <utils/memutils.h>
}

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "in_pieces.h"
#include "module.h"
#include "qzt38/qzt38.h"

namespace qzt38::postgresql {

int maxResultBytes = kLargestResult;
// Pieces of 1 MB take a few milliseconds each.
int pieceBytes = 1 << 20;

varlena* AllocateValue(std::size_t size) {
    auto* value = static_cast<varlena*>(palloc_extended(VARHDRSZ + size, MCXT_ALLOC_NO_OOM));
    if (value != nullptr) SET_VARSIZE(value, VARHDRSZ + size);
    return value;
}

// Indices number the texts of a block of less than 1 GB, so each fits an int4.
qzt38_status AllocateIndexArray(std::size_t count, ArrayType** value, int32** elements) {
    if (count > static_cast<std::size_t>(kLargestResult) / sizeof(int32)) return QZT38_TOO_LARGE;
    // The header of an array of no dimension, or of one, without NULLs.
    const std::size_t header = count == 0 ? ARR_OVERHEAD_NONULLS(0) : ARR_OVERHEAD_NONULLS(1);
    const std::size_t size = header + count * sizeof(int32);
    if (!FitsTheLimit(size - VARHDRSZ)) return QZT38_TOO_LARGE;
    auto* array = static_cast<ArrayType*>(palloc_extended(size, MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
    if (array == nullptr) return QZT38_OUT_OF_MEMORY;
    SET_VARSIZE(array, size);
    array->ndim = count == 0 ? 0 : 1;
    array->dataoffset = 0;
    array->elemtype = INT4OID;
    if (count > 0) {
        auto* const bounds = reinterpret_cast<int*>(reinterpret_cast<char*>(array) + sizeof(ArrayType));
        bounds[0] = static_cast<int>(count);  // the size of the dimension
        bounds[1] = 1;                        // and its lower bound
    }
    *elements = reinterpret_cast<int32*>(reinterpret_cast<char*>(array) + header);
    *value = array;
    return QZT38_ACCEPTED;
}

// Every byte of a multi-byte character of a server encoding lies above 127,
// so an ASCII last byte is the last character; otherwise the characters are
// counted from the start.
void FrameOf(const char* text, std::size_t size, std::size_t* first, std::size_t* last, bool mayInterrupt) {
    *first = 0;
    *last = 0;
    if (size == 0) return;
    const auto characterAt = [text, size](std::size_t at) {
        const auto length = static_cast<std::size_t>(pg_mblen(text + at));
        return length == 0 ? 1 : std::min(length, size - at);
    };
    *first = characterAt(0);
    std::size_t lastStart = size - 1;
    if (static_cast<unsigned char>(text[size - 1]) > 127) {
        std::size_t nextCheck = static_cast<std::size_t>(pieceBytes);
        for (std::size_t at = 0; at < size; at += characterAt(at)) {
            lastStart = at;
            if (mayInterrupt && at >= nextCheck) {
                CHECK_FOR_INTERRUPTS();
                nextCheck = at + static_cast<std::size_t>(pieceBytes);
            }
        }
    }
    *last = size - lastStart;
}

qzt38_status DecodeInDatabaseEncoding(const char* text, size_t size, char* out, size_t capacity,
                                      size_t* resultSize) noexcept {
    std::size_t first = 0;
    std::size_t last = 0;
    FrameOf(text, size, &first, &last, false);
    return qzt38_decode_characters(text, size, first, last, out, capacity, resultSize);
}

namespace {

// Room for a short result. The first call writes one into it at once; a
// longer one that call measures, and a second writes it into a value of its
// size. Each call runs the scheme set-up afresh, which for a short text
// costs as much as its conversion.
constexpr std::size_t kFirstRoom = 256;

// A new value in the current memory context holding what `write` gives.
// `write(out, capacity, &size)` works as a one-text call: it writes the
// result where it fits, and otherwise tells its size. Neither this nor the
// allocation (asked not to raise an error) leaves by a long jump.
template <typename Write>
qzt38_status NewValue(Write write, varlena** value) {
    auto* result = static_cast<varlena*>(palloc_extended(VARHDRSZ + kFirstRoom, MCXT_ALLOC_NO_OOM));
    if (result == nullptr) return QZT38_OUT_OF_MEMORY;
    std::size_t size = 0;
    qzt38_status status = write(VARDATA(result), kFirstRoom, &size);
    if (status == QZT38_BUFFER_TOO_SMALL && FitsTheLimit(size)) {
        pfree(result);
        result = static_cast<varlena*>(palloc_extended(VARHDRSZ + size, MCXT_ALLOC_NO_OOM));
        if (result == nullptr) return QZT38_OUT_OF_MEMORY;
        status = write(VARDATA(result), size, &size);
    }
    if ((Produced(status) || status == QZT38_BUFFER_TOO_SMALL) && !FitsTheLimit(size))
        status = QZT38_TOO_LARGE;
    if (!Produced(status)) {
        pfree(result);
        return status;
    }
    SET_VARSIZE(result, VARHDRSZ + size);
    *value = result;
    return status;
}

// The `count` indices at `indices` as a new int4[] value.
qzt38_status NewIndexArray(const size_t* indices, std::size_t count, ArrayType** value) {
    int32* elements = nullptr;
    const qzt38_status status = AllocateIndexArray(count, value, &elements);
    if (status != QZT38_ACCEPTED) return status;
    for (std::size_t i = 0; i < count; ++i) elements[i] = static_cast<int32>(indices[i]);
    return QZT38_ACCEPTED;
}

// Raises the error for `status`, if it is a failure.
void ReportFailure(qzt38_status status) {
    switch (status) {
        case QZT38_ACCEPTED:
        case QZT38_REFUSED:
            return;
        case QZT38_TOO_LARGE:
            ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                            errmsg("less-ambiguous conversion result exceeds %d bytes", maxResultBytes),
                            errhint("The limit is qzt38.max_result_bytes.")));
            break;
        case QZT38_OUT_OF_MEMORY:
            ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                            errdetail("A less-ambiguous conversion could not allocate its result.")));
            break;
        case QZT38_BUFFER_TOO_SMALL:
        case QZT38_INVALID_ARGUMENT:
            ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR),
                            errmsg("less-ambiguous conversion failed: %s", qzt38_status_text(status))));
            break;
    }
}

// The argument's bytes.
struct Argument {
    const char* data;
    std::size_t size;
};

Argument ArgumentOf(FunctionCallInfo fcinfo) {
    const varlena* argument = PG_GETARG_VARLENA_PP(0);
    return {VARDATA_ANY(argument), VARSIZE_ANY_EXHDR(argument)};
}

// `call` on the argument, or `conversion` in pieces for a long one.
Datum ConvertArgument(FunctionCallInfo fcinfo, qzt38_text_call call, OneText conversion) {
    const Argument argument = ArgumentOf(fcinfo);
    varlena* result = nullptr;
    const qzt38_status status = InPieces(argument.size)
                                    ? ConvertInPieces(conversion, argument.data, argument.size, &result)
                                    : NewValue(
                                          [&](char* out, std::size_t capacity, std::size_t* size) {
                                              return call(argument.data, argument.size, out, capacity, size);
                                          },
                                          &result);
    ReportFailure(status);
    PG_RETURN_POINTER(result);
}

// The batch decoding reads bytes: the texts of a text are decoded by
// character one by one.
Datum DecodeTextLines(FunctionCallInfo fcinfo) {
    const Argument argument = ArgumentOf(fcinfo);
    varlena* result = nullptr;
    const qzt38_status status =
        InPieces(argument.size)
            ? ConvertLinesInPieces(OneText::kDecodeCharacters, nullptr, argument.data, argument.size, &result)
            : NewValue(
                  [&](char* out, std::size_t capacity, std::size_t* size) {
                      return qzt38_each_line(&DecodeInDatabaseEncoding, argument.data, argument.size, out,
                                             capacity, size);
                  },
                  &result);
    ReportFailure(status);
    PG_RETURN_POINTER(result);
}

// The results of a batch call lie in the library's memory: they are copied
// into the value, and released before any error is raised.
qzt38_status CopiedLines(Batch batch, const Argument& argument, varlena** result) {
    qzt38_lines lines = QZT38_LINES_INIT;
    qzt38_status status = batch(argument.data, argument.size, &lines);
    if (Produced(status)) {
        status = NewValue(
            [&lines](char* out, std::size_t capacity, std::size_t* size) {
                *size = lines.size;
                if (lines.size > capacity) return QZT38_BUFFER_TOO_SMALL;
                if (lines.size != 0) std::memcpy(out, lines.text, lines.size);
                return QZT38_ACCEPTED;
            },
            result);
    }
    qzt38_lines_free(&lines);
    return status;
}

Datum ConvertLines(FunctionCallInfo fcinfo, Batch batch, OneText conversion) {
    const Argument argument = ArgumentOf(fcinfo);
    varlena* result = nullptr;
    const qzt38_status status =
        InPieces(argument.size)
            ? ConvertLinesInPieces(conversion, batch, argument.data, argument.size, &result)
            : CopiedLines(batch, argument, &result);
    ReportFailure(status);
    PG_RETURN_POINTER(result);
}

qzt38_status CheckedLines(const Argument& argument, ArrayType** result) {
    qzt38_lines lines = QZT38_LINES_INIT;
    qzt38_status status = qzt38_check_lines(argument.data, argument.size, &lines);
    if (Produced(status)) status = NewIndexArray(lines.refused, lines.refused_count, result);
    qzt38_lines_free(&lines);
    return status;
}

Datum CheckLines(FunctionCallInfo fcinfo) {
    const Argument argument = ArgumentOf(fcinfo);
    ArrayType* result = nullptr;
    const qzt38_status status = InPieces(argument.size)
                                    ? CheckLinesInPieces(argument.data, argument.size, &result)
                                    : CheckedLines(argument, &result);
    ReportFailure(status);
    PG_RETURN_ARRAYTYPE_P(result);
}

// The encoding is ASCII, so the verdict is the same read as bytes or as characters.
Datum CheckArgument(FunctionCallInfo fcinfo) {
    const Argument argument = ArgumentOf(fcinfo);
    const qzt38_status status = InPieces(argument.size) ? CheckInPieces(argument.data, argument.size)
                                                        : qzt38_check(argument.data, argument.size);
    ReportFailure(status);
    PG_RETURN_BOOL(status == QZT38_ACCEPTED);
}

}  // namespace
}  // namespace qzt38::postgresql

using qzt38::postgresql::ConvertArgument;
using qzt38::postgresql::ConvertLines;
using qzt38::postgresql::OneText;

extern "C" {

PG_MODULE_MAGIC;

void _PG_init(void);
void _PG_init(void) {
    DefineCustomIntVariable("qzt38.max_result_bytes",
                            "Largest result of a less-ambiguous conversion, in bytes.",
                            "A conversion whose result would be larger fails with an error.",
                            &qzt38::postgresql::maxResultBytes, qzt38::postgresql::kLargestResult, 0,
                            qzt38::postgresql::kLargestResult, PGC_USERSET, 0, nullptr, nullptr, nullptr);
    DefineCustomIntVariable("qzt38.piece_bytes", "Size of the pieces a long value is converted in, in bytes.",
                            "A longer value is converted in pieces of about this size, and a call can be "
                            "cancelled between them.",
                            &qzt38::postgresql::pieceBytes, qzt38::postgresql::pieceBytes, 1,
                            qzt38::postgresql::kLargestResult, PGC_USERSET, GUC_NOT_IN_SAMPLE, nullptr,
                            nullptr, nullptr);
    // PostgreSQL 13 and 14 have the reservation under its older name.
#if PG_VERSION_NUM >= 150000
    MarkGUCPrefixReserved("qzt38");
#else
    EmitWarningsOnPlaceholders("qzt38");
#endif
}

// Encoding reads bytes, and writes ASCII alone: the same for text and bytea.
PG_FUNCTION_INFO_V1(lessambig_encode);
Datum lessambig_encode(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38_encode, OneText::kEncode);
}

PG_FUNCTION_INFO_V1(lessambig_decode_text);
Datum lessambig_decode_text(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38::postgresql::DecodeInDatabaseEncoding, OneText::kDecodeCharacters);
}

PG_FUNCTION_INFO_V1(lessambig_decode_bytea);
Datum lessambig_decode_bytea(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38_decode, OneText::kDecodeBytes);
}

PG_FUNCTION_INFO_V1(lessambig_check);
Datum lessambig_check(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::CheckArgument(fcinfo);
}

PG_FUNCTION_INFO_V1(lessambig_encode_lines);
Datum lessambig_encode_lines(PG_FUNCTION_ARGS) {
    return ConvertLines(fcinfo, &qzt38_encode_lines, OneText::kEncode);
}

PG_FUNCTION_INFO_V1(lessambig_decode_lines_text);
Datum lessambig_decode_lines_text(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::DecodeTextLines(fcinfo);
}

PG_FUNCTION_INFO_V1(lessambig_decode_lines_bytea);
Datum lessambig_decode_lines_bytea(PG_FUNCTION_ARGS) {
    return ConvertLines(fcinfo, &qzt38_decode_lines, OneText::kDecodeBytes);
}

PG_FUNCTION_INFO_V1(lessambig_check_lines);
Datum lessambig_check_lines(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::CheckLines(fcinfo);
}

// The C names that the SQL version 1.0.0 binds its functions to, which a
// database keeps until ALTER EXTENSION qzt38 UPDATE: the same functions, so
// that its indexes and generated columns go on working once the module is
// upgraded. (Its lessambig_check names qzt38_check, which is the C
// interface's own; that one function waits for the update.)
PG_FUNCTION_INFO_V1(qzt38_encode_text);
Datum qzt38_encode_text(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38_encode, OneText::kEncode);
}

PG_FUNCTION_INFO_V1(qzt38_encode_bytea);
Datum qzt38_encode_bytea(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38_encode, OneText::kEncode);
}

PG_FUNCTION_INFO_V1(qzt38_decode_text);
Datum qzt38_decode_text(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38::postgresql::DecodeInDatabaseEncoding, OneText::kDecodeCharacters);
}

PG_FUNCTION_INFO_V1(qzt38_decode_bytea);
Datum qzt38_decode_bytea(PG_FUNCTION_ARGS) {
    return ConvertArgument(fcinfo, &qzt38_decode, OneText::kDecodeBytes);
}

PG_FUNCTION_INFO_V1(lessambig_invalid_input_text);
Datum lessambig_invalid_input_text(PG_FUNCTION_ARGS) {
    PG_RETURN_TEXT_P(cstring_to_text(qzt38_invalid_input_text()));
}

PG_FUNCTION_INFO_V1(lessambig_unacceptable_input_prefix);
Datum lessambig_unacceptable_input_prefix(PG_FUNCTION_ARGS) {
    PG_RETURN_TEXT_P(cstring_to_text(qzt38_unacceptable_input_prefix()));
}

}  // extern "C"
