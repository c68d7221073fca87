#include "printer.h"

#include <cstring>
#include <string_view>

void Printer::Print(const ConvertedTexts& converted) {
    std::string_view results = converted.results;
    anyFailed_ |= !converted.verdicts.empty();
    if (command_ != Command::Check || converted.verdicts.empty()) {
        out_.Append(results);
        printed_ += converted.texts;
        return;
    }
    // Each result is one line, so a text's result ends at its LF.
    std::size_t at = 0;
    std::size_t index = 0;
    for (const Verdict& verdict : converted.verdicts) {
        for (; index <= verdict.index; ++index) at = results.find('\n', at) + 1;
        out_.Append(results.substr(0, at));
        results.remove_prefix(at);
        at = 0;
        Report(printed_ + verdict.index + 1, verdict.kind);
    }
    out_.Append(results);
    printed_ += converted.texts;
}

void Printer::EndText(std::optional<Verdict::Kind> verdict) {
    out_.Append("\n");
    ++printed_;
    if (!verdict) return;
    anyFailed_ = true;
    if (command_ == Command::Check) Report(printed_, *verdict);
}

// Standard output is flushed first, so that the report follows its line.
void Printer::Report(std::size_t number, Verdict::Kind kind) {
    out_.Flush();
    diagnostics_.Say(
        "text %zu %s", number,
        kind == Verdict::Kind::Refused ? "is refused by the encoder" : "does not survive the round trip");
}
