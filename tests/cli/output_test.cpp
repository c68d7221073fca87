// The way out: held results gathered into one write in their order, results
// not held written before their bytes may change.
#include "output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qzt38::cli::test {
namespace {

// Keeps each write's parts.
class GatheringSink final : public ByteSink {
  public:
    int Write(std::string_view data) override {
        writes.push_back({std::string(data)});
        return 0;
    }
    int WriteGathered(std::span<const std::string_view> parts) override {
        writes.emplace_back(parts.begin(), parts.end());
        return 0;
    }
    std::string All() const {
        std::string all;
        for (const std::vector<std::string>& parts : writes)
            for (const std::string& part : parts) all += part;
        return all;
    }
    std::vector<std::vector<std::string>> writes;
};

const std::string kLarge(64 << 10, 'L');

TEST(Output, HeldPartsGoOutTogetherInTheirOrder) {
    GatheringSink sink;
    Output out(sink);
    std::string changing = kLarge;
    out.Append("a");
    out.AppendHeld(changing);
    out.AppendHeld("b");
    out.Append("c");
    out.AppendHeld(kLarge);
    out.Append("d");
    EXPECT_TRUE(sink.writes.empty());
    out.FlushHeld();
    ASSERT_EQ(sink.writes.size(), 1u);
    EXPECT_EQ(sink.writes[0], (std::vector<std::string>{"a", kLarge, "bc", kLarge, "d"}));
    // Once written, the held bytes may change; what is buffered stays.
    changing.assign(changing.size(), 'X');
    out.Append("e");
    out.FlushHeld();
    EXPECT_EQ(sink.writes.size(), 1u);
    out.Flush();
    EXPECT_EQ(sink.All(), "a" + kLarge + "bc" + kLarge + "de");
}

TEST(Output, APartNotHeldIsWrittenBeforeItMayChange) {
    GatheringSink sink;
    Output out(sink);
    std::string changing = kLarge;
    out.Append("a");
    out.Append(changing);
    changing.assign(changing.size(), 'X');
    out.Append("b");
    out.Flush();
    EXPECT_EQ(sink.All(), "a" + kLarge + "b");
}

// A buffer filled by small parts goes out before it would overflow, with
// the held parts before them.
TEST(Output, AFullBufferGoesOutWithTheHeldPartsBeforeIt) {
    GatheringSink sink;
    Output out(sink);
    out.AppendHeld(kLarge);
    const std::string small(1000, 's');
    std::string expected = kLarge;
    for (int i = 0; i < 3000; ++i) {
        out.Append(small);
        expected += small;
    }
    EXPECT_GE(sink.writes.size(), 2u);
    EXPECT_EQ(sink.writes[0].front(), kLarge);
    out.Flush();
    EXPECT_EQ(sink.All(), expected);
}

}  // namespace
}  // namespace qzt38::cli::test
