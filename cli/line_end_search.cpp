/*
 * Searches in rounds, one piece for each pool thread and one for the caller, and starts the next
 * round only when the last found nothing. Work done beyond the line's end is therefore limited to
 * a single round.
 */
#include "line_end_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qzt38::cli {
namespace {

class LineEndSearch final : public PoolJob {
  public:
    LineEndSearch(std::string_view bytes, std::size_t pieces, std::size_t piece)
        : bytes_(bytes), piece_(piece), found_(pieces) {}

    // Searches `pieces` pieces from `from` on; the first LF among them.
    std::size_t Round(WorkerPool& pool, std::size_t from) {
        from_ = from;
        pool.Start(*this, found_.size());
        pool.Wait();
        // Entries are in the order of the bytes, so the first hit is the earliest LF, whichever
        // thread finished first.
        const auto first = std::find_if(found_.begin(), found_.end(),
                                        [](std::size_t at) { return at != std::string_view::npos; });
        return first == found_.end() ? std::string_view::npos : *first;
    }

    void Run(std::size_t piece) override {
        // Pieces past the end become empty: with 10 bytes and pieces of 4 from 0, piece 3 runs
        // from 10 to 10.
        const std::size_t at = std::min(bytes_.size(), from_ + piece * piece_);
        const std::size_t end = std::min(bytes_.size(), at + piece_);
        const void* lf = std::memchr(bytes_.data() + at, '\n', end - at);
        // Each task writes only its own entry, so no lock is needed, and a miss overwrites the
        // previous round's value.
        found_[piece] = lf == nullptr
                            ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes_.data());
    }

  private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t from_ = 0;
    std::vector<std::size_t> found_;
};

}  // namespace

std::size_t FindLineEnd(WorkerPool& pool, std::string_view bytes, std::size_t from, std::size_t piece) {
    LineEndSearch search(bytes, pool.Threads() + 1, piece);
    for (; from < bytes.size(); from += (pool.Threads() + 1) * piece) {
        const std::size_t at = search.Round(pool, from);
        if (at != std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

}  // namespace qzt38::cli
