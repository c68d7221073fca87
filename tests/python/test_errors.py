"""Errors as Python raises them: TypeError for a wrong type, MemoryError when
memory runs out, and the process goes on."""

import os
import subprocess
import sys
import textwrap

import pytest
import qzt38

WRONG_TYPES = [None, 5, 1.5, ["Hello"], ("Hello",), {"a": 1}, object(), {b"a"}]


@pytest.mark.parametrize("value", WRONG_TYPES, ids=lambda value: type(value).__name__)
@pytest.mark.parametrize("conversion", [qzt38.encode, qzt38.decode, qzt38.check, qzt38.encode_lines,
                                        qzt38.decode_lines, qzt38.check_lines], ids=lambda conversion: conversion.__name__)
def test_a_wrong_type_raises_type_error(conversion, value):
    with pytest.raises(TypeError, match=rf"{conversion.__name__}\(\) argument must be .*'{type(value).__name__}'"):
        conversion(value)


@pytest.mark.parametrize("conversion", [qzt38.encode_lines, qzt38.decode_lines, qzt38.check_lines])
def test_a_batch_wants_bytes_not_str(conversion):
    with pytest.raises(TypeError, match="a bytes-like object, not 'str'"):
        conversion("Hello\n")


@pytest.mark.parametrize("conversion", [qzt38.encode, qzt38.decode, qzt38.check])
def test_one_argument_exactly(conversion):
    with pytest.raises(TypeError):
        conversion()
    with pytest.raises(TypeError):
        conversion("a", "b")


# Each case runs in a process of its own whose address space is capped a
# little above what it already uses, so that the result cannot be had.
MEMORY_CASES = {
    "encode str": "qzt38.encode('x' * (96 << 20))",
    "encode bytes": "qzt38.encode(b'x' * (96 << 20))",
    "decode str": "qzt38.decode('p' + 'K' * (160 << 20) + 'p')",
    "decode str beyond ASCII": "qzt38.decode('é' + 'K' * (96 << 20) + 'é')",
    # The core's round trip needs room for the encoding and its decoding.
    "check": "qzt38.check(b'x' * (96 << 20))",
    # One text is one piece: the core's result for it cannot be had.
    "encode_lines": "qzt38.encode_lines(b'x' * (96 << 20))",
    # Many pieces: the bytes for all their results cannot be had.
    "decode_lines": "qzt38.decode_lines(b'pKp\\n' * (40 << 20))",
    "encode_lines in pieces": "qzt38.encode_lines(b'K\\n' * (48 << 20))",
    # The same block in one piece: the core's result for it cannot be had.
    "encode_lines in one piece": "qzt38._qzt38._set_piece_size(1 << 40); qzt38.encode_lines(b'K\\n' * (48 << 20))",
    "check_lines": "qzt38.check_lines(b'x' * (96 << 20))",
}

MEMORY_SCRIPT = textwrap.dedent("""
    import resource, sys
    sys.path[:0] = {path!r}
    import qzt38
    big = None
    used = int(open('/proc/self/statm').read().split()[0]) * resource.getpagesize()
    resource.setrlimit(resource.RLIMIT_AS, (used + (200 << 20), resource.RLIM_INFINITY))
    try:
        {call}
    except MemoryError:
        print('MemoryError')
    # The module still works once the memory is back.
    print(qzt38.encode('Hello'), qzt38.encode_lines(b'A1b2\\n'))
""")


@pytest.mark.parametrize("case", MEMORY_CASES)
def test_running_out_of_memory_raises_memory_error(case):
    script = MEMORY_SCRIPT.format(path=sys.path, call=MEMORY_CASES[case])
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60,
                          env={**os.environ, "MALLOC_ARENA_MAX": "1"})
    assert done.returncode == 0, done.stderr
    assert done.stdout == "MemoryError\npHex9x9x6p b'pAx8bxGp\\n'\n", done.stderr
