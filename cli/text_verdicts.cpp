#include "text_verdicts.h"

#include <bit>

#include "qzt38/less_ambig.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qzt38::cli {
namespace {

// Just past the `lines`-th LF (`lines` at least 1) of `results` from `at`
// on, which must hold that many. Sixteen bytes are looked at a time: the
// failing texts stand far apart among short results, and a search for each
// LF in turn costs a call per result.
std::size_t PastLines(std::string_view results, std::size_t at, std::size_t lines) {
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; at + 16 <= results.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(results.data() + at));
        // Bit by bit: a population count would be a library call on the
        // baseline instruction set.
        for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
             ends != 0; ends &= ends - 1)
            if (--lines == 0) return at + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
    }
#endif
    for (;; ++at)
        if (results[at] == '\n' && --lines == 0) return at + 1;
}

// Appends the verdicts of check on the texts whose indices, from 0, are in
// out.failed, among the results from `from` on: refused by the encoder or
// not the same after the way back.
void AddCheckVerdicts(std::size_t from, ConvertedTexts& out) {
    const std::string_view results = out.results;
    std::size_t at = from;  // where the result of text `index` starts
    std::size_t index = 0;
    for (std::size_t failed : out.failed) {
        if (failed > index) at = PastLines(results, at, failed - index);
        const std::size_t end = PastLines(results, at, 1);
        const std::string_view result = results.substr(at, end - 1 - at);
        out.verdicts.push_back({out.texts + failed, result == qzt38::kInvalidInputText
                                                        ? Verdict::Kind::Refused
                                                        : Verdict::Kind::NotBack});
        out.reportsAt = end;
        at = end;
        index = failed + 1;
    }
}

}  // namespace

void ConvertedTexts::Clear() {
    results.clear();
    verdicts.clear();
    texts = 0;
    reportsAt = 0;
}

void ConvertBlock(Command command, std::string_view block, ConvertedTexts& out) {
    const CommandEntry& entry = EntryOf(command);
    out.failed.clear();
    const std::size_t from = out.results.size();
    const std::size_t texts = entry.convertBlock(block, out.results, &out.failed);
    if (entry.verdicts == VerdictKind::RoundTrip) {
        AddCheckVerdicts(from, out);
    } else {
        for (std::size_t index : out.failed)
            out.verdicts.push_back({out.texts + index, Verdict::Kind::Refused});
    }
    out.texts += texts;
}

void ConvertText(Command command, std::string_view text, ConvertedTexts& out) {
    const std::size_t index = out.texts++;
    if (command == Command::Decode) {
        const std::string result = qzt38::DecodeFromLessAmbig(text);
        if (result.starts_with(qzt38::kUnacceptableInputPrefix))
            out.verdicts.push_back({index, Verdict::Kind::Refused});
        out.results.append(result).push_back('\n');
        return;
    }
    const std::string encoded = qzt38::EncodeToLessAmbig(text);
    const std::size_t verdicts = out.verdicts.size();
    if (encoded == qzt38::kInvalidInputText) {
        out.verdicts.push_back({index, Verdict::Kind::Refused});
    } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(encoded) != text) {
        out.verdicts.push_back({index, Verdict::Kind::NotBack});
    }
    out.results.append(encoded).push_back('\n');
    if (out.verdicts.size() > verdicts) out.reportsAt = out.results.size();
}

}  // namespace qzt38::cli
