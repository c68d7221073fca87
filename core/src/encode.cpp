#include <cstddef>

#include "qzt38/less_ambig.h"
#include "scheme_tables.h"

namespace qzt38 {
namespace {

// The message inside the invalid-input text's frame.
constexpr std::string_view kInvalidInputMessage = kInvalidInputText.substr(1, kInvalidInputText.size() - 2);

std::string Framed(char schemeID, std::string_view body) {
    std::string text;
    text.reserve(body.size() + 2);
    text.push_back(schemeID);
    text.append(body);
    text.push_back(schemeID);
    return text;
}

}  // namespace

std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input) {
    const CodingScheme scheme = SetUpScheme(constants);
    const detail::EncodeTable table = detail::BuildEncodeTable(scheme);

    // Validity pass over the whole input; it also sizes the result exactly.
    std::size_t bodySize = 0;
    bool valid = true;
    for (char c : input) {
        const std::uint8_t width = table.width[static_cast<std::uint8_t>(c)];
        valid &= width != 0;
        bodySize += width;
    }
    if (!valid) return Framed(constants.schemeID, kInvalidInputMessage);

    // Writing pass. Every byte writes two characters and advances by its
    // width; a plain byte's second character is overwritten by the next one,
    // and the last is overwritten by the closing scheme ID.
    std::string text(bodySize + 2, constants.schemeID);
    char* out = text.data() + 1;
    for (char c : input) {
        const auto b = static_cast<std::uint8_t>(c);
        out[0] = table.first[b];
        out[1] = table.second[b];
        out += table.width[b];
    }
    *out = constants.schemeID;
    return text;
}

std::string EncodeToLessAmbig(std::string input) {
    return EncodeToLessAmbigUsing(ShippedSchemeConstants(), input);
}

}  // namespace qzt38
