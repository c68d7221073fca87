#include "filter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "block_converter.h"
#include "byte_buffer.h"
#include "line_end_search.h"
#include "line_reader.h"
#include "long_line_converter.h"
#include "output.h"
#include "printer.h"
#include "refusal_spotter.h"
#include "text_verdicts.h"
#include "worker_pool.h"

namespace qzt38::cli {
namespace {

// How converting the input ended, besides a failed read or write.
enum class Ending { Done, OutOfMemory, FileShrank };

ExitStatus OutOfMemory(Diagnostics& diagnostics) {
    diagnostics.Say("out of memory");
    return ExitStatus::Resources;
}

ExitStatus Failed(Diagnostics& diagnostics, const char* what, int error) {
    diagnostics.Say("%s: %s", what, std::strerror(error));
    return ExitStatus::InputOutput;
}

// Flushes what is left and tells how the run ended.
ExitStatus Conclude(Output& out, const Printer& printer, Diagnostics& diagnostics, ExitStatus status) {
    out.Flush();
    if (out.Failed()) status = Worst(status, Failed(diagnostics, "writing standard output", out.Error()));
    if (printer.AnyFailed()) status = Worst(status, ExitStatus::Refused);
    return status;
}

// A line without its LF or CRLF; the last line of input may have neither.
std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line;
}

// The loop over blocks of lines read from the input.
Ending ConvertRead(Command command, const FilterSizes& sizes, LineReader& in, Printer& printer) {
    // The blocks outlive the converter, which waits for the threads to be
    // done with them even when memory ran out.
    ByteBuffer blocks[2];
    std::size_t current = 0;
    WorkerPool pool(sizes.processors.value_or(UsableProcessors()));
    BlockConverter converter(command, pool, sizes);
    LongLineConverter longLines(EntryOf(command).longLines, pool, sizes);
    while (!printer.OutputFailed()) {
        if (!in.HasLines()) {
            // Everything converted so far reaches the reader before the
            // filter waits for more input.
            if (!converter.PrintAll(printer)) return Ending::OutOfMemory;
            if (in.Finished() || in.Error() != 0) break;
            printer.Flush();
            if (printer.OutputFailed()) break;
            in.ReadWaiting();
            continue;
        }
        // The buffer of the block before the last one is taken again: that
        // block is printed first.
        if (converter.Full()) {
            converter.WaitOldest();
            if (!converter.PrintOldest(printer)) return Ending::OutOfMemory;
        }
        ByteBuffer& block = blocks[current];
        current ^= 1;
        if (in.Take(block)) {
            if (!converter.PrintAll(printer)) return Ending::OutOfMemory;
            longLines.Convert(WithoutLineEnd(block.View()), printer);
            continue;
        }
        converter.Start(block.View());
        // The next lines are read while this block converts, as long as
        // reading needs no waiting. Memory that reading cannot get is
        // missed once the blocks are printed.
        try {
            in.ReadAvailable();
        } catch (const std::bad_alloc&) {
            converter.PrintAll(printer);
            return Ending::OutOfMemory;
        }
    }
    return converter.PrintAll(printer) ? Ending::Done : Ending::OutOfMemory;
}

// A mapped input, a window of it at a time, so that address space does not
// grow with the file.
class MappedInput {
  public:
    MappedInput(ByteSource& source, std::size_t size, std::size_t window)
        : source_(source), size_(size), window_(window) {}
    std::size_t Size() const { return size_; }
    // One past the last byte mapped.
    std::size_t End() const { return from_ + mapped_.size(); }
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

  private:
    ByteSource& source_;
    std::size_t size_;
    std::size_t window_;
    std::size_t from_ = 0;
    std::string_view mapped_;
};

// The loop over input mapped from a file, which needs no reading. Before a
// block is printed the file must still hold it: bytes that are gone read as
// zeros in the last page.
Ending ConvertMapped(Command command, const FilterSizes& sizes, ByteSource& source, MappedInput& input,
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
        // A line longer than a block, converted alone in a window that
        // holds all of it.
        if (const Ending ending = printAll(); ending != Ending::Done) return ending;
        std::size_t lineEnd = std::string_view::npos;
        for (std::size_t searched = limit - from;;) {
            const std::string_view line = input.From(from);
            lineEnd = FindLineEnd(pool, line, searched, sizes.searchPiece);
            if (lineEnd != std::string_view::npos || input.End() == size) break;
            searched = line.size();
            input.MapFrom(from, 8 * line.size());
        }
        const std::string_view line =
            input.From(from).substr(0, lineEnd == std::string_view::npos ? size - from : lineEnd + 1);
        const std::size_t after = from + line.size();
        if (!longLines.Convert(WithoutLineEnd(line), printer, [&] { return source.Holds(after); }))
            return Ending::FileShrank;
        from = after;
    }
    return printAll();
}

}  // namespace

ExitStatus FilterLines(Command command, ByteSource& source, ByteSink& sink, Diagnostics& diagnostics,
                       const FilterSizes& sizes) {
    try {
        Output out(sink);
        Printer printer(command, out, diagnostics);
        ExitStatus status = ExitStatus::Converted;
        try {
            Ending ending = Ending::Done;
            if (const std::size_t size = source.MappableSize(); size > 0) {
                FilterSizes fileSizes = sizes;
                if (size >= sizes.bigFile) {
                    fileSizes.fileBlock = sizes.bigFileBlock;
                    fileSizes.window = sizes.bigFileWindow;
                }
                MappedInput input(source, size, fileSizes.window);
                ending = ConvertMapped(command, fileSizes, source, input, printer);
            } else {
                SchemeRefusalSpotter spotter(EntryOf(command).longLines);
                LineReader in(source, spotter, sizes);
                ending = ConvertRead(command, sizes, in, printer);
                if (in.Error() != 0) status = Failed(diagnostics, "reading standard input", in.Error());
            }
            if (ending == Ending::OutOfMemory) status = Worst(status, OutOfMemory(diagnostics));
            if (ending == Ending::FileShrank) {
                diagnostics.Say("reading standard input: %.*s", static_cast<int>(kFileShrank.size()),
                                kFileShrank.data());
                status = Worst(status, ExitStatus::InputOutput);
            }
        } catch (const std::bad_alloc&) {
            status = Worst(status, OutOfMemory(diagnostics));
        }
        return Conclude(out, printer, diagnostics, status);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(diagnostics);
    }
}

ExitStatus ConvertTexts(Command command, std::span<const std::string_view> texts, ByteSink& sink,
                        Diagnostics& diagnostics) {
    try {
        Output out(sink);
        Printer printer(command, out, diagnostics);
        ConvertedTexts converted;
        for (std::string_view text : texts) ConvertText(command, text, converted);
        printer.Print(converted);
        return Conclude(out, printer, diagnostics, ExitStatus::Converted);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(diagnostics);
    }
}

ExitStatus PrintText(std::string_view text, ByteSink& sink, Diagnostics& diagnostics) {
    if (const int error = sink.Write(text); error != 0)
        return Failed(diagnostics, "writing standard output", error);
    return ExitStatus::Converted;
}

}  // namespace qzt38::cli
