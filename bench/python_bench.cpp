// The baselines of the Python benchmark: functions that do nothing, with the
// signatures of the package's calls, so that a call's cost can be set beside
// what a call of a function of the same kind costs anyway.
#include <pybind11/pybind11.h>

#include <cstring>
#include <string>

namespace py = pybind11;

namespace {

// str in, the same str out, as a plain one-argument function of the module
// (METH_O), the kind the package's conversions are.
PyObject* NoopMethO(PyObject* /*module*/, PyObject* argument) noexcept {
    Py_INCREF(argument);
    return argument;
}

// str in, a new str of the same ASCII characters out (METH_O): the least a
// conversion that makes its result costs.
PyObject* NoopMethOCopy(PyObject* /*module*/, PyObject* argument) noexcept {
    if (!PyUnicode_Check(argument) || !PyUnicode_IS_ASCII(argument)) {
        PyErr_SetString(PyExc_TypeError, "an ASCII str is wanted");
        return nullptr;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(argument);
    PyObject* copy = PyUnicode_New(length, 127);
    if (copy != nullptr)
        std::memcpy(PyUnicode_1BYTE_DATA(copy), PyUnicode_1BYTE_DATA(argument),
                    static_cast<std::size_t>(length));
    return copy;
}

PyMethodDef noops[] = {
    {"noop_c", &NoopMethO, METH_O, "noop_c(text, /)\n--\n\nGives back `text`."},
    {"noop_c_copy", &NoopMethOCopy, METH_O, "noop_c_copy(text, /)\n--\n\nA new str of the ASCII `text`."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

PYBIND11_MODULE(_qzt38_noop, module) {
    module.doc() = "No-op functions of the signatures of qzt38's calls, for its benchmark.";
    if (PyModule_AddFunctions(module.ptr(), noops) != 0) throw py::error_already_set();
    // str in, str out: gives back the argument.
    module.def(
        "noop", [](const py::str& text) { return text; }, py::arg("text"));
    // str in, a new str out, through std::string as a pybind11 user writes it.
    module.def(
        "noop_copy", [](const std::string& text) { return text; }, py::arg("text"));
}
