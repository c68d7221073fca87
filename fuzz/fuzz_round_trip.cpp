// The round trip of any byte string: it gives the string back exactly, or
// the encoding is the invalid-input text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qzt38/less_ambig.h"
#include "shared_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string encoded = qzt38::EncodeToLessAmbig(input);
    if (encoded == qzt38::texts::kInvalidInput) {
        for (char c : input) {
            if (qzt38::texts::kAlphaNum.find(c) == std::string_view::npos) return 0;
        }
        std::abort();  // refused although every character is in the scheme
    }
    if (qzt38::DecodeFromLessAmbig(encoded) != input) std::abort();
    return 0;
}
