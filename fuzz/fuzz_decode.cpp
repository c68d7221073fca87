// Decoding of any text: the result is the plain algorithm's, and it is either
// the unacceptable-input text or a string whose encoding gives back the body
// in its frame, so that decoding accepts only well-formed bodies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = qzt38::DecodeFromLessAmbig(text);
    if (decoded != qzt38::reference::Decode(text)) std::abort();
    const std::string unacceptable = std::string(qzt38::kUnacceptableInputPrefix) + text.substr(0, 1);
    if (decoded == unacceptable) return 0;
    const std::string body = text.size() > 2 ? text.substr(1, text.size() - 2) : std::string();
    if (qzt38::EncodeToLessAmbig(decoded) != "p" + body + "p") std::abort();
    return 0;
}
