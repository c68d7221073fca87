#include <algorithm>
#include <new>

#include "block_converter.h"
#include "file_block_converter.h"
#include "input_paths.h"
#include "line_end_search.h"
#include "long_line_converter.h"
#include "worker_pool.h"

namespace qzt38::cli {
namespace {

// A mapped input, a window of it at a time, so that address space does not
// grow with the file.
class MappedInput {
  public:
    MappedInput(ByteSource& source, std::size_t size, std::size_t window)
        : source_(source), size_(size), window_(window) {}
    std::size_t Size() const { return size_; }
    // One past the last byte mapped.
    std::size_t End() const { return from_ + mapped_.size(); }
    // Whether bytes [at, end) are mapped.
    bool Maps(std::size_t at, std::size_t end) const { return at >= from_ && end <= End(); }
    // The mapped bytes from `at`, which must be mapped, to End().
    std::string_view From(std::size_t at) const { return mapped_.substr(at - from_); }
    // Maps the input from `at` on, at least `least` bytes of it where there
    // are; nothing mapped before may be in use. Under a limit on address
    // space a smaller window than usual is tried before giving up.
    void MapFrom(std::size_t at, std::size_t least) {
        least = std::min(least, size_ - at);
        for (std::size_t size = std::max(least, std::min(window_, size_ - at));;
             size = std::max(least, size / 2)) {
            try {
                mapped_ = source_.Map(at, size);
                from_ = at;
                return;
            } catch (const std::bad_alloc&) {
                if (size == least) throw;
            }
        }
    }
    // Maps nothing, giving back what was mapped.
    void Release() {
        mapped_ = source_.Map(0, 0);
        from_ = 0;
    }

  private:
    ByteSource& source_;
    std::size_t size_;
    std::size_t window_;
    std::size_t from_ = 0;
    std::string_view mapped_;
};

// A line longer than a block from `from`, whose first `searched` bytes hold
// no LF, converted alone in a window that holds all of it; `after` tells
// where it ended.
Ending ConvertLongLine(const FilterSizes& sizes, ByteSource& source, MappedInput& input, WorkerPool& pool,
                       LongLineConverter& longLines, Printer& printer, std::size_t from, std::size_t searched,
                       std::size_t& after) {
    const std::size_t size = input.Size();
    if (!input.Maps(from, from + searched)) input.MapFrom(from, searched);
    std::size_t lineEnd = std::string_view::npos;
    for (;;) {
        const std::string_view line = input.From(from);
        lineEnd = FindLineEnd(pool, line, searched, sizes.searchPiece);
        if (lineEnd != std::string_view::npos || input.End() == size) break;
        searched = line.size();
        input.MapFrom(from, 8 * line.size());
    }
    const std::string_view line =
        input.From(from).substr(0, lineEnd == std::string_view::npos ? size - from : lineEnd + 1);
    after = from + line.size();
    if (!longLines.Convert(WithoutLineEnd(line), printer, [&] { return source.Holds(after); }))
        return Ending::FileShrank;
    return Ending::Done;
}

// The loop over input mapped from a file, which needs no reading.
Ending ConvertWindows(Command command, const FilterSizes& sizes, ByteSource& source, MappedInput& input,
                      Printer& printer) {
    WorkerPool pool(sizes.processors.value_or(UsableProcessors()));
    BlockConverter converter(command, pool, sizes);
    LongLineConverter longLines(EntryOf(command).longLines, pool, sizes);
    const std::size_t size = input.Size();
    std::size_t startedEnd = 0;  // one past the last block started
    // Waits for the blocks started and prints them; nothing is mapped
    // anew while they convert.
    const auto printAll = [&]() {
        converter.WaitAll();
        if (!source.Holds(startedEnd)) return Ending::FileShrank;
        return converter.PrintAll(printer) ? Ending::Done : Ending::OutOfMemory;
    };
    for (std::size_t from = 0; from < size && !printer.OutputFailed();) {
        const std::size_t limit = std::min(size, from + sizes.fileBlock);
        if (limit > input.End()) {
            if (const Ending ending = printAll(); ending != Ending::Done) return ending;
            input.MapFrom(from, limit - from);
        }
        const std::string_view mapped = input.From(from);
        std::size_t end = limit;
        if (limit < size) {
            const std::size_t lf = mapped.find_last_of('\n', limit - from - 1);
            end = lf == std::string_view::npos ? 0 : from + lf + 1;
        }
        if (end > 0) {
            if (converter.Full()) {
                converter.WaitOldest();
                if (!source.Holds(converter.OldestEnd())) return Ending::FileShrank;
                if (!converter.PrintOldest(printer)) return Ending::OutOfMemory;
            }
            converter.Start(mapped.substr(0, end - from), end);
            startedEnd = end;
            from = end;
            continue;
        }
        if (const Ending ending = printAll(); ending != Ending::Done) return ending;
        if (const Ending ending =
                ConvertLongLine(sizes, source, input, pool, longLines, printer, from, limit - from, from);
            ending != Ending::Done)
            return ending;
    }
    return printAll();
}

// The loop over a file whose blocks the threads read: the calling thread
// touches none of their bytes, and maps only a line longer than a block.
Ending ConvertParts(Command command, const FilterSizes& sizes, ByteSource& source, MappedInput& input,
                    Printer& printer, int& readError) {
    WorkerPool pool(sizes.processors.value_or(UsableProcessors()),
                    std::max<std::size_t>(sizes.fileBlocks, 2));
    FileBlockConverter converter(command, pool, sizes, source, input.Size());
    LongLineConverter longLines(EntryOf(command).longLines, pool, sizes);
    const std::size_t size = input.Size();
    std::size_t next = 0;  // where the next block starts
    const auto longLine = [&](std::size_t from) {
        // The pool converts the line alone.
        converter.WaitAll();
        std::size_t after = 0;
        const Ending ending =
            ConvertLongLine(sizes, source, input, pool, longLines, printer, from, sizes.fileBlock, after);
        input.Release();
        // The blocks started cover the line or end within it.
        next = std::max(next, after);
        return ending;
    };
    for (;;) {
        while (!converter.Full() && next < size && !printer.OutputFailed()) {
            const std::size_t to = std::min(size, next + sizes.fileBlock);
            converter.Start(next, to);
            next = to;
        }
        if (converter.Empty()) return Ending::Done;
        const Ending ending = converter.PrintOldest(printer, longLine);
        if (ending == Ending::ReadFailed) readError = converter.ReadError();
        if (ending != Ending::Done) return ending;
    }
}

}  // namespace

Ending ConvertMapped(Command command, const FilterSizes& sizes, ByteSource& source, std::size_t size,
                     Printer& printer, int& readError) {
    FilterSizes fileSizes = sizes;
    if (size >= sizes.bigFile) {
        fileSizes.fileBlock = sizes.bigFileBlock;
        fileSizes.window = sizes.bigFileWindow;
    }
    MappedInput input(source, size, fileSizes.window);
    if (source.ReadsAt()) return ConvertParts(command, fileSizes, source, input, printer, readError);
    return ConvertWindows(command, fileSizes, source, input, printer);
}

}  // namespace qzt38::cli
