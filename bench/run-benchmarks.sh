#!/usr/bin/env bash
# Builds a release and measures, side by side in one run: both conversions
# against memcpy at 16 B to 64 MiB, and the lessambig filter against
# coreutils base64 on the same 64 MiB file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ pkg-config libbenchmark-dev qt6-base-dev libxcb1-dev time bc
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_TESTS=OFF > /dev/null
cmake --build build/bench -j "$(nproc)" --target conversions_bench lessambig > /dev/null

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
build/bench/bench/conversions_bench --benchmark_color=false --benchmark_min_time=0.2 "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 64 MiB of random alphanumerics in 1 KiB lines.
head -c $((48 << 20)) /dev/urandom | base64 -w 1024 | tr -d '+/=' | head -c $((64 << 20)) > "$work/keys.txt"
build/bench/cli/lessambig encode < "$work/keys.txt" > "$work/keys.lessambig" || true
base64 < "$work/keys.txt" > "$work/keys.b64"
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/t" "$@" > /dev/null || true
  read -r seconds rss < "$work/t"
  printf '%-28s %8.3f s %10.1f MiB/s %8d KiB peak\n' "$label" "$seconds" \
    "$(echo "64 / $seconds" | bc -l 2>/dev/null || echo 0)" "$rss"
}
echo "== 64 MiB file, 1 KiB lines"
measure "lessambig encode" sh -c "build/bench/cli/lessambig encode < '$work/keys.txt'"
measure "base64" sh -c "base64 < '$work/keys.txt'"
measure "lessambig decode" sh -c "build/bench/cli/lessambig decode < '$work/keys.lessambig'"
measure "base64 -d" sh -c "base64 -d < '$work/keys.b64'"
