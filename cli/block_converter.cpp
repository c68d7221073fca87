#include "block_converter.h"

#include <algorithm>
#include <new>

#include "printer.h"

namespace {

// Runs for each thread, the caller's included: more runs than threads, so
// that a thread the system holds back delays the block by one short run.
constexpr std::size_t kRunsPerThread = 2;

}  // namespace

BlockConverter::~BlockConverter() {
    // The threads must be done with the block before it goes.
    if (inFlight_) pool_.Wait();
}

void BlockConverter::Start(std::string_view bytes) {
    Block& block = blocks_[(oldest_ + unprinted_) % 2];
    ++unprinted_;
    block.bytes = bytes;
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
    running_ = &block;
    // A small block is done at once, sparing the threads a wake-up.
    if (block.parts == 1) {
        Run(0);
        return;
    }
    pool_.Start(*this, block.parts);
    inFlight_ = true;
}

void BlockConverter::Run(std::size_t index) {
    const Block& block = *running_;
    RunOfLines& run = running_->runs[index];
    run.converted.Clear();
    run.outOfMemory = false;
    try {
        ConvertBlock(command_,
                     block.bytes.substr(block.bounds[index], block.bounds[index + 1] - block.bounds[index]),
                     run.converted);
    } catch (const std::bad_alloc&) {
        run.outOfMemory = true;
    }
}

void BlockConverter::Wait() {
    if (!inFlight_) return;
    inFlight_ = false;
    pool_.Wait();
}

bool BlockConverter::PrintReady(Printer& printer) {
    if (unprinted_ < 2) return true;
    const Block& block = blocks_[oldest_];
    oldest_ ^= 1;
    --unprinted_;
    return Print(block, printer);
}

bool BlockConverter::Print(const Block& block, Printer& printer) {
    for (std::size_t index = 0; index < block.parts; ++index) {
        if (block.runs[index].outOfMemory) return false;
        printer.Print(block.runs[index].converted);
    }
    return true;
}

bool BlockConverter::PrintAll(Printer& printer) {
    Wait();
    while (unprinted_ > 0) {
        const Block& block = blocks_[oldest_];
        oldest_ ^= 1;
        --unprinted_;
        if (!Print(block, printer)) return false;
    }
    return true;
}
