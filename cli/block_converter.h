// Converts a block of whole lines split into runs of about equal size, which
// the worker threads take one after another while the caller reads on, and
// prints the results in input order.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "text_verdicts.h"
#include "worker_pool.h"

class Printer;

class BlockConverter final : public PoolJob {
  public:
    BlockConverter(Command command, WorkerPool& pool) : command_(command), pool_(pool) {}

    // Starts converting `block`, which must stay alive until Finish.
    void Start(std::string_view block);
    // Converts what is left of the started block on the calling thread
    // too, waits for the rest and prints it. False when memory ran out for
    // some run; the runs before it are printed.
    bool Finish(Printer& printer);

    void Run(std::size_t run) override;

  private:
    struct RunOfLines {
        ConvertedTexts converted;
        bool outOfMemory = false;
    };
    Command command_;
    WorkerPool& pool_;
    std::string_view block_;
    std::vector<RunOfLines> runs_;
    std::vector<std::size_t> bounds_;
    std::size_t parts_ = 0;
};
