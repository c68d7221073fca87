// The vector kernels against the scalar ones and against the plain
// character-by-character conversions, at every length around the vector
// block size and with every byte value at every position of a block.
#include "qzt38/internal/kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qzt38/internal/scheme.h"
#include "qzt38/less_ambig.h"
#include "random_strings.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38::internal {
namespace {

using texts::kAlphaNum;
using texts::kBodyBytes;
using texts::kDensePairs;

// Runs both kernel sets over one input and one body and expects the same
// verdicts and the same bytes.
class KernelsAgree {
  public:
    explicit KernelsAgree(const SchemeConstants& constants)
        : encodeTable_(SetUpEncoding(constants, TableUse::kAnyPass)),
          decodeTable_(SetUpDecoding(constants, TableUse::kAnyPass)) {}

    void OnInput(const std::string& input) const {
        const ScanResult scalar = ScalarKernels().scanInput(encodeTable_, input.data(), input.size());
        const ScanResult vector = vector_->scanInput(encodeTable_, input.data(), input.size());
        ASSERT_EQ(scalar.valid, vector.valid) << input;
        const auto [onePass, onePassBody] = WriteInOnePass(*vector_, input);
        ASSERT_EQ(onePass.valid, scalar.valid) << input;
        if (!scalar.valid) return;
        ASSERT_EQ(scalar.escapes, vector.escapes) << input;
        ASSERT_EQ(onePass.escapes, scalar.escapes) << input;
        const std::string body = Write(ScalarKernels(), input, scalar.escapes);
        ASSERT_EQ(body, Write(*vector_, input, scalar.escapes)) << input;
        ASSERT_EQ(body, onePassBody) << input;
        ASSERT_EQ(WriteInOnePass(ScalarKernels(), input).second, body) << input;
    }

    void OnBody(const std::string& body) const {
        const ScanResult scalar = ScalarKernels().scanBody(decodeTable_, body.data(), body.size());
        const ScanResult vector = vector_->scanBody(decodeTable_, body.data(), body.size());
        ASSERT_EQ(scalar.valid, vector.valid) << body;
        const auto [onePass, onePassOriginal] = UnwriteInOnePass(*vector_, body);
        ASSERT_EQ(onePass.valid, scalar.valid) << body;
        if (!scalar.valid) return;
        ASSERT_EQ(scalar.escapes, vector.escapes) << body;
        ASSERT_EQ(onePass.escapes, scalar.escapes) << body;
        const std::string original = Unwrite(ScalarKernels(), body, scalar.escapes);
        ASSERT_EQ(original, Unwrite(*vector_, body, scalar.escapes)) << body;
        ASSERT_EQ(original, onePassOriginal) << body;
        ASSERT_EQ(UnwriteInOnePass(ScalarKernels(), body).second, original) << body;
    }

    const Kernels* vector_ = VectorKernels();

  private:
    std::string Write(const Kernels& kernels, const std::string& input, std::size_t escapes) const {
        std::string out(input.size() + escapes, '\0');
        kernels.writeBody(encodeTable_, input.data(), input.size(), out.data(), out.data() + out.size());
        return out;
    }
    // Into room for every byte an escape pair, in a buffer that ends there,
    // as the conversion gives it.
    std::pair<ScanResult, std::string> WriteInOnePass(const Kernels& kernels,
                                                      const std::string& input) const {
        std::string out(2 * input.size(), '\0');
        const ScanResult scan =
            kernels.encodeBody(encodeTable_, input.data(), input.size(), out.data(), out.data() + out.size());
        out.resize(scan.valid ? input.size() + scan.escapes : 0);
        return {scan, out};
    }
    // In place, as the conversion does it: the body one byte into its buffer.
    std::pair<ScanResult, std::string> UnwriteInOnePass(const Kernels& kernels,
                                                        const std::string& body) const {
        std::string buffer = "p" + body + "p";
        const ScanResult scan = kernels.decodeBody(decodeTable_, buffer.data() + 1, body.size(),
                                                   buffer.data(), buffer.data() + buffer.size());
        buffer.resize(scan.valid ? body.size() - scan.escapes : 0);
        return {scan, buffer};
    }
    std::string Unwrite(const Kernels& kernels, const std::string& body, std::size_t escapes) const {
        std::string buffer = "p" + body + "p";
        kernels.writeOriginal(decodeTable_, buffer.data() + 1, body.size(), buffer.data(),
                              buffer.data() + buffer.size());
        buffer.resize(body.size() - escapes);
        return buffer;
    }

