// The one-pass passes for the short inputs of a fuzz run, which take them
// only from a length far above the fuzzer's.
#pragma once

#include <cstddef>

#include "qzt38/internal/kernels.h"

namespace qzt38::fuzz {

// Sends every single text through the one-pass passes while it lives.
class OnePassForAll {
  public:
    OnePassForAll() : from_(internal::Paths().onePassFrom.exchange(0)) {}
    ~OnePassForAll() { internal::Paths().onePassFrom = from_; }
    OnePassForAll(const OnePassForAll&) = delete;
    OnePassForAll& operator=(const OnePassForAll&) = delete;

  private:
    std::size_t from_;
};

}  // namespace qzt38::fuzz
