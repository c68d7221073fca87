/*
 * Builds new Python objects from what a ResultWriter writes. Each of the three Result functions
 * first makes one call into a stack buffer and copies the text out. If that buffer is too small,
 * the same call has set the size, say 600, and a second call fills memory of exactly that size.
 * Failures leave as C++ exceptions, and the GIL must be held throughout.
 */
#include "python_texts.h"

#include <cstring>

#include "qzt38/internal/huge_pages.h"
#include "status_error.h"

namespace qzt38::python {

namespace py = pybind11;

namespace {

// Takes over the new reference a C API call returned; null means that call has set a Python error,
// which is thrown on.
py::object Steal(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

// Writes the result into `buffer` when it fits; otherwise *size is the size
// it needs and the status is QZT38_BUFFER_TOO_SMALL.
qzt38_status WriteOnStack(ResultWriter write, char (&buffer)[kOnStack], std::size_t* size) {
    const qzt38_status status = write(buffer, kOnStack, size);
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED && status != QZT38_BUFFER_TOO_SMALL)
        ThrowStatus(status);
    return status;
}

// Writes the result, measured at `size` bytes, into `data`.
void WriteMeasured(ResultWriter write, char* data, std::size_t size) {
    // A large result is written once, front to back, as the core's own are.
    if (size >= 2 * internal::kHugePage) internal::AdviseHugePages(data, size);
    std::size_t written = 0;
    const qzt38_status status = write(data, size, &written);
    // Too small is a failure here, as the memory already has the measured size.
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) ThrowStatus(status);
}

py::object NewBytes(std::size_t size) {
    return Steal(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
}

py::object Utf8Str(std::string_view utf8) {
    // With surrogatepass the bytes ED A0 80 become the lone surrogate U+D800 instead of raising
    // UnicodeDecodeError.
    return Steal(PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogatepass"));
}

}  // namespace

py::object AsciiStr(std::string_view ascii) {
    // A maximum character of 127 gives one byte per character, so bytes can be copied straight in;
    // none may exceed 127.
    py::object str = Steal(PyUnicode_New(static_cast<Py_ssize_t>(ascii.size()), 127));
    if (!ascii.empty()) std::memcpy(PyUnicode_1BYTE_DATA(str.ptr()), ascii.data(), ascii.size());
    return str;
}

py::object Bytes(std::string_view bytes) {
    return Steal(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

py::object BytesResult(ResultWriter write) {
    char buffer[kOnStack];
    std::size_t size = 0;
    if (WriteOnStack(write, buffer, &size) != QZT38_BUFFER_TOO_SMALL) return Bytes({buffer, size});
    py::object bytes = NewBytes(size);
    WriteMeasured(write, PyBytes_AS_STRING(bytes.ptr()), size);
    return bytes;
}

py::object AsciiStrResult(ResultWriter write) {
    char buffer[kOnStack];
    std::size_t size = 0;
    if (WriteOnStack(write, buffer, &size) != QZT38_BUFFER_TOO_SMALL) return AsciiStr({buffer, size});
    return MeasuredAsciiStr(write, size);
}

py::object MeasuredAsciiStr(ResultWriter write, std::size_t size) {
    py::object str = Steal(PyUnicode_New(static_cast<Py_ssize_t>(size), 127));
    WriteMeasured(write, reinterpret_cast<char*>(PyUnicode_1BYTE_DATA(str.ptr())), size);
    return str;
}

py::object Utf8StrResult(ResultWriter write) {
    char buffer[kOnStack];
    std::size_t size = 0;
    if (WriteOnStack(write, buffer, &size) != QZT38_BUFFER_TOO_SMALL) return Utf8Str({buffer, size});
    // The size counts UTF-8 bytes, not characters, so the str cannot be allocated ahead and is
    // decoded from a temporary bytes object.
    const py::object bytes = NewBytes(size);
    WriteMeasured(write, PyBytes_AS_STRING(bytes.ptr()), size);
    return Utf8Str({PyBytes_AS_STRING(bytes.ptr()), size});
}

}  // namespace qzt38::python
