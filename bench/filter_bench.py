#!/usr/bin/env python3
"""The lessambig filter beside coreutils, in interleaved rounds; prints Markdown tables.

Every shape of input is about 64 MB of made-up data in a temporary folder (removed at the end):
keys of 8, 16, 32, 64 and 128 characters, one a line; lines of 1 KiB and of 64 KiB; one line of
64 MiB; keys of 16 made only of the 15 escapable characters; and keys of 16 of which 1 % hold a
byte that no text may hold and 5 % end with CRLF.

For each shape and for all processors and one (`taskset -c 0`), one set of rounds runs every
command once a round, in an order rotated from round to round, after one warm-up round that is
not counted: so a burst of load on the shared machine hits all commands of a round alike. A
ratio is taken within each round (the peer's time over the filter's: above 1 the filter is
faster) and reported as the median and the range over the rounds. The commands:
  - file on standard input, output to /dev/null: encode, decode (of the filter's own encoding),
    check; `base64`, `base64 -d` (of the base64 of the input), `tr` mapping the 15 escapable
    bytes, `cat`;
  - through a pipe: `cat f | lessambig ...` against the floor `cat f | cat`;
  - output to a file: the filter's three commands, `base64`, `base64 -d` and `cat`.
Thread scaling runs encode, decode and check on a 1 GB file of keys of 16 on 1, 2, 4, 8 and all
processors (skip it with --no-scaling). Memory is the peak resident size (/usr/bin/time) of
single runs: keys of 16 at three numbers of lines, and one long line at two sizes.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ALNUM = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
ESCAPABLE = b"x0oO1lLiI5sS2zZ"
SAFE = b"346789ABCDEFGHJ"
# Bytes that no text may hold, for the lines that the filter must refuse.
INVALID = b"-_.+/ #!"
MB = 1 << 20
CHUNK = 16 * MB


def random_bytes(count, alphabet):
    """count random bytes drawn evenly from alphabet."""
    keep = 256 - 256 % len(alphabet)
    table = bytes(alphabet[b % len(alphabet)] if b < keep else 0 for b in range(256))
    drop = bytes(range(keep, 256))
    out = bytearray()
    while len(out) < count:
        need = count - len(out)
        out += os.urandom(need + need // 8 + 64).translate(table, drop)
    return bytes(out[:count])


def write_keys(path, size, length, alphabet=ALNUM):
    """Keys of length characters, one a line, about size bytes in all."""
    per_chunk = max(1, CHUNK // (length + 1))
    lines = max(1, size // (length + 1))
    with open(path, "wb") as f:
        while lines > 0:
            n = min(lines, per_chunk)
            data = random_bytes(n * length, alphabet)
            f.write(b"\n".join(data[i : i + length] for i in range(0, len(data), length)) + b"\n")
            lines -= n


def write_line(path, size):
    """One line of size - 1 letters and digits and its LF."""
    with open(path, "wb") as f:
        left = size - 1
        while left > 0:
            n = min(left, CHUNK)
            f.write(random_bytes(n, ALNUM))
            left -= n
        f.write(b"\n")


def write_mix(path, size):
    """Keys of 16: 1 % of them hold one byte of INVALID, 5 % end with CRLF."""
    rng = random.Random(38)
    lines = size // 17
    data = random_bytes(lines * 16, ALNUM)
    out = []
    for i in range(0, len(data), 16):
        key = data[i : i + 16]
        if rng.random() < 0.01:
            at = rng.randrange(16)
            key = key[:at] + bytes([rng.choice(INVALID)]) + key[at + 1 :]
        out.append(key + (b"\r\n" if rng.random() < 0.05 else b"\n"))
    Path(path).write_bytes(b"".join(out))


def shapes(size):
    """(name, description, writer) of every shape of about size bytes."""
    result = [(f"keys{n}", f"keys of {n}", lambda p, n=n: write_keys(p, size, n)) for n in (8, 16, 32, 64, 128)]
    result += [
        ("lines1k", "1 KiB lines", lambda p: write_keys(p, size, 1023)),
        ("lines64k", "64 KiB lines", lambda p: write_keys(p, size, 65535)),
        ("line", f"one {size // MB} MiB line", lambda p: write_line(p, size)),
        ("escapable", "only escapable characters, keys of 16", lambda p: write_keys(p, size, 16, ESCAPABLE)),
        ("mix", "mix: 1 % invalid, 5 % CRLF", lambda p: write_mix(p, size)),
    ]
    return result


def log(*parts):
    print(*parts, file=sys.stderr, flush=True)


def run_rounds(commands, rounds, pin):
    """Seconds of each command per counted round: {name: [seconds, ...]}.

    commands is a list of (name, shell command); pin a taskset CPU list or None."""
    prefix = ["taskset", "-c", pin] if pin else []
    times = {name: [] for name, _ in commands}
    for r in range(rounds + 1):
        order = commands[r % len(commands) :] + commands[: r % len(commands)]
        for name, command in order:
            start = time.perf_counter()
            done = subprocess.run(
                prefix + ["bash", "-c", command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
            )
            took = time.perf_counter() - start
            # Status 1 is the filter's answer to refused lines (the mix); any other is a fault.
            if done.returncode not in (0, 1):
                sys.exit(f"filter-bench: status {done.returncode} from: {command}")
            if r:
                times[name].append(took)
    return times


def ratios(times, peer, ours):
    return [p / o for p, o in zip(times[peer], times[ours])]


def cell(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f})"


def ms(values):
    return f"{statistics.median(values) * 1000:.0f}"


def shape_commands(tool, f, work):
    """The commands of one shape's rounds, by name."""
    enc, b64, out = f"{f}.enc", f"{f}.b64", f"{work}/out"
    return [
        ("enc", f"'{tool}' encode < '{f}'"),
        ("dec", f"'{tool}' decode < '{enc}'"),
        ("check", f"'{tool}' check < '{f}'"),
        ("base64", f"base64 < '{f}'"),
        ("base64d", f"base64 -d < '{b64}'"),
        ("tr", f"tr {ESCAPABLE.decode()} {SAFE.decode()} < '{f}'"),
        ("cat", f"cat < '{f}'"),
        ("pipe_enc", f"cat '{f}' | '{tool}' encode"),
        ("pipe_dec", f"cat '{enc}' | '{tool}' decode"),
        ("pipe_check", f"cat '{f}' | '{tool}' check"),
        ("pipe_cat", f"cat '{f}' | cat"),
        ("pipe_cat_enc", f"cat '{enc}' | cat"),
        ("out_enc", f"'{tool}' encode < '{f}' > '{out}'"),
        ("out_dec", f"'{tool}' decode < '{enc}' > '{out}'"),
        ("out_check", f"'{tool}' check < '{f}' > '{out}'"),
        ("out_base64", f"base64 < '{f}' > '{out}'"),
        ("out_base64d", f"base64 -d < '{b64}' > '{out}'"),
        ("out_cat", f"cat < '{f}' > '{out}'"),
    ]


