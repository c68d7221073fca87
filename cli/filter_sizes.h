// The sizes at which the filter changes its ways: where a long line goes to
// pieces, where a refused line starts being dropped, how much is read and
// converted at a time. The program runs with the defaults; tests shrink them
// so that small inputs reach every one of those paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qzt38::cli {

struct FilterSizes {
    // A long line is converted in pieces of this size on the threads.
    std::size_t piece = 128 << 10;
    // Lines read from this length on are converted alone, in pieces, and a
    // refused one is no longer kept while it arrives.
    std::size_t longLine = 2 << 20;
    // Lines converted together, read ahead while the lines before convert.
    std::size_t block = 1 << 20;
    // Lines converted together from a file, read or mapped; a longer line
    // is converted alone.
    std::size_t fileBlock = 1 << 20;
    // A block smaller than this is converted on the calling thread; the
    // threads are started with the first block that is not, so that a small
    // input starts none.
    std::size_t parallelBlock = 256 << 10;
    // Bytes asked for by one read.
    std::size_t read = 1 << 20;
    // Bytes of a file mapped at a time (more when one line needs more).
    std::size_t window = 4 << 20;
    // From a file of this size on, larger blocks and windows: fewer of them
    // keep the threads busy, for some MiB more memory that does not grow
    // with the file.
    std::size_t bigFile = 64 << 20;
    std::size_t bigFileBlock = 2 << 20;
    std::size_t bigFileWindow = 8 << 20;
    // Blocks of a file that the threads read converting at once, so that
    // threads done with one go on with the next while the oldest is
    // printed. Each holds its results until printed; more than two
    // measured no faster.
    std::size_t fileBlocks = 2;
    // The least share of a file's block that a thread reads as one part;
    // a part holds at least `partLines` lines as long as those of the block
    // printed last, so that the tail of a part's last line, which the next
    // part reads again to find where its lines start, is a small share of
    // what it reads.
    std::size_t filePart = 32 << 10;
    std::size_t partLines = 4;
    // Before the first block is split, the lines' length is guessed from
    // this many bytes at the file's start.
    std::size_t lineSample = 64 << 10;
    // A long line's end is searched for in pieces of this size.
    std::size_t searchPiece = 1 << 20;
    // A file's block is read in parts, each to the end of its last line;
    // a last line that goes on this far has its end searched for before it
    // is read on, so that a line longer than a block is never held.
    std::size_t partLineRead = 256 << 10;
    // The processors to convert on, the caller's thread included; none
    // given: as many as the process may run on.
    std::optional<std::size_t> processors;

    friend bool operator==(const FilterSizes&, const FilterSizes&) = default;
};

// The sizes for tests, from a text such as "piece=7,longLine=40" (and
// "processors=N"): the defaults with the sizes named there replaced, or
// nothing when the text names a size that does not exist or gives one that
// is not a positive count. `fault` then tells what is wrong.
std::optional<FilterSizes> ParseFilterSizes(std::string_view text, std::string& fault);

// `sizes` in that form, every size named, so that tests hand the program
// sizes they also use themselves.
std::string FilterSizesText(const FilterSizes& sizes);

// The variable through which tests give the program its sizes, in the form
// above; the program uses the defaults when it is not set.
inline constexpr const char* kTestSizesVariable = "LESSAMBIG_TEST_SIZES";

}  // namespace qzt38::cli
