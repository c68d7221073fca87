"""encode() and decode(): the reference cases, every accepted type, and the
rule for a str with characters beyond ASCII."""

import array
import os
import random

import pytest
import qzt38
from reference_cases import ALLOWED, ALPHANUM, INVALID, UNACCEPTABLE_PREFIX, case_id, cases_of, unacceptable


@pytest.mark.parametrize("case", cases_of("encode") + cases_of("decode"), ids=case_id)
def test_reference_cases(case):
    conversion = getattr(qzt38, case.call)
    assert conversion(case.input) == case.result
    # A str of the same characters, one for each byte, gives the characters
    # of the same bytes.
    assert conversion(case.input.decode("latin-1")) == case.result.decode("latin-1")


def _is_utf8(data):
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


# A str is read by character: the cases of a UTF-8 text read by character
# are those of the str of its characters, where it has them.
@pytest.mark.parametrize("case", [c for c in cases_of("decode_utf8") if _is_utf8(c.input)], ids=case_id)
def test_reference_cases_of_a_text_read_by_character(case):
    assert qzt38.decode(case.input.decode("utf-8")) == case.result.decode("utf-8")


@pytest.mark.parametrize("case", cases_of("check"), ids=case_id)
def test_check_reference_cases(case):
    assert qzt38.check(case.input) is case.accepted
    assert qzt38.check(case.input.decode("latin-1")) is case.accepted


def test_bytes_beyond_ascii_are_outside_the_scheme():
    assert qzt38.encode(b"abc\xe9") == INVALID.encode()
    assert qzt38.decode(b"p\xffp") == unacceptable("p").encode()
    # A refusal names the first byte, whatever it is.
    assert qzt38.decode(b"\xe90b") == UNACCEPTABLE_PREFIX.encode() + b"\xe9"
    assert qzt38.decode(b"\xe9abc\xe9") == b"abc"


def test_a_refusal_compares_with_the_constant_of_its_type():
    assert qzt38.encode(b"\xe9") == qzt38.INVALID_INPUT_BYTES
    assert qzt38.encode("\xe9") == qzt38.INVALID_INPUT_TEXT
    assert qzt38.decode(bytearray(b"p0p")).startswith(qzt38.UNACCEPTABLE_INPUT_PREFIX_BYTES)
    assert qzt38.decode("p0p").startswith(qzt38.UNACCEPTABLE_INPUT_PREFIX)
    # An accepted text is neither.
    assert qzt38.encode(b"ok") != qzt38.INVALID_INPUT_BYTES
    assert not qzt38.decode(b"pKKp").startswith(qzt38.UNACCEPTABLE_INPUT_PREFIX_BYTES)


def test_every_byte_value_as_a_one_character_body():
    for value in range(256):
        framed = b"p" + bytes([value]) + b"p"
        expected = bytes([value]) if chr(value) in ALLOWED else unacceptable("p").encode()
        assert qzt38.decode(framed) == expected, value


def test_round_trip_of_random_alphanumerics():
    rng = random.Random(38)
    for length in list(range(40)) + [1000, 100_000]:
        text = "".join(rng.choice(ALPHANUM) for _ in range(length))
        assert qzt38.decode(qzt38.encode(text)) == text
        assert qzt38.decode(qzt38.encode(text.encode())) == text.encode()
        assert qzt38.check(text) is True and qzt38.check(text.encode()) is True


class StrSubclass(str):
    pass


BYTES_LIKE = [
    bytes,
    bytearray,
    memoryview,
    lambda b: memoryview(bytearray(b)),
    lambda b: array.array("B", b),
    # A memoryview with a step is copied as bytes() would copy it.
    lambda b: memoryview(bytes(c for pair in zip(b, b"#" * len(b)) for c in pair))[::2],
    # A memoryview of another format counts its bytes.
    lambda b: memoryview(b).cast("B", (len(b),)) if b else memoryview(b),
]


