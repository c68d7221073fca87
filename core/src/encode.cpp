#include <cstddef>
#include <cstring>

#include "line_results.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/result_text.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/internal/short_texts.h"
#include "qzt38/less_ambig.h"
#include "text_lines.h"

namespace qzt38::internal {
namespace {

// Writes the framed text of `input`, which has passed the validity scan, at
// `text`: `size` bytes, and possibly more up to `end`.
void WriteFramed(const EncodeTable& table, const Kernels& kernels, std::string_view input, std::size_t size,
                 char schemeID, char* text, char* end) {
    text[0] = schemeID;
    kernels.writeBody(table, input.data(), input.size(), text + 1, end);
    // Comes after the body, whose whole-vector stores may run over this byte.
    text[size - 1] = schemeID;
}

// Whether `input` is encoded in one pass, into room for every byte an escape
// pair: where it is long enough that a second pass would read it again from
// memory rather than from the cache. The pages of that room past the result
// are never touched, so they take no memory.
bool InOnePass(const EncodeTable& table, std::string_view input) {
    const std::size_t most = (std::string().max_size() - 2 - kWriteSlack) / 2;
    return table.vector && input.size() >= Paths().onePassFrom.load(std::memory_order_relaxed) &&
           input.size() <= most;
}

std::string EncodeInOnePass(const EncodeTable& table, const Kernels& kernels, char schemeID,
                            std::string_view input) {
    std::string text = UnfilledText(2 * input.size() + 2 + kWriteSlack);
    const ScanResult scan =
        kernels.encodeBody(table, input.data(), input.size(), text.data() + 1, text.data() + text.size());
    if (!scan.valid) return std::string(kInvalidInputText);
    const std::size_t size = input.size() + scan.escapes + 2;
    text[0] = schemeID;
    text[size - 1] = schemeID;
    text.resize(size);
    return text;
}

}  // namespace

std::string EncodeToLessAmbigUsing(const SchemeConstants& constants, std::string_view input) {
    if (const ShortTextKernels* shortTexts = ShortTextKernelsFor(input.size())) {
        char body[2 * kShortTextMost];
        std::size_t bodySize = 0;
        const ShortOutcome outcome =
            shortTexts->encodeBody(constants, input.data(), input.size(), body, &bodySize);
        switch (outcome) {
            case ShortOutcome::kConverted:
            case ShortOutcome::kUnchanged: {
                std::string text = UnfilledText(bodySize + 2);
                text[0] = constants.schemeID;
                if (bodySize != 0)
                    std::memcpy(text.data() + 1, outcome == ShortOutcome::kUnchanged ? input.data() : body,
                                bodySize);
                text[bodySize + 1] = constants.schemeID;
                return text;
            }
            case ShortOutcome::kRefused:
                return std::string(kInvalidInputText);
            case ShortOutcome::kTakeLongWay:
                break;
        }
    }
    const EncodeTable table = SetUpEncoding(constants, TableUseFor(input.size()));
    const Kernels& kernels = KernelsFor(table);
    if (InOnePass(table, input)) return EncodeInOnePass(table, kernels, constants.schemeID, input);

    // Validity pass over the whole input; it also sizes the result exactly.
    const ScanResult scan = kernels.scanInput(table, input.data(), input.size());
    if (!scan.valid) return std::string(kInvalidInputText);

    const std::size_t size = input.size() + scan.escapes + 2;
    std::string text = UnfilledText(size + kWriteSlack);
    WriteFramed(table, kernels, input, size, constants.schemeID, text.data(), text.data() + text.size());
    text.resize(size);
    return text;
}

// A refused input still appends a line, the invalid-input text, so output lines stay in step with
// inputs; only the return value tells the two apart. `input` must not point into `out`, whose
// storage may move as it grows.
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
    // Gives back the slack alone, so the line feed at line[size] becomes the last byte of `out`.
    out.resize(out.size() - kWriteSlack);
    return true;
}

}  // namespace qzt38::internal

namespace qzt38 {

std::string EncodeToLessAmbig(std::string_view input) {
    return internal::EncodeToLessAmbigUsing(internal::ShippedSchemeConstants(), input);
}

std::string EncodeToLessAmbig(const std::string& input) {
    return EncodeToLessAmbig(std::string_view(input));
}

// The result is longer than the input, so the input's buffer is of no use.
std::string EncodeToLessAmbig(std::string&& input) {
    return EncodeToLessAmbig(std::string_view(input));
}

// A null pointer counts as the empty text.
std::string EncodeToLessAmbig(const char* input) {
    return EncodeToLessAmbig(input != nullptr ? std::string_view(input) : std::string_view());
}

std::size_t EncodeLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused) {
    const char schemeID = internal::ShippedSchemeConstants().schemeID;
    const internal::EncodeTable table =
        internal::SetUpEncoding(internal::ShippedSchemeConstants(), internal::TableUse::kVector);
    const internal::Kernels& kernels = internal::KernelsFor(table);
    const auto convert = [&](std::string_view input, std::string& lines) {
        return internal::AppendEncodedLine(table, schemeID, input, lines);
    };
    if (kernels.encodeTexts == nullptr) return internal::ConvertLines(block, out, refused, convert);
    const auto batch = [&](const char* in, const char* end, char* to, char* toEnd, std::size_t index,
                           std::size_t* refusedNow, std::size_t room) {
        return kernels.encodeTexts(table, schemeID, in, end, to, toEnd, index, refusedNow, room);
    };
    // `convert` goes along with the batch pass because that pass may stop before the block ends,
    // for instance when its output room runs out.
    return internal::ConvertLines(block, out, refused, &batch, convert);
}

}  // namespace qzt38
