#include "text_verdicts.h"

#include <cstring>

#include "qzt38/less_ambig.h"

namespace {

// The texts of a block, without their LF or CRLF: only a CR right before an
// LF is part of a line end.
class TextsOf {
  public:
    explicit TextsOf(std::string_view block) : rest_(block) {}
    bool Next(std::string_view& text) {
        if (rest_.empty()) return false;
        const std::size_t lf = rest_.find('\n');
        if (lf == std::string_view::npos) {
            text = rest_;
            rest_ = {};
            return true;
        }
        text = rest_.substr(0, lf > 0 && rest_[lf - 1] == '\r' ? lf - 1 : lf);
        rest_.remove_prefix(lf + 1);
        return true;
    }

  private:
    std::string_view rest_;
};

// Appends the verdicts of check on the texts of `block`, whose encodings
// start at `encodedFrom` in out.results: refused ones, and those whose
// encoding decodes to something else.
void CheckRoundTrip(std::string_view block, std::size_t encodedFrom, ConvertedTexts& out) {
    out.decoded.clear();
    qzt38::DecodeLines(std::string_view(out.results).substr(encodedFrom), out.decoded, nullptr);
    TextsOf originals(block);
    TextsOf decoded(out.decoded);
    std::size_t refused = 0;
    std::string_view original;
    std::string_view back;
    for (std::size_t index = out.texts; originals.Next(original) && decoded.Next(back); ++index) {
        if (refused < out.refused.size() && out.refused[refused] + out.texts == index) {
            ++refused;
            out.verdicts.push_back({index, Verdict::Kind::Refused});
        } else if (back != original) {
            out.verdicts.push_back({index, Verdict::Kind::NotBack});
        }
    }
}

}  // namespace

void ConvertedTexts::Clear() {
    results.clear();
    verdicts.clear();
    texts = 0;
}

void ConvertBlock(Command command, std::string_view block, ConvertedTexts& out) {
    out.refused.clear();
    const std::size_t from = out.results.size();
    std::size_t texts = 0;
    if (command == Command::Decode) {
        texts = qzt38::DecodeLines(block, out.results, &out.refused);
    } else {
        texts = qzt38::EncodeLines(block, out.results, &out.refused);
    }
    if (command == Command::Check) {
        CheckRoundTrip(block, from, out);
    } else {
        for (std::size_t index : out.refused)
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
    if (encoded == qzt38::kInvalidInputText) {
        out.verdicts.push_back({index, Verdict::Kind::Refused});
    } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(encoded) != text) {
        out.verdicts.push_back({index, Verdict::Kind::NotBack});
    }
    out.results.append(encoded).push_back('\n');
}
