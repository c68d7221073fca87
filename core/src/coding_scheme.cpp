#include "qzt38/coding_scheme.h"

#include <atomic>
#include <cstdio>

#include "qzt38/internal/scheme_setup.h"

namespace qzt38 {
namespace {

void WriteToStandardError(std::string_view message) noexcept {
    // The view need not end in a zero byte, so its length goes along as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::atomic<BrokenSchemeReaction> gReaction{nullptr};

}  // namespace

// Returns the reaction it replaces, null if that was the default, so a caller can put it back;
// passing null restores the default.
BrokenSchemeReaction SetBrokenSchemeReaction(BrokenSchemeReaction reaction) noexcept {
    return gReaction.exchange(reaction);
}

}  // namespace qzt38

namespace qzt38::internal {

void ReportBrokenScheme() {
    // Loaded once, so the whole report goes to one reaction even while
    // another thread replaces it.
    const BrokenSchemeReaction reaction = gReaction.load();
    (reaction != nullptr ? reaction : WriteToStandardError)(kImpossibleSchemeMessage);
}

}  // namespace qzt38::internal
