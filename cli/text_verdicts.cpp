#include "text_verdicts.h"

#include "qzt38/less_ambig.h"

namespace {

// Appends the verdicts of check on the texts whose indices, from 0, are in
// out.failed, among the results from `from` on: refused by the encoder or
// not the same after the way back.
void AddCheckVerdicts(std::size_t from, ConvertedTexts& out) {
    const std::string_view results = out.results;
    std::size_t at = from;  // where the result of text `index` starts
    std::size_t index = 0;
    for (std::size_t failed : out.failed) {
        for (; index < failed; ++index) at = results.find('\n', at) + 1;
        const std::string_view result = results.substr(at, results.find('\n', at) - at);
        out.verdicts.push_back({out.texts + failed, result == qzt38::kInvalidInputText
                                                        ? Verdict::Kind::Refused
                                                        : Verdict::Kind::NotBack});
    }
}

}  // namespace

void ConvertedTexts::Clear() {
    results.clear();
    verdicts.clear();
    texts = 0;
}

void ConvertBlock(Command command, std::string_view block, ConvertedTexts& out) {
    out.failed.clear();
    const std::size_t from = out.results.size();
    std::size_t texts = 0;
    switch (command) {
        case Command::Encode:
            texts = qzt38::EncodeLines(block, out.results, &out.failed);
            break;
        case Command::Decode:
            texts = qzt38::DecodeLines(block, out.results, &out.failed);
            break;
        case Command::Check:
            texts = qzt38::CheckLines(block, out.results, &out.failed);
            break;
    }
    if (command == Command::Check) {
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
    if (encoded == qzt38::kInvalidInputText) {
        out.verdicts.push_back({index, Verdict::Kind::Refused});
    } else if (command == Command::Check && qzt38::DecodeFromLessAmbig(encoded) != text) {
        out.verdicts.push_back({index, Verdict::Kind::NotBack});
    }
    out.results.append(encoded).push_back('\n');
}
