// Encoding of any byte string: the result is the plain algorithm's, and it is
// either the invalid-input text or a framed text that decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string encoded = qzt38::EncodeToLessAmbig(input);
    if (encoded != qzt38::reference::Encode(input)) std::abort();
    if (encoded == qzt38::kInvalidInputText) return 0;
    if (encoded.size() < 2 || encoded.front() != 'p' || encoded.back() != 'p') std::abort();
    if (qzt38::DecodeFromLessAmbig(encoded) != input) std::abort();
    return 0;
}
