// Random test strings drawn from chosen pools of bytes.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace qzt38 {

// Draws strings from a chosen pool of bytes, so that both the accepting and
// the refusing paths of each conversion are exercised at every length.
class RandomStrings {
  public:
    explicit RandomStrings(unsigned seed) : engine_(seed) {}

    std::string From(std::string_view pool, std::size_t length) {
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        std::string s(length, '\0');
        for (char& c : s) c = pool[pick(engine_)];
        return s;
    }
    std::size_t Length(std::size_t most) {
        return std::uniform_int_distribution<std::size_t>(0, most)(engine_);
    }
    std::size_t Index(std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(engine_);
    }

  private:
    std::mt19937 engine_;
};

inline std::string AllBytes() {
    std::string bytes(256, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    return bytes;
}

}  // namespace qzt38
