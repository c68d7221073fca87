// The reference cases that the tests of every language share, read from
// tests/cases/conversions.tsv (its head says how it is written).
#pragma once

#include <string>
#include <vector>

namespace qzt38::cases {

struct ReferenceCase {
    std::string call;  // encode, decode, decode_utf8 or check
    std::string input;
    std::string result;  // empty for check
    bool accepted;
    int line;  // in the file, for messages
};

// Every case of the file, in order. Throws std::runtime_error, naming the
// line, for a file that cannot be read or a line that is not a case.
std::vector<ReferenceCase> LoadReferenceCases(const std::string& path = QZT38_REFERENCE_CASES);

// The cases of one call.
std::vector<ReferenceCase> ReferenceCasesOf(const std::string& call);

}  // namespace qzt38::cases
