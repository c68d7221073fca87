#include "printer.h"

#include <string_view>

namespace qzt38::cli {

void Printer::Print(const ConvertedTexts& converted) {
    std::string_view results = converted.results;
    anyFailed_ |= !converted.verdicts.empty();
    if (!reportsEach_ || converted.verdicts.empty()) {
        Put(results);
        printed_ += converted.texts;
        return;
    }
    // The results up to the last failing text's line go out, then all the
    // reports in one write, so that each report follows its own line.
    const std::size_t at = converted.reportsAt;
    for (const Verdict& verdict : converted.verdicts) Add(printed_ + verdict.index + 1, verdict.kind);
    Put(results.substr(0, at));
    out_.Flush();
    diagnostics_.Send();
    Put(results.substr(at));
    printed_ += converted.texts;
}

void Printer::EndText(std::optional<Verdict::Kind> verdict) {
    out_.Append("\n");
    ++printed_;
    if (!verdict) return;
    anyFailed_ = true;
    if (!reportsEach_) return;
    // Standard output is flushed first, so that the report follows its line.
    Add(printed_, *verdict);
    out_.Flush();
    diagnostics_.Send();
}

void Printer::Add(std::size_t number, Verdict::Kind kind) {
    diagnostics_.Add(
        "text %zu %s", number,
        kind == Verdict::Kind::Refused ? "is refused by the encoder" : "does not survive the round trip");
}

}  // namespace qzt38::cli