# The tables of one processor set: (title, [(column head, peer, ours)]).
TABLES = [
    (
        "file on standard input, output to /dev/null",
        [
            ("encode ÷ `base64`", "base64", "enc"),
            ("decode ÷ `base64 -d`", "base64d", "dec"),
            ("`check` ÷ `base64`", "base64", "check"),
            ("encode ÷ `tr`", "tr", "enc"),
            ("encode ÷ `cat`", "cat", "enc"),
        ],
    ),
    (
        "through a pipe, output to /dev/null, against the floor `cat f | cat`",
        [
            ("`cat f \\| lessambig encode`", "pipe_cat", "pipe_enc"),
            ("`cat f.enc \\| lessambig decode`", "pipe_cat_enc", "pipe_dec"),
            ("`cat f \\| lessambig check`", "pipe_cat", "pipe_check"),
        ],
    ),
    (
        "file on standard input, output to a file",
        [
            ("encode ÷ `base64`", "out_base64", "out_enc"),
            ("decode ÷ `base64 -d`", "out_base64d", "out_dec"),
            ("`check` ÷ `base64`", "out_base64", "out_check"),
            ("encode ÷ `cat`", "out_cat", "out_enc"),
        ],
    ),
]
# The commands of the table of times, with their column heads.
TIMES = [
    ("enc", "encode"), ("dec", "decode"), ("check", "`check`"), ("base64", "`base64`"), ("base64d", "`base64 -d`"),
    ("tr", "`tr`"), ("cat", "`cat`"), ("pipe_enc", "pipe: encode"), ("pipe_cat", "pipe: `cat`"),
    ("out_enc", "to a file: encode"), ("out_cat", "to a file: `cat`"),
]

