// Every path of the conversions, reached by moving the sizes at which they
// change paths: the vector and the byte-at-a-time passes against each other
// and against the plain conversions, for single texts and for blocks, at
// every length around the vector width, with refused bytes at every
// position, CRLF and lone CRs, and batch runs that stop for want of room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_watch.h"
#include "batch_expectations.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38::internal {
namespace {

// Sets where the conversions change paths for one test, and restores them.
class PathOverride {
  public:
    PathOverride(std::size_t vectorFrom, bool oneVectorTexts, std::size_t runRoom,
                 std::size_t onePassFrom = std::size_t{1} << 20)
        : vectorFrom_(Paths().vectorFrom.exchange(vectorFrom)),
          oneVectorTexts_(Paths().oneVectorTexts.exchange(oneVectorTexts)),
          runRoom_(Paths().runRoom.exchange(runRoom)),
          onePassFrom_(Paths().onePassFrom.exchange(onePassFrom)) {}
    ~PathOverride() {
        Paths().vectorFrom = vectorFrom_;
        Paths().oneVectorTexts = oneVectorTexts_;
        Paths().runRoom = runRoom_;
        Paths().onePassFrom = onePassFrom_;
    }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

  private:
    std::size_t vectorFrom_;
    bool oneVectorTexts_;
    std::size_t runRoom_;
    std::size_t onePassFrom_;
};

struct Setting {
    const char* name;
    std::size_t vectorFrom;
    bool oneVectorTexts;
    std::size_t runRoom;
    std::size_t onePassFrom = std::size_t{1} << 20;
};

// The defaults, every single text on the byte-at-a-time passes, every batch
// text the long way, batch runs with the least room, and every single text
// encoded in one pass.
const Setting kSettings[] = {
    {"defaults", 0, true, std::size_t{1} << 20},
    {"one pass", 0, true, std::size_t{1} << 20, 0},
    {"bytes", static_cast<std::size_t>(-1), true, std::size_t{1} << 20},
    {"long way", 0, false, std::size_t{1} << 20},
    {"least room", 64, true, 0},
};

// Runs `body` once under each setting, which its failures name.
template <typename Body>
void UnderEachSetting(Body body) {
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE(setting.name);
        const PathOverride paths(setting.vectorFrom, setting.oneVectorTexts, setting.runRoom,
                                 setting.onePassFrom);
        body();
    }
}

// Lengths 0 to 300, and a few around the larger powers of two.
std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (std::size_t n : {1023u, 1024u, 1025u, 4095u, 4096u, 4097u}) lengths.push_back(n);
    return lengths;
}

const std::string_view kPools[] = {texts::kAlphaNum, texts::kEscapable, texts::kAllowed, texts::kBodyBytes,
                                   texts::kDensePairs};

void ExpectSingleCalls(const std::string& s) {
    const std::string encoded = reference::Encode(s);
    ASSERT_EQ(EncodeToLessAmbig(std::string_view(s)), encoded) << s;
    ASSERT_EQ(EncodeToLessAmbig(std::string(s)), encoded) << s;
    for (const std::string& text : {encoded, "p" + s + "p", s}) {
        const std::string decoded = reference::Decode(text);
        ASSERT_EQ(DecodeFromLessAmbig(std::string_view(text)), decoded) << text;
        // Decoded in its own buffer.
        ASSERT_EQ(DecodeFromLessAmbig(std::string(text)), decoded) << text;
    }
}

TEST(Paths, SingleTextsAtEveryLength) {
    RandomStrings random(31);
    UnderEachSetting([&] {
        for (std::string_view pool : kPools) {
            for (std::size_t n : Lengths()) ExpectSingleCalls(random.From(pool, n));
        }
    });
}

// A refused byte (one outside the scheme, an ambiguous one inside a body, a
// CR) at every position of texts around the vector width.
TEST(Paths, RefusedByteAtEveryPosition) {
    RandomStrings random(32);
    UnderEachSetting([&] {
        for (std::size_t n : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 97u}) {
            for (char bad : {' ', '0', '\r', '\xff', '\0'}) {
                for (std::size_t position = 0; position < n; ++position) {
                    std::string s = random.From(texts::kBodyBytes, n);
                    s[position] = bad;
                    ExpectSingleCalls(s);
                }
            }
        }
    });
}

