/*
 * Converts one text at a time by linear searches in two strings, built afresh on each call from
 * the core's own scheme constants. Encode checks the whole input before it builds a body, then
 * replaces each escapable character with the escape character and the allowed character at the
 * same index. Decode drops the two outer characters, checks what is left and reads that index
 * pairing backwards.
 */
#include "reference_conversions.h"

#include "qzt38/coding_scheme.h"
#include "qzt38/less_ambig.h"

namespace qzt38::reference {
namespace {

struct Sets {
    std::string escapable;
    std::string allowed;
};

Sets DeriveSets() {
    Sets sets;
    sets.escapable = std::string(sEscChar) + std::string(sNotAllowed);
    for (char c : sAlphaNum) {
        // Keeps the order of sAlphaNum. The index of a character here decides which escapable
        // character it stands for, so another order would change every pair.
        if (sets.escapable.find(c) == std::string::npos) sets.allowed += c;
    }
    return sets;
}

bool Occurs(const std::string& set, char c) {
    return set.find(c) != std::string::npos;
}

}  // namespace

std::string Encode(std::string_view input) {
    const Sets sets = DeriveSets();
    for (char c : input) {
        if (!Occurs(sets.allowed, c) && !Occurs(sets.escapable, c)) return std::string(kInvalidInputText);
    }
    std::string body;
    for (char c : input) {
        const std::size_t n = sets.escapable.find(c);
        if (n != std::string::npos) {
            body += sEscChar;
            body += sets.allowed[n];
        } else {
            body += c;
        }
    }
    return std::string(sSchemeID) + body + std::string(sSchemeID);
}

std::string Decode(std::string_view text) {
    const Sets sets = DeriveSets();
    const std::string unacceptable = std::string(kUnacceptableInputPrefix) + std::string(text.substr(0, 1));
    // The size check keeps size() - 2 from wrapping round. A text of one or two characters has an
    // empty body and decodes to the empty string.
    const std::string body = text.size() > 2 ? std::string(text.substr(1, text.size() - 2)) : std::string();
    if (text.empty()) return unacceptable;

    const char esc = sEscChar.front();
    for (char c : body) {
        if (!Occurs(sets.allowed, c) && c != esc) return unacceptable;
    }
    std::string original;
    std::size_t position = 0;
    while (position < body.size()) {
        const char c = body[position];
        if (Occurs(sets.escapable, c)) {
            if (position + 1 >= body.size()) return unacceptable;
            const std::size_t k = sets.allowed.find(body[position + 1]);
            if (k == std::string::npos || k >= sets.escapable.size()) return unacceptable;
            original += sets.escapable[k];
            position += 2;
        } else {
            original += c;
            position += 1;
        }
    }
    return original;
}

}  // namespace qzt38::reference
