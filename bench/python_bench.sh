#!/usr/bin/env bash
# Builds a release with the Python package and runs bench/python_bench.py:
# a call per key against a no-op pybind11 call, the bytes batch against the
# filter on one processor, both against pure Python.
# Usage: bash bench/python_bench.sh [--keys N] [--rounds R] [--cpu C]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ pybind11-dev python3-dev util-linux
cmake -S . -B build/bench-python -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_PYTHON=ON -DQZT38_BUILD_BENCH=ON \
  -DQZT38_BUILD_WINDOW=OFF -DQZT38_BUILD_TESTS=OFF > /dev/null
cmake --build build/bench-python -j "$(nproc)" --target qzt38_python qzt38_python_noop lessambig > /dev/null
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $(uptime)"
/usr/bin/python3 bench/python_bench.py --module-dir build/bench-python/python \
  --noop-dir build/bench-python/python/bench --lessambig build/bench-python/cli/lessambig "$@"
echo "== $(uptime)"