# Targets judged on the medians: (processors, peer, ours, least ratio, the ratio's name).
TARGETS = [
    ("all", "base64", "enc", 3.0, "all processors: encode ÷ `base64`"),
    ("all", "base64d", "dec", 3.0, "all processors: decode ÷ `base64 -d`"),
    ("all", "base64", "check", 1.5, "all processors: `check` ÷ `base64`"),
    ("one", "base64", "enc", 1.0, "one processor: encode ÷ `base64`"),
    ("one", "base64d", "dec", 2.0, "one processor: decode ÷ `base64 -d`"),
    ("all", "pipe_cat", "pipe_enc", 0.7, "through a pipe: encode ÷ `cat f \\| cat`"),
    ("all", "pipe_cat_enc", "pipe_dec", 0.7, "through a pipe: decode ÷ `cat f.enc \\| cat`"),
    ("all", "pipe_cat", "pipe_check", 0.7, "through a pipe: `check` ÷ `cat f \\| cat`"),
]


def prepare(tool, f, writer):
    writer(f)
    with open(f, "rb") as src, open(f"{f}.enc", "wb") as dst:
        subprocess.run([tool, "encode"], stdin=src, stdout=dst, check=False)
    with open(f, "rb") as src, open(f"{f}.b64", "wb") as dst:
        subprocess.run(["base64"], stdin=src, stdout=dst, check=True)


def bench_shapes(tool, work, size, rounds, only, misses):
    results = {}
    for name, title, writer in shapes(size):
        if only is not None and name not in only:
            continue
        f = f"{work}/{name}"
        log(f"filter-bench: {title}")
        prepare(tool, f, writer)
        commands = shape_commands(tool, f, work)
        results[name] = (title, os.path.getsize(f), {
            "all": run_rounds(commands, rounds, None),
            "one": run_rounds(commands, rounds, "0"),
        })
        for leftover in (f, f"{f}.enc", f"{f}.b64", f"{work}/out"):
            if os.path.exists(leftover):
                os.remove(leftover)
    if not results:
        return

    for cores, label in (("all", f"all {os.cpu_count()} processors"), ("one", "one processor (`taskset -c 0`)")):
        for title, columns in TABLES:
            print(f"\n### {label}, {title}\n")
            print("| shape | " + " | ".join(head for head, _, _ in columns) + " |")
            print("|---" * (len(columns) + 1) + "|")
            for name, (shape, _, runs) in results.items():
                times = runs[cores]
                print(f"| {shape} | " + " | ".join(cell(ratios(times, p, o)) for _, p, o in columns) + " |")

    print("\nMedian milliseconds of each command (all processors / one processor):\n")
    print("| shape | MB | " + " | ".join(head for _, head in TIMES) + " |")
    print("|---" * (len(TIMES) + 2) + "|")
    for name, (shape, bytes_, runs) in results.items():
        row = [f"{ms(runs['all'][t])} / {ms(runs['one'][t])}" for t, _ in TIMES]
        print(f"| {shape} | {bytes_ / 1e6:.0f} | " + " | ".join(row) + " |")

    print("\n### Lowest and highest median over the shapes\n")
    print("| ratio | target | lowest | highest |\n|---|---|---|---|")
    for cores, peer, ours, least, what in TARGETS:
        medians = sorted((statistics.median(ratios(runs[cores], peer, ours)), shape) for shape, _, runs in results.values())
        (low, low_shape), (high, high_shape) = medians[0], medians[-1]
        print(f"| {what} | ≥ {least:g} | {low:.2f} ({low_shape}) | {high:.2f} ({high_shape}) |")

    for cores, peer, ours, least, what in TARGETS:
        short = []
        for shape, _, runs in results.values():
            value = ratios(runs[cores], peer, ours)
            if statistics.median(value) < least:
                short.append(f"{shape} {cell(value)}")
        if short:
            misses.append(f"{what} ≥ {least:g}: not met on {len(short)} of {len(results)} shapes: " + "; ".join(short))


