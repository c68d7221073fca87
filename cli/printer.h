// Prints converted texts in order, numbering them across the whole input,
// and reports those that check finds failing on standard error, each after
// its own line of output: the reports on a batch of texts in one write.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "commands.h"
#include "diagnostics.h"
#include "output.h"
#include "text_verdicts.h"

namespace qzt38::cli {

class Printer {
  public:
    Printer(Command command, Output& out, Diagnostics& diagnostics)
        : reportsEach_(EntryOf(command).verdicts == VerdictKind::RoundTrip),
          out_(out),
          diagnostics_(diagnostics) {}
    void Print(const ConvertedTexts& converted);
    // A text printed in parts: its result, then its end with the verdict
    // on it, if any.
    void AppendPart(std::string_view part) { Put(part); }
    // From here on, what is printed stays as it is until ReleaseHeld or
    // Flush, and large results go out together in one write, uncopied.
    void HoldResults() { holds_ = true; }
    // Writes what is held, so that its bytes may change.
    void ReleaseHeld() { out_.FlushHeld(); }
    void EndText(std::optional<Verdict::Kind> verdict = std::nullopt);
    bool OutputFailed() const { return out_.Failed(); }
    void Flush() { out_.Flush(); }
    // Whether any text printed so far was refused or failed the check.
    bool AnyFailed() const { return anyFailed_; }

  private:
    // Keeps the report on text `number` for the next write of reports.
    void Add(std::size_t number, Verdict::Kind kind);
    void Put(std::string_view bytes) {
        if (holds_) {
            out_.AppendHeld(bytes);
        } else {
            out_.Append(bytes);
        }
    }

    bool reportsEach_;  // the failing texts are reported, not just counted
    Output& out_;
    Diagnostics& diagnostics_;
    std::size_t printed_ = 0;  // texts printed before
    bool anyFailed_ = false;
    bool holds_ = false;
};

}  // namespace qzt38::cli
