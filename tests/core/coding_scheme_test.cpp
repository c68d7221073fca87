#include "qzt38/coding_scheme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qzt38/internal/scheme.h"
#include "qzt38/internal/scheme_setup.h"
#include "qzt38/less_ambig.h"
#include "shared_texts.h"

namespace qzt38::internal {
namespace {

// What the scheme set-up of the conversions derives from `constants`, in the
// order it visits it: sAllowed, and each escape pair's escaped and safe
// character.
struct DerivedSets {
    std::string allowed;
    std::string escaped;
    std::string safe;
};

DerivedSets Derive(const SchemeConstants& constants) {
    DerivedSets sets;
    DeriveSets(
        constants,
        [&sets](char c, bool allowed) {
            if (allowed) sets.allowed.push_back(c);
        },
        [&sets](char escaped, char safe) {
            sets.escaped.push_back(escaped);
            sets.safe.push_back(safe);
        });
    return sets;
}

TEST(CodingScheme, DerivesTheSetsFromTheConstants) {
    const DerivedSets sets = Derive(ShippedSchemeConstants());
    EXPECT_EQ(sets.allowed, texts::kAllowed);
    EXPECT_EQ(sets.allowed.size(), 47u);
    for (char c : sets.allowed) EXPECT_EQ(texts::kEscapable.find(c), std::string::npos) << c;
    EXPECT_EQ(sets.allowed.size() + texts::kEscapable.size(), texts::kAlphaNum.size());
    EXPECT_NE(sets.allowed.find('p'), std::string::npos);
    // Every character of sEscapable, in order, paired with the character at
    // its position in sAllowed.
    EXPECT_EQ(sets.escaped, texts::kEscapable);
    EXPECT_EQ(sets.safe, texts::kAllowed.substr(0, texts::kEscapable.size()));
}

// Every escapable character, alone, against its pair; and each pair back.
TEST(CodingScheme, EscapePairsFollowTheTable) {
    const std::vector<std::pair<char, std::string>> pairs = {
        {'x', "x3"}, {'0', "x4"}, {'o', "x6"}, {'O', "x7"}, {'1', "x8"},
        {'l', "x9"}, {'L', "xA"}, {'i', "xB"}, {'I', "xC"}, {'5', "xD"},
        {'s', "xE"}, {'S', "xF"}, {'2', "xG"}, {'z', "xH"}, {'Z', "xJ"},
    };
    for (const auto& [character, pair] : pairs) {
        const std::string original(1, character);
        EXPECT_EQ(EncodeToLessAmbig(original), "p" + pair + "p") << character;
        EXPECT_EQ(DecodeFromLessAmbig("p" + pair + "p"), original) << pair;
    }
}

// Counts what the guard reports, so a test can see it fire or stay silent.
int gReports = 0;
std::string gLastReport;
void CountReport(std::string_view message) noexcept {
    ++gReports;
    gLastReport = message;
}

class ConsistencyGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        gReports = 0;
        gLastReport.clear();
        previous_ = SetBrokenSchemeReaction(CountReport);
    }
    void TearDown() override { SetBrokenSchemeReaction(previous_); }

    // The shipped constants, but with the escape character among the ambiguous ones.
    static constexpr SchemeConstants kBroken{"x0oO1lLiI5sS2zZ", 'x', 'p', sAlphaNum};

  private:
    BrokenSchemeReaction previous_ = nullptr;
};

TEST_F(ConsistencyGuard, StaysSilentForTheShippedScheme) {
    Derive(ShippedSchemeConstants());
    EXPECT_EQ(gReports, 0);
    EXPECT_EQ(EncodeToLessAmbig("Hello"), "pHex9x9x6p");
    EXPECT_EQ(DecodeFromLessAmbig("pHex9x9x6p"), "Hello");
    EXPECT_EQ(DecodeFromLessAmbig(""), texts::Unacceptable(""));
    EXPECT_EQ(gReports, 0);
}

