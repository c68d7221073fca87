#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "line_results.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/result_text.h"
#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "text_lines.h"

namespace qzt38::internal {
namespace {

// The body of a text: its frame, the first and the last character, is taken
// by position. Texts of one and of two characters have the empty body.
std::string_view BodyOf(std::string_view text) {
    return text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view();
}

// The text's scheme ID, which the unacceptable-input text names: its first
// character. An empty text has none to name; it is no less-ambiguous text.
std::string_view SchemeIDOf(std::string_view text) {
    return text.substr(0, 1);
}

std::string UnacceptableInputText(std::string_view text) {
    std::string result;
    result.reserve(kUnacceptableInputPrefix.size() + 1);
    result.append(kUnacceptableInputPrefix).append(SchemeIDOf(text));
    return result;
}

// The body of `text` and what the scan found in it. An empty text, having
// no scheme ID to name, is no less-ambiguous text either.
struct ScannedText {
    std::string_view body;
    const Kernels* kernels;
    ScanResult scan;
    bool accepted;
};

ScannedText ScanText(const DecodeTable& table, std::string_view text) {
    const std::string_view body = BodyOf(text);
    const Kernels& kernels = KernelsFor(table);
    const ScanResult scan = kernels.scanBody(table, body.data(), body.size());
    return {body, &kernels, scan, !text.empty() && scan.valid};
}

// Whether `text` is decoded in one pass, checking and writing each vector
// of its body together: where it is long enough that a second pass would
// read it again from memory rather than from the cache.
bool InOnePass(const DecodeTable& table, std::string_view text) {
    return table.vector && text.size() >= Paths().onePassFrom.load(std::memory_order_relaxed);
}

// Decodes the body of `text` in one pass to out, which has room for the
// body and the slack; the original's size, or nothing where the text is
// refused.
std::optional<std::size_t> DecodeInOnePass(const DecodeTable& table, std::string_view text, char* out,
                                           char* outEnd) {
    const std::string_view body = BodyOf(text);
    const ScanResult scan = KernelsFor(table).decodeBody(table, body.data(), body.size(), out, outEnd);
    if (text.empty() || !scan.valid) return std::nullopt;
    return body.size() - scan.escapes;
}

// Decodes `text` into its own buffer: the original is never longer than the
// body, and the writing pass stays behind the bytes it still has to read.
std::string DecodeInPlace(const SchemeConstants& constants, std::string text) {
    const DecodeTable table = SetUpDecoding(constants, TableUseFor(text.size()));
    if (InOnePass(table, text)) {
        // The scheme ID is written over before the refusal would name it.
        const std::string shownID(SchemeIDOf(text));
        const auto size = DecodeInOnePass(table, text, text.data(), text.data() + text.size());
        if (!size) return UnacceptableInputText(shownID);
        text.resize(*size);
        return text;
    }
    const ScannedText scanned = ScanText(table, text);
    if (!scanned.accepted) return UnacceptableInputText(text);
    scanned.kernels->writeOriginal(table, scanned.body.data(), scanned.body.size(), text.data(),
                                   text.data() + text.size());
    text.resize(scanned.body.size() - scanned.scan.escapes);
    return text;
}

}  // namespace

std::string DecodeFromLessAmbigUsing(const SchemeConstants& constants, std::string_view text) {
    const DecodeTable table = SetUpDecoding(constants, TableUseFor(text.size()));
    if (InOnePass(table, text)) {
        // Room for the longest original, that of a body without pairs.
        std::string original = UnfilledText(BodyOf(text).size() + kWriteSlack);
        const auto size = DecodeInOnePass(table, text, original.data(), original.data() + original.size());
        if (!size) return UnacceptableInputText(text);
        original.resize(*size);
        return original;
    }
    const ScannedText scanned = ScanText(table, text);
    if (!scanned.accepted) return UnacceptableInputText(text);
    // Written into a buffer of its own, with room for whole-vector stores.
    const std::size_t size = scanned.body.size() - scanned.scan.escapes;
    std::string original = UnfilledText(size + kWriteSlack);
    scanned.kernels->writeOriginal(table, scanned.body.data(), scanned.body.size(), original.data(),
                                   original.data() + original.size());
    original.resize(size);
    return original;
}

bool AppendDecodedLine(const DecodeTable& table, std::string_view text, std::string& out) {
    const ScannedText scanned = ScanText(table, text);
    if (!scanned.accepted) {
        AppendLine(out, kUnacceptableInputPrefix, SchemeIDOf(text));
        return false;
    }
    const std::size_t size = scanned.body.size() - scanned.scan.escapes;
    char* line = ExtendUnfilled(out, size + 1 + kWriteSlack);
    scanned.kernels->writeOriginal(table, scanned.body.data(), scanned.body.size(), line,
                                   line + size + kWriteSlack);
    line[size] = '\n';
    out.resize(out.size() - kWriteSlack);
    return true;
}

}  // namespace qzt38::internal

namespace qzt38 {

std::string DecodeFromLessAmbig(std::string_view text) {
    return internal::DecodeFromLessAmbigUsing(internal::ShippedSchemeConstants(), text);
}

std::string DecodeFromLessAmbig(const std::string& text) {
    return DecodeFromLessAmbig(std::string_view(text));
}

std::string DecodeFromLessAmbig(std::string&& text) {
    return internal::DecodeInPlace(internal::ShippedSchemeConstants(), std::move(text));
}

std::string DecodeFromLessAmbig(const char* text) {
    return DecodeFromLessAmbig(text != nullptr ? std::string_view(text) : std::string_view());
}

std::size_t DecodeLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused) {
    const internal::DecodeTable table =
        internal::SetUpDecoding(internal::ShippedSchemeConstants(), internal::TableUse::kVector);
    const internal::Kernels& kernels = internal::KernelsFor(table);
    const auto convert = [&table](std::string_view text, std::string& lines) {
        return internal::AppendDecodedLine(table, text, lines);
    };
    if (kernels.decodeTexts == nullptr) return internal::ConvertLines(block, out, refused, convert);
    const auto batch = [&](const char* in, const char* end, char* to, char* toEnd, std::size_t index,
                           std::size_t* refusedNow, std::size_t room) {
        return kernels.decodeTexts(table, in, end, to, toEnd, index, refusedNow, room);
    };
    return internal::ConvertLines(block, out, refused, &batch, convert);
}

}  // namespace qzt38
