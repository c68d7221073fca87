#!/usr/bin/env bash
# Builds a release and measures, side by side in one run:
#  - both conversions in every call form against the fresh-string floor (a
#    result of the same size allocated and written once) at 16 B to 64 MiB
#    (Google Benchmark);
#  - the program against a bare Qt 6 window of the same size built here:
#    start to first paint, quit, peak memory, and CPU time over 10 idle
#    seconds, on Xvfb with openbox;
#  - a 1 MiB text pasted into the window and round-tripped, against the
#    toolkit's cost of showing those texts;
#  - the lessambig filter beside coreutils base64, base64 -d, tr and cat on
#    three shapes of input, on all cores and on one (bench/filter-bench.sh).
# Arguments go to the conversion benchmark (e.g. --benchmark_filter=64).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ pkg-config libbenchmark-dev qt6-base-dev libxcb1-dev \
  fonts-liberation xvfb openbox xdotool hyperfine bc python3
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_TESTS=OFF > /dev/null
cmake --build build/bench -j "$(nproc)" --target conversions_bench window_bench lessambig qzt38 > /dev/null

work=$(mktemp -d)
cleanup() {
  if [ -n "${wm:-}" ]; then kill "$wm" 2> /dev/null || true; fi
  if [ -n "${xvfb:-}" ]; then kill "$xvfb" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "== conversions against the fresh-string floor (x_floor)"
build/bench/bench/conversions_bench --benchmark_min_time=0.2 "$@"

# The bare window: a QWidget of the window's size, nothing else.
cat > "$work/bare.cpp" << 'CPP'
#include <QApplication>
#include <QWidget>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.resize(699, 430);
    window.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC "$work/bare.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox > /dev/null 2>&1 &
wm=$!
sleep 1

now() { date +%s.%N; }
# The first visible window of process $1, looked for every 5 ms.
visible_window() {
  local win
  until win=$(xdotool search --onlyvisible --pid "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; do
    sleep 0.005
  done
  echo "$win"
}
# One run of a window program: seconds to its first visible window, seconds
# from Alt+F4 to its exit, and its peak memory in KiB.
window_run() {
  local start shown pid win quit_start hwm
  start=$(now)
  "$1" > /dev/null 2>&1 &
  pid=$!
  win=$(visible_window "$pid")
  shown=$(now)
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  quit_start=$(now)
  xdotool windowactivate --sync "$win" key alt+F4
  wait "$pid" || true
  echo "$(echo "$shown - $start" | bc -l) $(echo "$(now) - $quit_start" | bc -l) $hwm"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# CPU seconds that a shown, untouched window takes over 10 seconds.
idle_cpu() {
  local pid win before after
  "$1" > /dev/null 2>&1 &
  pid=$!
  win=$(visible_window "$pid")
  sleep 1
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 10
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  xdotool windowactivate --sync "$win" key alt+F4
  wait "$pid" || true
  echo "($after - $before) * 1000 / $(getconf CLK_TCK)" | bc
}

echo "== the program against a bare Qt window (median of 5 runs, Xvfb with openbox)"
printf '%-10s %14s %10s %12s %18s\n' "" "first paint" "quit" "peak memory" "CPU in 10 s idle"
for program in build/bench/app/qzt38 "$work/bare"; do
  for _ in 1 2 3 4 5; do window_run "$program"; done > "$work/runs"
  printf '%-10s %12.0f ms %7.0f ms %8.1f MiB %15s ms\n' "$(basename "$program")" \
    "$(cut -d' ' -f1 "$work/runs" | median | awk '{print $1 * 1000}')" \
    "$(cut -d' ' -f2 "$work/runs" | median | awk '{print $1 * 1000}')" \
    "$(cut -d' ' -f3 "$work/runs" | median | awk '{print $1 / 1024}')" \
    "$(idle_cpu "$program")"
done

echo "== a 1 MiB paste round trip against the toolkit's cost of showing it (median of 7)"
build/bench/bench/window_bench 2> /dev/null

echo "== the filter beside base64, base64 -d, tr and cat (hyperfine, mean of 10)"
bash bench/filter-bench.sh build/bench/cli/lessambig 10
