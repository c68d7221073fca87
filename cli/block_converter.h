// Converts blocks of whole lines, each split into runs of about equal size
// that the worker threads take one after another, and prints the results in
// input order. One block converts while the one before it is printed and
// while the caller reads or maps on.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "filter_sizes.h"
#include "text_verdicts.h"
#include "worker_pool.h"

class Printer;

class BlockConverter final : public PoolJob {
  public:
    BlockConverter(Command command, WorkerPool& pool, const FilterSizes& sizes)
        : command_(command), pool_(pool), parallelBlock_(sizes.parallelBlock) {}
    ~BlockConverter();
    BlockConverter(const BlockConverter&) = delete;
    BlockConverter& operator=(const BlockConverter&) = delete;

    // Starts converting `block`, which must stay alive until Wait returns;
    // the block started before must have been waited for. A small block is
    // converted at once on the calling thread.
    void Start(std::string_view block);
    // Waits for the block started last, taking a share of its runs on the
    // calling thread; its results are then ready to print.
    void Wait();
    // Prints the block started before the last one, if it is not printed
    // yet. False when memory ran out for one of its runs; the runs before it
    // are printed.
    bool PrintReady(Printer& printer);
    // Waits for the block started last and prints everything: false when
    // memory ran out.
    bool PrintAll(Printer& printer);

    void Run(std::size_t run) override;

  private:
    struct RunOfLines {
        ConvertedTexts converted;
        bool outOfMemory = false;
    };
    struct Block {
        std::string_view bytes;
        std::vector<RunOfLines> runs;
        std::vector<std::size_t> bounds;
        std::size_t parts = 0;
    };
    static bool Print(const Block& block, Printer& printer);

    Command command_;
    WorkerPool& pool_;
    std::size_t parallelBlock_;
    Block blocks_[2];
    std::size_t oldest_ = 0;     // the oldest block started and not printed
    std::size_t unprinted_ = 0;  // blocks started and not printed
    bool inFlight_ = false;      // the newest of them converts on the threads
    Block* running_ = nullptr;   // what Run works on
};
