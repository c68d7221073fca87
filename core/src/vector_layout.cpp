#include "vector_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace qzt38::internal {
namespace {

// A set is taken from per-byte flags, a map over the rows that its covered
// bytes touch.
template <typename Flag, typename Test>
void SetFromFlags(const std::array<Flag, 256>& flags, Test test, VectorByteSet& set) {
    for (std::size_t h = 0; h < 16; ++h) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        for (std::size_t l = 0; l < 8; ++l) {
            low = static_cast<std::uint8_t>(low | (test(flags[16 * h + l]) ? 1u << l : 0u));
            high = static_cast<std::uint8_t>(high | (test(flags[16 * h + 8 + l]) ? 1u << l : 0u));
        }
        set.low[h] = low;
        set.high[h] = high;
    }
}

template <typename Flag>
bool MapFromTables(const std::array<Flag, 256>& covered, const std::array<char, 256>& image,
                   VectorByteMap& map) {
    constexpr int kMapRows = static_cast<int>(std::tuple_size<decltype(VectorByteMap::delta)>::value);
    int lowest = 16;
    int highest = -1;
    for (int b = 0; b < 256; ++b) {
        if (covered[static_cast<std::size_t>(b)] == 0) continue;
        lowest = std::min(lowest, b / 16);
        highest = b / 16;
    }
    if (highest < 0) lowest = highest = 0;
    if (highest - lowest + 1 > kMapRows) return false;
    map.first = static_cast<std::uint8_t>(lowest);
    map.rows = static_cast<std::uint8_t>(highest - lowest + 1);
    std::array<std::uint8_t, 16> before{};
    for (std::size_t k = 0; k < map.rows; ++k) {
        for (std::size_t l = 0; l < 16; ++l) {
            const std::uint8_t entry = Byte(image[16 * (map.first + k) + l]);
            map.delta[k][l] = static_cast<std::uint8_t>(entry ^ before[l]);
            before[l] = entry;
        }
    }
    return true;
}

}  // namespace

bool VectorEncodingFromBytes(EncodeTable& table) {
    if (table.zeroSecond) return false;
    SetFromFlags(
        table.width, [](std::uint8_t w) { return w != kUnwritable; }, table.writable);
    SetFromFlags(
        table.width, [](std::uint8_t w) { return w == kEscapePair; }, table.escaped);
    return MapFromTables(table.width, table.second, table.seconds);
}

bool VectorDecodingFromBytes(DecodeTable& table) {
    SetFromFlags(
        table.kind, [](std::uint8_t k) { return k != 0; }, table.acceptable);
    SetFromFlags(
        table.pairValid, [](bool valid) { return valid; }, table.closesPair);
    return MapFromTables(table.pairValid, table.unescaped, table.originals);
}

}  // namespace qzt38::internal
