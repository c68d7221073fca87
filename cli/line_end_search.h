// Finding where a long line ends, in pieces on the worker threads, so that
// a line of any length is not searched by one thread alone.
#pragma once

#include <cstddef>
#include <string_view>

#include "worker_pool.h"

namespace qzt38::cli {

// The position of the first LF of `bytes` at or after `from`, or
// std::string_view::npos when there is none; each thread searches `piece`
// bytes at a time.
std::size_t FindLineEnd(WorkerPool& pool, std::string_view bytes, std::size_t from, std::size_t piece);

}  // namespace qzt38::cli