def bench_scaling(tool, work, size, rounds, misses):
    f = f"{work}/big"
    log(f"filter-bench: thread scaling on {size // MB} MiB of keys of 16")
    prepare(tool, f, lambda p: write_keys(p, size, 16))
    total = os.cpu_count() or 1
    counts = [n for n in (1, 2, 4, 8) if n < total] + [total]
    commands = []
    for n in counts:
        pin = "" if n == total else f"taskset -c 0-{n - 1} "
        commands += [
            (f"enc{n}", f"{pin}'{tool}' encode < '{f}'"),
            (f"dec{n}", f"{pin}'{tool}' decode < '{f}.enc'"),
            (f"check{n}", f"{pin}'{tool}' check < '{f}'"),
        ]
    commands.append(("base64", f"base64 < '{f}'"))
    times = run_rounds(commands, rounds, None)
    for leftover in (f, f"{f}.enc", f"{f}.b64"):
        os.remove(leftover)

    print(f"\n### Thread scaling, {size / 1e9:.2f} GB of keys of 16, file on standard input, output to /dev/null\n")
    print("Speed-up over one processor (one processor's time over this one's, in each round), and median milliseconds:\n")
    print("| processors | encode | decode | `check` |")
    print("|---|---|---|---|")
    for n in counts:
        row = [
            (cell(ratios(times, f"{c}1", f"{c}{n}")) + ", " if n > 1 else "") + f"{ms(times[f'{c}{n}'])} ms"
            for c in ("enc", "dec", "check")
        ]
        print(f"| {n} | " + " | ".join(row) + " |")
    print(f"\n`base64` on the same file: {ms(times['base64'])} ms (median).")
    least = 5.0 if total >= 13 else 0.4 * total
    for c, what in (("enc", "encode"), ("dec", "decode"), ("check", "`check`")):
        value = ratios(times, f"{c}1", f"{c}{total}")
        if statistics.median(value) < least:
            misses.append(f"{size / 1e9:.2f} GB of keys of 16, {what}: all processors ≥ {least:g}× one processor: {cell(value)}")


def peak(command):
    """Peak resident KiB and seconds of one run of a shell command."""
    done = subprocess.run(
        ["/usr/bin/time", "-f", "%M %e", "bash", "-c", command + " > /dev/null 2> /dev/null"],
        stderr=subprocess.PIPE, text=True, check=False,
    )
    kib, seconds = done.stderr.split()[-2:]
    return int(kib), float(seconds)


