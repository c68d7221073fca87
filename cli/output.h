// Standard output, buffered and written in large blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Output {
  public:
    ~Output() { Flush(); }
    void Append(std::string_view data);
    void Flush();
    bool Failed() const { return failed_; }

  private:
    static constexpr std::size_t kLimit = 1 << 20;
    void Write(std::string_view data);

    std::string buffer_;
    bool failed_ = false;
};
