#include "filter.h"

#include <cstring>
#include <new>

#include "block_converter.h"
#include "byte_buffer.h"
#include "line_reader.h"
#include "long_line_converter.h"
#include "output.h"
#include "printer.h"
#include "refusal_spotter.h"
#include "text_verdicts.h"
#include "worker_pool.h"

namespace {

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

}  // namespace

ExitStatus FilterLines(Command command, ByteSource& source, ByteSink& sink, Diagnostics& diagnostics) {
    try {
        Output out(sink);
        Printer printer(command, out, diagnostics);
        ExitStatus status = ExitStatus::Converted;
        try {
            SchemeRefusalSpotter spotter(command);
            LineReader in(source, spotter);
            if (!ConvertAll(command, in, printer, diagnostics, status)) status = OutOfMemory(diagnostics);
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
