#!/usr/bin/env python3
"""Runs the conversions_bench rows of several builds in interleaved rounds; prints per-round ratios.

Each round runs the selected rows of every build once, in an order rotated from round to round,
after one warm-up round that is not counted. The first build is the baseline: for each row and
each other build, the ratio is that build's time over the baseline's in the same round (above 1:
the baseline is faster), reported as the median and range over the rounds and the number of
rounds in which it is above 1, with the load (`uptime`) at the start and the end.

  tuning_bench.py [-n ROUNDS] [--min-time S] [--cpu C] --filter REGEX BASE_BENCH OTHER_BENCH...

Each build's program is named by its path; `--cpu` pins every run to one processor
(`taskset -c`); `--env NAME=VALUE` sets a variable for every run (e.g. QZT38_FORCE_SCALAR=1).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("-n", "--rounds", type=int, default=7)
parser.add_argument("--min-time", type=float, default=0.05, help="--benchmark_min_time per row")
parser.add_argument("--cpu", help="processor to pin every run to (taskset -c)")
parser.add_argument("--filter", required=True, help="--benchmark_filter of the rows")
parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for every run")
parser.add_argument("programs", nargs="+", help="conversions_bench of each build; the first is the baseline")
args = parser.parse_args()
if len(args.programs) < 2:
    sys.exit("give the baseline's program and at least one more")

environment = dict(os.environ)
for setting in args.env:
    name, _, value = setting.partition("=")
    environment[name] = value
UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run(program, out_path):
    """Times of the rows of one run of `program`, in ns, by row name."""
    command = [program, f"--benchmark_filter={args.filter}", f"--benchmark_min_time={args.min_time}",
               f"--benchmark_out={out_path}", "--benchmark_out_format=json"]
    if args.cpu is not None:
        command = ["taskset", "-c", args.cpu] + command
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{done.stderr}")
    with open(out_path, encoding="utf-8") as out:
        rows = json.load(out)["benchmarks"]
    return {row["name"]: row["real_time"] * UNITS[row["time_unit"]] for row in rows}


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True, check=True).stdout.strip()


print(f"load at the start: {uptime()}")
times = [dict() for _ in args.programs]
with tempfile.TemporaryDirectory() as folder:
    out_path = os.path.join(folder, "rows.json")
    for r in range(args.rounds + 1):
        order = list(range(len(args.programs)))
        order = order[r % len(order):] + order[: r % len(order)]
        for i in order:
            result = run(args.programs[i], out_path)
            if r:
                for name, ns in result.items():
                    times[i].setdefault(name, []).append(ns)
print(f"load at the end:   {uptime()}")

print(f"{args.rounds} rounds; ratio: each build's time over the baseline's ({args.programs[0]}) per round")
for i in range(1, len(args.programs)):
    print(f"\n{args.programs[i]}")
    print(f"{'row':<44} {'base ns':>10} {'ns':>10} {'ratio':>6}  {'range':<12} above 1")
    for name, base in times[0].items():
        other = times[i].get(name)
        if not other:
            continue
        ratios = sorted(t / b for b, t in zip(base, other))
        print(f"{name:<44} {statistics.median(base):10.1f} {statistics.median(other):10.1f} "
              f"{statistics.median(ratios):6.3f}  {ratios[0]:.3f}–{ratios[-1]:.3f}  "
              f"{sum(ratio > 1 for ratio in ratios)}/{len(ratios)}")
