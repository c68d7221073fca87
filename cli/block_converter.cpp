#include "block_converter.h"

#include <algorithm>
#include <new>

#include "printer.h"

namespace qzt38::cli {
namespace {

// Runs for each thread, the caller's included: more runs than threads, so
// that a thread the system holds back delays the block by one short run.
constexpr std::size_t kRunsPerThread = 2;

}  // namespace

BlockConverter::~BlockConverter() {
    // The threads must be done with the blocks before they go.
    WaitAll();
}

void BlockConverter::Start(std::string_view bytes, std::size_t end) {
    Block& block = blocks_[(oldest_ + unprinted_) % kBlocks];
    ++unprinted_;
    block.bytes = bytes;
    block.end = end;
    block.parts =
        bytes.size() >= parallelBlock_ && pool_.Threads() > 0 ? (pool_.Threads() + 1) * kRunsPerThread : 1;
    if (block.runs.size() < block.parts) block.runs.resize(block.parts);
    // Each run ends after the first line end past its share of the bytes.
    block.bounds.assign(1, 0);
    for (std::size_t part = 1; part < block.parts; ++part) {
        const std::size_t from = std::max(block.bounds.back(), bytes.size() / block.parts * part);
        const std::size_t lf = bytes.find('\n', from);
        block.bounds.push_back(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
    block.bounds.push_back(bytes.size());
    // A small block is done at once, sparing the threads a wake-up.
    if (block.parts == 1) {
        block.Run(0);
        return;
    }
    pool_.Start(block, block.parts);
    block.inFlight = true;
}

void BlockConverter::Block::Run(std::size_t index) {
    RunOfLines& run = runs[index];
    run.converted.Clear();
    run.outOfMemory = false;
    try {
        ConvertBlock(command, bytes.substr(bounds[index], bounds[index + 1] - bounds[index]), run.converted);
    } catch (const std::bad_alloc&) {
        run.outOfMemory = true;
    }
}

// The blocks in flight are the pool's jobs, oldest first, so they are
// waited for in that order.
void BlockConverter::WaitFor(Block& block) {
    if (!block.inFlight) return;
    block.inFlight = false;
    pool_.Wait();
}

void BlockConverter::WaitOldest() {
    if (unprinted_ > 0) WaitFor(blocks_[oldest_]);
}

void BlockConverter::WaitAll() {
    for (std::size_t k = 0; k < unprinted_; ++k) WaitFor(blocks_[(oldest_ + k) % kBlocks]);
}

bool BlockConverter::PrintOldest(Printer& printer) {
    const Block& block = blocks_[oldest_];
    oldest_ = (oldest_ + 1) % kBlocks;
    --unprinted_;
    for (std::size_t index = 0; index < block.parts; ++index) {
        if (block.runs[index].outOfMemory) return false;
        printer.Print(block.runs[index].converted);
    }
    return true;
}

bool BlockConverter::PrintAll(Printer& printer) {
    WaitAll();
    while (unprinted_ > 0)
        if (!PrintOldest(printer)) return false;
    return true;
}

}  // namespace qzt38::cli
