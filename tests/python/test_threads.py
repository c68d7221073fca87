"""Threads: the batch calls run without the GIL, and calls on many threads
at once give what they give on one."""

import random
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest
import qzt38
from reference_cases import ALPHANUM

BATCH_CALLS = [qzt38.encode_lines, qzt38.decode_lines, qzt38.check_lines]


def key_block(seed, keys, length=16):
    rng = random.Random(seed)
    alphabet = ALPHANUM.encode()
    return b"".join(bytes(rng.choices(alphabet, k=length)) + b"\n" for _ in range(keys))


@pytest.fixture(scope="module")
def big_block():
    # Long enough that converting it spans many of the poller's wake-ups.
    return key_block(7, 1 << 20) * 4


@pytest.mark.parametrize("call", BATCH_CALLS, ids=lambda call: call.__name__)
def test_another_thread_runs_while_a_batch_converts(call, big_block):
    """A poller thread counts its wake-ups. While a call holds the GIL the
    poller cannot run, so the count moves by at most the one or two wake-ups
    that fall just before or after the call; it moves by more only when the
    call lets the poller run while it converts."""
    count = [0]
    stop = threading.Event()

    def poll():
        while not stop.is_set():
            count[0] += 1
            stop.wait(0.001)

    poller = threading.Thread(target=poll)
    poller.start()
    try:
        deadline = time.monotonic() + 20
        moved = 0
        while moved < 5 and time.monotonic() < deadline:
            before = count[0]
            call(big_block)
            moved = count[0] - before
    finally:
        stop.set()
        poller.join(10)
    assert moved >= 5, f"the poller woke {moved} times during a call"


def test_many_threads_at_once_give_what_one_gives():
    blocks = [key_block(seed, 20_000, length=1 + seed % 40) + b"a b\r\nx\r\n" for seed in range(8)]
    expected = [[call(block) for call in BATCH_CALLS] for block in blocks]
    texts = ["Hello", "A1b2", "p0p", "zZ9"] * 500

    def convert(index):
        results = [call(blocks[index]) for call in BATCH_CALLS]
        singles = [qzt38.decode(qzt38.encode(text)) for text in texts]
        return results, singles

    with ThreadPoolExecutor(max_workers=8) as pool:
        futures = [pool.submit(convert, i % len(blocks)) for i in range(32)]
        for i, future in enumerate(futures):
            results, singles = future.result(timeout=60)
            assert results == expected[i % len(blocks)]
            assert singles == texts
