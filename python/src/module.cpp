// The compiled part of the Python package qzt38: the conversions of the core
// for str and bytes-like objects, and the scheme's constants.
//
// The conversions are plain one-argument functions of the module (METH_O)
// rather than pybind11's own: a call then costs what CPython's call of a
// builtin costs, not pybind11's overload dispatch, and help() shows each as
// the module's function with its signature.
#include <pybind11/pybind11.h>

#include <new>

#include "lines.h"
#include "qzt38/coding_scheme.h"
#include "qzt38/qzt38.h"
#include "single_text.h"

namespace py = pybind11;

namespace {

// A conversion as CPython calls it: a result, or nullptr with the Python
// error set. The conversions raise Python errors as error_already_set; the
// only other exception they let through is std::bad_alloc, from the
// module's own allocations (a copy of a buffer with a step, the indices of
// refused texts).
template <py::object (*Conversion)(py::handle)>
PyObject* Call(PyObject* /*module*/, PyObject* argument) noexcept {
    try {
        return Conversion(argument).release().ptr();
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    }
    return nullptr;
}

#define QZT38_LINES_RULES                                                                 \
    "\n\nA text ends at LF; a CR right before an LF belongs to the line end, any other\n" \
    "CR to the text. The last text may lack a line end; empty data holds no texts.\n"     \
    "Each text's result, exactly what the single-text call gives for its bytes, is\n"     \
    "followed by one LF. The conversion runs without the GIL, so other threads go\n"      \
    "on meanwhile and several threads convert at once. Raises TypeError for a str\n"      \
    "(encode it first) or any other object that is not bytes-like."

// Each docstring opens with the signature that help() and inspect show.
PyMethodDef conversions[] = {
    {"encode", &Call<&qzt38::python::Encode>, METH_O,
     "encode($module, text, /)\n--\n\n"
     "The less-ambiguous text of `text`, a str or a bytes-like object.\n\n"
     "Each of the characters 0 o O 1 l L i I 5 s S 2 z Z and the escape letter x\n"
     "becomes an escape pair, the other letters and digits stand for themselves,\n"
     "and \"p\" frames the whole:\n\n"
     "    >>> encode(\"Hello\")\n"
     "    'pHex9x9x6p'\n"
     "    >>> encode(b\"A1b2\")\n"
     "    b'pAx8bxGp'\n\n"
     "Input holding anything but ASCII letters and digits gives INVALID_INPUT_TEXT.\n"
     "A str gives a str; a bytes-like object (bytes, bytearray, memoryview, ...)\n"
     "gives bytes. Raises TypeError for any other type."},
    {"decode", &Call<&qzt38::python::Decode>, METH_O,
     "decode($module, text, /)\n--\n\n"
     "The string that the less-ambiguous text `text` stands for.\n\n"
     "    >>> decode(\"pHex9x9x6p\")\n"
     "    'Hello'\n\n"
     "The first and the last character frame the body and are not read. A body\n"
     "holding anything but the safe characters and well-formed escape pairs gives\n"
     "UNACCEPTABLE_INPUT_PREFIX followed by the text's first character, whole:\n"
     "decode(\"p0p\") and decode(\"p p\") both end in \"p\". A str gives a str; a\n"
     "bytes-like object gives bytes. Raises TypeError for any other type."},
    {"check", &Call<&qzt38::python::Check>, METH_O,
     "check($module, text, /)\n--\n\n"
     "True when decoding the encoding of `text`, a str or a bytes-like object,\n"
     "gives it back exactly; False when it does not or the encoder refuses it.\n\n"
     "    >>> check(\"A1b2\")\n"
     "    True\n"
     "    >>> check(b\"a b\")\n"
     "    False\n\n"
     "A str is read as encode() and decode() read it. Raises TypeError for any\n"
     "other type."},
    {"encode_lines", &Call<&qzt38::python::EncodeLines>, METH_O,
     "encode_lines($module, data, /)\n--\n\n"
     "The less-ambiguous text of each line of the bytes-like `data`, as bytes.\n\n"
     "    >>> encode_lines(b\"Hello\\r\\nA1b2\\n\")\n"
     "    b'pHex9x9x6p\\npAx8bxGp\\n'" QZT38_LINES_RULES},
    {"decode_lines", &Call<&qzt38::python::DecodeLines>, METH_O,
     "decode_lines($module, data, /)\n--\n\n"
     "The decoding of each line of the bytes-like `data`, as bytes.\n\n"
     "    >>> decode_lines(b\"pHex9x9x6p\\n\")\n"
     "    b'Hello\\n'" QZT38_LINES_RULES},
    {"check_lines", &Call<&qzt38::python::CheckLines>, METH_O,
     "check_lines($module, data, /)\n--\n\n"
     "The round-trip check of each line of the bytes-like `data`.\n\n"
     "Gives (encodings, failed): the encodings as encode_lines() gives them, and\n"
     "the list of the indices (from 0) of the lines that the encoder refuses or\n"
     "that do not come back exactly from decoding their encoding.\n\n"
     "    >>> check_lines(b\"Hello\\na b\\n\")\n"
     "    (b'pHex9x9x6p\\npTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p\\n', "
     "[1])" QZT38_LINES_RULES},
    {nullptr, nullptr, 0, nullptr},
};

py::str Str(std::string_view text) {
    return py::str(text.data(), text.size());
}

py::bytes Bytes(std::string_view text) {
    return py::bytes(text.data(), text.size());
}

}  // namespace

PYBIND11_MODULE(_qzt38, module) {
    module.doc() = "The conversions of the QZT38 core; import them from the package qzt38.";
    if (PyModule_AddFunctions(module.ptr(), conversions) != 0) throw py::error_already_set();
    module.attr("NOT_ALLOWED") = Str(qzt38::sNotAllowed);
    module.attr("ESC_CHAR") = Str(qzt38::sEscChar);
    module.attr("SCHEME_ID") = Str(qzt38::sSchemeID);
    module.attr("ALPHANUM") = Str(qzt38::sAlphaNum);
    module.attr("INVALID_INPUT_TEXT") = Str(qzt38_invalid_input_text());
    module.attr("UNACCEPTABLE_INPUT_PREFIX") = Str(qzt38_unacceptable_input_prefix());
    // The same texts as bytes, to compare with the results of bytes-like input.
    module.attr("INVALID_INPUT_BYTES") = Bytes(qzt38_invalid_input_text());
    module.attr("UNACCEPTABLE_INPUT_PREFIX_BYTES") = Bytes(qzt38_unacceptable_input_prefix());
    module.attr("__version__") = Str(qzt38_version());
    // For tests: every piece size must give the same results.
    module.def(
        "_set_piece_size", &qzt38::python::SetPieceSize, py::arg("bytes"),
        "_set_piece_size(bytes: int) -> int\n\nSets the batch calls' piece size; gives the previous one.");
}
