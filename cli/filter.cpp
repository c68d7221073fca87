#include "filter.h"

#include <cstring>
#include <new>

#include "input_paths.h"
#include "line_reader.h"
#include "output.h"
#include "printer.h"
#include "refusal_spotter.h"
#include "text_verdicts.h"

namespace qzt38::cli {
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
                int readError = 0;
                ending = ConvertMapped(command, sizes, source, size, printer, readError);
                if (ending == Ending::ReadFailed)
                    status = Failed(diagnostics, "reading standard input", readError);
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