    EncodeTable encodeTable_;
    DecodeTable decodeTable_;
};

TEST(Kernels, AgreeWithThePlainConversionsAtEveryLengthAroundTheBlocks) {
    RandomStrings random(2024);
    const std::string pools[] = {std::string(kAlphaNum), std::string(kBodyBytes), std::string(kDensePairs),
                                 "0oO1lLiI5sS2zZx", "KMNPQRTUVWXYabcdefghjkmnpqrtuvwy"};
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    // The last one is large enough for a result on huge pages.
    for (std::size_t n : {std::size_t{4096 + 17}, std::size_t{(1 << 20) + 5}, std::size_t{(5 << 20) + 3}})
        lengths.push_back(n);
    for (const std::string& pool : pools) {
        for (std::size_t n : lengths) {
            const std::string s = random.From(pool, n);
            ASSERT_EQ(EncodeToLessAmbig(s), reference::Encode(s)) << s;
            const std::string framed = "p" + s + "p";
            ASSERT_EQ(DecodeFromLessAmbig(framed), reference::Decode(framed)) << framed;
            const std::string encoded = EncodeToLessAmbig(s);
            ASSERT_EQ(DecodeFromLessAmbig(encoded), reference::Decode(encoded)) << encoded;
        }
    }
}

TEST(Kernels, EveryByteValueAtEveryPositionOfABlock) {
    // Through the conversions, and through the kernels against each other.
    const KernelsAgree agree(ShippedSchemeConstants());
    RandomStrings random(99);
    const std::string input = random.From(kAlphaNum, 70);
    const std::string body = random.From(kDensePairs, 70);
    for (std::size_t position = 0; position < 70; ++position) {
        for (int value = 0; value < 256; ++value) {
            std::string s = input;
            s[position] = static_cast<char>(value);
            ASSERT_EQ(EncodeToLessAmbig(s), reference::Encode(s)) << position << " " << value;
            if (agree.vector_ != nullptr) agree.OnInput(s);
            std::string text = "p" + body + "p";
            text[position + 1] = static_cast<char>(value);
            ASSERT_EQ(DecodeFromLessAmbig(text), reference::Decode(text)) << position << " " << value;
            if (agree.vector_ != nullptr) agree.OnBody(text.substr(1, body.size()));
        }
    }
}

// An escape pair split by a block boundary, followed by more blocks or by
// the end of the body.
TEST(Kernels, EscapePairsAcrossBlockBoundaries) {
    const KernelsAgree agree(ShippedSchemeConstants());
    for (std::size_t before = 0; before <= 130; ++before) {
        for (std::string_view after : {"", "3", "J", "K", "x", "3x3", "44"}) {
            for (std::size_t rest : {0u, 70u}) {
                std::string text(before + 2, '7');
                text.front() = 'p';
                text.back() = 'x';
                text.append(after).append(rest, '7').push_back('p');
                ASSERT_EQ(DecodeFromLessAmbig(text), reference::Decode(text)) << text;
                if (agree.vector_ != nullptr) agree.OnBody(text.substr(1, text.size() - 2));
            }
        }
    }
}

TEST(Kernels, VectorAndScalarAgreeOnTheShippedScheme) {
    const KernelsAgree agree(ShippedSchemeConstants());
    if (agree.vector_ == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
    RandomStrings random(5);
    for (int i = 0; i < 3000; ++i) {
        std::string s =
            random.From(i % 2 ? kAlphaNum : kDensePairs, random.Length(i % 100 == 0 ? 20000 : 200));
        if (i % 5 == 0 && !s.empty()) s[random.Index(s.size())] = static_cast<char>(random.Index(256));
        agree.OnInput(s);
        agree.OnBody(s);
    }
}

// The one-pass passes take a long text in pieces: texts that end just
// around a piece's end, with a refused byte in the first piece, at the end
// of one or in the last vector, and pairs across a piece's end.
TEST(Kernels, OnePassEncodingAcrossPieces) {
    const KernelsAgree agree(ShippedSchemeConstants());
    if (agree.vector_ == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    RandomStrings random(7);
    for (std::size_t n :
         {kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 31, 2 * kPiece + 32, 2 * kPiece + 33}) {
        for (std::size_t bad : {n, std::size_t{0}, kPiece - 1, kPiece, n - 1}) {
            std::string s = random.From(bad % 2 ? kAlphaNum : kDensePairs, n);
            if (bad < n) s[bad] = ' ';
            agree.OnInput(s);
            agree.OnBody(s);
            // A pair cut by a piece's end, and a body that ends in sEscChar.
            s[kPiece - 1] = 'x';
            s.back() = 'x';
            agree.OnBody(s);
        }
    }
}

// Schemes whose characters span more high-nibble rows than one vector map
// holds, or whose safe characters include 0, take the scalar way inside the
// vector kernels; the bytes must not change. Schemes that the vector layout
// takes but whose characters start in another row than the shipped one's
// move the rows of its maps.
TEST(Kernels, VectorAndScalarAgreeOnOtherSchemes) {
    const std::string wideAlphabet = [] {
        std::string bytes;
        for (int b = 1; b < 256; b += 3) bytes.push_back(static_cast<char>(b));
        return bytes;
    }();
    const std::string withZero = std::string("\0", 1) + "0123456789abcdefghijklmnopqrstuvwxyz";
    // Bytes 1 to 100: more than the vector set-up takes, laid out from the
    // byte tables over rows 0 to 6.
    const std::string lowRows = [] {
        std::string bytes;
        for (int b = 1; b <= 100; ++b) bytes.push_back(static_cast<char>(b));
        return bytes;
    }();
    const SchemeConstants schemes[] = {
        {"0oO1lLiI5sS2zZ", 'x', 'p', wideAlphabet}, {"\x10\x40\xA0\xF1", '\x07', 'p', wideAlphabet},
        {"0oO1lLiI5sS2zZ", 'x', 'p', withZero},     {"lo", 'x', 'p', "abcdefghijklmnopqrstuvwxyz"},
        {"\x10 !", '\x07', 'p', lowRows},
    };
    RandomStrings random(6);
    for (const SchemeConstants& constants : schemes) {
        const KernelsAgree agree(constants);
        if (agree.vector_ == nullptr) GTEST_SKIP() << "no vector kernels on this processor";
        const std::string pool = std::string(constants.alphaNum) + constants.escChar;
        for (int i = 0; i < 1000; ++i) {
            std::string s = random.From(pool, random.Length(300));
            if (i % 3 == 0 && !s.empty()) s[random.Index(s.size())] = static_cast<char>(random.Index(256));
            agree.OnInput(s);
            agree.OnBody(s);
        }
    }
}

// A text rewritten between its scan and its writing (a mapped file changed
// while it is read) gives wrong bytes but writes nothing past the room its
// scan asked for: every writer, at every length, both ways.
TEST(Kernels, WritersStayWithinTheRoomTheScanGave) {
    const EncodeTable encoding = SetUpEncoding(ShippedSchemeConstants(), TableUse::kAnyPass);
    const EncodeTable vectorEncoding = SetUpEncoding(ShippedSchemeConstants(), TableUse::kVector);
    const DecodeTable decoding = SetUpDecoding(ShippedSchemeConstants(), TableUse::kAnyPass);
    const DecodeTable vectorDecoding = SetUpDecoding(ShippedSchemeConstants(), TableUse::kVector);
    std::vector<std::pair<const Kernels*, bool>> kernels{{&ScalarKernels(), false}};
    if (VectorKernels() != nullptr) kernels.emplace_back(VectorKernels(), true);
    constexpr std::size_t kGuard = 96;
    for (const auto& [set, vector] : kernels) {
        for (std::size_t n = 1; n <= 200; ++n) {
            // Scanned with no escapes, written with every byte an escape.
            const std::string scanned(n, 'K');
            const std::string written(n, '0');
            const std::size_t room =
                set->scanInput(vector ? vectorEncoding : encoding, scanned.data(), n).escapes + n;
            std::string out(room + kGuard, '#');
            set->writeBody(vector ? vectorEncoding : encoding, written.data(), n, out.data(),
                           out.data() + room);
            ASSERT_EQ(out.substr(room), std::string(kGuard, '#'))
                << "encode, " << n << (vector ? " vector" : " scalar");

            // Scanned as pairs only, written with no pairs.
            std::string pairs;
            for (std::size_t i = 0; i < n; ++i) pairs += "x4";
            const std::string plain(pairs.size(), 'K');
            const DecodeTable& table = vector ? vectorDecoding : decoding;
            const std::size_t originals =
                pairs.size() - set->scanBody(table, pairs.data(), pairs.size()).escapes;
            std::string original(originals + kGuard, '#');
            set->writeOriginal(table, plain.data(), plain.size(), original.data(),
                               original.data() + originals);
            ASSERT_EQ(original.substr(originals), std::string(kGuard, '#'))
                << "decode, " << n << (vector ? " vector" : " scalar");
        }
    }
}

}  // namespace
}  // namespace qzt38::internal
