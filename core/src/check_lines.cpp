#include <string>

#include "line_results.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "text_lines.h"

namespace qzt38 {

std::size_t CheckLines(std::string_view block, std::string& out, std::vector<std::size_t>* failed) {
    const internal::SchemeConstants constants = internal::ShippedSchemeConstants();
    const internal::EncodeTable encoding = internal::SetUpEncoding(constants, internal::TableUse::kVector);
    const internal::DecodeTable decoding = internal::SetUpDecoding(constants, internal::TableUse::kVector);
    // The decoded texts go here, one after another, so that the call
    // allocates for them once rather than once a text.
    std::string decoded;
    const auto convert = [&](std::string_view input, std::string& lines) {
        const std::size_t start = lines.size();
        // A refusal fails the check even where decoding the invalid-input
        // text happens to give the input back.
        if (!internal::AppendEncodedLine(encoding, constants.schemeID, input, lines)) return false;
        const std::string_view encoded(lines.data() + start, lines.size() - start - 1);
        decoded.clear();
        internal::AppendDecodedLine(decoding, encoded, decoded);
        return std::string_view(decoded).substr(0, decoded.size() - 1) == input;
    };
    const internal::Kernels& kernels = internal::KernelsFor(encoding);
    if (kernels.checkTexts == nullptr || !decoding.vector)
        return internal::ConvertLines(block, out, failed, convert);
    const auto batch = [&](const char* in, const char* end, char* to, char* toEnd, std::size_t index,
                           std::size_t* failedNow, std::size_t room) {
        return kernels.checkTexts(encoding, decoding, constants.schemeID, in, end, to, toEnd, index,
                                  failedNow, room);
    };
    return internal::ConvertLines(block, out, failed, &batch, convert);
}

}  // namespace qzt38
