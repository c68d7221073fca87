// Encoding of any byte string: every call form gives the plain algorithm's
// result, which is either the invalid-input text or a framed text that
// decodes back; converting the string in pieces cut where the input's first
// bytes say gives the same, and so does the one-pass encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_pieces.h"
#include "one_pass.h"
#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string expected = qzt38::reference::Encode(input);
    std::string handedOver = input;
    if (qzt38::EncodeToLessAmbig(std::string_view(input)) != expected) std::abort();
    if (qzt38::EncodeToLessAmbig(input) != expected) std::abort();
    if (qzt38::EncodeToLessAmbig(std::move(handedOver)) != expected) std::abort();
    if (input.find('\0') == std::string::npos && qzt38::EncodeToLessAmbig(input.c_str()) != expected)
        std::abort();
    if (qzt38::fuzz::EncodeInPieces(input) != expected) std::abort();
    {
        const qzt38::fuzz::OnePassForAll onePass;
        if (qzt38::EncodeToLessAmbig(std::string_view(input)) != expected) std::abort();
    }
    if (expected == qzt38::texts::kInvalidInput) return 0;
    if (expected.size() < 2 || expected.front() != 'p' || expected.back() != 'p') std::abort();
    if (qzt38::DecodeFromLessAmbig(expected) != input) std::abort();
    return 0;
}
