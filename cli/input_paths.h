// The two ways through the filter's input: lines read into blocks, and a
// regular file mapped a window at a time. Each converts the lines of its
// input and prints them in order until output fails, and tells how it ended
// besides a failed read or write.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_streams.h"
#include "commands.h"
#include "filter_sizes.h"
#include "line_reader.h"
#include "printer.h"

namespace qzt38::cli {

enum class Ending { Done, OutOfMemory, FileShrank, ReadFailed };

// A line without its LF or CRLF; the last line of input may have neither.
inline std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line;
}

// The lines that `in` reads; its Error() tells of a failed read.
Ending ConvertRead(Command command, const FilterSizes& sizes, LineReader& in, Printer& printer);

// The `size` bytes of `source`, which the threads read themselves where it
// ReadsAt, and which is mapped otherwise (and for a line longer than a
// block). Before a block is printed the file must still hold it: bytes
// that are gone read as zeros in the last page of a mapping. A read that
// failed ends it with ReadFailed and its errno in `readError`.
Ending ConvertMapped(Command command, const FilterSizes& sizes, ByteSource& source, std::size_t size,
                     Printer& printer, int& readError);

}  // namespace qzt38::cli
