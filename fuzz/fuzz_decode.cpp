// Decoding of any text: every call form gives the plain algorithm's result,
// which is either the unacceptable-input text or a string whose encoding
// gives back the body in its frame, so that decoding accepts only
// well-formed bodies; decoding in pieces gives the same, and so does the
// one-pass decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_pieces.h"
#include "one_pass.h"
#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = qzt38::reference::Decode(text);
    std::string handedOver = text;
    if (qzt38::DecodeFromLessAmbig(std::string_view(text)) != decoded) std::abort();
    if (qzt38::DecodeFromLessAmbig(text) != decoded) std::abort();
    if (qzt38::DecodeFromLessAmbig(std::move(handedOver)) != decoded) std::abort();
    if (text.find('\0') == std::string::npos && qzt38::DecodeFromLessAmbig(text.c_str()) != decoded)
        std::abort();
    if (qzt38::fuzz::DecodeInPieces(text) != decoded) std::abort();
    {
        // Into a string of its own, and in the text's own buffer.
        const qzt38::fuzz::OnePassForAll onePass;
        if (qzt38::DecodeFromLessAmbig(std::string_view(text)) != decoded) std::abort();
        if (qzt38::DecodeFromLessAmbig(std::string(text)) != decoded) std::abort();
    }
    if (decoded == qzt38::texts::Unacceptable(text.substr(0, 1))) return 0;
    const std::string body = text.size() > 2 ? text.substr(1, text.size() - 2) : std::string();
    if (qzt38::EncodeToLessAmbig(decoded) != "p" + body + "p") std::abort();
    return 0;
}
