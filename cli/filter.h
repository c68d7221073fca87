// The filter itself: texts given as arguments, or the lines of an input,
// converted and printed in order.
#pragma once

#include <span>
#include <string_view>

#include "byte_streams.h"
#include "commands.h"
#include "diagnostics.h"
#include "exit_status.h"
#include "filter_sizes.h"

namespace qzt38::cli {

// Converts the lines of `in` and writes their results to `out`, stopping at
// the first failed write; every line that has arrived whole is answered
// before it waits for more input. Says what went wrong to `diagnostics`.
ExitStatus FilterLines(Command command, ByteSource& in, ByteSink& out, Diagnostics& diagnostics,
                       const FilterSizes& sizes = {});

// Converts `texts` and writes their results to `out`.
ExitStatus ConvertTexts(Command command, std::span<const std::string_view> texts, ByteSink& out,
                        Diagnostics& diagnostics);

// Writes `text` to `out`, saying on standard error when that fails.
ExitStatus PrintText(std::string_view text, ByteSink& out, Diagnostics& diagnostics);

}  // namespace qzt38::cli
