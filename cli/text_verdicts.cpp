#include "text_verdicts.h"

#include <bit>
#include <new>

#include "qzt38/qzt38.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qzt38::cli {
namespace {

// Just past the `lines`-th LF (`lines` at least 1) of `bytes` from `at` on,
// which must hold that many. Sixteen bytes are looked at a time: the failing
// texts stand far apart among short lines, and a search for each LF in turn
// costs a call per line.
std::size_t PastLines(std::string_view bytes, std::size_t at, std::size_t lines) {
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        // Bit by bit: a population count would be a library call on the
        // baseline instruction set.
        for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, lineFeeds)));
             ends != 0; ends &= ends - 1)
            if (--lines == 0) return at + static_cast<std::size_t>(std::countr_zero(ends)) + 1;
    }
#endif
    for (;; ++at)
        if (bytes[at] == '\n' && --lines == 0) return at + 1;
}

// Whether the encoder refuses `text`. Room for the refusal text is enough
// for the call to tell: a refused text's result fits it, and any other
// result fits it too or is too large for it.
bool EncoderRefuses(std::string_view text) {
    char room[sizeof QZT38_INVALID_INPUT_TEXT - 1];
    std::size_t size = 0;
    return qzt38_encode(text.data(), text.size(), room, sizeof room, &size) == QZT38_REFUSED;
}

// Appends the verdicts of a round trip on the texts of `block` whose
// indices, from 0, are in out.failed, whose results are those from `from`
// on: refused by the encoder or not the same after the way back.
void AddRoundTripVerdicts(std::string_view block, std::size_t from, ConvertedTexts& out) {
    const std::string_view results = out.results;
    std::size_t resultAt = from;  // where the result of text `index` starts
    std::size_t textAt = 0;       // where text `index` starts in the block
    std::size_t index = 0;
    for (std::size_t failed : out.failed) {
        // The texts before a failing one all end at an LF.
        if (failed > index) {
            resultAt = PastLines(results, resultAt, failed - index);
            textAt = PastLines(block, textAt, failed - index);
        }
        const std::size_t resultEnd = PastLines(results, resultAt, 1);
        const std::size_t lf = block.find('\n', textAt);
        std::string_view text = block.substr(textAt, lf == std::string_view::npos ? lf : lf - textAt);
        if (lf != std::string_view::npos && text.ends_with('\r')) text.remove_suffix(1);
        out.verdicts.push_back(
            {out.texts + failed, EncoderRefuses(text) ? Verdict::Kind::Refused : Verdict::Kind::NotBack});
        out.reportsAt = resultEnd;
        resultAt = resultEnd;
        textAt = lf == std::string_view::npos ? block.size() : lf + 1;
        index = failed + 1;
    }
}

// Appends the result of `call` on `text` and an LF to `results`: whether
// the text was refused.
bool AppendResult(decltype(CommandEntry::convertText) call, std::string_view text, std::string& results) {
    const std::size_t at = results.size();
    std::size_t size = 0;
    qzt38_status status = call(text.data(), text.size(), nullptr, 0, &size);
    if (status == QZT38_BUFFER_TOO_SMALL) {
        results.resize(at + size);
        status = call(text.data(), text.size(), results.data() + at, size, &size);
    }
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) throw std::bad_alloc();
    results.resize(at + size);
    results.push_back('\n');
    return status == QZT38_REFUSED;
}

// Whether `text`, which the encoder takes, comes back from its round trip.
bool ComesBack(std::string_view text) {
    const qzt38_status status = qzt38_check(text.data(), text.size());
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) throw std::bad_alloc();
    return status == QZT38_ACCEPTED;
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
        AddRoundTripVerdicts(block, from, out);
    } else {
        for (std::size_t index : out.failed)
            out.verdicts.push_back({out.texts + index, Verdict::Kind::Refused});
    }
    out.texts += texts;
}

void ConvertText(Command command, std::string_view text, ConvertedTexts& out) {
    const CommandEntry& entry = EntryOf(command);
    const std::size_t index = out.texts++;
    const std::size_t verdicts = out.verdicts.size();
    if (AppendResult(entry.convertText, text, out.results)) {
        out.verdicts.push_back({index, Verdict::Kind::Refused});
    } else if (entry.verdicts == VerdictKind::RoundTrip && !ComesBack(text)) {
        out.verdicts.push_back({index, Verdict::Kind::NotBack});
    }
    if (out.verdicts.size() > verdicts) out.reportsAt = out.results.size();
}

}  // namespace qzt38::cli