@pytest.mark.parametrize("make", BYTES_LIKE)
@pytest.mark.parametrize("conversion, text, expected", [
    (qzt38.encode, b"Hello", b"pHex9x9x6p"),
    (qzt38.encode, b"", b"pp"),
    (qzt38.encode, b"a b", INVALID.encode()),
    (qzt38.decode, b"pHex9x9x6p", b"Hello"),
    (qzt38.decode, b"", UNACCEPTABLE_PREFIX.encode()),
])
def test_bytes_like_objects_give_bytes(make, conversion, text, expected):
    result = conversion(make(text))
    assert type(result) is bytes
    assert result == expected


@pytest.mark.parametrize("make", BYTES_LIKE)
@pytest.mark.parametrize("text, expected", [
    ("Hello", True),
    ("", True),
    ("x0oO1lLiI5sS2zZ", True),
    ("a" * 5000, True),
    ("a b", False),
    ("a" * 5000 + "_", False),
    ("é", False),
    ("Ab€", False),
    ("😀", False),
    ("\ud800", False),
])
def test_check_tells_whether_a_text_comes_back(make, text, expected):
    assert qzt38.check(text) is expected
    assert qzt38.check(make(text.encode("utf-8", "surrogatepass"))) is expected


def test_a_buffer_of_wide_items_counts_its_bytes():
    wide = array.array("H", [0x4548, 0x6C6C])  # "HE" "ll" on a little-endian machine
    assert qzt38.encode(wide) == qzt38.encode(wide.tobytes())


def test_a_str_gives_a_str():
    for text in ["Hello", "", StrSubclass("Hello")]:
        assert type(qzt38.encode(text)) is str
        assert type(qzt38.decode(qzt38.encode(text))) is str
    assert qzt38.encode(StrSubclass("A1b2")) == "pAx8bxGp"


def test_the_callers_objects_are_left_alone():
    data = bytearray(b"Hello")
    qzt38.encode(data)
    assert data == bytearray(b"Hello")
    # Nothing still holds the buffer: the bytearray can grow.
    data.extend(b"!")


BEYOND_ASCII = ["é", "€", "😀", "\u0101", "\ud800", "\x80", "\xff", "ß"]


@pytest.mark.parametrize("character", BEYOND_ASCII)
def test_a_character_beyond_ascii_is_outside_the_scheme(character):
    for text in [character, "ab" + character, character + "ab", "a" + character * 3 + "b"]:
        assert qzt38.encode(text) == INVALID
    # Decoding refuses a body holding it, naming the text's first character whole.
    assert qzt38.decode("p" + character + "p") == unacceptable("p")
    assert qzt38.decode(character + "0b") == unacceptable(character)
    assert qzt38.decode(character + "ab" + character + "cd") == unacceptable(character)
    # The frame is not read: a body of the scheme decodes between any two characters.
    assert qzt38.decode(character + "x4Ax8" + character) == "0A1"
    assert qzt38.decode(character + "abc" + "p") == "abc"
    assert qzt38.decode("p" + "abc" + character) == "abc"
    assert qzt38.decode(character) == ""
    assert qzt38.decode(character * 2) == ""


def test_a_refusal_names_a_whole_character():
    text = qzt38.decode("😀...")
    assert text == UNACCEPTABLE_PREFIX + "😀"
    assert len(text) == len(UNACCEPTABLE_PREFIX) + 1
    # A lone surrogate comes back as the one character it is.
    assert qzt38.decode("\ud800 x") == UNACCEPTABLE_PREFIX + "\ud800"


