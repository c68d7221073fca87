"""The shared library through ctypes, as another language's foreign function
interface sees it: only the exported C names, sizes and statuses."""

import ctypes
import os

import pytest

ACCEPTED, REFUSED, BUFFER_TOO_SMALL, INVALID_ARGUMENT = 0, 1, 2, 5
INVALID = b"pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
UNACCEPTABLE = b"Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "


class Lines(ctypes.Structure):
    _fields_ = [
        ("text", ctypes.c_void_p),
        ("size", ctypes.c_size_t),
        ("count", ctypes.c_size_t),
        ("refused", ctypes.POINTER(ctypes.c_size_t)),
        ("refused_count", ctypes.c_size_t),
        ("owner", ctypes.c_void_p),
    ]


@pytest.fixture(scope="module")
def lib():
    library = ctypes.CDLL(os.environ["QZT38_SHARED_LIBRARY"])
    one = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
    for name in ("qzt38_encode", "qzt38_decode", "qzt38_decode_utf8"):
        getattr(library, name).argtypes = one
        getattr(library, name).restype = ctypes.c_int
    library.qzt38_check.argtypes = [ctypes.c_char_p, ctypes.c_size_t]
    for name in ("qzt38_encode_lines", "qzt38_decode_lines", "qzt38_check_lines"):
        getattr(library, name).argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(Lines)]
    library.qzt38_lines_free.argtypes = [ctypes.POINTER(Lines)]
    library.qzt38_lines_free.restype = None
    for name in ("qzt38_version", "qzt38_invalid_input_text", "qzt38_unacceptable_input_prefix"):
        getattr(library, name).restype = ctypes.c_char_p
    return library


def convert(lib, name, text):
    """Measures, then converts into a buffer of just the size needed."""
    call = getattr(lib, name)
    size = ctypes.c_size_t()
    status = call(text, len(text), None, 0, ctypes.byref(size))
    if status != BUFFER_TOO_SMALL:
        return status, b""
    out = ctypes.create_string_buffer(size.value)
    status = call(text, len(text), out, size.value, ctypes.byref(size))
    return status, out.raw[: size.value]


@pytest.mark.parametrize(
    "name, text, status, result",
    [
        ("qzt38_encode", b"Hello", ACCEPTED, b"pHex9x9x6p"),
        ("qzt38_encode", b"", ACCEPTED, b"pp"),
        ("qzt38_encode", b"a\0b", REFUSED, INVALID),
        ("qzt38_decode", b"pAx8bxGp", ACCEPTED, b"A1b2"),
        ("qzt38_decode", b"pp", ACCEPTED, b""),
        ("qzt38_decode", b"Zx!Z", REFUSED, UNACCEPTABLE + b"Z"),
        ("qzt38_decode_utf8", "\u00e9x9\u00e9".encode(), ACCEPTED, b"l"),
        ("qzt38_decode_utf8", "\u00e9!\u00e9".encode(), REFUSED, UNACCEPTABLE + "\u00e9".encode()),
    ],
)
def test_one_text(lib, name, text, status, result):
    assert convert(lib, name, text) == (status, result)


def test_check_and_arguments(lib):
    assert lib.qzt38_check(b"A1", 2) == ACCEPTED
    assert lib.qzt38_check(b"A 1", 3) == REFUSED
    assert lib.qzt38_check(None, 1) == INVALID_ARGUMENT
    size = ctypes.c_size_t()
    assert lib.qzt38_encode(b"ab", 2, None, 5, ctypes.byref(size)) == INVALID_ARGUMENT


def test_lines(lib):
    lines = Lines()
    block = b"Hello\r\na b\n\n"
    assert lib.qzt38_encode_lines(block, len(block), ctypes.byref(lines)) == REFUSED
    assert ctypes.string_at(lines.text, lines.size) == b"pHex9x9x6p\n" + INVALID + b"\npp\n"
    assert lines.count == 3
    assert [lines.refused[i] for i in range(lines.refused_count)] == [1]
    lib.qzt38_lines_free(ctypes.byref(lines))
    assert lines.owner is None and lines.size == 0


def test_texts_and_version(lib):
    assert lib.qzt38_invalid_input_text() == INVALID
    assert lib.qzt38_unacceptable_input_prefix() == UNACCEPTABLE
    assert lib.qzt38_version().decode() == os.environ["QZT38_VERSION"]
