// Spots in a long line still arriving a byte that makes the scheme refuse
// it, and stands a short text with the same result in for it.
#pragma once

#include <cstddef>
#include <string_view>

#include "arguments.h"
#include "line_reader.h"

namespace qzt38::cli {

class SchemeRefusalSpotter final : public RefusalSpotter {
  public:
    explicit SchemeRefusalSpotter(Command command) : command_(command) {}
    std::size_t Shorten(char* line, std::size_t size, std::size_t& scanned) override;

  private:
    Command command_;
};

}  // namespace qzt38::cli
