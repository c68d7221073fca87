// The batch conversions against one call per text, on blocks built to hold
// what a block of lines can: empty lines, CRLF, lone CRs, refused texts at
// every position, and a last text with no line end.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "allocation_watch.h"
#include "batch_expectations.h"
#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {
namespace {

// Framing of texts in a block, as a table: the block, and its texts.
TEST(Lines, TextsEndAtLineFeeds) {
    struct Case {
        std::string block;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"abc", {"abc"}},
        {"abc\n", {"abc"}},
        {"abc\r\n", {"abc"}},
        {"abc\r", {"abc\r"}},
        {"a\rb\n", {"a\rb"}},
        {"\r\n\r\n", {"", ""}},
        {"abc\r\r\n", {"abc\r"}},
        {"ab\ncd", {"ab", "cd"}},
        {"ab\r\ncd\r", {"ab", "cd\r"}},
        {"\rab", {"\rab"}},
    };
    for (Batch batch : {Batch::Encode, Batch::Decode, Batch::Check}) {
        for (const Case& c : cases) {
            std::string out;
            std::vector<std::size_t> refused;
            EXPECT_EQ(RunBatch(batch, c.block, out, &refused), c.texts.size()) << c.block;
            const Expected expected = OneCallEach(batch, c.texts);
            EXPECT_EQ(out, expected.out) << c.block;
            EXPECT_EQ(refused, expected.refused) << c.block;
        }
    }
}

TEST(Lines, ResultsOfKnownTexts) {
    std::string out;
    std::vector<std::size_t> refused;
    EXPECT_EQ(EncodeLines("Hello\r\n\na b\nzZ9", out, &refused), 4u);
    EXPECT_EQ(out, "pHex9x9x6p\npp\n" + std::string(texts::kInvalidInput) + "\npxHxJ9p\n");
    EXPECT_EQ(refused, (std::vector<std::size_t>{2}));

    out.clear();
    refused.clear();
    EXPECT_EQ(DecodeLines("pHex9x9x6p\n\nq0q\npx4Ax8p\r\n", out, &refused), 4u);
    EXPECT_EQ(out, "Hello\n" + texts::Unacceptable("") + "\n" + texts::Unacceptable("q") + "\n0A1\n");
    EXPECT_EQ(refused, (std::vector<std::size_t>{1, 2}));
}

// The encoder's refusal fails the check even where decoding its
// invalid-input text gives back the very text that was checked.
TEST(Lines, CheckFailsWhatTheEncoderRefuses) {
    const std::string unacceptable = texts::Unacceptable("p");
    std::string out;
    std::vector<std::size_t> failed;
    EXPECT_EQ(CheckLines("Hello\n" + unacceptable + "\nab", out, &failed), 3u);
    EXPECT_EQ(out, "pHex9x9x6p\n" + std::string(texts::kInvalidInput) + "\npabp\n");
    EXPECT_EQ(failed, (std::vector<std::size_t>{1}));
}

// Appends to what `out` already holds, and works without `refused`.
TEST(Lines, AppendsToTheOutput) {
    std::string out = "kept\n";
    EXPECT_EQ(EncodeLines("x\nx", out), 2u);
    EXPECT_EQ(out, "kept\npx3p\npx3p\n");
}

std::string RandomText(RandomStrings& random, std::string_view pool, std::size_t most) {
    std::string text = random.From(pool, random.Length(most));
    // Now and then a byte from outside the pool, a lone CR among them.
    if (!text.empty() && random.Index(5) == 0) {
        text[random.Index(text.size())] = random.Index(3) == 0 ? '\r' : static_cast<char>(random.Index(256));
    }
    // Line feeds would split the text, and a CR at its end would join its
    // line end; the block supplies those.
    for (char& c : text) c = c == '\n' ? 'K' : c;
    if (!text.empty() && text.back() == '\r') text.back() = 'K';
    return text;
}

TEST(Lines, AgreeWithOneCallPerTextOnRandomBlocks) {
    RandomStrings random(3803);
    const std::string pools[] = {std::string(texts::kAlphaNum), std::string(texts::kBodyBytes),
                                 std::string(texts::kDensePairs), "p" + std::string(texts::kBodyBytes)};
    for (int round = 0; round < 600; ++round) {
        const std::string& pool = pools[static_cast<std::size_t>(round) % std::size(pools)];
        std::vector<std::string> textsOfBlock(random.Length(40));
        std::string block;
        for (std::string& text : textsOfBlock) {
            // Long texts now and then, so that the vector passes take part.
            text = RandomText(random, pool, random.Index(20) == 0 ? 300 : 24);
            if (pool[0] != 'p' && random.Index(2) == 0) text = "p" + text + "p";
            block += text;
            block += random.Index(3) == 0 ? "\r\n" : "\n";
        }
        // The last line end is left off now and then; a text ending in CR
        // then keeps it.
        if (!textsOfBlock.empty() && random.Index(3) == 0) {
            block.pop_back();
            if (!block.empty() && block.back() == '\r') textsOfBlock.back() += '\r';
            if (textsOfBlock.back().empty()) textsOfBlock.pop_back();
        }
        for (Batch batch : {Batch::Encode, Batch::Decode, Batch::Check}) {
            std::string out;
            std::vector<std::size_t> refused;
            ASSERT_EQ(RunBatch(batch, block, out, &refused), textsOfBlock.size()) << block;
            const Expected expected = OneCallEach(batch, textsOfBlock);
            ASSERT_EQ(out, expected.out) << block;
            ASSERT_EQ(refused, expected.refused) << block;
        }
    }
}

