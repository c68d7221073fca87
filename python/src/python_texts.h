// New Python str and bytes objects from the core's results.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string_view>

#include "qzt38/qzt38.h"

namespace qzt38::python {

// A str of `ascii`, which holds only ASCII bytes. Raises MemoryError when it
// cannot be had.
pybind11::object AsciiStr(std::string_view ascii);

// A bytes object holding `bytes`. Raises MemoryError when it cannot be had.
pybind11::object Bytes(std::string_view bytes);

// A one-text call of the C interface bound to its text: writes the result
// into `out`, which has room for `capacity` bytes, sets *size and returns
// the call's status. Refers to the callable it is made of, which must
// outlive it.
class ResultWriter {
  public:
    template <typename Write>
    // Implicit, so that a call takes the callable itself.
    ResultWriter(const Write& write)
        : write_(&write),
          call_([](const void* bound, char* out, std::size_t capacity, std::size_t* size) noexcept {
              return (*static_cast<const Write*>(bound))(out, capacity, size);
          }) {}

    qzt38_status operator()(char* out, std::size_t capacity, std::size_t* size) const noexcept {
        return call_(write_, out, capacity, size);
    }

  private:
    const void* write_;
    qzt38_status (*call_)(const void*, char*, std::size_t, std::size_t*) noexcept;
};

// Results up to this size (a key's encoding, every refusal) are written on
// the stack by one call and copied; a longer one costs a second call to
// measure it.
inline constexpr std::size_t kOnStack = 512;

// A str of the ASCII result of `write`, which a call has measured at `size`
// bytes, written into the new object itself.
pybind11::object MeasuredAsciiStr(ResultWriter write, std::size_t size);

// The result of `write`, accepted or refused, as a new object: bytes, a str
// of ASCII characters (every encoding, and every result for an ASCII text),
// or a str of the result read as UTF-8 with lone surrogates allowed. A short
// result is written in one call and copied; a longer one is measured first
// and written into the new object itself (the UTF-8 one through a bytes
// object). Any other status raises what ThrowStatus raises.
pybind11::object BytesResult(ResultWriter write);
pybind11::object AsciiStrResult(ResultWriter write);
pybind11::object Utf8StrResult(ResultWriter write);

}  // namespace qzt38::python
