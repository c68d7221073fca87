"""numpy arrays as bytes-like input: each call reads what bytes() of the
array holds, whatever its strides, and a contiguous array in place."""

import os
import subprocess
import sys
import textwrap

import numpy
import pytest
import qzt38

# An even number of bytes, so that it folds into two rows or columns.
KEYS = b"Hello\nA1b2\r\nzZ0\nab c\r\n"


def arrays():
    """(name, array) pairs whose bytes() is a block of KEYS's kind."""
    flat = numpy.frombuffer(KEYS, "u1")
    doubled = numpy.frombuffer(bytes(c for b in KEYS for c in (b, ord("#"))), "u1")
    yield "the issue's transposed array", numpy.frombuffer(b"abcdef", "u1").reshape(2, 3).T
    yield "contiguous, read-only", flat
    yield "contiguous, two dimensions", numpy.array(flat).reshape(len(KEYS) // 2, 2)
    yield "Fortran order", numpy.asfortranarray(numpy.array(flat).reshape(2, len(KEYS) // 2))
    yield "every second byte", doubled[::2]
    yield "backwards", flat[::-1]
    yield "16-bit items with a step", numpy.frombuffer(KEYS * 2, "<u2")[::2]
    yield "a column of a table", numpy.frombuffer(KEYS * 3, "u1").reshape(len(KEYS), 3)[:, 1]
    yield "empty", flat[:0]
    yield "empty with a step", doubled[:0:2]


ARRAYS = list(arrays())
CONVERSIONS = [qzt38.encode, qzt38.decode, qzt38.check, qzt38.encode_lines, qzt38.decode_lines,
               qzt38.check_lines]


@pytest.mark.parametrize("conversion", CONVERSIONS, ids=lambda conversion: conversion.__name__)
@pytest.mark.parametrize("name, array", ARRAYS, ids=[name for name, _ in ARRAYS])
def test_an_array_converts_as_its_bytes(conversion, name, array):
    assert array.flags.c_contiguous == (name.startswith(("contiguous", "empty"))), name
    assert conversion(array) == conversion(bytes(array))
    assert bytes(array) == array.tobytes()


def test_the_issue_s_example_gives_the_encoding_of_its_bytes():
    array = numpy.frombuffer(b"abcdef", "u1").reshape(2, 3).T
    assert qzt38.encode(array) == b"padbecfp"
    assert qzt38.decode_lines(qzt38.encode_lines(array)) == b"adbecf\n"


# In a process whose address space is capped 32 MiB above what it uses, with
# a 64 MiB array of one text the core refuses at its first byte (without
# room of the text's size): read in place it converts, a copy of it cannot
# be had.
NO_COPY_SCRIPT = textwrap.dedent("""
    import resource, sys
    sys.path[:0] = {path!r}
    import numpy, qzt38
    size = 64 << 20
    contiguous = numpy.frombuffer(b" " * size, "u1")
    strided = numpy.frombuffer(b" " * (2 * size), "u1")[::2]
    used = int(open('/proc/self/statm').read().split()[0]) * resource.getpagesize()
    resource.setrlimit(resource.RLIMIT_AS, (used + (32 << 20), resource.RLIM_INFINITY))
    for name, array in [("contiguous", contiguous), ("strided", strided)]:
        for call in [qzt38.encode, qzt38.decode, qzt38.encode_lines, qzt38.decode_lines]:
            try:
                call(array)
                print(name, "converted")
            except MemoryError:
                print(name, "MemoryError")
""")


def test_a_contiguous_array_is_read_in_place():
    script = NO_COPY_SCRIPT.format(path=sys.path)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60,
                          env={**os.environ, "MALLOC_ARENA_MAX": "1"})
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["contiguous converted"] * 4 + ["strided MemoryError"] * 4
