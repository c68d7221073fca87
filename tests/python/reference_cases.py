"""The reference cases of the core's own tests, written out as literals so
that no expected text is taken from the module under test."""

INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
UNACCEPTABLE_PREFIX = "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
ESCAPABLE = "x0oO1lLiI5sS2zZ"
ALLOWED = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwy"


def unacceptable(scheme_id):
    return UNACCEPTABLE_PREFIX + scheme_id


ENCODINGS = [
    ("", "pp"),
    ("p", "ppp"),
    ("pxp", "ppx3pp"),
    ("x", "px3p"),
    ("xx", "px3x3p"),
    ("Hello", "pHex9x9x6p"),
    ("A1b2", "pAx8bxGp"),
    ("zZ9", "pxHxJ9p"),
    ("0000", "px4x4x4x4p"),
    ("KMNPQRTUVWXYabcdefghjkmnpqrtuvwy", "pKMNPQRTUVWXYabcdefghjkmnpqrtuvwyp"),
    ("o", "px6p"),
    ("O", "px7p"),
    ("0", "px4p"),
    ("X", "pXp"),
    ("pp", "pppp"),
    ("px3p", "ppx33pp"),
    ("x0oO1lLiI5sS2zZ", "px3x4x6x7x8x9xAxBxCxDxExFxGxHxJp"),
]

REFUSED_BY_ENCODER = [
    "hello world",
    " abc",
    "abc ",
    "abc-123",
    "a.b",
    "a\0b",
    "\n",
    "Hello!",
    "a" * 1000 + "_",
]

DECODINGS = [
    ("p", ""),
    ("pp", ""),
    ("ppp", "p"),
    ("pppp", "pp"),
    ("pabcp", "abc"),
    ("pXp", "X"),
    ("px4Ax8p", "0A1"),
    ("px3p", "x"),
    ("pxJp", "Z"),
    ("pHex9x9x6p", "Hello"),
    ("ppx33pp", "px3p"),
    # The frame is taken by position; its characters are not checked.
    ("qabcq", "abc"),
    ("A", ""),
    ("7x43", "0"),
    ("p0p", unacceptable("p")),
    ("p p", unacceptable("p")),
    ("p.p", unacceptable("p")),
    ("pabc0defp", unacceptable("p")),
    ("qoq", unacceptable("q")),
    (INVALID, unacceptable("p")),
    ("p\0p", unacceptable("p")),
    # An escape character that stands for no character.
    ("pxp", unacceptable("p")),
    ("pabxp", unacceptable("p")),
    ("pxxp", unacceptable("p")),
    ("pxx3p", unacceptable("p")),
    ("pxKp", unacceptable("p")),
    ("pxyp", unacceptable("p")),
    ("Zx3xwZ", unacceptable("Z")),
    # An empty text is no less-ambiguous text and has no first character.
    ("", UNACCEPTABLE_PREFIX),
]
