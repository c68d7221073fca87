#include "buffer_view.h"

#include <pybind11/pybind11.h>

namespace qzt38::python {

BufferView::BufferView(PyObject* object, const char* function) {
    if (!PyObject_CheckBuffer(object)) ThrowWrongType(object, function, false);
    // Asked for as bytes() asks for it: with its strides and its format, so
    // that every exporter gives its buffer, whatever its layout (a numpy
    // array refuses a plain request for one that is not contiguous).
    Py_buffer& buffer = held_.buffer;
    if (PyObject_GetBuffer(object, &buffer, PyBUF_FULL_RO) != 0) throw pybind11::error_already_set();
    held_.held = true;
    if (PyBuffer_IsContiguous(&buffer, 'C')) {
        bytes_ = std::string_view(static_cast<const char*>(buffer.buf), static_cast<std::size_t>(buffer.len));
        return;
    }
    // Its bytes in C order, as bytes() would copy them.
    copy_.resize(static_cast<std::size_t>(buffer.len));
    if (PyBuffer_ToContiguous(copy_.data(), &buffer, buffer.len, 'C') != 0)
        throw pybind11::error_already_set();
    bytes_ = copy_;
}

void ThrowWrongType(PyObject* object, const char* function, bool str_allowed) {
    PyErr_Format(PyExc_TypeError, "%s() argument must be %s, not '%.200s'", function,
                 str_allowed ? "str or a bytes-like object" : "a bytes-like object",
                 Py_TYPE(object)->tp_name);
    // Takes over the TypeError just set, so the Python error travels as a C++ exception.
    throw pybind11::error_already_set();
}

}  // namespace qzt38::python
