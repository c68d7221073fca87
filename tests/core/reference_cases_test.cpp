/*
 * Holds the library's public calls to the shared reference cases, comparing result bytes and,
 * through the C interface, the verdict too. Encode and decode cases run through each C++ argument
 * form and then the C interface, while decode_utf8 cases run through C alone. Check cases compare
 * the verdict on a single text with that on a block of one line. Failures name the case's line in
 * the table.
 */
#include "reference_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qzt38/less_ambig.h"
#include "qzt38/qzt38.h"

namespace qzt38 {
namespace {

using cases::ReferenceCase;
using cases::ReferenceCasesOf;

std::string Where(const ReferenceCase& c) {
    return "conversions.tsv:" + std::to_string(c.line);
}

// The C interface's result and verdict for one text.
std::string ThroughC(const ReferenceCase& c, bool& accepted) {
    // Any call name other than encode or decode ends up at qzt38_decode_utf8, so check cases must
    // not be passed here.
    const auto call = c.call == "encode"   ? &qzt38_encode
                      : c.call == "decode" ? &qzt38_decode
                                           : &qzt38_decode_utf8;
    std::size_t size = 0;
    // Measuring with no buffer reports too small whenever there is a result, even a refused one.
    // An empty result fits in zero bytes, so the verdict comes at once.
    EXPECT_EQ(call(c.input.data(), c.input.size(), nullptr, 0, &size), !c.result.empty()
                                                                           ? QZT38_BUFFER_TOO_SMALL
                                                                       : c.accepted ? QZT38_ACCEPTED
                                                                                    : QZT38_REFUSED);
    std::string out(size, '\0');
    const qzt38_status status = call(c.input.data(), c.input.size(), out.data(), out.size(), &size);
    accepted = status == QZT38_ACCEPTED;
    EXPECT_TRUE(status == QZT38_ACCEPTED || status == QZT38_REFUSED) << Where(c);
    return out.substr(0, size);
}

// Each case through the four C++ call forms and the C interface.
template <typename Convert>
void ExpectEveryCallForm(const ReferenceCase& c, Convert convert) {
    EXPECT_EQ(convert(std::string_view(c.input)), c.result) << Where(c);
    EXPECT_EQ(convert(c.input), c.result) << Where(c);
    EXPECT_EQ(convert(std::string(c.input)), c.result) << Where(c);
    // A C string ends at its first NUL, so an input holding one would be cut short in this form.
    if (c.input.find('\0') == std::string::npos) {
        EXPECT_EQ(convert(c.input.c_str()), c.result) << Where(c);
    }
    bool accepted = false;
    EXPECT_EQ(ThroughC(c, accepted), c.result) << Where(c);
    EXPECT_EQ(accepted, c.accepted) << Where(c);
}

TEST(ReferenceCases, EncodeInEveryCallForm) {
    // Forwarding keeps view, lvalue, temporary and pointer distinct, so each reaches its own
    // overload.
    for (const ReferenceCase& c : ReferenceCasesOf("encode"))
        ExpectEveryCallForm(
            c, [](auto&& input) { return EncodeToLessAmbig(std::forward<decltype(input)>(input)); });
}

TEST(ReferenceCases, DecodeInEveryCallForm) {
    for (const ReferenceCase& c : ReferenceCasesOf("decode"))
        ExpectEveryCallForm(
            c, [](auto&& text) { return DecodeFromLessAmbig(std::forward<decltype(text)>(text)); });
}

TEST(ReferenceCases, DecodeUtf8ByCharacter) {
    for (const ReferenceCase& c : ReferenceCasesOf("decode_utf8")) {
        bool accepted = false;
        EXPECT_EQ(ThroughC(c, accepted), c.result) << Where(c);
        EXPECT_EQ(accepted, c.accepted) << Where(c);
    }
}

TEST(ReferenceCases, CheckOneTextAndInABlock) {
    for (const ReferenceCase& c : ReferenceCasesOf("check")) {
        EXPECT_EQ(qzt38_check(c.input.data(), c.input.size()) == QZT38_ACCEPTED, c.accepted) << Where(c);
        // A newline would split the input into several lines, whose verdicts can't be compared
        // with the one for the whole text.
        if (c.input.find('\n') != std::string::npos) continue;
        std::string out;
        std::vector<std::size_t> failed;
        // A refused line still counts: one for any input that isn't empty, none for an empty
        // block.
        EXPECT_EQ(CheckLines(c.input, out, &failed), c.input.empty() ? 0u : 1u) << Where(c);
        if (!c.input.empty()) {
            EXPECT_EQ(failed.empty(), c.accepted) << Where(c);
        }
    }
}

}  // namespace
}  // namespace qzt38
