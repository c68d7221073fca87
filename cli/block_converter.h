// Converts blocks of whole lines, each split into runs of about equal size
// that the worker threads take one after another, and prints the results in
// input order. Two blocks may convert at once, so that threads done with one
// go on with the next, while the older one is printed and the caller reads
// or maps on.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "commands.h"
#include "filter_sizes.h"
#include "text_verdicts.h"
#include "worker_pool.h"

namespace qzt38::cli {

class Printer;

class BlockConverter {
  public:
    BlockConverter(Command command, WorkerPool& pool, const FilterSizes& sizes)
        : pool_(pool), parallelBlock_(sizes.parallelBlock) {
        for (Block& block : blocks_) block.command = command;
    }
    ~BlockConverter();
    BlockConverter(const BlockConverter&) = delete;
    BlockConverter& operator=(const BlockConverter&) = delete;

    // Whether two blocks are started and not printed: the older must be
    // printed before another starts.
    bool Full() const { return unprinted_ == kBlocks; }
    // Starts converting `bytes`, which must stay alive until the block is
    // waited for; `end` tells the caller later where it ended. A small
    // block is converted at once on the calling thread.
    void Start(std::string_view bytes, std::size_t end = 0);
    // The `end` of the oldest block not printed.
    std::size_t OldestEnd() const { return blocks_[oldest_].end; }
    // Waits for the oldest block not printed, taking a share of its runs on
    // the calling thread.
    void WaitOldest();
    // Waits for every block started.
    void WaitAll();
    // Prints the oldest block, which must have been waited for. False when
    // memory ran out for one of its runs; the runs before it are printed.
    bool PrintOldest(Printer& printer);
    // Waits for every block started and prints them: false when memory ran
    // out.
    bool PrintAll(Printer& printer);

  private:
    static constexpr std::size_t kBlocks = 2;
    struct RunOfLines {
        ConvertedTexts converted;
        bool outOfMemory = false;
    };
    struct Block final : PoolJob {
        Command command = Command::Encode;
        std::string_view bytes;
        std::size_t end = 0;
        std::vector<RunOfLines> runs;
        std::vector<std::size_t> bounds;
        std::size_t parts = 0;
        bool inFlight = false;
        void Run(std::size_t run) override;
    };

    // Waits for `block` when it is in flight.
    void WaitFor(Block& block);

    WorkerPool& pool_;
    std::size_t parallelBlock_;
    Block blocks_[kBlocks];
    std::size_t oldest_ = 0;     // the oldest block started and not printed
    std::size_t unprinted_ = 0;  // blocks started and not printed
};

}  // namespace qzt38::cli
