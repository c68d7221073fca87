#!/usr/bin/python3
"""The Python package beside its baselines, in interleaved rounds, for each
of the copies given (--copy NAME=DIR, e.g. the wheel built by pip and the
Debian package's), all in the same rounds.

- A call per key: qzt38.encode / qzt38.decode on each of N str keys, against
  a function of the same kind as theirs (METH_O) that does nothing (str in,
  the same str out) and one that makes a new str of the same characters, and
  against a pybind11 function of the same signature that does nothing and one
  that goes through std::string (str in, a new str out).
- The bytes batch: qzt38.encode_lines / decode_lines on one block of the N
  keys, against `taskset -c CPU lessambig encode|decode` on the same keys in
  a file (output to /dev/null, process start included).
- Both against the pure-Python implementation a user would write: a
  str.translate table for encoding, a dict of pairs for decoding.

The process runs on one processor (--cpu, 0 unless told), the filter on the
same one. Each round runs every
measurement once, in rotated order; the figures are the median and the range
of each round's time per key and of each round's ratios.

Usage: python_bench.py --copy NAME=DIR [--copy NAME=DIR]... --noop-dir DIR --lessambig PATH
                       [--keys N] [--rounds R] [--cpu C]
DIR holds the package qzt38 (a site-packages, a build's python/ folder).
"""

import argparse
import collections
import glob
import importlib.machinery
import importlib.util
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("--copy", action="append", required=True, metavar="NAME=DIR",
                    help="a copy of the package to measure, by the name to report it under")
parser.add_argument("--noop-dir", required=True)
parser.add_argument("--lessambig", required=True)
parser.add_argument("--keys", type=int, default=1_000_000)
parser.add_argument("--rounds", type=int, default=7)
parser.add_argument("--cpu", type=int, default=0, help="the processor everything runs on (default 0)")
args = parser.parse_args()
sys.path[:0] = [args.noop_dir]

import _qzt38_noop  # noqa: E402


def load_copy(name, folder):
    """The compiled module of the copy of qzt38 in folder, under a name of
    its own, so that several copies live in one process."""
    found = glob.glob(os.path.join(folder, "qzt38", "_qzt38.*.so"))
    if len(found) != 1:
        sys.exit(f"python_bench.py: {folder} holds no one qzt38/_qzt38.*.so: {found}")
    loader = importlib.machinery.ExtensionFileLoader(f"{name}._qzt38", found[0])
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


COPIES = {}
for given in args.copy:
    name, _, folder = given.partition("=")
    COPIES[name] = load_copy(name, folder)
qzt38 = next(iter(COPIES.values()))

ALPHANUM = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
ESCAPABLE = "x0oO1lLiI5sS2zZ"
ALLOWED = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwy"
INVALID = "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
UNACCEPTABLE = "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "

# The pure-Python implementation a user would write.
ESCAPES = str.maketrans({c: "x" + s for c, s in zip(ESCAPABLE, ALLOWED)})
PAIRS = {"x" + s: c for c, s in zip(ESCAPABLE, ALLOWED)}
BODY = frozenset(ALLOWED + "x")


def py_encode(text):
    if not (text.isascii() and text.isalnum()) and text:
        return INVALID
    return "p" + text.translate(ESCAPES) + "p"


def py_decode(text):
    body = text[1:-1]
    if not BODY.issuperset(body):
        return UNACCEPTABLE + text[:1]
    out = []
    i = 0
    while i < len(body):
        if body[i] == "x":
            pair = PAIRS.get(body[i : i + 2])
            if pair is None:
                return UNACCEPTABLE + text[:1]
            out.append(pair)
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def py_lines(convert, block):
    texts = block.decode("latin-1").split("\n")
    if texts[-1] == "":
        texts.pop()
    return "".join(convert(t) + "\n" for t in texts).encode("latin-1")


def each(function, keys):
    collections.deque(map(function, keys), maxlen=0)


os.sched_setaffinity(0, {args.cpu})
rng = random.Random(16)
keys = ["".join(rng.choices(ALPHANUM, k=16)) for _ in range(args.keys)]
encoded = [qzt38.encode(k) for k in keys]
block = ("\n".join(keys) + "\n").encode()
encoded_block = qzt38.encode_lines(block)
assert encoded == [py_encode(k) for k in keys] and [py_decode(t) for t in encoded] == keys
assert py_lines(py_encode, block) == encoded_block and py_lines(py_decode, encoded_block) == block

