// The filter's results on their way out: gathered into large writes, and
// after the first failed write nothing more is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "byte_streams.h"

namespace qzt38::cli {

class Output {
  public:
    explicit Output(ByteSink& sink);
    void Append(std::string_view data);
    void Flush();
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }  // the errno of the failed write

  private:
    // Pieces from this size on are written as they are, without a copy.
    static constexpr std::size_t kDirect = 16 << 10;
    static constexpr std::size_t kBuffer = 1 << 20;
    void Write(std::string_view data);

    ByteSink& sink_;
    std::string buffer_;
    int error_ = 0;
};

}  // namespace qzt38::cli
