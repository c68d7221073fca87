// The SQLite functions lessambig_encode(x), lessambig_decode(x) and
// lessambig_check(x). Deterministic and innocuous, so that they may stand in
// generated columns, expression indexes and views of an untrusted schema.
//
// NULL gives NULL. A BLOB is converted byte by byte and gives a BLOB; any
// other value is converted as its text (UTF-8, character by character; a
// number as SQLite writes it) and gives TEXT. lessambig_check gives 1 when x
// comes back from its encoding, else 0.
#include <sqlite3ext.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "character_text.h"
#include "qzt38/less_ambig.h"
#include "utf8_frame.h"

SQLITE_EXTENSION_INIT1

namespace qzt38::sqlite {
namespace {

enum class Conversion : std::uintptr_t { kEncode, kDecode, kCheck };

std::string Converted(Conversion conversion, std::string_view input, bool asCharacters) {
    if (conversion == Conversion::kEncode) return EncodeToLessAmbig(input);
    if (asCharacters) return dbtext::DecodeCharacters(input, Utf8FrameOf(input));
    return DecodeFromLessAmbig(input);
}

// The encoding is ASCII, so its decoding is the same read as bytes or as characters.
bool ComesBack(std::string_view input) {
    return DecodeFromLessAmbig(EncodeToLessAmbig(input)) == input;
}

void Convert(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    const auto conversion =
        static_cast<Conversion>(reinterpret_cast<std::uintptr_t>(sqlite3_user_data(context)));
    sqlite3_value* value = argv[0];
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const bool isBlob = type == SQLITE_BLOB;
    // The pointer first, then the size: asking for the text may convert the value.
    const void* data =
        isBlob ? sqlite3_value_blob(value) : static_cast<const void*>(sqlite3_value_text(value));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
    if (data == nullptr && (!isBlob || size != 0)) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::string_view input =
        size == 0 ? std::string_view() : std::string_view(static_cast<const char*>(data), size);
    try {
        if (conversion == Conversion::kCheck) {
            sqlite3_result_int(context, ComesBack(input) ? 1 : 0);
            return;
        }
        const std::string result = Converted(conversion, input, !isBlob);
        // SQLite copies the result, and refuses one above its length limit
        // with "string or blob too big".
        if (isBlob) {
            sqlite3_result_blob64(context, result.data(), result.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

int Register(sqlite3* db) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const struct {
        const char* name;
        Conversion conversion;
    } functions[] = {
        {"lessambig_encode", Conversion::kEncode},
        {"lessambig_decode", Conversion::kDecode},
        {"lessambig_check", Conversion::kCheck},
    };
    for (const auto& [name, conversion] : functions) {
        void* userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(conversion));
        const int status =
            sqlite3_create_function_v2(db, name, 1, kFlags, userData, Convert, nullptr, nullptr, nullptr);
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
