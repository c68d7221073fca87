// The batch conversions on any block: byte for byte the results of one plain
// conversion per text, with the refused texts named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace {

// The texts of a block: they end at LF, a CR before the LF belonging to the
// line end; the last may lack a line end.
std::vector<std::string> TextsOf(const std::string& block) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos) {
            texts.push_back(block.substr(start));
            break;
        }
        std::string text = block.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        texts.push_back(text);
        start = end + 1;
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string block(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> texts = TextsOf(block);
    std::string encoded, decoded, checked;
    std::vector<std::size_t> invalid, unacceptable, failed;
    if (qzt38::EncodeLines(block, encoded, &invalid) != texts.size()) std::abort();
    if (qzt38::DecodeLines(block, decoded, &unacceptable) != texts.size()) std::abort();
    if (qzt38::CheckLines(block, checked, &failed) != texts.size()) std::abort();
    std::string expectedEncoded, expectedDecoded;
    std::vector<std::size_t> expectedInvalid, expectedUnacceptable;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string e = qzt38::reference::Encode(texts[i]);
        const std::string d = qzt38::reference::Decode(texts[i]);
        expectedEncoded += e + "\n";
        expectedDecoded += d + "\n";
        if (e == qzt38::texts::kInvalidInput) expectedInvalid.push_back(i);
        if (texts[i].empty() || d == qzt38::texts::Unacceptable(texts[i].substr(0, 1))) {
            expectedUnacceptable.push_back(i);
        }
    }
    if (encoded != expectedEncoded || invalid != expectedInvalid) std::abort();
    if (decoded != expectedDecoded || unacceptable != expectedUnacceptable) std::abort();
    // Every text the encoder accepts survives the round trip.
    if (checked != expectedEncoded || failed != expectedInvalid) std::abort();
    return 0;
}
