/*
 * Copies bytes into a Python object and passes its owned reference to pybind11, or throws the
 * pending Python error.
 */
#include "python_texts.h"

#include <cstring>

namespace qzt38::python {

namespace py = pybind11;

py::object AsciiStr(std::string_view ascii) {
    PyObject* str = PyUnicode_New(static_cast<Py_ssize_t>(ascii.size()), 127);
    if (str == nullptr) throw py::error_already_set();
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!ascii.empty()) std::memcpy(PyUnicode_1BYTE_DATA(str), ascii.data(), ascii.size());
    return py::reinterpret_steal<py::object>(str);
}

py::object Bytes(std::string_view bytes) {
    PyObject* object = PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

}  // namespace qzt38::python
