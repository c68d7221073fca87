// Compares two long outputs and, where they differ, says where: the sizes
// and the first differing offset with a little of each side around it,
// rather than printing megabytes of both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace qzt38::cli::test {

inline testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t at = 0;
    while (at < common && actual[at] == expected[at]) ++at;
    const std::size_t from = at < 16 ? 0 : at - 16;
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte " << at
           << ":\n  actual:   \"" << actual.substr(from, 48) << "\"\n  expected: \""
           << expected.substr(from, 48) << "\"";
}

}  // namespace qzt38::cli::test
