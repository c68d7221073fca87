/*
 * Encodes, decodes and splits texts by plain searching, with the scheme's characters taken from
 * the shared test literals. Encode and Decode both rest on DeriveSets, where a character's index
 * in the escapable set equals the index of its partner in the allowed set. TextsOf stands apart:
 * it cuts a block into views, which stay valid only as long as the block's bytes do.
 */
#include "reference_conversions.h"

#include "shared_texts.h"

namespace qzt38::reference {
namespace {

constexpr std::string_view kNotAllowed = "0oO1lLiI5sS2zZ";

struct Sets {
    std::string escapable;
    std::string allowed;
};

Sets DeriveSets() {
    Sets sets;
    // The escape character comes first, so it has index 0 and its pair is "x3"; '0' follows with
    // "x4".
    sets.escapable = texts::kEscChar + std::string(kNotAllowed);
    for (char c : texts::kAlphaNum) {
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
        if (!Occurs(sets.allowed, c) && !Occurs(sets.escapable, c)) return std::string(texts::kInvalidInput);
    }
    std::string body;
    for (char c : input) {
        const std::size_t n = sets.escapable.find(c);
        if (n != std::string::npos) {
            body += texts::kEscChar;
            // For 'l', n is 5 and allowed[5] is '9', so "Hello" becomes "pHex9x9x6p".
            body += sets.allowed[n];
        } else {
            body += c;
        }
    }
    return texts::kSchemeID + body + texts::kSchemeID;
}

std::string Decode(std::string_view text) {
    const Sets sets = DeriveSets();
    const std::string unacceptable = texts::Unacceptable(text.substr(0, 1));
    const std::string body = text.size() > 2 ? std::string(text.substr(1, text.size() - 2)) : std::string();
    if (text.empty()) return unacceptable;

    for (char c : body) {
        if (!Occurs(sets.allowed, c) && c != texts::kEscChar) return unacceptable;
    }
    std::string original;
    std::size_t position = 0;
    while (position < body.size()) {
        const char c = body[position];
        if (Occurs(sets.escapable, c)) {
            if (position + 1 >= body.size()) return unacceptable;
            const std::size_t k = sets.allowed.find(body[position + 1]);
            // The allowed set is longer than the escapable one: an allowed character at index 15
            // or beyond has no partner, and the pair is refused.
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

std::vector<std::string_view> TextsOf(std::string_view block) {
    std::vector<std::string_view> texts;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        // A last text without an LF keeps a trailing CR: "a\r\n\nb\r" gives "a", "" and "b\r". A
        // block that ends in an LF adds no empty text after it.
        if (end == std::string_view::npos) {
            texts.push_back(block);
            break;
        }
        std::string_view text = block.substr(0, end);
        if (text.ends_with('\r')) text.remove_suffix(1);
        texts.push_back(text);
        block.remove_prefix(end + 1);
    }
    return texts;
}

}  // namespace qzt38::reference
