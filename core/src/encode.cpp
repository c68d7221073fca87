#include <cstddef>

#include "kernels.h"
#include "qzt38/less_ambig.h"
#include "result_text.h"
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
    const detail::Kernels& kernels = detail::KernelsFor(input.size());

    // Validity pass over the whole input; it also sizes the result exactly.
    const detail::ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) return Framed(constants.schemeID, kInvalidInputMessage);

    // Writing pass, between the two scheme IDs of the frame. It may write
    // over the closing one, which is set again afterwards.
    std::string text = detail::MakeFramedText(input.size() + scan.escapes + 2, constants.schemeID);
    kernels.writeBody(table, input.data(), input.size(), text.data() + 1, text.data() + text.size());
    text.back() = constants.schemeID;
    return text;
}

std::string EncodeToLessAmbig(std::string input) {
    return EncodeToLessAmbigUsing(ShippedSchemeConstants(), input);
}

}  // namespace qzt38
