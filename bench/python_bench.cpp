// The baseline of the Python benchmark: pybind11 functions that do nothing,
// with the signatures of the package's calls, so that a call's cost can be
// set beside what a call of a pybind11 function costs anyway.
#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

PYBIND11_MODULE(_qzt38_noop, module) {
    module.doc() = "No-op functions of the signatures of qzt38's calls, for its benchmark.";
    // str in, str out: gives back the argument.
    module.def(
        "noop", [](const py::str& text) { return text; }, py::arg("text"));
    // str in, a new str out, through std::string as a pybind11 user writes it.
    module.def(
        "noop_copy", [](const std::string& text) { return text; }, py::arg("text"));
}
