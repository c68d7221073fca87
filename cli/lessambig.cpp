// lessambig: the less-ambiguous conversions as a filter for scripts.
#include "lessambig.h"

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "arguments.h"
#include "broken_scheme_report.h"
#include "byte_streams.h"
#include "diagnostics.h"
#include "exit_status.h"
#include "filter.h"
#include "filter_sizes.h"
#include "help_text.h"

namespace qzt38::cli {
namespace {

ExitStatus PrintHelp(ByteSink& out, Diagnostics& diagnostics) {
    try {
        return PrintText(HelpText(), out, diagnostics);
    } catch (const std::bad_alloc&) {
        diagnostics.Say("out of memory");
        return ExitStatus::Resources;
    }
}

ExitStatus Run(const Arguments& arguments) {
    FdSink out(STDOUT_FILENO);
    FdSink errors(STDERR_FILENO);
    Diagnostics diagnostics(errors);
    switch (arguments.action) {
        case Arguments::Action::Help:
            return PrintHelp(out, diagnostics);
        case Arguments::Action::Version:
            return PrintText(kVersionText, out, diagnostics);
        case Arguments::Action::UsageError:
            diagnostics.Say("%s (try 'lessambig --help')", arguments.fault.c_str());
            return ExitStatus::Usage;
        case Arguments::Action::Convert:
            break;
    }
    const BrokenSchemeReport brokenScheme(diagnostics);
    ExitStatus status = ExitStatus::Converted;
    if (arguments.texts.empty()) {
        // Only tests set the sizes, to reach the filter's paths with small inputs.
        std::optional<FilterSizes> sizes = FilterSizes{};
        std::string fault;
        if (const char* tested = std::getenv(kTestSizesVariable); tested != nullptr)
            sizes = ParseFilterSizes(tested, fault);
        if (!sizes) {
            diagnostics.Say("%s: %s", kTestSizesVariable, fault.c_str());
            return ExitStatus::Usage;
        }
        FdSource in(STDIN_FILENO);
        status = FilterLines(arguments.command, in, out, diagnostics, *sizes);
    } else {
        status = ConvertTexts(arguments.command, arguments.texts, out, diagnostics);
    }
    return brokenScheme.Seen() ? Worst(status, ExitStatus::BrokenScheme) : status;
}

}  // namespace

ExitStatus Lessambig(const std::vector<std::string_view>& args) {
    return Run(ParseArguments(args));
}

}  // namespace qzt38::cli