// Texts of every length around the 32 bytes that the vector batch path takes
// a text in, valid or refused at their first or last byte, with CRLF or LF,
// followed by more texts or ending the block.
TEST(Lines, EveryLengthAroundTheVectorWindow) {
    RandomStrings random(2718);
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::string_view pool : {texts::kAlphaNum, texts::kBodyBytes, texts::kDensePairs}) {
            for (int fault = 0; fault < 3; ++fault) {
                std::string text = random.From(pool, length);
                if (fault == 1 && length > 0) text.front() = ' ';
                if (fault == 2 && length > 0) text.back() = '0';
                for (std::string_view lineEnd : {"\n", "\r\n"}) {
                    // The long last text leaves room for the window after each short one.
                    const std::vector<std::string> textsOfBlock = {text, text, "pKp",
                                                                   "p" + std::string(40, 'K') + "p"};
                    std::string block;
                    for (const std::string& t : textsOfBlock) block.append(t).append(lineEnd);
                    for (Batch batch : {Batch::Encode, Batch::Decode, Batch::Check}) {
                        const Expected expected = OneCallEach(batch, textsOfBlock);
                        // With room for refusals the vector path records them
                        // itself; without, it leaves refused texts to the
                        // one-at-a-time path.
                        std::string out;
                        std::vector<std::size_t> refused;
                        refused.reserve(8);
                        ASSERT_EQ(RunBatch(batch, block, out, &refused), textsOfBlock.size()) << block;
                        ASSERT_EQ(out, expected.out) << block;
                        ASSERT_EQ(refused, expected.refused) << block;
                        out.clear();
                        ASSERT_EQ(RunBatch(batch, block, out, nullptr), textsOfBlock.size()) << block;
                        ASSERT_EQ(out, expected.out) << block;
                    }
                }
            }
        }
    }
}

// With room in `out`, a block of texts needs no allocation at all.
TEST(Lines, AllocateNothingWhenTheOutputHasRoom) {
    std::string block;
    for (int i = 0; i < 1000; ++i) block += "Key0OIl1Key0OIl" + std::to_string(i % 10) + "\na b\n";
    std::string out;
    out.reserve(200000);
    std::vector<std::size_t> refused;
    refused.reserve(1000);
    {
        const AllocationWatch watch;
        EXPECT_EQ(EncodeLines(block, out, &refused), 2000u);
        EXPECT_EQ(watch.Count(), 0u);
    }
    const std::string encoded = out;
    out.clear();
    refused.clear();
    const AllocationWatch watch;
    EXPECT_EQ(DecodeLines(encoded, out, &refused), 2000u);
    EXPECT_EQ(watch.Count(), 0u);
    EXPECT_EQ(refused.size(), 1000u);  // the invalid-input texts
}

// Memory running out at any allocation leaves out and refused exactly as the
// texts before the failing one left them.
TEST(Lines, RunningOutOfMemoryKeepsTheTextsBefore) {
    std::string block;
    for (int i = 0; i < 40; ++i)
        block += i % 3 == 0 ? "a b\n" : std::string(static_cast<std::size_t>(i) * 9, 'K') + "\n";
    std::vector<std::string> textsOfBlock;
    for (std::size_t start = 0, end; (end = block.find('\n', start)) != std::string::npos; start = end + 1) {
        textsOfBlock.push_back(block.substr(start, end - start));
    }
    for (Batch batch : {Batch::Encode, Batch::Decode, Batch::Check}) {
        bool completed = false;
        for (std::size_t allowed = 0; !completed; ++allowed) {
            std::string out;
            std::vector<std::size_t> refused;
            try {
                AllocationWatch watch;
                watch.FailAfter(allowed);
                RunBatch(batch, block, out, &refused);
                completed = true;
            } catch (const std::bad_alloc&) {
            }
            // Whatever is in out is the results of the first few texts.
            std::size_t lines = 0;
            for (char c : out) lines += c == '\n';
            const Expected expected = OneCallEach(
                batch, std::vector<std::string>(textsOfBlock.begin(),
                                                textsOfBlock.begin() + static_cast<std::ptrdiff_t>(lines)));
            ASSERT_EQ(out, expected.out) << allowed;
            ASSERT_EQ(refused, expected.refused) << allowed;
            if (completed) {
                EXPECT_EQ(lines, textsOfBlock.size());
            }
        }
    }
}

}  // namespace
}  // namespace qzt38
