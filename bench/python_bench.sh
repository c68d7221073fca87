#!/usr/bin/env bash
# Builds the Python package as users get it and runs bench/python_bench.py on
# each copy in the same interleaved rounds: a call per key against no-op
# METH_O and pybind11 calls, the bytes batch against the filter on one
# processor, both against pure Python.
#
# The copies: the wheel that pip builds from this tree (pyproject.toml) and
# installs into a venv of Debian's Python, offline; and the Debian package's
# build, from a python3-qzt38 .deb (--deb FILE, e.g. the one the package test
# leaves in build/test/release/tests/package/) unpacked into a scratch
# folder, or else the CMake release build's own copy. The no-op module and
# the filter come from the release build in build/bench-python.
# Usage: bash bench/python_bench.sh [--deb FILE] [--keys N] [--rounds R] [--cpu C]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=
if [ "${1:-}" = --deb ]; then
  deb=$(realpath "$2")
  shift 2
fi
bash scripts/ensure-packages.sh cmake make g++ pybind11-dev python3-dev python3-venv python3-pip-whl util-linux
cmake -S . -B build/bench-python -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_PYTHON=ON -DQZT38_BUILD_BENCH=ON \
  -DQZT38_BUILD_WINDOW=OFF -DQZT38_BUILD_TESTS=OFF > /dev/null
cmake --build build/bench-python -j "$(nproc)" --target qzt38_python qzt38_python_dist_info qzt38_python_noop \
  lessambig > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 -m venv "$scratch/venv"
PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1 \
  CMAKE_BUILD_PARALLEL_LEVEL=$(nproc) "$scratch/venv/bin/pip" install -q --find-links /usr/share/python-wheels . \
  > "$scratch/pip.log" 2>&1 || { cat "$scratch/pip.log" >&2; exit 1; }
wheel_dir=$("$scratch/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
if [ -n "$deb" ]; then
  dpkg-deb -x "$deb" "$scratch/deb"
  debian=(--copy "debian=$scratch/deb/usr/lib/python3/dist-packages")
else
  debian=(--copy "cmake=build/bench-python/python")
fi

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $(uptime)"
echo "== $(/usr/bin/python3 --version), pybind11 $(dpkg-query -W -f '${Version}' pybind11-dev)"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 bench/python_bench.py --copy "wheel=$wheel_dir" "${debian[@]}" \
  --noop-dir build/bench-python/python/bench --lessambig build/bench-python/cli/lessambig "$@"
echo "== $(uptime)"
