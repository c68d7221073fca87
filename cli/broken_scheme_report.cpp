#include "broken_scheme_report.h"

#include <atomic>
#include <string_view>

namespace qzt38::cli {
namespace {

// The reaction is a plain function: what it reports to is the report's.
std::atomic<Diagnostics*> gDiagnostics{nullptr};
std::atomic<bool> gSeen{false};

void Report(std::string_view message) noexcept {
    gSeen = true;
    if (Diagnostics* diagnostics = gDiagnostics.load(); diagnostics != nullptr)
        diagnostics->SayAtOnce("%.*s", static_cast<int>(message.size()), message.data());
}

}  // namespace

BrokenSchemeReport::BrokenSchemeReport(Diagnostics& diagnostics) {
    gSeen = false;
    gDiagnostics = &diagnostics;
    previous_ = SetBrokenSchemeReaction(Report);
}

BrokenSchemeReport::~BrokenSchemeReport() {
    SetBrokenSchemeReaction(previous_);
    gDiagnostics = nullptr;
}

bool BrokenSchemeReport::Seen() const {
    return gSeen;
}

}  // namespace qzt38::cli
