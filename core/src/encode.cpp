#include <algorithm>
#include <cstddef>
#include <cstring>

#include "line_results.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "result_text.h"
#include "text_lines.h"

namespace qzt38 {
namespace {

// Writes the framed text of `input`, which has passed the validity scan with
// `escapes` escape pairs, at `text`: input.size() + escapes + 2 bytes.
void WriteFramed(const detail::EncodeTable& table, const detail::Kernels& kernels, std::string_view input,
                 std::size_t escapes, char schemeID, char* text) {
    const std::size_t size = input.size() + escapes + 2;
    text[0] = schemeID;
    // The body pass may write one byte past the body, over the closing scheme
    // ID, which is set afterwards.
    kernels.writeBody(table, input.data(), input.size(), text + 1, text + size);
    text[size - 1] = schemeID;
}

}  // namespace

std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input) {
    const detail::EncodeTable table = detail::SetUpEncoding(constants, detail::TableUseFor(input.size()));
    const detail::Kernels& kernels = detail::KernelsFor(table, input.size());

    // Validity pass over the whole input; it also sizes the result exactly.
    const detail::ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) return std::string(kInvalidInputText);

    std::string text = detail::UnfilledText(input.size() + scan.escapes + 2);
    WriteFramed(table, kernels, input, scan.escapes, constants.schemeID, text.data());
    return text;
}

std::string EncodeToLessAmbig(std::string_view input) {
    return EncodeToLessAmbigUsing(ShippedSchemeConstants(), input);
}

std::string EncodeToLessAmbig(const std::string& input) {
    return EncodeToLessAmbig(std::string_view(input));
}

// The result is longer than the input, so the input's buffer is of no use.
std::string EncodeToLessAmbig(std::string&& input) {
    return EncodeToLessAmbig(std::string_view(input));
}

std::string EncodeToLessAmbig(const char* input) {
    return EncodeToLessAmbig(input != nullptr ? std::string_view(input) : std::string_view());
}

namespace detail {

bool AppendEncodedLine(const EncodeTable& table, char schemeID, std::string_view input, std::string& out) {
    const Kernels& kernels = KernelsFor(table, input.size());
    const ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) {
        AppendLine(out, kInvalidInputText, {});
        return false;
    }
    char* line = ExtendUnfilled(out, input.size() + scan.escapes + 3);
    WriteFramed(table, kernels, input, scan.escapes, schemeID, line);
    line[input.size() + scan.escapes + 2] = '\n';
    return true;
}

}  // namespace detail

std::size_t EncodeLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused) {
    const char schemeID = ShippedSchemeConstants().schemeID;
    const detail::EncodeTable table =
        detail::SetUpEncoding(ShippedSchemeConstants(), detail::TableUse::kAnyPass);
    const detail::Kernels& kernels = detail::KernelsFor(table, detail::kVectorThreshold);
    const auto convert = [&](std::string_view input, std::string& lines) {
        return detail::AppendEncodedLine(table, schemeID, input, lines);
    };
    if (kernels.encodeShortTexts == nullptr) return detail::ConvertLines(block, out, refused, convert);
    const auto shortRun = [&](const char* in, const char* end, char* to, char* toEnd, std::size_t index,
                              std::size_t* refusedNow, std::size_t room) {
        return kernels.encodeShortTexts(table, schemeID, in, end, to, toEnd, index, refusedNow, room);
    };
    return detail::ConvertLines(block, out, refused, &shortRun, convert);
}

}  // namespace qzt38