def bench_memory(tool, work, size, misses):
    log("filter-bench: memory")
    keys = f"{work}/keys"
    write_keys(keys, 16 * size // 4, 16)
    counts = [len_ // 17 for len_ in (size // 4, size, 16 * size // 4)]
    print("\n### Memory: peak resident size (`/usr/bin/time`), one run each\n")
    print("| input | encode, file | encode, pipe | decode, file | decode, pipe | `check`, file | `check`, pipe |")
    print("|---|---|---|---|---|---|---|")
    peaks = []
    for count in counts:
        part = f"{work}/keys-{count}"
        with open(keys, "rb") as src, open(part, "wb") as dst:
            dst.write(src.read(count * 17))
        with open(part, "rb") as src, open(f"{part}.enc", "wb") as dst:
            subprocess.run([tool, "encode"], stdin=src, stdout=dst, check=False)
        row = []
        for command, source in (("encode", part), ("decode", f"{part}.enc"), ("check", part)):
            for how in ("file", "pipe"):
                run = f"'{tool}' {command} < '{source}'" if how == "file" else f"cat '{source}' | '{tool}' {command}"
                kib, _ = peak(run)
                peaks.append((command, how, count, kib))
                row.append(f"{kib / 1024:.1f} MiB")
        print(f"| {count:,} keys of 16 ({count * 17 / 1e6:.0f} MB) | " + " | ".join(row) + " |")
        os.remove(part)
        os.remove(f"{part}.enc")
    os.remove(keys)
    for command in ("encode", "decode", "check"):
        for how in ("file", "pipe"):
            sizes = [kib for c, h, _, kib in peaks if c == command and h == how]
            if sizes[-1] > 1.5 * sizes[0] + 4096:
                misses.append(
                    f"memory flat with the number of lines: {command} from a {how}, "
                    f"{sizes[0] / 1024:.1f} MiB at {counts[0]:,} keys, {sizes[-1] / 1024:.1f} MiB at {counts[-1]:,}"
                )

    print("\nOne long line of letters and digits, encoded, and its encoding (about 1.24× as long), decoded;")
    print("in brackets the peak as a multiple of the input's size:\n")
    print("| one long line | encode, file | encode, pipe | decode, file | decode, pipe |")
    print("|---|---|---|---|---|")
    for length in (size, 4 * size):
        line = f"{work}/long"
        write_line(line, length)
        with open(line, "rb") as src, open(f"{line}.enc", "wb") as dst:
            subprocess.run([tool, "encode"], stdin=src, stdout=dst, check=False)
        row = []
        for command, source in (("encode", line), ("decode", f"{line}.enc")):
            for how in ("file", "pipe"):
                run = f"'{tool}' {command} < '{source}'" if how == "file" else f"cat '{source}' | '{tool}' {command}"
                kib, _ = peak(run)
                input_size = os.path.getsize(source)
                times_size = kib * 1024 / input_size
                row.append(f"{kib / 1024:.0f} MiB ({times_size:.2f}×)")
                # About 1× its size: at most 1.25× it plus 16 MiB for buffers and threads.
                if kib * 1024 > 1.25 * input_size + 16 * MB:
                    misses.append(
                        f"one long line about 1× its size: {command} from a {how}, {length // MB} MiB line: {times_size:.2f}×"
                    )
        print(f"| {length // MB} MiB | " + " | ".join(row) + " |")
        os.remove(line)
        os.remove(f"{line}.enc")


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True, check=False).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lessambig", help="the filter to measure")
    parser.add_argument("-n", "--rounds", type=int, default=7, help="counted rounds (default 7)")
    parser.add_argument("--mb", type=int, default=64, help="MiB of each shape (default 64)")
    parser.add_argument("--scaling-mb", type=int, default=1024, help="MiB of the thread-scaling file (default 1024)")
    parser.add_argument(
        "--shapes", type=lambda text: [name for name in text.split(",") if name],
        help="comma-separated shapes to measure (default all: " + ",".join(name for name, _, _ in shapes(0)) + ")",
    )
    parser.add_argument("--scaling-rounds", type=int, default=5, help="counted rounds of the thread scaling (default 5)")
    parser.add_argument("--no-scaling", action="store_true", help="leave out the thread scaling and its 1 GB file")
    args = parser.parse_args()
    # A stopped run still removes its temporary folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    tool = shutil.which(args.lessambig) or sys.exit(f"filter-bench: no program {args.lessambig}")
    tool = os.path.realpath(tool)
    size = args.mb * MB
    unknown = set(args.shapes or []) - {name for name, _, _ in shapes(size)}
    if unknown:
        sys.exit(f"filter-bench: no shape {', '.join(sorted(unknown))}")
    misses = []
    model = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    print(f"Machine: {os.cpu_count()} processors, {model}. Load before: {uptime()}")
    with tempfile.TemporaryDirectory(prefix="filter-bench.") as work:
        bench_shapes(tool, work, size, args.rounds, args.shapes, misses)
        if not args.no_scaling:
            bench_scaling(tool, work, args.scaling_mb * MB, args.scaling_rounds, misses)
        bench_memory(tool, work, size, misses)
    print(f"\nLoad after: {uptime()}")
    print("\n### Targets not met in this run (medians)\n")
    print("\n".join(f"- {miss}" for miss in misses) if misses else "None.")


if __name__ == "__main__":
    main()
