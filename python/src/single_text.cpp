#include "single_text.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "buffer_view.h"
#include "python_texts.h"
#include "qzt38/qzt38.h"
#include "status_error.h"

namespace qzt38::python {

namespace py = pybind11;

namespace {

// Sets *bytes to the characters of `object` when it is a str of ASCII
// characters alone, which are its bytes, read where they lie; false for any
// other object.
bool AsciiStrBytes(PyObject* object, std::string_view* bytes) {
    if (!PyUnicode_Check(object)) return false;
#if PY_VERSION_HEX < 0x030C0000
    // A legacy str is made ready first.
    if (PyUnicode_READY(object) != 0) throw py::error_already_set();
#endif
    if (!PyUnicode_IS_ASCII(object)) return false;
    *bytes = {reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(object)),
              static_cast<std::size_t>(PyUnicode_GET_LENGTH(object))};
    return true;
}

// The result of `Convert`, a one-text call of the C interface, on the bytes
// of an ASCII str, as a str: every result of such a text is ASCII. What
// AsciiStrResult does, with the call made directly rather than through a
// writer, as a key's call is short enough for that to count.
template <qzt38_text_call Convert>
py::object AsciiStrConversion(std::string_view bytes) {
    char buffer[kOnStack];
    std::size_t size = 0;
    const qzt38_status status = Convert(bytes.data(), bytes.size(), buffer, kOnStack, &size);
    if (status == QZT38_ACCEPTED || status == QZT38_REFUSED) return AsciiStr({buffer, size});
    if (status != QZT38_BUFFER_TOO_SMALL) ThrowStatus(status);
    return MeasuredAsciiStr(
        [bytes](char* out, std::size_t capacity, std::size_t* written) noexcept {
            return Convert(bytes.data(), bytes.size(), out, capacity, written);
        },
        size);
}

// The bytes a one-text call reads: a bytes-like object's own, or a str's
// characters in UTF-8. The characters of an ASCII str are its bytes, read
// where they lie; any other str is encoded, a lone surrogate in the three
// bytes its code point takes, so that a character beyond ASCII is bytes above
// 127 and the core refuses it wherever it reads it.
class TextBytes {
  public:
    TextBytes(py::handle text, const char* function) : object_(text.ptr()) {
        if (!PyUnicode_Check(object_)) {
            if (!PyObject_CheckBuffer(object_)) ThrowWrongType(object_, function, true);
            bytes_ = buffer_.emplace(object_, function).bytes();
            return;
        }
        if (AsciiStrBytes(object_, &bytes_)) return;
        PyObject* utf8 = PyUnicode_AsEncodedString(object_, "utf-8", "surrogatepass");
        if (utf8 == nullptr) throw py::error_already_set();
        utf8_ = py::reinterpret_steal<py::object>(utf8);
        bytes_ = {PyBytes_AS_STRING(utf8), static_cast<std::size_t>(PyBytes_GET_SIZE(utf8))};
    }

    std::string_view bytes() const { return bytes_; }
    bool is_str() const { return PyUnicode_Check(object_); }
    // A str with a character beyond ASCII, whose bytes are its UTF-8.
    bool is_beyond_ascii() const { return static_cast<bool>(utf8_); }

    // The sizes in UTF-8 of the first and the last character of a str that
    // is not empty.
    std::size_t FirstCharacterSize() const { return Utf8Size(PyUnicode_READ_CHAR(object_, 0)); }
    std::size_t LastCharacterSize() const {
        return Utf8Size(PyUnicode_READ_CHAR(object_, PyUnicode_GET_LENGTH(object_) - 1));
    }

  private:
    static std::size_t Utf8Size(Py_UCS4 character) {
        if (character < 0x80) return 1;
        if (character < 0x800) return 2;
        return character < 0x10000 ? 3 : 4;
    }

    PyObject* object_;
    std::optional<BufferView> buffer_;
    py::object utf8_;
    std::string_view bytes_;
};

}  // namespace

py::object Encode(py::handle text) {
    std::string_view ascii;
    if (AsciiStrBytes(text.ptr(), &ascii)) return AsciiStrConversion<&qzt38_encode>(ascii);
    const TextBytes argument(text, "encode");
    const std::string_view bytes = argument.bytes();
    const auto encode = [bytes](char* out, std::size_t capacity, std::size_t* size) noexcept {
        return qzt38_encode(bytes.data(), bytes.size(), out, capacity, size);
    };
    // Every encoding is ASCII, a refusal's too.
    return argument.is_str() ? AsciiStrResult(encode) : BytesResult(encode);
}

py::object Decode(py::handle text) {
    std::string_view ascii;
    if (AsciiStrBytes(text.ptr(), &ascii)) return AsciiStrConversion<&qzt38_decode>(ascii);
    const TextBytes argument(text, "decode");
    const std::string_view bytes = argument.bytes();
    if (argument.is_beyond_ascii()) {
        // Read by character: the frame is the first and the last character,
        // and a refusal ends in the first one whole.
        const std::size_t first = argument.FirstCharacterSize();
        const std::size_t last = argument.LastCharacterSize();
        return Utf8StrResult(
            [bytes, first, last](char* out, std::size_t capacity, std::size_t* size) noexcept {
                return qzt38_decode_characters(bytes.data(), bytes.size(), first, last, out, capacity, size);
            });
    }
    const auto decode = [bytes](char* out, std::size_t capacity, std::size_t* size) noexcept {
        return qzt38_decode(bytes.data(), bytes.size(), out, capacity, size);
    };
    return argument.is_str() ? AsciiStrResult(decode) : BytesResult(decode);
}

py::object Check(py::handle text) {
    const TextBytes argument(text, "check");
    const qzt38_status status = qzt38_check(argument.bytes().data(), argument.bytes().size());
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) ThrowStatus(status);
    return py::bool_(status == QZT38_ACCEPTED);
}

}  // namespace qzt38::python