# First and last characters of 1, 2, 3 and 4 bytes in UTF-8, and lone
# surrogates: the frame is a character whatever its size, and a refusal ends
# in the first one whole.
@pytest.mark.parametrize("text, expected", [
    ("é" + "x4Ax8" + "€", "0A1"),
    ("€" + "Hex9x9x6" + "😀", "Hello"),
    ("😀" + "abc" + "é", "abc"),
    ("pK\U0010ffff", "K"),
    ("\x80K\uffff", "K"),
    ("é€", ""),
    ("😀", ""),
    ("é" + "K" * 1000 + "😀", "K" * 1000),
    ("é0b", UNACCEPTABLE_PREFIX + "é"),
    ("€ab€cd", UNACCEPTABLE_PREFIX + "€"),
    ("😀.😀", UNACCEPTABLE_PREFIX + "😀"),
    ("\U0010ffffxx\U0010ffff", UNACCEPTABLE_PREFIX + "\U0010ffff"),
    ("pébp", UNACCEPTABLE_PREFIX + "p"),
    ("é" + "K" * 1000 + "€K€", UNACCEPTABLE_PREFIX + "é"),
    ("\ud800abc\udfff", "abc"),
    ("\ud800", ""),
    ("\udc00\ud800", ""),
    ("\udfff0\ud800", UNACCEPTABLE_PREFIX + "\udfff"),
    ("p\ud800p", UNACCEPTABLE_PREFIX + "p"),
    # A pair of surrogates in a str is two characters, each a lone one.
    ("\ud83d\ude00x9", UNACCEPTABLE_PREFIX + "\ud83d"),
], ids=lambda text: ascii(text)[:32])
def test_decode_a_str_beyond_ascii(text, expected):
    assert qzt38.decode(text) == expected


@pytest.mark.parametrize("text", ["é", "ab€", "😀cd", "\ud800", "A1\udfff", "\U0010ffff", "K" * 1000 + "é"],
                         ids=lambda text: ascii(text)[:32])
def test_encode_a_str_beyond_ascii(text):
    assert qzt38.encode(text) == INVALID
    assert qzt38.check(text) is False


def test_results_of_every_size_up_to_a_few_hundred_bytes():
    # Short results are written one way and long ones another; every size
    # between gives the same results.
    for n in range(1100):
        expected = "p" + "x4" * n + "p"
        assert qzt38.encode("0" * n) == expected
        assert qzt38.encode(b"0" * n) == expected.encode()
        assert qzt38.decode(expected) == "0" * n
        assert qzt38.decode(expected.encode()) == b"0" * n
        assert qzt38.decode("é" + "K" * n + "€") == "K" * n


# The window holds the characters of the Western Windows code page, one byte
# each; the five bytes the code page leaves unassigned are the control
# characters of the same number.
def _window_character(byte):
    try:
        return bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(byte)


WINDOW_CHARACTERS = "".join(_window_character(b) for b in range(256))
WINDOW_BYTES = {character: byte for byte, character in enumerate(WINDOW_CHARACTERS)}


def _as_the_window(conversion, text):
    result = conversion(bytes(WINDOW_BYTES[c] for c in text))
    return "".join(WINDOW_CHARACTERS[b] for b in result)


def test_a_str_converts_as_the_window_does():
    rng = random.Random(1252)
    pools = [WINDOW_CHARACTERS, ALPHANUM, ALLOWED + "x", ALLOWED + "x" * 5 + "é€"]
    for _ in range(3000):
        pool = rng.choice(pools)
        text = "".join(rng.choice(pool) for _ in range(rng.randrange(0, 8)))
        for conversion in (qzt38.encode, qzt38.decode):
            assert conversion(text) == _as_the_window(conversion, text), (conversion, text)


def test_constants_and_version():
    assert qzt38.NOT_ALLOWED == "0oO1lLiI5sS2zZ"
    assert qzt38.ESC_CHAR == "x"
    assert qzt38.SCHEME_ID == "p"
    assert qzt38.ALPHANUM == ALPHANUM
    assert qzt38.INVALID_INPUT_TEXT == INVALID
    assert qzt38.UNACCEPTABLE_INPUT_PREFIX == UNACCEPTABLE_PREFIX
    assert qzt38.INVALID_INPUT_BYTES == INVALID.encode()
    assert qzt38.UNACCEPTABLE_INPUT_PREFIX_BYTES == UNACCEPTABLE_PREFIX.encode()
    expected = os.environ.get("QZT38_EXPECTED_VERSION")
    if expected:
        assert qzt38.__version__ == expected
    parts = qzt38.__version__.split(".")
    assert len(parts) == 3 and all(part.isdigit() for part in parts)
