#!/usr/bin/env bash
# What the core's build tuning wins: a release build as it ships and one
# without each piece of tuning (QZT38_BENCH_LEAVE_OUT), their conversions_bench
# rows run side by side in interleaved rounds by bench/tuning_bench.py.
#   bash bench/tuning-bench.sh [--rounds N] [--cpu C]
# The builds go to build/tuning/; every run is pinned to processor C (0).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=15
cpu=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    *) echo "usage: bash bench/tuning-bench.sh [--rounds N] [--cpu C]" >&2; exit 2 ;;
  esac
done

build() {
  local folder="build/tuning/$1"
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DQZT38_WARNINGS_AS_ERRORS=ON -DQZT38_BUILD_BENCH=ON \
    -DQZT38_BUILD_WINDOW=OFF "-DQZT38_BENCH_LEAVE_OUT=$2" > /dev/null
  cmake --build "$folder" -j6 --target conversions_bench > /dev/null
}
build tuned ""
build without-stringop-strategy stringop-strategy
build without-resize-and-overwrite resize_and_overwrite

program=bench/conversions_bench
compare() {
  /usr/bin/python3 bench/tuning_bench.py -n "$rounds" --min-time 0.1 --cpu "$cpu" "$@"
}
echo "== -mstringop-strategy=unrolled_loop, on the scalar kernels"
compare --env QZT38_FORCE_SCALAR=1 \
  --filter '^setup/encode/0/0$|^setup/decode/1/0$|^(encode|decode)/view/random/(8|16|64)$|^lines-(encode|decode)/one-call-each/random/(8|16)/' \
  "build/tuning/tuned/$program" "build/tuning/without-stringop-strategy/$program"
echo
echo "== std::string::resize_and_overwrite (C++23) for the results"
compare \
  --filter '^(encode|decode)/view/random/(16|65536)$|^(encode|decode)/view/random/(1048576|67108864)/manual_time$|^lines-(encode|decode)/batch/random/(16|1024|65536)/' \
  "build/tuning/tuned/$program" "build/tuning/without-resize-and-overwrite/$program"