void ExpectBatches(const std::vector<std::string>& textsOfBlock, const std::string& block) {
    for (Batch batch : {Batch::Encode, Batch::Decode, Batch::Check}) {
        const Expected expected = OneCallEach(batch, textsOfBlock);
        SCOPED_TRACE(batch == Batch::Encode ? "encode" : batch == Batch::Decode ? "decode" : "check");
        std::string out = "kept\n";
        std::vector<std::size_t> refused;
        ASSERT_EQ(RunBatch(batch, block, out, &refused), textsOfBlock.size()) << block;
        ASSERT_EQ(out, "kept\n" + expected.out) << block;
        ASSERT_EQ(refused, expected.refused) << block;
        out.clear();
        ASSERT_EQ(RunBatch(batch, block, out, nullptr), textsOfBlock.size()) << block;
        ASSERT_EQ(out, expected.out) << block;
    }
}

// Blocks of texts of every length, each with LF or CRLF, the last one with
// or without a line end, some with a lone CR or a refused byte.
TEST(Paths, BlocksOfTextsOfEveryLength) {
    RandomStrings random(33);
    UnderEachSetting([&] {
        for (std::string_view pool : kPools) {
            for (std::size_t n = 0; n <= 140; ++n) {
                std::vector<std::string> textsOfBlock;
                std::string block;
                for (int k = 0; k < 4; ++k) {
                    std::string text = random.From(pool, n);
                    if (pool != texts::kAlphaNum && k % 2 == 0) text = "p" + text + "p";
                    if (k == 1 && n > 2) text[random.Index(n - 1)] = random.Index(2) == 0 ? '\r' : '.';
                    block += text;
                    block += k == 2 ? "\r\n" : "\n";
                    textsOfBlock.push_back(text);
                }
                ExpectBatches(textsOfBlock, block);
                // Without its last line end: a text at the very end of the
                // block (an empty one would no longer be a text).
                if (textsOfBlock.back().empty()) continue;
                block.pop_back();
                ExpectBatches(textsOfBlock, block);
            }
        }
    });
}

// Long texts among short ones, so that runs stop for room mid-block.
TEST(Paths, LongTextsAmongShortOnes) {
    RandomStrings random(34);
    UnderEachSetting([&] {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::string> textsOfBlock;
            std::string block;
            for (int k = 0; k < 30; ++k) {
                const std::size_t n = random.Index(8) == 0 ? 3000 + random.Index(70000) : random.Index(70);
                std::string text = random.From(kPools[random.Index(std::size(kPools))], n);
                if (random.Index(3) == 0) text = "p" + text + "p";
                block += text + (random.Index(2) == 0 ? "\n" : "\r\n");
                textsOfBlock.push_back(text);
            }
            ExpectBatches(textsOfBlock, block);
        }
    });
}

// Blocks of mostly short texts, many to a vector, the way keys come: refused
// bytes, lone CRs, empty lines, CRLF and LF at random, and now and then a
// text too long to share its vector, so that the walk leaves the short texts
// and comes back to them.
TEST(Paths, MixesOfShortTexts) {
    RandomStrings random(35);
    const std::string refusedBytes = {'.', '\r', ' ', '\t', static_cast<char>(0xE9), '\0'};
    UnderEachSetting([&] {
        for (int round = 0; round < 40; ++round) {
            std::vector<std::string> textsOfBlock;
            std::string block;
            for (int k = 0; k < 300; ++k) {
                const std::size_t kind = random.Index(20);
                const std::size_t n = kind < 12   ? random.Length(12)
                                      : kind < 17 ? 13 + random.Length(20)
                                      : kind < 19 ? 34 + random.Length(40)
                                                  : 0;
                std::string text = random.From(kPools[random.Index(std::size(kPools))], n);
                if (random.Index(3) == 0) text = "p" + text + "p";
                if (!text.empty() && random.Index(10) == 0) {
                    // A CR at the end would belong to the line end.
                    const std::size_t at = random.Index(text.size());
                    const char c = refusedBytes[random.Index(refusedBytes.size())];
                    text[at] = c == '\r' && at + 1 == text.size() ? '.' : c;
                }
                block += text + (random.Index(4) == 0 ? "\r\n" : "\n");
                textsOfBlock.push_back(text);
            }
            ExpectBatches(textsOfBlock, block);
            if (textsOfBlock.back().empty()) continue;
            block.erase(block.size() - (block.ends_with("\r\n") ? 2 : 1));
            ExpectBatches(textsOfBlock, block);
        }
    });
}

// Bodies that end in a lone escape, at every length around the vector
// widths, between bodies that end in a pair: each must be refused, a body
// of exactly a vector's bytes (whose escape is its vector's last lane)
// included, with CRLF or LF after it.
TEST(Paths, BodiesEndingInALoneEscape) {
    RandomStrings random(36);
    UnderEachSetting([&] {
        for (std::size_t n = 0; n <= 70; ++n) {
            std::vector<std::string> textsOfBlock;
            std::string block;
            for (int k = 0; k < 6; ++k) {
                std::string text(1, texts::kSchemeID);
                text += random.From(texts::kAllowed, n);
                text += texts::kEscChar;
                if (k % 2 == 1) text += '3';
                text += texts::kSchemeID;
                block += text + (k % 3 == 0 ? "\r\n" : "\n");
                textsOfBlock.push_back(text);
            }
            ExpectBatches(textsOfBlock, block);
        }
    });
}

