// Spots in a long line still arriving a byte that makes the scheme refuse
// it, and stands a short text with the same result in for it.
#pragma once

#include <cstddef>
#include <string_view>

#include "commands.h"
#include "line_reader.h"

namespace qzt38::cli {

class SchemeRefusalSpotter final : public RefusalSpotter {
  public:
    explicit SchemeRefusalSpotter(LongLineStrategy strategy)
        : decodes_(strategy == LongLineStrategy::Decode) {}
    std::size_t Shorten(char* line, std::size_t size, std::size_t& scanned) override;

  private:
    bool decodes_;  // the decoder's refusal, else the encoder's
};

}  // namespace qzt38::cli
