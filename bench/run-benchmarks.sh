#!/usr/bin/env bash
# Builds a release and measures, side by side in one run:
#  - both conversions in every call form against the fresh-string floor (a
#    result of the same size allocated and written once) at 16 B to 64 MiB
#    (Google Benchmark);
#  - the program against a bare Qt 6 window of the same size built here, with
#    one line edit where the program has its first field: start to first
#    paint, quit, peak memory, and CPU time while nobody touches the window
#    with the caret in a field holding 1 MiB (the first 10 s after the paste,
#    and 10 s from 12 s on), on Xvfb with openbox;
#  - a 1 MiB text pasted into the window and round-tripped, against the
#    toolkit's cost of showing those texts;
#  - a screen reader's character extents in a field of 1 MiB, against the
#    character query at the same offset;
#  - the lessambig filter beside coreutils base64, base64 -d, tr and cat in
#    interleaved rounds on ten shapes of input, from a file, through a pipe
#    and into a file, on all processors and on one, its thread scaling on a
#    1 GB file and its peak memory (bench/filter-bench.sh).
# The machine's load (uptime) is printed before and after.
# Usage: run-benchmarks.sh [--quick] [ARGUMENT]...
# --quick leaves out the filter's thread scaling and its 1 GB file; the
# arguments go to the conversion benchmark (e.g. --benchmark_filter=64).
set -euo pipefail
cd "$(dirname "$0")/.."
filter_options=()
if [ "${1:-}" = --quick ]; then
  filter_options=(--no-scaling)
  shift
fi
bash scripts/ensure-packages.sh cmake make g++ pkg-config libbenchmark-dev qt6-base-dev libxcb1-dev \
  fonts-liberation xvfb openbox xdotool x11-utils xclip bc python3 time
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_TESTS=OFF > /dev/null
cmake --build build/bench -j "$(nproc)" --target conversions_bench window_bench text_extents_bench lessambig qzt38 > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== commit $(git rev-parse --short HEAD 2> /dev/null || echo unknown), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "== load before: $(uptime)"
echo "== conversions against the fresh-string floor (x_floor)"
build/bench/bench/conversions_bench --benchmark_min_time=0.2 \
  --benchmark_out="$work/conversions.json" --benchmark_out_format=json "$@"
/usr/bin/python3 bench/benchmark_table.py "$work/conversions.json"

# The bare window: a QWidget of the window's size, and a line edit without
# a length limit where the program has eAmbigOrig.
cat > "$work/bare.cpp" << 'CPP'
#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <limits>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.resize(699, 430);
    auto* field = new QLineEdit(&window);
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setGeometry(12, 120, 650, 21);
    window.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC "$work/bare.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)

now() { date +%s.%N; }
# The first visible window of process $1, looked for every 5 ms: the time it
# takes to show is measured.
visible_window() {
  local win deadline=$((SECONDS + 30))
  until win=$(xdotool search --onlyvisible --pid "$1" 2> /dev/null | head -n 1) && [ -n "$win" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no window of $1 within 30 s"
    sleep 0.005
  done
  echo "$win"
}
# One run of a window program: seconds to its first visible window, seconds
# from Alt+F4 to its exit, and its peak memory in KiB.
window_run() {
  local start shown win quit_start hwm
  start=$(now)
  "$1" > /dev/null 2>&1 &
  session_pid=$!
  win=$(visible_window "$session_pid")
  shown=$(now)
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$session_pid/status")
  quit_start=$(now)
  xdotool windowactivate --sync "$win" key alt+F4
  wait "$session_pid" || true
  session_pid=''
  echo "$(echo "$shown - $start" | bc -l) $(echo "$(now) - $quit_start" | bc -l) $hwm"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# CPU milliseconds that a shown window takes with the caret in its field
# holding 1 MiB, nobody touching it: over the first 10 s after the paste, and
# over 10 s from 12 s on, when a caret stopped after 10 s has surely stopped.
# The spans are what is measured, so they are fixed lengths of time; the
# window is placed and settled before the paste. Sets idle_cpu_result.
idle_cpu() {
  local first second third fourth
  start_program "$1" "$work/x"
  head -c $((1 << 20)) /dev/zero | tr '\0' 'k' | xclip -selection clipboard > /dev/null 2>&1
  xdotool mousemove --sync $((client_x + 300)) $((client_y + 130)) click 1 key ctrl+v
  first=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  sleep 10
  second=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  sleep 2
  third=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  sleep 10
  fourth=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  xdotool windowactivate --sync "$window" key alt+F4
  wait "$session_pid" || true
  session_pid=''
  local tick=$(($(getconf CLK_TCK)))
  idle_cpu_result="$(((second - first) * 1000 / tick)) ms, $(((fourth - third) * 1000 / tick)) ms"
}

# The benchmarks of windows, on the end-to-end tests' X session (Xvfb with
# openbox). In a subshell: the session's environment and the EXIT trap that
# ends it stay there.
window_benchmarks() (
  # shellcheck disable=SC1091 # checked on its own
  source tests/e2e/x_session.sh
  # Set by the session's functions.
  window='' client_x=0 client_y=0 idle_cpu_result=''
  start_x "$work/x" 1280x1024 openbox

  echo "== the program against a bare Qt window (median of 5 runs, Xvfb with openbox)"
  printf '%-10s %14s %10s %12s   %s\n' "" "first paint" "quit" "peak memory" \
    "CPU idle, caret in 1 MiB: 0-10 s, 12-22 s"
  local program
  for program in build/bench/app/qzt38 "$work/bare"; do
    for _ in 1 2 3 4 5; do window_run "$program"; done > "$work/runs"
    # shellcheck disable=SC2034 # the caption that find_window looks for
    case $program in */bare) program_caption=bare ;; *) program_caption="Version: 14Apr12b" ;; esac
    idle_cpu "$program"
    printf '%-10s %12.0f ms %7.0f ms %8.1f MiB   %s\n' "$(basename "$program")" \
      "$(cut -d' ' -f1 "$work/runs" | median | awk '{print $1 * 1000}')" \
      "$(cut -d' ' -f2 "$work/runs" | median | awk '{print $1 * 1000}')" \
      "$(cut -d' ' -f3 "$work/runs" | median | awk '{print $1 / 1024}')" \
      "$idle_cpu_result"
  done

  echo "== a 1 MiB paste round trip against the toolkit's cost of showing it (median of 7)"
  build/bench/bench/window_bench 2> /dev/null

  echo "== a screen reader's character extents in a 1 MiB field (interleaved rounds)"
  build/bench/bench/text_extents_bench 2> /dev/null
)
window_benchmarks

echo "== the filter beside base64, base64 -d, tr and cat (interleaved rounds)"
bash bench/filter-bench.sh build/bench/cli/lessambig "${filter_options[@]}"
echo "== load after: $(uptime)"
