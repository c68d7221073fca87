#!/usr/bin/env python3
"""Prints the JSON report of conversions_bench as Markdown tables.

Benchmarks named DIRECTION/FORM/KIND/SIZE[/...] become tables: a row for each direction, kind
and size, a column for each form (one table for each set of forms), each cell the real time per
call, or per text where the benchmark counts texts (items), and, where the row has a `floor`
form, in brackets its multiple of that floor's time (x_floor). Every other benchmark is listed
with its time.

  benchmark_table.py REPORT.json
"""
import json
import sys

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def readable(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: " + __doc__.strip().splitlines()[-1].strip())
    with open(sys.argv[1], encoding="utf-8") as f:
        runs = [run for run in json.load(f)["benchmarks"] if not run.get("error_occurred")]

    rows, per_item, others = {}, set(), []
    for run in runs:
        # A benchmark that counts items (texts) is shown per item.
        if run.get("items_per_second"):
            ns = 1e9 / run["items_per_second"]
        else:
            ns = run["real_time"] * TO_NS[run.get("time_unit", "ns")]
        parts = run["name"].split("/")
        if len(parts) < 4 or parts[2].isdigit() or not parts[3].isdigit() or int(parts[3]) == 0:
            others.append((run["name"], ns))
            continue
        direction, form, kind, size = parts[:4]
        rows.setdefault((direction, kind, int(size)), {})[form] = ns
        if run.get("items_per_second"):
            per_item.add((direction, kind, int(size)))

    # One table for each set of forms, in the order the rows first appear.
    tables = {}
    for key, times in rows.items():
        tables.setdefault(tuple(times), []).append(key)
    for forms, keys in tables.items():
        unit = " (time per text)" if all(key in per_item for key in keys) else ""
        print(f"\n| direction, input | size{unit} | " + " | ".join(forms) + " |")
        print("|---" * (len(forms) + 2) + "|")
        for key in keys:
            direction, kind, size = key
            times = rows[key]
            floor = times.get("floor")
            cells = []
            for form in forms:
                if floor and form != "floor":
                    cells.append(f"{readable(times[form])} ({times[form] / floor:.2f}×)")
                else:
                    cells.append(readable(times[form]))
            print(f"| {direction}, {kind} | {size_text(size)} | " + " | ".join(cells) + " |")

    if others:
        print("\n| benchmark | time |\n|---|---|")
        for name, ns in others:
            print(f"| {name} | {readable(ns)} |")


def size_text(size):
    for unit, scale in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if size >= scale and size % scale == 0:
            return f"{size // scale} {unit}"
    return f"{size} B"


if __name__ == "__main__":
    main()
