#include "qzt38/coding_scheme.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace qzt38 {
namespace {

void WriteToStandardError(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::atomic<BrokenSchemeReaction> gReaction{nullptr};

}  // namespace

BrokenSchemeReaction SetBrokenSchemeReaction(BrokenSchemeReaction reaction) {
    return gReaction.exchange(reaction);
}

bool IsBrokenScheme(const SchemeConstants& constants) {
    return constants.notAllowed.find(constants.escChar) != std::string_view::npos;
}

CodingScheme SetUpScheme(const SchemeConstants& constants) {
    CodingScheme scheme{constants, {}, {}};
    // Written through data() rather than appended to a character at a time:
    // the set-up runs on every call, and for a short key it is most of the cost.
    scheme.sEscapable.resize(constants.notAllowed.size() + 1);
    scheme.sEscapable[0] = constants.escChar;
    constants.notAllowed.copy(scheme.sEscapable.data() + 1, constants.notAllowed.size());

    std::array<std::uint8_t, 256> escapable{};
    for (char c : scheme.sEscapable) escapable[static_cast<unsigned char>(c)] = 1;
    scheme.sAllowed.resize(constants.alphaNum.size());
    char* const allowed = scheme.sAllowed.data();
    std::size_t count = 0;
    for (char c : constants.alphaNum) {
        allowed[count] = c;
        count += escapable[static_cast<unsigned char>(c)] ^ 1;
    }
    scheme.sAllowed.resize(count);

    if (IsBrokenScheme(constants)) {
        BrokenSchemeReaction reaction = gReaction.load();
        (reaction != nullptr ? reaction : WriteToStandardError)(kImpossibleSchemeMessage);
    }
    return scheme;
}

}  // namespace qzt38
