#include <cstddef>

#include "line_results.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/result_text.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "text_lines.h"

namespace qzt38 {
namespace {

// Writes the framed text of `input`, which has passed the validity scan, at
// `text`: `size` bytes, and possibly more up to `end`.
void WriteFramed(const detail::EncodeTable& table, const detail::Kernels& kernels, std::string_view input,
                 std::size_t size, char schemeID, char* text, char* end) {
    text[0] = schemeID;
    kernels.writeBody(table, input.data(), input.size(), text + 1, end);
    text[size - 1] = schemeID;
}

}  // namespace

std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input) {
    const detail::EncodeTable table = detail::SetUpEncoding(constants, detail::TableUseFor(input.size()));
    const detail::Kernels& kernels = detail::KernelsFor(table);

    // Validity pass over the whole input; it also sizes the result exactly.
    const detail::ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) return std::string(kInvalidInputText);

    const std::size_t size = input.size() + scan.escapes + 2;
    std::string text = detail::UnfilledText(size + detail::kWriteSlack);
    WriteFramed(table, kernels, input, size, constants.schemeID, text.data(), text.data() + text.size());
    text.resize(size);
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
    const Kernels& kernels = KernelsFor(table);
    const ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) {
        AppendLine(out, kInvalidInputText, {});
        return false;
    }
    const std::size_t size = input.size() + scan.escapes + 2;
    char* line = ExtendUnfilled(out, size + 1 + kWriteSlack);
    WriteFramed(table, kernels, input, size, schemeID, line, line + size + kWriteSlack);
    line[size] = '\n';
    out.resize(out.size() - kWriteSlack);
    return true;
}

}  // namespace detail

std::size_t EncodeLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused) {
    const char schemeID = ShippedSchemeConstants().schemeID;
    const detail::EncodeTable table =
        detail::SetUpEncoding(ShippedSchemeConstants(), detail::TableUse::kVector);
    const detail::Kernels& kernels = detail::KernelsFor(table);
    const auto convert = [&](std::string_view input, std::string& lines) {
        return detail::AppendEncodedLine(table, schemeID, input, lines);
    };
    if (kernels.encodeTexts == nullptr) return detail::ConvertLines(block, out, refused, convert);
    const auto batch = [&](const char* in, const char* end, char* to, char* toEnd, std::size_t index,
                           std::size_t* refusedNow, std::size_t room) {
        return kernels.encodeTexts(table, schemeID, in, end, to, toEnd, index, refusedNow, room);
    };
    return detail::ConvertLines(block, out, refused, &batch, convert);
}

}  // namespace qzt38
