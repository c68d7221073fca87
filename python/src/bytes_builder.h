// A bytes object written while the GIL is released.
#pragma once

#include <Python.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string_view>

namespace qzt38::python {

// The GIL released for the lifetime of this object, and taken back for the
// steps that need it; it is held again however the scope ends.
class GilReleased {
  public:
    GilReleased() : state_(PyEval_SaveThread()) {}
    ~GilReleased() { PyEval_RestoreThread(state_); }
    GilReleased(const GilReleased&) = delete;
    GilReleased& operator=(const GilReleased&) = delete;

    template <typename Step>
    void WithGil(Step step) {
        PyEval_RestoreThread(state_);
        try {
            step();
        } catch (...) {
            state_ = PyEval_SaveThread();
            throw;
        }
        state_ = PyEval_SaveThread();
    }

  private:
    PyThreadState* state_;
};

// A new bytes object that no one else sees until Finish(): its bytes are
// written in place without the GIL, and it grows (taking the GIL) when they
// do not fit. Made with the GIL held; raises MemoryError when memory runs out.
class BytesBuilder {
  public:
    explicit BytesBuilder(std::size_t capacity);
    BytesBuilder(const BytesBuilder&) = delete;
    BytesBuilder& operator=(const BytesBuilder&) = delete;

    // Without the GIL.
    void Append(std::string_view bytes, GilReleased& gil);
    // With the GIL: the bytes object of exactly what was appended.
    pybind11::object Finish();

  private:
    void Resize(std::size_t capacity);

    pybind11::object bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qzt38::python
