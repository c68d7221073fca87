#include "filter_sizes.h"

#include <charconv>

namespace qzt38::cli {
namespace {

struct NamedSize {
    std::string_view name;
    std::size_t FilterSizes::*size;
};

// The processors, a count that is not always given, are named apart.
constexpr std::string_view kProcessors = "processors";

constexpr NamedSize kNamedSizes[] = {
    {"piece", &FilterSizes::piece},
    {"longLine", &FilterSizes::longLine},
    {"block", &FilterSizes::block},
    {"fileBlock", &FilterSizes::fileBlock},
    {"parallelBlock", &FilterSizes::parallelBlock},
    {"read", &FilterSizes::read},
    {"window", &FilterSizes::window},
    {"bigFile", &FilterSizes::bigFile},
    {"bigFileBlock", &FilterSizes::bigFileBlock},
    {"bigFileWindow", &FilterSizes::bigFileWindow},
    {"fileBlocks", &FilterSizes::fileBlocks},
    {"filePart", &FilterSizes::filePart},
    {"partLines", &FilterSizes::partLines},
    {"lineSample", &FilterSizes::lineSample},
    {"searchPiece", &FilterSizes::searchPiece},
    {"partLineRead", &FilterSizes::partLineRead},
};

}  // namespace

std::optional<FilterSizes> ParseFilterSizes(std::string_view text, std::string& fault) {
    FilterSizes sizes;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        const NamedSize* named = nullptr;
        for (const NamedSize& candidate : kNamedSizes)
            if (candidate.name == name) named = &candidate;
        if ((named == nullptr && name != kProcessors) || equals == std::string_view::npos) {
            fault = "no size named '" + std::string(name) + "'";
            return std::nullopt;
        }
        const std::string_view value = item.substr(equals + 1);
        std::size_t bytes = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
        if (error != std::errc() || end != value.data() + value.size() || bytes == 0) {
            fault = "size " + std::string(name) + " is not a positive count";
            return std::nullopt;
        }
        if (named == nullptr) {
            sizes.processors = bytes;
        } else {
            sizes.*named->size = bytes;
        }
    }
    return sizes;
}

std::string FilterSizesText(const FilterSizes& sizes) {
    std::string text;
    const auto add = [&text](std::string_view name, std::size_t value) {
        if (!text.empty()) text += ',';
        text.append(name).append("=").append(std::to_string(value));
    };
    for (const NamedSize& named : kNamedSizes) add(named.name, sizes.*named.size);
    if (sizes.processors) add(kProcessors, *sizes.processors);
    return text;
}

}  // namespace qzt38::cli
