"""examples/dask_keys.py on a local cluster of two workers gives, file by
file, byte for byte what lessambig gives, and says what lessambig says;
qzt38.dask.convert_bag does the same for a bag of blocks."""

import os
import random
import re
import subprocess
import sys

import dask.bag
import distributed
import pytest
import qzt38
import qzt38.dask
from reference_cases import ALPHANUM

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "dask_keys.py")
# Small, so that files span many blocks and a long line spans several.
BLOCK_SIZE = 4096


def key_files(folder):
    rng = random.Random(2)
    alphabet = ALPHANUM.encode()

    def keys(count, length=16, end=b"\n"):
        return b"".join(bytes(rng.choices(alphabet, k=length)) + end for _ in range(count))

    files = {
        "keys.txt": keys(3000),
        "crlf.txt": keys(500, end=b"\r\n"),
        "refused.txt": keys(100) + b"a b\n" + keys(100) + b"\xe9t\r\n" + keys(10),
        "long-lines.txt": keys(3, length=3 * BLOCK_SIZE) + keys(50) + keys(1, length=BLOCK_SIZE),
        "no-final-line-end.txt": keys(200) + b"A1b2",
        "cr-at-end.txt": keys(20) + b"abc\r",
        "empty.txt": b"",
        "empty-lines.txt": b"\n\r\n\n",
    }
    os.makedirs(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    return sorted(files)


def run_example(command, source, target, *options):
    os.makedirs(target)
    module_root = os.path.dirname(os.path.dirname(os.path.abspath(qzt38.__file__)))
    env = {**os.environ, "PYTHONPATH": module_root}
    return subprocess.run([sys.executable, EXAMPLE, "--workers", "2", "--block-size", str(BLOCK_SIZE), *options,
                           command, source, target], capture_output=True, env=env, timeout=120)


def filter_output(lessambig, command, path):
    with open(path, "rb") as file:
        return subprocess.run([lessambig, command], stdin=file, capture_output=True, timeout=60)


def lessambig_messages(result, name):
    """What lessambig said on standard error, each line after the file's name."""
    return [name.encode() + b": " + line[len(b"lessambig: "):] + b"\n"
            for line in result.stderr.splitlines()]


# Dask's own log lines below ERROR, which a loaded machine can bring about
# in the processes the example does not silence (its client's).
DASK_NOTICE = re.compile(rb"^\d{4}-\d\d-\d\d [\d:,.]+ - distributed\.[\w.]+ - (DEBUG|INFO|WARNING) - .*\n", re.M)


@pytest.mark.parametrize("options", [[], ["--processes"]], ids=["threads", "processes"])
def test_the_example_gives_and_says_what_the_filter_does(tmp_path, lessambig, options):
    keys = str(tmp_path / "keys")
    names = key_files(keys)
    # Decoding reads what encoding wrote.
    for command, source in [("encode", keys), ("check", keys), ("decode", str(tmp_path / "encode"))]:
        target = str(tmp_path / command)
        done = run_example(command, source, target, *options)
        assert done.returncode in (0, 1), done.stderr.decode()
        assert sorted(os.listdir(target)) == names
        any_refused = False
        said = []
        for name in names:
            expected = filter_output(lessambig, command, os.path.join(source, name))
            with open(os.path.join(target, name), "rb") as file:
                assert file.read() == expected.stdout, (command, name)
            any_refused |= expected.returncode == 1
            said += lessambig_messages(expected, name)
        assert done.returncode == (1 if any_refused else 0), done.stderr.decode()
        assert DASK_NOTICE.sub(b"", done.stderr) == b"".join(said)
        if command == "check":
            assert b"refused.txt: text 101 is refused by the encoder\n" in done.stderr
            assert b"cr-at-end.txt: text 21 is refused by the encoder\n" in done.stderr
        assert any_refused


def test_a_bag_of_blocks_converts_as_the_filter_converts_it(tmp_path, lessambig):
    keys = str(tmp_path / "keys")
    key_files(keys)
    with open(os.path.join(keys, "refused.txt"), "rb") as file:
        data = file.read()
    # Blocks of 37 lines, three to a partition.
    lines = data.splitlines(keepends=True)
    blocks = [b"".join(lines[i:i + 37]) for i in range(0, len(lines), 37)]
    with distributed.Client(processes=False, n_workers=2, threads_per_worker=1, dashboard_address="127.0.0.1:0") as client:
        for command in qzt38.dask.COMMANDS:
            converted = qzt38.dask.convert_bag(client, command, dask.bag.from_sequence(blocks, partition_size=3),
                                               timeout=60)
            expected = subprocess.run([lessambig, command], input=data, capture_output=True, timeout=60)
            assert b"".join(block.results for block in converted) == expected.stdout
            assert sum(block.texts for block in converted) == len(lines)
            refused = [sum(b.texts for b in converted[:i]) + index + 1
                       for i, block in enumerate(converted) for index in block.refused]
            assert refused == ([101, 202] if command != "decode" else
                               [n + 1 for n, line in enumerate(expected.stdout.splitlines())
                                if line.startswith(qzt38.UNACCEPTABLE_INPUT_PREFIX_BYTES)])


def test_a_usage_error_is_status_2(tmp_path):
    done = run_example("encode", str(tmp_path / "missing"), str(tmp_path / "out"))
    assert done.returncode == 2
    assert b"must be folders" in done.stderr
