// Decoding a text held in a database's character encoding, in which one
// character may take several bytes. The text is read character by character:
// its frame is its first and its last character, whatever their size, and the
// unacceptable-input text ends in the first character whole, so that a result
// is always valid in the encoding.
//
// Every encoding this serves (UTF-8 and PostgreSQL's other server encodings)
// writes ASCII as itself and the other characters with bytes above 127 only,
// so the body is judged correctly byte by byte by the core: any byte of a
// multi-byte character is outside the scheme.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "qzt38/less_ambig.h"

namespace qzt38::dbtext {

// Where a text's frame lies: the sizes in bytes of its first and its last
// character, and what the unacceptable-input text shows for the first (the
// character itself, or a stand-in where it is no valid character).
struct Frame {
    std::size_t firstBytes;
    std::size_t lastBytes;
    std::string_view shownID;
};

// True when `decoded`, a result of DecodeFromLessAmbig, is the
// unacceptable-input text: a decoded original holds letters and digits only.
inline bool IsUnacceptable(std::string_view decoded) {
    return decoded.starts_with(kUnacceptableInputPrefix);
}

// What DecodeFromLessAmbig gives for `text` read as characters, `frame`
// telling where its first and its last character lie.
inline std::string DecodeCharacters(std::string_view text, const Frame& frame) {
    if (text.empty()) return DecodeFromLessAmbig(text);
    std::string result;
    if (frame.firstBytes == 1 && frame.lastBytes == 1) {
        result = DecodeFromLessAmbig(text);
    } else if (frame.firstBytes + frame.lastBytes >= text.size()) {
        return {};  // one character or two: the body is empty
    } else {
        // The body between one-byte stand-ins for the frame; the frame's own
        // characters matter only in the unacceptable-input text.
        const std::string_view body =
            text.substr(frame.firstBytes, text.size() - frame.firstBytes - frame.lastBytes);
        std::string framed;
        framed.reserve(body.size() + 2);
        framed.append(sSchemeID).append(body).append(sSchemeID);
        result = DecodeFromLessAmbig(std::move(framed));
    }
    if (IsUnacceptable(result))
        result.replace(kUnacceptableInputPrefix.size(), std::string::npos, frame.shownID);
    return result;
}

}  // namespace qzt38::dbtext
