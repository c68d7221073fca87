// The PostgreSQL functions lessambig_encode, lessambig_decode and
// lessambig_check, for text and for bytea (the SQL definitions are in
// qzt38.sql). bytea is converted byte by byte; text, held in the database's
// encoding, character by character, so that every result is valid there.
//
// PostgreSQL reports errors by a long jump, which must cross no C++ frame
// holding an object with a destructor, and no C++ exception may reach it. So
// each entry point takes its argument and reports an error in plain C code,
// and the C++ work runs in between, in a function that returns what happened.
extern "C" {
#include <postgres.h>
// postgres.h first.
#include <fmgr.h>
#include <mb/pg_wchar.h>
#include <utils/guc.h>
#include <utils/memutils.h>
}

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "character_text.h"
#include "qzt38/less_ambig.h"

namespace qzt38::postgresql {
namespace {

constexpr int kLargestResult = static_cast<int>(MaxAllocSize - VARHDRSZ);

// The largest result a call gives, in bytes; a larger one is refused with an
// error. At most what one value can hold.
int maxResultBytes = kLargestResult;

enum class Conversion { kEncode, kDecode };
enum class Input { kBytes, kCharacters };
enum class Outcome { kDone, kTooLong, kOutOfMemory, kInternalError };

// The frame of a text in the database's encoding. Every byte of a multi-byte
// character of a server encoding lies above 127, so an ASCII last byte is the
// last character; otherwise the characters are counted from the start.
dbtext::Frame FrameOf(std::string_view text) {
    if (text.empty()) return {0, 0, {}};
    const auto characterAt = [&text](std::size_t at) {
        const auto size = static_cast<std::size_t>(pg_mblen(text.data() + at));
        return size == 0 ? 1 : std::min(size, text.size() - at);
    };
    const std::size_t first = characterAt(0);
    std::size_t lastStart = text.size() - 1;
    if (static_cast<unsigned char>(text.back()) > 127) {
        for (std::size_t at = 0; at < text.size(); at += characterAt(at)) lastStart = at;
    }
    return {first, text.size() - lastStart, text.substr(0, first)};
}

std::string Converted(Conversion conversion, Input input, std::string_view text) {
    if (conversion == Conversion::kEncode) return EncodeToLessAmbig(text);
    if (input == Input::kCharacters) return dbtext::DecodeCharacters(text, FrameOf(text));
    return DecodeFromLessAmbig(text);
}

// Converts `text` into a new value in the current memory context. Neither the
// conversion nor the allocation (which is asked not to raise an error) leaves
// this function by a long jump.
Outcome ConvertInto(Conversion conversion, Input input, std::string_view text, varlena** result) noexcept {
    try {
        const std::string converted = Converted(conversion, input, text);
        if (converted.size() > static_cast<std::size_t>(maxResultBytes)) return Outcome::kTooLong;
        const std::size_t size = converted.size() + VARHDRSZ;
        auto* value = static_cast<varlena*>(palloc_extended(size, MCXT_ALLOC_NO_OOM));
        if (value == nullptr) return Outcome::kOutOfMemory;
        SET_VARSIZE(value, size);
        if (!converted.empty()) std::memcpy(VARDATA(value), converted.data(), converted.size());
        *result = value;
        return Outcome::kDone;
    } catch (const std::bad_alloc&) {
        return Outcome::kOutOfMemory;
    } catch (...) {
        return Outcome::kInternalError;
    }
}

Outcome CheckInto(std::string_view text, bool* comesBack) noexcept {
    try {
        // The encoding is ASCII, so its decoding is the same read as bytes or as characters.
        *comesBack = DecodeFromLessAmbig(EncodeToLessAmbig(text)) == text;
        return Outcome::kDone;
    } catch (const std::bad_alloc&) {
        return Outcome::kOutOfMemory;
    } catch (...) {
        return Outcome::kInternalError;
    }
}

std::string_view ViewOf(const varlena* value) {
    return {VARDATA_ANY(value), VARSIZE_ANY_EXHDR(value)};
}

void ReportFailure(Outcome outcome) {
    switch (outcome) {
        case Outcome::kDone:
            return;
        case Outcome::kTooLong:
            ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                            errmsg("less-ambiguous conversion result exceeds %d bytes", maxResultBytes),
                            errhint("The limit is qzt38.max_result_bytes.")));
            break;
        case Outcome::kOutOfMemory:
            ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                            errdetail("A less-ambiguous conversion could not allocate its result.")));
            break;
        case Outcome::kInternalError:
            ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR), errmsg("less-ambiguous conversion failed")));
            break;
    }
}

Datum ConvertArgument(FunctionCallInfo fcinfo, Conversion conversion, Input input) {
    const varlena* argument = PG_GETARG_VARLENA_PP(0);
    varlena* result = nullptr;
    ReportFailure(ConvertInto(conversion, input, ViewOf(argument), &result));
    PG_RETURN_POINTER(result);
}

Datum CheckArgument(FunctionCallInfo fcinfo) {
    const varlena* argument = PG_GETARG_VARLENA_PP(0);
    bool comesBack = false;
    ReportFailure(CheckInto(ViewOf(argument), &comesBack));
    PG_RETURN_BOOL(comesBack);
}

}  // namespace
}  // namespace qzt38::postgresql

using qzt38::postgresql::Conversion;
using qzt38::postgresql::Input;

extern "C" {

PG_MODULE_MAGIC;

void _PG_init(void);
void _PG_init(void) {
    DefineCustomIntVariable("qzt38.max_result_bytes",
                            "Largest result of a less-ambiguous conversion, in bytes.",
                            "A conversion whose result would be larger fails with an error.",
                            &qzt38::postgresql::maxResultBytes, qzt38::postgresql::kLargestResult, 0,
                            qzt38::postgresql::kLargestResult, PGC_USERSET, 0, nullptr, nullptr, nullptr);
    MarkGUCPrefixReserved("qzt38");
}

PG_FUNCTION_INFO_V1(qzt38_encode_text);
Datum qzt38_encode_text(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::ConvertArgument(fcinfo, Conversion::kEncode, Input::kCharacters);
}

PG_FUNCTION_INFO_V1(qzt38_decode_text);
Datum qzt38_decode_text(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::ConvertArgument(fcinfo, Conversion::kDecode, Input::kCharacters);
}

PG_FUNCTION_INFO_V1(qzt38_encode_bytea);
Datum qzt38_encode_bytea(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::ConvertArgument(fcinfo, Conversion::kEncode, Input::kBytes);
}

PG_FUNCTION_INFO_V1(qzt38_decode_bytea);
Datum qzt38_decode_bytea(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::ConvertArgument(fcinfo, Conversion::kDecode, Input::kBytes);
}

PG_FUNCTION_INFO_V1(qzt38_check_value);
Datum qzt38_check_value(PG_FUNCTION_ARGS) {
    return qzt38::postgresql::CheckArgument(fcinfo);
}

}  // extern "C"
