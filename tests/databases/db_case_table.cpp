// Prints the table of cases for the database functions, one a line:
//
//   KIND <tab> INPUT <tab> ENCODED <tab> DECODED <tab> CHECK
//
// INPUT, ENCODED and DECODED in hexadecimal (a text may hold any byte),
// CHECK 1 or 0. KIND says for which values a line holds: "any" for both a
// text and a byte string, "bytes" for byte strings alone (bytes that are no
// UTF-8 text, or a NUL), "text" for UTF-8 texts, read character by character.
//
// The inputs are the scheme's texts and the examples that the core's tests
// use, each also as its own encoding, and every byte alone and in a frame;
// the results of "any" and "bytes" lines come from the plain reference
// conversions, never from the core, those of "text" lines are written out.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "reference_conversions.h"
#include "shared_texts.h"

namespace {

using qzt38::texts::Unacceptable;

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

void PrintLine(std::string_view kind, std::string_view input, std::string_view encoded,
               std::string_view decoded, bool comesBack) {
    std::printf("%s\t%s\t%s\t%s\t%d\n", std::string(kind).c_str(), Hex(input).c_str(), Hex(encoded).c_str(),
                Hex(decoded).c_str(), comesBack ? 1 : 0);
}

void PrintByteCase(const std::string& input) {
    namespace reference = qzt38::reference;
    const std::string encoded = reference::Encode(input);
    PrintLine(IsAscii(input) ? "any" : "bytes", input, encoded, reference::Decode(input),
              reference::Decode(encoded) == input);
}

struct TextCase {
    std::string input;
    std::string decoded;
};

}  // namespace

int main() {
    namespace texts = qzt38::texts;
    std::vector<std::string> inputs = {
        "",
        "p",
        "pp",
        "ppp",
        "pppp",
        "pxp",
        "x",
        "xx",
        "X",
        "pXp",
        "Hello",
        "pHex9x9x6p",
        "A1b2",
        "zZ9",
        "0000",
        "o",
        "O",
        "0",
        "px3p",
        "ppx33pp",
        "pabcp",
        "px4Ax8p",
        "pxJp",
        "qabcq",
        "A",
        "7x43",
        "p0p",
        "p p",
        "p.p",
        "pabc0defp",
        "qoq",
        "pabxp",
        "pxxp",
        "pxx3p",
        "pxKp",
        "pxyp",
        "Zx3xwZ",
        "hello world",
        " abc",
        "abc ",
        "abc-123",
        "a.b",
        "Hello!",
        "\n",
        "abc\xe9",
        "p\xffp",
        std::string("a\0b", 3),
        std::string("p\0p", 3),
        "KMNPQRTUVWXYabcdefghjkmnpqrtuvwy",
        std::string(1000, 'a') + "_",
        std::string(texts::kAlphaNum),
        std::string(texts::kEscapable),
        std::string(texts::kAllowed),
        std::string(texts::kBodyBytes),
        std::string(texts::kDensePairs),
        std::string(texts::kInvalidInput),
        std::string(texts::kUnacceptablePrefix),
        std::string(texts::kImpossibleScheme),
    };
    for (std::size_t i = 0; i < 4; ++i) inputs.push_back(std::string(texts::kAlphaNum).substr(i * 16));
    const std::size_t examples = inputs.size();
    for (std::size_t i = 0; i < examples; ++i) inputs.push_back(qzt38::reference::Encode(inputs[i]));
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        inputs.push_back(std::string(1, c));
        inputs.push_back(std::string("p") + c + "p");
    }
    for (const std::string& input : inputs) PrintByteCase(input);

    // Texts of characters beyond ASCII: the frame is a character, whatever its
    // size, and the unacceptable-input text ends in the first one whole.
    // The source is UTF-8, and so are its literals.
    const std::vector<TextCase> textCases = {
        {"é", ""},
        {"éa", ""},
        {"aé", ""},
        {"éabcé", "abc"},
        {"€x3€", "x"},
        {"😀ab", "a"},
        {"pabcΩ", "abc"},
        {"é0é", Unacceptable("é")},
        {"日本語", Unacceptable("日")},
        {"😀0b", Unacceptable("😀")},
        {"pép", Unacceptable("p")},
    };
    for (const auto& [input, decoded] : textCases) {
        PrintLine("text", input, texts::kInvalidInput, decoded, false);
        PrintByteCase(input);
    }
    return 0;
}
