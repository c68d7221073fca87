#include "block_converter.h"

#include <algorithm>
#include <new>

#include "printer.h"

namespace {

// Below this many bytes a block of lines is converted on the calling thread.
constexpr std::size_t kParallelBlock = 256 << 10;
// Runs for each thread, the caller's included: more runs than threads, so
// that a thread the system holds back delays the block by one short run.
constexpr std::size_t kRunsPerThread = 2;

}  // namespace

void BlockConverter::Start(std::string_view block) {
    block_ = block;
    parts_ =
        block.size() >= kParallelBlock && pool_.Threads() > 0 ? (pool_.Threads() + 1) * kRunsPerThread : 1;
    if (runs_.size() < parts_) runs_.resize(parts_);
    // Each run ends after the first line end past its share of the bytes.
    bounds_.assign(1, 0);
    for (std::size_t part = 1; part < parts_; ++part) {
        const std::size_t from = std::max(bounds_.back(), block.size() / parts_ * part);
        const std::size_t lf = block.find('\n', from);
        bounds_.push_back(lf == std::string_view::npos ? block.size() : lf + 1);
    }
    bounds_.push_back(block.size());
    // A small block is done at once, sparing the threads a wake-up.
    if (parts_ == 1) {
        Run(0);
    } else {
        pool_.Start(*this, parts_);
    }
}

void BlockConverter::Run(std::size_t index) {
    RunOfLines& run = runs_[index];
    run.converted.Clear();
    run.outOfMemory = false;
    try {
        ConvertBlock(command_, block_.substr(bounds_[index], bounds_[index + 1] - bounds_[index]),
                     run.converted);
    } catch (const std::bad_alloc&) {
        run.outOfMemory = true;
    }
}

bool BlockConverter::Finish(Printer& printer) {
    if (parts_ > 1) pool_.Wait();
    for (std::size_t index = 0; index < parts_; ++index) {
        if (runs_[index].outOfMemory) return false;
        printer.Print(runs_[index].converted);
    }
    return true;
}
