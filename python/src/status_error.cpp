/*
 * Sets the Python error that matches a status, then throws it as a C++ exception;
 * error_already_set fetches the pending error, so every branch must set one first.
 */
#include "status_error.h"

#include <Python.h>
#include <pybind11/pybind11.h>

namespace qzt38::python {

void ThrowStatus(qzt38_status status) {
    switch (status) {
        case QZT38_OUT_OF_MEMORY:
            PyErr_NoMemory();
            break;
        case QZT38_TOO_LARGE:
            PyErr_SetString(PyExc_OverflowError, "the result is too large for this machine");
            break;
        default:
            PyErr_Format(PyExc_SystemError, "qzt38: %s", qzt38_status_text(status));
            break;
    }
    throw pybind11::error_already_set();
}

}  // namespace qzt38::python
