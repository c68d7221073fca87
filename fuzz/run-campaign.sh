#!/usr/bin/env bash
# A long fuzzing campaign: builds the libFuzzer targets with clang and runs
# each one for RUNS executions (10 million unless given; the filter's target,
# whose runs each start a filter, a tenth of that), all of them side by side,
# from the seed corpus. Prints each target's executions, coverage and
# crashes; a crashing input is kept in build/fuzz-campaign/campaign/.
# Exit status: 0 when every target finished its runs and left no crash, leak,
# timeout or out-of-memory input; 1 otherwise.
# Usage: fuzz/run-campaign.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
bash scripts/ensure-packages.sh cmake make clang libclang-rt-14-dev
build=build/fuzz-campaign
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQZT38_SANITIZE=OFF -DQZT38_BUILD_FUZZ=ON > /dev/null
cmake --build "$build" -j "$(nproc)" > /dev/null
out=$build/campaign
mkdir -p "$out"
# Inputs kept from earlier campaigns stay, but only this one's count.
started=$out/.started
touch "$started"
targets=(encode decode round_trip lines filter)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus_$target"
  target_runs=$runs
  [ "$target" = filter ] && target_runs=$((runs / 10))
  "$build/fuzz/fuzz_$target" -runs="$target_runs" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$out/${target}_" "$out/corpus_$target" "fuzz/corpus/$target" \
    > "$out/$target.log" 2>&1 &
  pids+=("$!")
done
status=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]} failed: see $out/${targets[$i]}.log" >&2
    status=1
  fi
done
for target in "${targets[@]}"; do
  log="$out/$target.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
  seconds=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}' || true)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | awk '{print $2}' || true)
  crashes=$(find "$out" -maxdepth 1 -newer "$started" \
    \( -name "${target}_crash-*" -o -name "${target}_leak-*" -o -name "${target}_timeout-*" \
    -o -name "${target}_oom-*" \) | wc -l)
  printf '%-11s %12s executions in %5s s, coverage %s edges (%s features), crashes: %s\n' \
    "$target" "${execs:-?}" "${seconds:-?}" "${cov:-?}" "${features:-?}" "$crashes"
  [ "$crashes" -eq 0 ] || status=1
done
exit "$status"
