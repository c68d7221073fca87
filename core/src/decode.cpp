#include <cstddef>
#include <utility>

#include "kernels.h"
#include "qzt38/less_ambig.h"
#include "scheme_tables.h"

namespace qzt38 {
namespace {

std::string UnacceptableInputText(std::string_view schemeID) {
    std::string text(kUnacceptableInputPrefix);
    text.append(schemeID);
    return text;
}

// Decodes `text` into its own buffer: the original is never longer than the
// body, and the writing pass stays behind the bytes it still has to read.
std::string DecodeInPlace(const SchemeConstants& constants, std::string text) {
    const CodingScheme scheme = SetUpScheme(constants);
    const detail::DecodeTable table = detail::BuildDecodeTable(scheme);

    // An empty text has no scheme ID to name; it is no less-ambiguous text.
    if (text.empty()) return UnacceptableInputText({});
    // The frame is taken by position: the first and the last character.
    const std::size_t bodySize = text.size() > 2 ? text.size() - 2 : 0;
    const char* body = text.data() + 1;
    const detail::Kernels& kernels = detail::KernelsFor(bodySize);

    const detail::ScanResult scan = kernels.scanBody(table, body, bodySize);
    if (!scan.valid) return UnacceptableInputText(std::string_view(text).substr(0, 1));

    kernels.writeOriginal(table, body, bodySize, text.data());
    text.resize(bodySize - scan.escapes);
    return text;
}

}  // namespace

std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text) {
    return DecodeInPlace(constants, std::string(text));
}

std::string DecodeFromLessAmbig(std::string text) {
    return DecodeInPlace(ShippedSchemeConstants(), std::move(text));
}

}  // namespace qzt38
