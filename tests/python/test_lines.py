"""encode_lines(), decode_lines() and check_lines(): the same results as a
call per text, on blocks of every shape."""

import random

import pytest
import qzt38
from reference_cases import ALLOWED, ALPHANUM, CASES, INVALID, cases_of


def texts_of(block):
    """The texts of a block by the line rules: LF ends a text, a CR right
    before it belongs to the line end, a last text may lack a line end."""
    pieces = block.split(b"\n")
    last = pieces.pop()
    texts = [piece[:-1] if piece.endswith(b"\r") else piece for piece in pieces]
    if last:
        texts.append(last)
    return texts


def one_call_each(conversion, block):
    return b"".join(conversion(text) + b"\n" for text in texts_of(block))


def failed_checks(block):
    failed = []
    for index, text in enumerate(texts_of(block)):
        encoded = qzt38.encode(text)
        if encoded == INVALID.encode() or qzt38.decode(encoded) != text:
            failed.append(index)
    # The one-text check gives the same verdicts.
    assert [i for i, text in enumerate(texts_of(block)) if not qzt38.check(text)] == failed
    return failed


def random_text(rng):
    kind = rng.randrange(10)
    if kind == 0:
        return b""
    if kind == 1:  # refused by the encoder, a CR inside included
        return bytes(rng.choice(b"ab \r.\xe9\x00-") for _ in range(rng.randrange(1, 20)))
    if kind == 2:  # long
        return bytes(rng.choice(ALPHANUM.encode()) for _ in range(rng.randrange(1000, 70_000)))
    if kind == 3:  # a less-ambiguous text, well-formed or not
        return b"p" + bytes(rng.choice((ALLOWED + "xxxx").encode()) for _ in range(rng.randrange(0, 30))) + b"p"
    return bytes(rng.choice(ALPHANUM.encode()) for _ in range(rng.randrange(1, 40)))


def random_block(rng):
    block = b"".join(random_text(rng) + rng.choice([b"\n", b"\r\n"]) for _ in range(rng.randrange(0, 200)))
    end = rng.randrange(4)
    if end == 1:  # a last text without a line end
        block += random_text(rng)
    elif end == 2:  # a CR at the very end belongs to the text
        block += b"abc\r"
    return block


BLOCKS = [random_block(random.Random(seed)) for seed in range(40)] + [
    b"",
    b"\n",
    b"\r\n",
    b"\r",
    b"\n\n\r\n",
    b"Hello",
    b"Hello\r\r\n",
    b"\n".join(case.input for case in CASES) + b"\n",
    b"\n".join(case.input for case in cases_of("encode") if not case.accepted),
]


@pytest.mark.parametrize("index", range(len(BLOCKS)))
def test_batch_equals_a_call_per_text(index):
    block = BLOCKS[index]
    assert qzt38.encode_lines(block) == one_call_each(qzt38.encode, block)
    assert qzt38.decode_lines(block) == one_call_each(qzt38.decode, block)
    encoded = qzt38.encode_lines(block)
    assert qzt38.decode_lines(encoded) == one_call_each(qzt38.decode, encoded)
    assert qzt38.check_lines(block) == (qzt38.encode_lines(block), failed_checks(block))


def test_check_lines_names_each_failing_text():
    out, failed = qzt38.check_lines(b"Hello\r\na b\n\nx!\nA1b2")
    assert out == b"pHex9x9x6p\n" + INVALID.encode() + b"\npp\n" + INVALID.encode() + b"\npAx8bxGp\n"
    assert failed == [1, 3]
    assert qzt38.check_lines(b"") == (b"", [])


@pytest.mark.parametrize("make", [bytes, bytearray, memoryview, lambda b: memoryview(b"#" + b)[1:]])
def test_every_bytes_like_type(make):
    block = b"Hello\r\nA1b2\n"
    assert qzt38.encode_lines(make(block)) == b"pHex9x9x6p\npAx8bxGp\n"
    assert qzt38.decode_lines(make(b"pHex9x9x6p\npAx8bxGp\n")) == b"Hello\nA1b2\n"
    assert qzt38.check_lines(make(block)) == (b"pHex9x9x6p\npAx8bxGp\n", [])
    assert type(qzt38.encode_lines(make(block))) is bytes


def test_a_strided_memoryview_is_converted_as_its_bytes():
    view = memoryview(b"H#e#l#l#o#\n#")[::2]
    assert qzt38.encode_lines(view) == b"pHex9x9x6p\n"


@pytest.fixture
def piece_size():
    """Sets the batch calls' piece size for one test."""
    previous = qzt38._qzt38._set_piece_size(256 << 10)
    yield qzt38._qzt38._set_piece_size
    qzt38._qzt38._set_piece_size(previous)


@pytest.mark.parametrize("size", [1, 2, 3, 7, 64, 4096])
def test_every_piece_size_gives_the_same_results(piece_size, size):
    """Pieces are cut after a line end: a CRLF, a long line and a last text
    without a line end each stay whole, and refusals keep their indices."""
    blocks = BLOCKS[:12] + [b"a b\r\n" * 50 + b"\r\n\r\n" + b"K" * 10_000 + b"\r\nx!\r"]
    expected = [(qzt38.encode_lines(b), qzt38.decode_lines(b), qzt38.check_lines(b)) for b in blocks]
    piece_size(size)
    for block, (encoded, decoded, checked) in zip(blocks, expected):
        assert qzt38.encode_lines(block) == encoded
        assert qzt38.decode_lines(block) == decoded
        assert qzt38.check_lines(block) == checked


def test_results_far_longer_than_their_input():
    # Each two-byte refused text gives 60 bytes; each "\n" gives "pp\n".
    for block in [b".\n" * 100_000, b"\n" * 300_000, b"p p\n" * 50_000]:
        assert qzt38.encode_lines(block) == one_call_each(qzt38.encode, block)
        assert qzt38.decode_lines(block) == one_call_each(qzt38.decode, block)


def test_results_that_outgrow_the_first_pieces_estimate(piece_size):
    # The first piece's results are twice its size, later ones thirty times:
    # the bytes object grows several times while the pieces arrive.
    piece_size(64)
    block = b"K\n" * 1000 + b".\n" * 5000 + b"p p\n" * 2000
    assert qzt38.encode_lines(block) == one_call_each(qzt38.encode, block)
    assert qzt38.decode_lines(block) == one_call_each(qzt38.decode, block)
    assert qzt38.check_lines(block) == (one_call_each(qzt38.encode, block), failed_checks(block))
