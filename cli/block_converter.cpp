#include "block_converter.h"

#include <algorithm>
#include <utility>

#include "block_reader.h"

namespace {

// Below this many bytes a block of lines is converted on the calling thread.
constexpr std::size_t kParallelBlock = 256 << 10;

}  // namespace

void BlockConverter::Start(std::string_view block) {
    parts_ = block.size() >= kParallelBlock ? pool_.Get().Size() : 1;
    if (runs_.size() < parts_) runs_.resize(parts_);
    // Each run ends after the first line end past its share of the bytes.
    bounds_.assign(1, 0);
    for (std::size_t part = 1; part < parts_; ++part) {
        const std::size_t from = std::max(bounds_.back(), block.size() * part / parts_);
        const std::size_t lf = block.find('\n', from);
        bounds_.push_back(lf == std::string_view::npos ? block.size() : lf + 1);
    }
    bounds_.push_back(block.size());
    job_ = [this, block](std::size_t run) {
        // Built apart from its neighbours in runs_, which share cache lines
        // with it, and keeping its memory from block to block.
        Run work;
        work.converted.pieces.swap(runs_[run].converted.pieces);
        work.converted.Clear();
        work.lines.swap(runs_[run].lines);
        SplitLines(block.substr(bounds_[run], bounds_[run + 1] - bounds_[run]), work.lines);
        ConvertLines(command_, work.lines, work.converted);
        runs_[run] = std::move(work);
    };
    if (parts_ == 1) {
        job_(0);
    } else {
        pool_.Get().Start(job_);
    }
}

bool BlockConverter::Finish(std::size_t& firstNumber, Output& out) {
    if (parts_ > 1) pool_.Get().Wait();
    bool allConverted = true;
    for (std::size_t run = 0; run < parts_; ++run) {
        allConverted &= PrintLines(runs_[run].converted, firstNumber, out);
        firstNumber += runs_[run].converted.texts;
    }
    return allConverted;
}
