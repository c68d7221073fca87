// The filter's results on their way out: gathered into large writes, and
// after the first failed write nothing more is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_streams.h"

namespace qzt38::cli {

class Output {
  public:
    explicit Output(ByteSink& sink);
    // `data` may change as soon as this returns.
    void Append(std::string_view data);
    // `data` stays as it is until the next Flush: a large piece is then
    // written from where it is, together with the pieces around it, in one
    // gathered write rather than one write each.
    void AppendHeld(std::string_view data);
    void Flush();
    // Flushes when pieces are held, so that their bytes may change after.
    void FlushHeld() {
        if (!gathered_.empty()) Flush();
    }
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }  // the errno of the failed write

  private:
    // Pieces from this size on are written as they are, without a copy.
    static constexpr std::size_t kDirect = 16 << 10;
    static constexpr std::size_t kBuffer = 1 << 20;
    // Ends the gathered pieces with the buffered bytes not yet among them.
    void GatherBuffered();

    ByteSink& sink_;
    // Never grows past its first capacity, so that the pieces gathered from
    // it stay where they are.
    std::string buffer_;
    std::size_t gatheredFromBuffer_ = 0;  // bytes of buffer_ among gathered_
    std::vector<std::string_view> gathered_;
    int error_ = 0;
};

}  // namespace qzt38::cli
