// The bytes of a bytes-like object, read where they lie.
#pragma once

#include <Python.h>

#include <string>
#include <string_view>

namespace qzt38::python {

// Holds the object's buffer for as long as it lives: the exporter keeps its
// bytes in place (a bytearray cannot be resized meanwhile), so the bytes may
// be read without the GIL. A buffer that is not C-contiguous (a memoryview
// with a step, a transposed numpy array) is copied into one that is, in the
// order bytes() copies it; a contiguous one is read in place. Raises TypeError, naming `function`,
// for an object that has no buffer.
class BufferView {
  public:
    BufferView(PyObject* object, const char* function);

    std::string_view bytes() const { return bytes_; }

  private:
    // Released however the constructor ends, a throw included.
    struct HeldBuffer {
        Py_buffer buffer{};
        bool held = false;
        HeldBuffer() = default;
        HeldBuffer(const HeldBuffer&) = delete;
        HeldBuffer& operator=(const HeldBuffer&) = delete;
        ~HeldBuffer() {
            if (held) PyBuffer_Release(&buffer);
        }
    };

    HeldBuffer held_;
    std::string copy_;
    std::string_view bytes_;
};

// Raises TypeError: `function` wants a str or a bytes-like object, or only
// the latter when `str_allowed` is false.
[[noreturn]] void ThrowWrongType(PyObject* object, const char* function, bool str_allowed);

}  // namespace qzt38::python
