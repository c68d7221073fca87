// Converts blocks of whole lines read from a stream, each split into runs of
// about equal size over worker threads while the caller reads on, and prints
// the results in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "convert_lines.h"
#include "output.h"
#include "worker_pool.h"

class BlockConverter {
  public:
    BlockConverter(Command command, LazyWorkerPool& pool) : command_(command), pool_(pool) {}

    // Starts converting `block`, which must stay alive until Finish.
    void Start(std::string_view block);
    // Waits for the started block and prints it, its lines numbered from
    // `firstNumber`, which it advances; false when any of them was refused
    // or failed the check.
    bool Finish(std::size_t& firstNumber, Output& out);

  private:
    struct Run {
        std::vector<std::string_view> lines;
        ConvertedLines converted;
    };
    Command command_;
    LazyWorkerPool& pool_;
    std::vector<Run> runs_;
    std::vector<std::size_t> bounds_;
    std::size_t parts_ = 0;
    std::function<void(std::size_t)> job_;
};
