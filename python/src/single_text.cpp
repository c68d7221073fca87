#include "single_text.h"

#include <string>
#include <string_view>

#include "buffer_view.h"
#include "python_texts.h"
#include "qzt38/less_ambig.h"

namespace qzt38::python {

namespace py = pybind11;

namespace {

// The characters of an ASCII str are its bytes, one each. A str that is not
// ready (a legacy one) is made ready first.
bool IsAscii(PyObject* str) {
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(str) != 0) throw py::error_already_set();
#endif
    return PyUnicode_IS_ASCII(str);
}

std::string_view AsciiBytes(PyObject* str) {
    return {reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(str)),
            static_cast<std::size_t>(PyUnicode_GET_LENGTH(str))};
}

// The unacceptable-input text naming the first character of `text`, whole.
py::object UnacceptableNamingFirst(PyObject* text) {
    py::object first = py::reinterpret_steal<py::object>(PyUnicode_Substring(text, 0, 1));
    if (!first) throw py::error_already_set();
    py::object prefix = AsciiStr(kUnacceptableInputPrefix);
    PyObject* whole = PyUnicode_Concat(prefix.ptr(), first.ptr());
    if (whole == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(whole);
}

// A str with a character beyond ASCII. Its frame, the first and the last
// character, is not read, so the body is decoded inside an ASCII frame; a
// body with a character beyond ASCII is refused whatever else it holds, and a
// refusal names the text's own first character.
py::object DecodeBeyondAscii(PyObject* text) {
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    std::string framed;
    framed.reserve(static_cast<std::size_t>(length) + 1);
    framed.push_back(sSchemeID.front());
    for (Py_ssize_t i = 1; i < length - 1; ++i) {
        const Py_UCS4 character = PyUnicode_READ(kind, data, i);
        if (character > 127) return UnacceptableNamingFirst(text);
        framed.push_back(static_cast<char>(character));
    }
    framed.push_back(sSchemeID.front());
    const std::string decoded = DecodeFromLessAmbig(std::move(framed));
    // A decoded body holds letters and digits only, never the message's blanks.
    if (decoded.starts_with(kUnacceptableInputPrefix)) return UnacceptableNamingFirst(text);
    return AsciiStr(decoded);
}

// The refusal of a str with a character beyond ASCII: outside the scheme.
py::object EncodeBeyondAscii(PyObject* /*text*/) {
    return AsciiStr(kInvalidInputText);
}

using Conversion = std::string (*)(std::string_view);

// An ASCII str is converted as its bytes, any other str by `beyond_ascii`,
// a bytes-like object byte for byte.
py::object Convert(py::handle text, const char* function, Conversion convert,
                   py::object (*beyond_ascii)(PyObject*)) {
    PyObject* object = text.ptr();
    if (PyUnicode_Check(object)) {
        if (!IsAscii(object)) return beyond_ascii(object);
        return AsciiStr(convert(AsciiBytes(object)));
    }
    if (!PyObject_CheckBuffer(object)) ThrowWrongType(object, function, true);
    const BufferView view(object, function);
    return Bytes(convert(view.bytes()));
}

}  // namespace

py::object Encode(py::handle text) {
    return Convert(text, "encode", &EncodeToLessAmbig, &EncodeBeyondAscii);
}

py::object Decode(py::handle text) {
    return Convert(text, "decode", &DecodeFromLessAmbig, &DecodeBeyondAscii);
}

}  // namespace qzt38::python
