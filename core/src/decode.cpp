#include <cstddef>

#include "qzt38/less_ambig.h"
#include "scheme_tables.h"

namespace qzt38 {
namespace {

std::string UnacceptableInputText(std::string_view schemeID) {
    std::string text(kUnacceptableInputPrefix);
    text.append(schemeID);
    return text;
}

// Whether every byte of the body is acceptable and every sEscChar opens a pair
// that stands for a character. A byte after sEscChar that makes a valid pair
// is never sEscChar itself, so each byte can be judged from itself and its
// successor alone. Returns the number of pairs through `pairs`.
bool IsAcceptableBody(const detail::DecodeTable& table, std::string_view body, std::size_t& pairs) {
    bool acceptable = true;
    std::size_t escapes = 0;
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t kind = table.kind[static_cast<std::uint8_t>(body[i])];
        acceptable &= kind != 0;
        if (kind == 2) {
            ++escapes;
            acceptable &= i + 1 < n && table.pairValid[static_cast<std::uint8_t>(body[i + 1])];
        }
    }
    pairs = escapes;
    return acceptable;
}

// The character for which the escape pair at `position` stands; leaves
// `position` on the first byte after the pair.
char TakeEscapedPair(const detail::DecodeTable& table, std::string_view body, std::size_t& position) {
    const char safe = body[position + 1];
    position += 2;
    return table.unescaped[static_cast<std::uint8_t>(safe)];
}

}  // namespace

std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text) {
    const CodingScheme scheme = SetUpScheme(constants);
    const detail::DecodeTable table = detail::BuildDecodeTable(scheme);

    // An empty text has no scheme ID to name; it is no less-ambiguous text.
    if (text.empty()) return UnacceptableInputText({});
    const std::string_view schemeID = text.substr(0, 1);
    const std::string_view body = text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view{};

    std::size_t pairs = 0;
    if (!IsAcceptableBody(table, body, pairs)) return UnacceptableInputText(schemeID);

    std::string original(body.size() - pairs, '\0');
    char* out = original.data();
    for (std::size_t position = 0; position < body.size(); ++out) {
        const char c = body[position];
        if (table.kind[static_cast<std::uint8_t>(c)] == 2) {
            *out = TakeEscapedPair(table, body, position);
        } else {
            *out = c;
            position += 1;
        }
    }
    return original;
}

std::string DecodeFromLessAmbig(std::string text) {
    return DecodeFromLessAmbigUsing(ShippedSchemeConstants(), text);
}

}  // namespace qzt38
