"""The types of the package qzt38. ReadableBuffer is any bytes-like object:
bytes, bytearray, memoryview, array.array, mmap and the like."""

from typing import Final, overload

from _typeshed import ReadableBuffer

__version__: Final[str]

NOT_ALLOWED: Final[str]
ESC_CHAR: Final[str]
SCHEME_ID: Final[str]
ALPHANUM: Final[str]
INVALID_INPUT_TEXT: Final[str]
UNACCEPTABLE_INPUT_PREFIX: Final[str]
INVALID_INPUT_BYTES: Final[bytes]
UNACCEPTABLE_INPUT_PREFIX_BYTES: Final[bytes]

@overload
def encode(text: str, /) -> str: ...
@overload
def encode(text: ReadableBuffer, /) -> bytes: ...
@overload
def decode(text: str, /) -> str: ...
@overload
def decode(text: ReadableBuffer, /) -> bytes: ...
def check(text: str | ReadableBuffer, /) -> bool: ...
def encode_lines(data: ReadableBuffer, /) -> bytes: ...
def decode_lines(data: ReadableBuffer, /) -> bytes: ...
def check_lines(data: ReadableBuffer, /) -> tuple[bytes, list[int]]: ...
