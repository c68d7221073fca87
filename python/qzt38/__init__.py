"""Less-ambiguous texts for keys that people read and type by hand.

Every character that typefaces render alike (0 O o, 1 l L i I, 5 s S, 2 z Z)
and the escape letter x become a two-character escape pair of unmistakable
characters, and the scheme ID "p" frames the whole:

    >>> import qzt38
    >>> qzt38.encode("Hello")
    'pHex9x9x6p'
    >>> qzt38.decode("pHex9x9x6p")
    'Hello'

One text at a time: encode() and decode() take a str (and give a str) or a
bytes-like object (and give bytes). Bad input is no exception: it gives
INVALID_INPUT_TEXT (encoding) or UNACCEPTABLE_INPUT_PREFIX followed by the
text's first character (decoding), and for bytes-like input the same texts
as bytes, INVALID_INPUT_BYTES and UNACCEPTABLE_INPUT_PREFIX_BYTES. check()
tells whether a text comes back from its encoding.

Many texts at a time, much faster: encode_lines(), decode_lines() and
check_lines() take a bytes-like block of LF- or CRLF-ended lines and give one
result line each, converting without the GIL.
"""

from ._qzt38 import (ALPHANUM, ESC_CHAR, INVALID_INPUT_BYTES, INVALID_INPUT_TEXT, NOT_ALLOWED, SCHEME_ID,
                     UNACCEPTABLE_INPUT_PREFIX, UNACCEPTABLE_INPUT_PREFIX_BYTES, __version__, check, check_lines,
                     decode, decode_lines, encode, encode_lines)

__all__ = ["encode", "decode", "check", "encode_lines", "decode_lines", "check_lines", "NOT_ALLOWED", "ESC_CHAR",
           "SCHEME_ID", "ALPHANUM", "INVALID_INPUT_TEXT", "UNACCEPTABLE_INPUT_PREFIX", "INVALID_INPUT_BYTES",
           "UNACCEPTABLE_INPUT_PREFIX_BYTES", "__version__"]
