"""The types of the package qzt38. ReadableBuffer is any bytes-like object:
bytes, bytearray, memoryview, array.array, mmap and the like.

Every parameter is positional only, spelt with two leading underscores: the
spelling that mypy's stubtest reads as such in overloads too."""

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
def encode(__text: str) -> str: ...
@overload
def encode(__text: ReadableBuffer) -> bytes: ...
@overload
def decode(__text: str) -> str: ...
@overload
def decode(__text: ReadableBuffer) -> bytes: ...
def check(__text: str | ReadableBuffer) -> bool: ...
def encode_lines(__data: ReadableBuffer) -> bytes: ...
def decode_lines(__data: ReadableBuffer) -> bytes: ...
def check_lines(__data: ReadableBuffer) -> tuple[bytes, list[int]]: ...
