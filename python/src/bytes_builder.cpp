#include "bytes_builder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qzt38::python {

namespace py = pybind11;

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A large result is written once, front to back: on huge pages it takes a
// page fault every 2 MiB instead of every 4 KiB. Only the huge pages wholly
// inside the buffer are advised; a refusal only loses the speed-up.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

BytesBuilder::BytesBuilder(std::size_t capacity)
    : bytes_(py::reinterpret_steal<py::object>(
          PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(capacity)))),
      capacity_(capacity) {
    if (!bytes_) throw py::error_already_set();
    if (capacity >= 2 * kHugePage) AdviseHugePages(PyBytes_AS_STRING(bytes_.ptr()), capacity);
}

void BytesBuilder::Resize(std::size_t capacity) {
    PyObject* bytes = bytes_.release().ptr();
    // On failure the object is gone and MemoryError is set.
    if (_PyBytes_Resize(&bytes, static_cast<Py_ssize_t>(capacity)) != 0) throw py::error_already_set();
    bytes_ = py::reinterpret_steal<py::object>(bytes);
    capacity_ = capacity;
}

void BytesBuilder::Append(std::string_view bytes, GilReleased& gil) {
    if (bytes.size() > capacity_ - size_) {
        const std::size_t needed = size_ + bytes.size();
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
