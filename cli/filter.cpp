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

namespace {

// Lines converted together when the input is all in memory: as much as
// the reader hands out at most at a time.
constexpr std::size_t kBlockOfLines = 1 << 20;
// How much converted input is let go of at a time.
constexpr std::size_t kRelease = 4 << 20;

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

// The loop over blocks of lines; false when memory ran out.
bool ConvertAll(Command command, LineReader& in, Printer& printer, Diagnostics& diagnostics,
                ExitStatus& status) {
    WorkerPool pool(UsableProcessors());
    BlockConverter converter(command, pool);
    LongLineConverter longLines(command, pool);
    ByteBuffer blocks[2];
    std::size_t current = 0;
    while (!printer.OutputFailed()) {
        if (!in.HasLines()) {
            if (in.Finished() || in.Error() != 0) break;
            // Everything converted so far reaches the reader before the
            // filter waits for more input.
            printer.Flush();
            if (printer.OutputFailed()) break;
            in.ReadWaiting();
            continue;
        }
        ByteBuffer& block = blocks[current];
        current ^= 1;
        if (in.Take(block)) {
            longLines.Convert(WithoutLineEnd(block.View()), printer);
            continue;
        }
        converter.Start(block.View());
        // The next lines are read while these convert, as long as reading
        // needs no waiting. Memory that reading cannot get is missed once
        // the block is done.
        bool readAhead = true;
        try {
            in.ReadAvailable();
        } catch (const std::bad_alloc&) {
            readAhead = false;
        }
        if (!converter.Finish(printer) || !readAhead) return false;
    }
    if (in.Error() != 0) status = Worst(status, Failed(diagnostics, "reading standard input", in.Error()));
    return true;
}

// Blocks of lines cut at line ends out of input that is all in memory, and
// a long line alone: true and the block's end, or false and the long
// line's end.
bool NextBlock(WorkerPool& pool, std::string_view input, std::size_t from, std::size_t& end) {
    const std::size_t limit = std::min(input.size(), from + kBlockOfLines);
    if (limit == input.size()) {
        end = limit;
        return true;
    }
    const std::size_t lf = input.find_last_of('\n', limit - 1);
    if (lf != std::string_view::npos && lf >= from) {
        end = lf + 1;
        return true;
    }
    const std::size_t lineEnd = FindLineEnd(pool, input, limit);
    end = lineEnd == std::string_view::npos ? input.size() : lineEnd + 1;
    return false;
}

// The loop over input mapped from a file, which needs no reading: false
// when memory ran out.
bool ConvertWhole(Command command, ByteSource& source, std::string_view input, Printer& printer) {
    WorkerPool pool(UsableProcessors());
    BlockConverter converter(command, pool);
    LongLineConverter longLines(command, pool);
    std::size_t released = 0;
    for (std::size_t from = 0, end = 0; from < input.size() && !printer.OutputFailed(); from = end) {
        if (from - released >= kRelease) source.Release(released = from);
        const bool lines = NextBlock(pool, input, from, end);
        const std::string_view block = input.substr(from, end - from);
        if (lines) {
            converter.Start(block);
            if (!converter.Finish(printer)) return false;
        } else {
            longLines.Convert(WithoutLineEnd(block), printer);
        }
    }
    return true;
}

}  // namespace

ExitStatus FilterLines(Command command, ByteSource& source, ByteSink& sink, Diagnostics& diagnostics) {
    try {
        Output out(sink);
        Printer printer(command, out, diagnostics);
        ExitStatus status = ExitStatus::Converted;
        try {
            const std::string_view whole = source.Whole();
            SchemeRefusalSpotter spotter(command);
            LineReader in(source, spotter);
            const bool converted = whole.empty() ? ConvertAll(command, in, printer, diagnostics, status)
                                                 : ConvertWhole(command, source, whole, printer);
            if (!converted) status = OutOfMemory(diagnostics);
        } catch (const std::bad_alloc&) {
            status = OutOfMemory(diagnostics);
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
