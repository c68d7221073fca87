// How the filter tells of a broken coding scheme: while a report lives, the
// core's broken-scheme reaction says the message through the filter's
// diagnostics, escaped as every message is, from whichever thread finds it,
// and the report remembers that it did.
#pragma once

#include "diagnostics.h"
#include "qzt38/coding_scheme.h"

namespace qzt38::cli {

class BrokenSchemeReport {
  public:
    // Installs the reaction; one report lives at a time.
    explicit BrokenSchemeReport(Diagnostics& diagnostics);
    // Restores the reaction installed before.
    ~BrokenSchemeReport();
    BrokenSchemeReport(const BrokenSchemeReport&) = delete;
    BrokenSchemeReport& operator=(const BrokenSchemeReport&) = delete;

    // Whether a conversion found the scheme broken.
    bool Seen() const;

  private:
    BrokenSchemeReaction previous_;
};

}  // namespace qzt38::cli
