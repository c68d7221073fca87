// New Python str and bytes objects from the core's results.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>

namespace qzt38::python {

// A str of `ascii`, which holds only ASCII bytes (every result the core
// gives for ASCII input does). Raises MemoryError when it cannot be had.
pybind11::object AsciiStr(std::string_view ascii);

// A bytes object holding `bytes`. Raises MemoryError when it cannot be had.
pybind11::object Bytes(std::string_view bytes);

}  // namespace qzt38::python
