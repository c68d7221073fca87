// The batch conversions on any block: byte for byte the results of the plain
// character-by-character conversion of each text, with the refused texts
// named. The oracle here looks each character up in tables made once from
// the scheme's literal sets, so that a block of many texts is checked about
// as fast as the other targets check one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace {

using namespace qzt38::texts;

// For each byte: its rank in sEscapable, its rank in sAllowed, or -1.
struct Ranks {
    int escapable[256];
    int allowed[256];
    Ranks() {
        for (int& rank : escapable) rank = -1;
        for (int& rank : allowed) rank = -1;
        for (std::size_t i = 0; i < kEscapable.size(); ++i)
            escapable[static_cast<unsigned char>(kEscapable[i])] = static_cast<int>(i);
        for (std::size_t i = 0; i < kAllowed.size(); ++i)
            allowed[static_cast<unsigned char>(kAllowed[i])] = static_cast<int>(i);
    }
};
const Ranks kRanks;

int Rank(const int (&ranks)[256], char c) {
    return ranks[static_cast<unsigned char>(c)];
}

std::string Encode(std::string_view input) {
    std::string body;
    for (char c : input) {
        const int n = Rank(kRanks.escapable, c);
        if (n >= 0) {
            body += kEscChar;
            body += kAllowed[static_cast<std::size_t>(n)];
        } else if (Rank(kRanks.allowed, c) >= 0) {
            body += c;
        } else {
            return std::string(kInvalidInput);
        }
    }
    return kSchemeID + body + kSchemeID;
}

// Empty when the text is refused.
bool Decode(std::string_view text, std::string& original) {
    if (text.empty()) return false;
    const std::string_view body = text.size() > 2 ? text.substr(1, text.size() - 2) : std::string_view();
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != kEscChar) {
            if (Rank(kRanks.allowed, body[i]) < 0) return false;
            original += body[i];
            continue;
        }
        const int k = i + 1 < body.size() ? Rank(kRanks.allowed, body[++i]) : -1;
        if (k < 0 || static_cast<std::size_t>(k) >= kEscapable.size()) return false;
        original += kEscapable[static_cast<std::size_t>(k)];
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view block(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> texts = qzt38::reference::TextsOf(block);
    std::string encoded, decoded, checked;
    std::vector<std::size_t> invalid, unacceptable, failed;
    if (qzt38::EncodeLines(block, encoded, &invalid) != texts.size()) std::abort();
    if (qzt38::DecodeLines(block, decoded, &unacceptable) != texts.size()) std::abort();
    if (qzt38::CheckLines(block, checked, &failed) != texts.size()) std::abort();
    std::string expectedEncoded, expectedDecoded;
    std::vector<std::size_t> expectedInvalid, expectedUnacceptable;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string e = Encode(texts[i]);
        expectedEncoded.append(e).push_back('\n');
        if (e == kInvalidInput) expectedInvalid.push_back(i);
        std::string d;
        if (!Decode(texts[i], d)) {
            d = Unacceptable(texts[i].substr(0, 1));
            expectedUnacceptable.push_back(i);
        }
        expectedDecoded.append(d).push_back('\n');
    }
    if (encoded != expectedEncoded || invalid != expectedInvalid) std::abort();
    if (decoded != expectedDecoded || unacceptable != expectedUnacceptable) std::abort();
    // Every text the encoder accepts survives the round trip.
    if (checked != expectedEncoded || failed != expectedInvalid) std::abort();
    return 0;
}
