// encode(), decode() and check(): one text, a str or a bytes-like object.
#pragma once

#include <pybind11/pybind11.h>

namespace qzt38::python {

// A str is converted character by character and gives a str; any other
// bytes-like object is converted byte for byte and gives bytes. Anything
// else raises TypeError.
pybind11::object Encode(pybind11::handle text);
pybind11::object Decode(pybind11::handle text);

// True when the text, a str or a bytes-like object, comes back from its
// encoding. Anything else raises TypeError.
pybind11::object Check(pybind11::handle text);

}  // namespace qzt38::python
