/*
 * Fills a bytes object in place, starting from a guessed capacity and trimming to the written
 * length at the end.
 */
#include "bytes_builder.h"

#include <algorithm>
#include <cstring>

#include "qzt38/internal/huge_pages.h"

namespace qzt38::python {

namespace py = pybind11;

BytesBuilder::BytesBuilder(std::size_t capacity)
    : bytes_(py::reinterpret_steal<py::object>(
          PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(capacity)))),
      capacity_(capacity) {
    if (!bytes_) throw py::error_already_set();
    // A large result is written once, front to back.
    if (capacity >= 2 * internal::kHugePage)
        internal::AdviseHugePages(PyBytes_AS_STRING(bytes_.ptr()), capacity);
}

void BytesBuilder::Resize(std::size_t capacity) {
    // Resizing may move the object, so ownership is given up first and the new pointer adopted
    // afterwards.
    PyObject* bytes = bytes_.release().ptr();
    // On failure the object is gone and MemoryError is set.
    if (_PyBytes_Resize(&bytes, static_cast<Py_ssize_t>(capacity)) != 0) throw py::error_already_set();
    bytes_ = py::reinterpret_steal<py::object>(bytes);
    capacity_ = capacity;
}

void BytesBuilder::Append(std::string_view bytes, GilReleased& gil) {
    // Written as a subtraction so it cannot overflow; size_ never exceeds capacity_.
    if (bytes.size() > capacity_ - size_) {
        const std::size_t needed = size_ + bytes.size();
        // Growing by at least half keeps repeated copies few: with capacity 100 and 90 written, 20
        // more need 110 and get 150.
        gil.WithGil([&] { Resize(std::max(needed, capacity_ + capacity_ / 2)); });
    }
    if (!bytes.empty()) std::memcpy(PyBytes_AS_STRING(bytes_.ptr()) + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

py::object BytesBuilder::Finish() {
    if (size_ != capacity_) Resize(size_);
    return std::move(bytes_);
}

}  // namespace qzt38::python
