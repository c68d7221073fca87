// Prints the table of cases for the database functions, one a line:
//
//   KIND <tab> INPUT <tab> ENCODED <tab> DECODED <tab> CHECK
//
// INPUT, ENCODED and DECODED in hexadecimal (a text may hold any byte),
// CHECK 1 or 0. KIND says for which values a line holds: "any" for both a
// text and a byte string, "bytes" for byte strings alone (bytes that are no
// UTF-8 text, or a NUL), "text" for UTF-8 texts, read character by character,
// and "loose_text" for texts that are no valid UTF-8, read as SQLite reads a
// TEXT (a byte that starts no valid sequence is a character of its own).
//
// The inputs are the examples of the shared reference cases
// (tests/cases/conversions.tsv), each also as its own encoding, the scheme's
// texts, and every byte alone and in a frame. The results of "any" and
// "bytes" lines come from the plain reference conversions, never from the
// core, and each example's own result in the reference cases must agree with
// them (the program fails where one does not); the decoded results of text
// lines are the reference cases' decode_utf8 results.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "reference_cases.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace {

namespace reference = qzt38::reference;
using qzt38::cases::ReferenceCase;

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\0' || static_cast<unsigned char>(c) > 127) return false;
    }
    return true;
}

// True when `bytes` is valid UTF-8 without a NUL, what PostgreSQL's text and
// Python's str hold: no stray continuation byte, overlong form, surrogate,
// code point above U+10FFFF or cut sequence.
bool IsUtf8Text(std::string_view bytes) {
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = at(i);
        // The sequence's size and the range of its second byte.
        std::size_t size = 1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead == 0 || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4) return false;
        if (lead >= 0xC2) size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        if (bytes.size() - i < size) return false;
        for (std::size_t k = 1; k < size; ++k) {
            if (at(i + k) < (k == 1 ? low : 0x80) || at(i + k) > (k == 1 ? high : 0xBF)) return false;
        }
        i += size;
    }
    return true;
}

void PrintLine(std::string_view kind, std::string_view input, std::string_view encoded,
               std::string_view decoded, bool comesBack) {
    std::printf("%s\t%s\t%s\t%s\t%d\n", std::string(kind).c_str(), Hex(input).c_str(), Hex(encoded).c_str(),
                Hex(decoded).c_str(), comesBack ? 1 : 0);
}

bool ComesBack(const std::string& input) {
    return reference::Decode(reference::Encode(input)) == input;
}

void PrintByteCase(const std::string& input) {
    PrintLine(IsAscii(input) ? "any" : "bytes", input, reference::Encode(input), reference::Decode(input),
              ComesBack(input));
}

// A byte example's result in the reference cases, against the plain
// reference conversions.
bool AgreesWithTheReference(const ReferenceCase& c) {
    if (c.call == "encode") return reference::Encode(c.input) == c.result;
    if (c.call == "decode") return reference::Decode(c.input) == c.result;
    return ComesBack(c.input) == c.accepted;
}

}  // namespace

int main() try {
    namespace texts = qzt38::texts;
    std::vector<std::string> inputs;
    std::vector<ReferenceCase> textCases;
    for (ReferenceCase& c : qzt38::cases::LoadReferenceCases()) {
        if (c.call == "decode_utf8") {
            textCases.push_back(std::move(c));
            continue;
        }
        if (!AgreesWithTheReference(c)) {
            std::fprintf(stderr,
                         "conversions.tsv:%d: %s of %s does not give what the reference conversions give\n",
                         c.line, c.call.c_str(), Hex(c.input).c_str());
            return 1;
        }
        inputs.push_back(c.input);
    }
    for (const std::string_view text :
         {texts::kAlphaNum, texts::kEscapable, texts::kAllowed, texts::kBodyBytes, texts::kDensePairs,
          texts::kInvalidInput, texts::kUnacceptablePrefix, texts::kImpossibleScheme})
        inputs.emplace_back(text);
    for (std::size_t i = 0; i < 4; ++i) inputs.push_back(std::string(texts::kAlphaNum).substr(i * 16));
    const std::size_t examples = inputs.size();
    for (std::size_t i = 0; i < examples; ++i) inputs.push_back(reference::Encode(inputs[i]));
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        inputs.push_back(std::string(1, c));
        inputs.push_back(std::string("p") + c + "p");
    }
    for (const std::string& input : inputs) PrintByteCase(input);

    // Texts read by character: the frame is a character, whatever its size,
    // and the unacceptable-input text ends in the first one whole.
    for (const ReferenceCase& c : textCases) {
        PrintLine(IsUtf8Text(c.input) ? "text" : "loose_text", c.input, reference::Encode(c.input), c.result,
                  ComesBack(c.input));
        PrintByteCase(c.input);
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "db_case_table: %s\n", error.what());
    return 1;
}