scratch = tempfile.mkdtemp()
key_file = os.path.join(scratch, "keys")
encoded_file = os.path.join(scratch, "encoded")
with open(key_file, "wb") as f:
    f.write(block)
with open(encoded_file, "wb") as f:
    f.write(encoded_block)


def run_filter(command, path):
    with open(path, "rb") as stdin:
        subprocess.run(["taskset", "-c", str(args.cpu), args.lessambig, command], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)


MEASUREMENTS = {
    "noop_c": lambda: each(_qzt38_noop.noop_c, keys),
    "noop_c_copy": lambda: each(_qzt38_noop.noop_c_copy, keys),
    "noop": lambda: each(_qzt38_noop.noop, keys),
    "noop_copy": lambda: each(_qzt38_noop.noop_copy, keys),
    "py_encode": lambda: each(py_encode, keys),
    "py_decode": lambda: each(py_decode, encoded),
    "filter_encode": lambda: run_filter("encode", key_file),
    "filter_decode": lambda: run_filter("decode", encoded_file),
    "py_encode_lines": lambda: py_lines(py_encode, block),
    "py_decode_lines": lambda: py_lines(py_decode, encoded_block),
}
RATIOS = []
for name, module in COPIES.items():
    assert [module.encode(k) for k in keys[:1000]] == encoded[:1000]
    assert module.encode_lines(block) == encoded_block and module.decode_lines(encoded_block) == block
    MEASUREMENTS.update({
        f"encode {name}": lambda m=module: each(m.encode, keys),
        f"decode {name}": lambda m=module: each(m.decode, encoded),
        f"encode_lines {name}": lambda m=module: m.encode_lines(block),
        f"decode_lines {name}": lambda m=module: m.decode_lines(encoded_block),
    })
    RATIOS += [
        (f"{name}: encode call / METH_O no-op call", f"encode {name}", "noop_c"),
        (f"{name}: decode call / METH_O no-op call", f"decode {name}", "noop_c"),
        (f"{name}: encode call / METH_O new-str call", f"encode {name}", "noop_c_copy"),
        (f"{name}: encode call / no-op call", f"encode {name}", "noop"),
        (f"{name}: decode call / no-op call", f"decode {name}", "noop"),
        (f"{name}: encode call / std::string no-op call", f"encode {name}", "noop_copy"),
        (f"{name}: pure-Python encode call / encode call", "py_encode", f"encode {name}"),
        (f"{name}: pure-Python decode call / decode call", "py_decode", f"decode {name}"),
        (f"{name}: encode_lines rate / filter's one-core rate", "filter_encode", f"encode_lines {name}"),
        (f"{name}: decode_lines rate / filter's one-core rate", "filter_decode", f"decode_lines {name}"),
        (f"{name}: encode_lines rate / pure-Python batch rate", "py_encode_lines", f"encode_lines {name}"),
        (f"{name}: decode_lines rate / pure-Python batch rate", "py_decode_lines", f"decode_lines {name}"),
    ]
if len(COPIES) > 1:
    first, *others = COPIES
    for other in others:
        for call in ("encode", "decode", "encode_lines", "decode_lines"):
            RATIOS.append((f"{call}: {other} / {first}", f"{call} {other}", f"{call} {first}"))

print(f"== {os.cpu_count()} cores, {args.keys} keys of 16, {args.rounds} rounds; load: {os.getloadavg()}")
for name, module in COPIES.items():
    print(f"== {name}: {module.__file__}")
names = list(MEASUREMENTS)
times = {name: [] for name in names}
for round_number in range(args.rounds):
    shift = round_number % len(names)
    for name in names[shift:] + names[:shift]:
        start = time.perf_counter()
        MEASUREMENTS[name]()
        times[name].append(time.perf_counter() - start)
print(f"== load after: {os.getloadavg()}")

print("\n| measurement | ns a key, median | range |\n|---|---|---|")
for name in names:
    per_key = [t / args.keys * 1e9 for t in times[name]]
    print(f"| {name} | {statistics.median(per_key):.1f} | {min(per_key):.1f}–{max(per_key):.1f} |")
print("\n| ratio (per round) | median | range |\n|---|---|---|")
for label, top, bottom in RATIOS:
    ratios = [a / b for a, b in zip(times[top], times[bottom])]
    print(f"| {label} | {statistics.median(ratios):.2f}× | {min(ratios):.2f}–{max(ratios):.2f}× |")
os.remove(key_file)
os.remove(encoded_file)
os.rmdir(scratch)
