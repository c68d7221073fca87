#include "lines.h"

#include <cstddef>
#include <string>
#include <vector>

#include "buffer_view.h"
#include "python_texts.h"
#include "qzt38/less_ambig.h"

namespace qzt38::python {

namespace py = pybind11;

namespace {

using BatchCall = std::size_t (*)(std::string_view, std::string&, std::vector<std::size_t>*);

// The block's buffer stays held, and so the object alive and its bytes in
// place, while the core reads it on this thread without the GIL; other
// Python threads run meanwhile. A std::bad_alloc leaves the scope with the
// GIL taken again and reaches Python as MemoryError.
std::string RunWithoutGil(py::handle data, const char* function, BatchCall call,
                          std::vector<std::size_t>* refused) {
    PyObject* object = data.ptr();
    // A str has no one byte form; the caller chooses its encoding.
    if (PyUnicode_Check(object) || !PyObject_CheckBuffer(object)) ThrowWrongType(object, function, false);
    const BufferView view(object, function);
    std::string out;
    {
        const py::gil_scoped_release release;
        call(view.bytes(), out, refused);
    }
    return out;
}

py::object RefusedList(const std::vector<std::size_t>& refused) {
    py::object list = py::reinterpret_steal<py::object>(PyList_New(static_cast<Py_ssize_t>(refused.size())));
    if (!list) throw py::error_already_set();
    for (std::size_t i = 0; i < refused.size(); ++i) {
        PyObject* index = PyLong_FromSize_t(refused[i]);
        if (index == nullptr) throw py::error_already_set();
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), index);
    }
    return list;
}

}  // namespace

py::object EncodeLines(py::handle data) {
    return Bytes(RunWithoutGil(data, "encode_lines", &qzt38::EncodeLines, nullptr));
}

py::object DecodeLines(py::handle data) {
    return Bytes(RunWithoutGil(data, "decode_lines", &qzt38::DecodeLines, nullptr));
}

py::object CheckLines(py::handle data) {
    std::vector<std::size_t> failed;
    const std::string out = RunWithoutGil(data, "check_lines", &qzt38::CheckLines, &failed);
    py::object encodings = Bytes(out);
    py::object indices = RefusedList(failed);
    PyObject* pair = PyTuple_Pack(2, encodings.ptr(), indices.ptr());
    if (pair == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(pair);
}

}  // namespace qzt38::python
