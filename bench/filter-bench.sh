#!/usr/bin/env bash
# The lessambig filter beside coreutils base64, base64 -d, tr and cat, in
# interleaved rounds, on ten shapes of input, from a file, through a pipe and
# into a file, on all processors and on one; thread scaling on a 1 GB file;
# peak memory. Prints Markdown tables of per-round ratios (median and range).
# bench/filter_bench.py does the work and documents it; --help lists its
# options (e.g. -n ROUNDS, --no-scaling for a short run without the 1 GB file).
# Usage: filter-bench.sh PATH_TO_LESSAMBIG [OPTION]...
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 PATH_TO_LESSAMBIG [OPTION]..." >&2
  exit 2
fi
for tool in base64 tr cat taskset /usr/bin/time /usr/bin/python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "filter-bench: $tool is missing" >&2
    exit 1
  fi
done
exec /usr/bin/python3 "$(dirname "$0")/filter_bench.py" "$@"