// More refused texts in a row than a run has room to record: every
// direction refuses one of each pair of lines.
TEST(Paths, RunsOfRefusedShortTexts) {
    UnderEachSetting([&] {
        for (const char* end : {"\n", "\r\n"}) {
            std::vector<std::string> textsOfBlock;
            std::string block;
            for (int k = 0; k < 500; ++k) {
                const std::string text = k % 2 == 0 ? "." : "";
                block += text + end;
                textsOfBlock.push_back(text);
            }
            ExpectBatches(textsOfBlock, block);
        }
    });
}

// The vector set-up, which builds its layout straight from the constants,
// against the layout taken from the byte tables of the same scheme.
TEST(Paths, VectorSetUpMatchesTheByteTables) {
    const Kernels* vector = VectorKernels();
    if (vector == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
    const SchemeConstants schemes[] = {
        ShippedSchemeConstants(),
        {"0oO", 'x', 'p', texts::kAlphaNum},
        {"0oO1lLiI5sS2zZ", 'x', 'p', "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210"},
        {"ab", 'c', 'p', "abcdefghijklmnopqrstuvwxyzABCDEF"},
        {"\x01\x7f", '#', 'p', "!#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`"},
        // 31 escapable characters, the first 31 of sAlphaNum among them: the
        // safe characters begin past a whole vector of sAlphaNum and reach
        // its last lanes.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", 'x', 'p',
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdxefghijklmnopqrstuvwyz0123456789!#"},
        // Escapable and safe characters in turn, each 8 characters of
        // sAlphaNum holding a different number of safe ones.
        {"acegikmoqsuw", 'y', 'p', "abcdefghijklmnopqrstuvwxyz0123456789"},
    };
    for (const SchemeConstants& constants : schemes) {
        SCOPED_TRACE(std::string(constants.notAllowed) + " " + std::string(constants.alphaNum));
        EncodeTable encoding = SetUpEncoding(constants, TableUse::kAnyPass);
        DecodeTable decoding = SetUpDecoding(constants, TableUse::kAnyPass);
        ASSERT_TRUE(vector->layOutEncoding(constants, encoding));
        ASSERT_TRUE(vector->layOutDecoding(constants, decoding));
        EncodeTable fromBytes = encoding;
        DecodeTable decodingFromBytes = decoding;
        ASSERT_TRUE(vector->encodingFromBytes(fromBytes));
        ASSERT_TRUE(vector->decodingFromBytes(decodingFromBytes));
        const auto sameSet = [](const VectorByteSet& a, const VectorByteSet& b) {
            return a.low == b.low && a.high == b.high;
        };
        const auto sameMap = [](const VectorByteMap& a, const VectorByteMap& b) {
            if (a.first != b.first || a.rows != b.rows) return false;
            for (std::size_t k = 0; k < a.rows; ++k) {
                if (a.delta[k] != b.delta[k]) return false;
            }
            return true;
        };
        EXPECT_TRUE(sameSet(encoding.writable, fromBytes.writable));
        EXPECT_TRUE(sameSet(encoding.escaped, fromBytes.escaped));
        EXPECT_TRUE(sameMap(encoding.seconds, fromBytes.seconds));
        EXPECT_TRUE(sameSet(decoding.acceptable, decodingFromBytes.acceptable));
        EXPECT_TRUE(sameSet(decoding.closesPair, decodingFromBytes.closesPair));
        EXPECT_TRUE(sameMap(decoding.originals, decodingFromBytes.originals));
    }
}

// A byte 0 in sAlphaNum: the vector encoding, which tells plain bytes by a
// safe character 0, leaves it to the byte tables; decoding takes it, and
// agrees with them.
TEST(Paths, VectorSetUpOfAnAlphabetWithTheByteZero) {
    const Kernels* vector = VectorKernels();
    if (vector == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
    using namespace std::string_view_literals;
    for (const std::string_view alphaNum : {"\0abcdefghijklmnop"sv, "abcdefghijklmnop\0"sv}) {
        const SchemeConstants constants{"0oO", 'x', 'p', alphaNum};
        EncodeTable encoding;
        EXPECT_FALSE(vector->layOutEncoding(constants, encoding));
        DecodeTable decoding = SetUpDecoding(constants, TableUse::kAnyPass);
        ASSERT_TRUE(vector->layOutDecoding(constants, decoding));
        DecodeTable fromBytes = decoding;
        ASSERT_TRUE(vector->decodingFromBytes(fromBytes));
        EXPECT_EQ(decoding.acceptable.low, fromBytes.acceptable.low);
        EXPECT_EQ(decoding.acceptable.high, fromBytes.acceptable.high);
        EXPECT_EQ(decoding.closesPair.low, fromBytes.closesPair.low);
        EXPECT_EQ(decoding.closesPair.high, fromBytes.closesPair.high);
        ASSERT_EQ(decoding.originals.rows, fromBytes.originals.rows);
        EXPECT_EQ(decoding.originals.first, fromBytes.originals.first);
        for (std::size_t k = 0; k < decoding.originals.rows; ++k)
            EXPECT_EQ(decoding.originals.delta[k], fromBytes.originals.delta[k]);
        // The conversions give what the byte-at-a-time passes give.
        const std::string input = std::string("xa0b\0o", 6) + "O";
        const std::string text = EncodeToLessAmbigUsing(constants, input);
        const std::string original = DecodeFromLessAmbigUsing(constants, text);
        const PathOverride bytes(std::size_t{1} << 30, true, std::size_t{1} << 20);
        EXPECT_EQ(text, EncodeToLessAmbigUsing(constants, input));
        EXPECT_EQ(original, DecodeFromLessAmbigUsing(constants, text));
        EXPECT_EQ(original, input);
    }
}

// Schemes the vector set-up leaves to the byte tables: a character twice (the
// broken scheme among them), characters above 127, too few safe characters.
TEST(Paths, VectorSetUpLeavesOddSchemesToTheByteTables) {
    const Kernels* vector = VectorKernels();
    if (vector == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
    const SchemeConstants schemes[] = {
        {"x0oO", 'x', 'p', texts::kAlphaNum}, {"00", 'x', 'p', texts::kAlphaNum},
        {"0oO", 'x', 'p', "0123456789abcc"},  {"0oO\xe9", 'x', 'p', texts::kAlphaNum},
        {"0oO1", 'x', 'p', "0oO1abp"},
    };
    for (const SchemeConstants& constants : schemes) {
        EncodeTable encoding;
        DecodeTable decoding;
        EXPECT_FALSE(vector->layOutEncoding(constants, encoding)) << constants.notAllowed;
        EXPECT_FALSE(vector->layOutDecoding(constants, decoding)) << constants.notAllowed;
    }
}

// QZT38_FORCE_SCALAR=1 (the suite runs once more with it) puts the scalar
// kernels in charge; otherwise the vector ones are, where there are any.
TEST(Paths, ScalarKernelsWhenTheEnvironmentAsks) {
    const char* const force = std::getenv("QZT38_FORCE_SCALAR");
    if (force != nullptr && std::strcmp(force, "1") == 0) {
        EXPECT_EQ(&ActiveKernels(), &ScalarKernels());
        EXPECT_FALSE(SetUpEncoding(ShippedSchemeConstants(), TableUse::kVector).vector);
    } else if (VectorKernels() != nullptr) {
        EXPECT_EQ(&ActiveKernels(), VectorKernels());
        EXPECT_TRUE(SetUpEncoding(ShippedSchemeConstants(), TableUse::kVector).vector);
    }
}

// Into an empty string, a block is sized once from its first run rather
// than doubled run by run: a few allocations, and a capacity near the
// result's size. A block whose texts turn longer after the first run
// outgrows the estimate and still comes out whole.
TEST(Paths, BlockIntoAnEmptyStringSizedFromItsFirstRun) {
    RandomStrings random(36);
    const PathOverride paths(0, true, 4096);
    std::vector<std::string> keys;
    std::string block;
    for (int i = 0; i < 20000; ++i) {
        keys.push_back(random.From(texts::kAlphaNum, 16));
        block.append(keys.back()).push_back('\n');
    }
    const Expected expected = OneCallEach(Batch::Encode, keys);
    std::string out;
    std::size_t allocations = 0;
    {
        const AllocationWatch watch;
        ASSERT_EQ(EncodeLines(block, out), keys.size());
        allocations = watch.Count();
    }
    EXPECT_EQ(out, expected.out);
    EXPECT_LE(allocations, 3u);
    EXPECT_LE(out.capacity(), out.size() + out.size() / 5 + (64u << 10));

    std::vector<std::string> shifting(keys.begin(), keys.begin() + 2000);
    for (int i = 0; i < 2000; ++i) shifting.push_back(random.From(texts::kEscapable, 16));
    std::string shiftingBlock;
    for (const std::string& text : shifting) shiftingBlock.append(text).push_back('\n');
    ExpectBatches(shifting, shiftingBlock);
}

}  // namespace
}  // namespace qzt38::internal
