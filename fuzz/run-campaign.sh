#!/usr/bin/env bash
# A long fuzzing campaign: builds the libFuzzer targets with clang and runs
# each one for RUNS executions (10 million unless given), the three side by
# side, from the seed corpus. Prints each target's executions, coverage and
# crashes; a crashing input is kept in build/fuzz/campaign/.
# Usage: fuzz/run-campaign.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
bash scripts/ensure-packages.sh cmake make clang libclang-rt-14-dev
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DQZT38_BUILD_FUZZ=ON > /dev/null
cmake --build build/fuzz -j "$(nproc)" > /dev/null
out=build/fuzz/campaign
mkdir -p "$out"
for target in encode decode round_trip; do
  mkdir -p "$out/corpus_$target"
  build/fuzz/fuzz/fuzz_$target -runs="$runs" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$out/crash_${target}_" "$out/corpus_$target" "fuzz/corpus/$target" \
    > "$out/$target.log" 2>&1 &
done
status=0
wait || status=$?
for target in encode decode round_trip; do
  log="$out/$target.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
  seconds=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  crashes=$(find "$out" -name "crash_${target}_*" | wc -l)
  printf '%-11s %12s executions in %5s s, coverage %s edges (%s features), crashes: %s\n' \
    "$target" "${execs:-?}" "${seconds:-?}" "${cov:-?}" "${features:-?}" "$crashes"
done
exit "$status"
