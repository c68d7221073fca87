#include "qzt38/coding_scheme.h"

#include <array>
#include <atomic>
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
    scheme.sEscapable.reserve(constants.notAllowed.size() + 1);
    scheme.sEscapable.push_back(constants.escChar);
    scheme.sEscapable.append(constants.notAllowed);

    std::array<bool, 256> escapable{};
    for (char c : scheme.sEscapable) escapable[static_cast<unsigned char>(c)] = true;
    scheme.sAllowed.reserve(constants.alphaNum.size());
    for (char c : constants.alphaNum) {
        if (!escapable[static_cast<unsigned char>(c)]) scheme.sAllowed.push_back(c);
    }

    if (IsBrokenScheme(constants)) {
        BrokenSchemeReaction reaction = gReaction.load();
        (reaction != nullptr ? reaction : WriteToStandardError)(kImpossibleSchemeMessage);
    }
    return scheme;
}

}  // namespace qzt38
