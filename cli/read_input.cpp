#include <new>

#include "block_converter.h"
#include "byte_buffer.h"
#include "input_paths.h"
#include "long_line_converter.h"
#include "printer.h"
#include "worker_pool.h"

namespace qzt38::cli {

// Blocks of lines read while the ones before convert.
Ending ConvertRead(Command command, const FilterSizes& sizes, LineReader& in, Printer& printer) {
    // The blocks outlive the converter, which waits for the threads to be
    // done with them even when memory ran out.
    ByteBuffer blocks[2];
    std::size_t current = 0;
    WorkerPool pool(sizes.processors.value_or(UsableProcessors()));
    BlockConverter converter(command, pool, sizes);
    LongLineConverter longLines(EntryOf(command).longLines, pool, sizes);
    // The results printed stay where the converter keeps them until written
    // together; they are written before it converts into them again, and
    // before it goes.
    printer.HoldResults();
    struct WrittenAtEnd {
        Printer& printer;
        ~WrittenAtEnd() { printer.ReleaseHeld(); }
    } writtenAtEnd{printer};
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
        printer.ReleaseHeld();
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

}  // namespace qzt38::cli