TEST_F(ConsistencyGuard, ReportsOncePerConversionAndLetsItComplete) {
    // The set-up reports once and still derives every set.
    const DerivedSets sets = Derive(kBroken);
    EXPECT_EQ(gReports, 1);
    EXPECT_EQ(gLastReport, texts::kImpossibleScheme);
    EXPECT_EQ(sets.escaped, "xx0oO1lLiI5sS2zZ");
    EXPECT_EQ(sets.allowed, texts::kAllowed);
    // The sets are used as derived: the doubled x moves every pair on by one.
    EXPECT_EQ(EncodeToLessAmbigUsing(kBroken, "Hello"), "pHexAxAx7p");
    EXPECT_EQ(gReports, 2);
    EXPECT_EQ(gLastReport, texts::kImpossibleScheme);
    EXPECT_EQ(gLastReport, kImpossibleSchemeMessage);
    EXPECT_EQ(DecodeFromLessAmbigUsing(kBroken, "pHexAxAx7p"), "Hello");
    EXPECT_EQ(gReports, 3);
    EXPECT_EQ(EncodeToLessAmbigUsing(kBroken, "a b"), texts::kInvalidInput);
    EXPECT_EQ(gReports, 4);
}

TEST_F(ConsistencyGuard, WritesToStandardErrorWithoutAReaction) {
    SetBrokenSchemeReaction(nullptr);
    ::testing::internal::CaptureStderr();
    const std::string result = EncodeToLessAmbigUsing(kBroken, "x");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, "px3p");
    EXPECT_EQ(written, std::string(texts::kImpossibleScheme) + "\n");
}

// A scheme whose pool is too small to give every escapable character a safe
// character must not read past its sets: such characters cannot be written.
TEST(CodingScheme, ScarceSafeCharactersAreNeverReadPastTheirEnd) {
    constexpr SchemeConstants kScarce{"0oO1", 'x', 'p', "0oO1abp"};
    // Pairs only for the positions that sEscapable and sAllowed both have.
    const DerivedSets sets = Derive(kScarce);
    EXPECT_EQ(sets.escaped, "x0o");
    EXPECT_EQ(sets.safe, "abp");
    EXPECT_EQ(EncodeToLessAmbigUsing(kScarce, "ab0o"), "pabxbxpp");
    EXPECT_EQ(EncodeToLessAmbigUsing(kScarce, "O"), texts::kInvalidInput);
    EXPECT_EQ(DecodeFromLessAmbigUsing(kScarce, "pxaxbxpp"), "x0o");
}

}  // namespace
}  // namespace qzt38::internal

namespace qzt38::internal {
namespace {

// Reports seen by each of two reactions, and whether each ran on the thread
// whose conversion met the broken scheme.
std::atomic<int> gFirstReports{0};
std::atomic<int> gSecondReports{0};
std::atomic<int> gOtherThread{0};
thread_local bool tConverting = false;

void FirstReaction(std::string_view) noexcept {
    ++gFirstReports;
    if (!tConverting) ++gOtherThread;
}
void SecondReaction(std::string_view) noexcept {
    ++gSecondReports;
    if (!tConverting) ++gOtherThread;
}

// Conversions on several threads while the reaction is replaced: every
// conversion reports exactly once, to the old or the new reaction, on its
// own thread, and still completes.
TEST(BrokenSchemeReaction, RunsOnTheCallersThreadWhileBeingReplaced) {
    static constexpr SchemeConstants kBroken{"x0oO1lLiI5sS2zZ", 'x', 'p', texts::kAlphaNum};
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    const BrokenSchemeReaction previous = SetBrokenSchemeReaction(FirstReaction);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&wrong] {
            tConverting = true;
            for (int i = 0; i < kEach; ++i) wrong += EncodeToLessAmbigUsing(kBroken, "Hello") != "pHexAxAx7p";
        });
    }
    for (int i = 0; i < 1000; ++i) SetBrokenSchemeReaction(i % 2 ? FirstReaction : SecondReaction);
    for (std::thread& thread : threads) thread.join();
    SetBrokenSchemeReaction(previous);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(gFirstReports + gSecondReports, kThreads * kEach);
    EXPECT_EQ(gOtherThread, 0);
}

}  // namespace
}  // namespace qzt38::internal
