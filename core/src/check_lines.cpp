#include <string>

#include "line_results.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "text_lines.h"

namespace qzt38 {

std::size_t CheckLines(std::string_view block, std::string& out, std::vector<std::size_t>* failed) {
    const SchemeConstants constants = ShippedSchemeConstants();
    const detail::EncodeTable encoding = detail::SetUpEncoding(constants, detail::TableUse::kAnyPass);
    const detail::DecodeTable decoding = detail::SetUpDecoding(constants, detail::TableUse::kAnyPass);
    // The decoded texts go here, one after another, so that the call
    // allocates for them once rather than once a text.
    std::string decoded;
    return detail::ConvertLines(block, out, failed, [&](std::string_view input, std::string& lines) {
        const std::size_t start = lines.size();
        // A refusal fails the check even where decoding the invalid-input
        // text happens to give the input back.
        if (!detail::AppendEncodedLine(encoding, constants.schemeID, input, lines)) return false;
        const std::string_view encoded(lines.data() + start, lines.size() - start - 1);
        decoded.clear();
        detail::AppendDecodedLine(decoding, encoded, decoded);
        return std::string_view(decoded).substr(0, decoded.size() - 1) == input;
    });
}

}  // namespace qzt38
