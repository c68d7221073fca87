#!/usr/bin/env bash
# Design records hold only the settings of their kind: the valid case must
# compile, and each case with a setting of another kind must not. The cases
# are the source's "#elif CASE == N" branches, numbered from 1 without a gap.
# Usage: design_records_check.sh CXX INCLUDE_DIR CASES_SOURCE
set -euo pipefail
cxx=$1
include=$2
source=$3
compile() {
  "$cxx" -std=c++20 -fsyntax-only -I "$include" -DCASE="$1" "$source"
}
mapfile -t cases < <(sed -n 's/^#elif CASE == \([0-9][0-9]*\)$/\1/p' "$source")
[ ${#cases[@]} -gt 0 ] || { echo "FAIL: $source holds no case that must not compile" >&2; exit 1; }
for i in "${!cases[@]}"; do
  [ "${cases[$i]}" -eq $((i + 1)) ] || { echo "FAIL: case ${cases[$i]} of $source stands where case $((i + 1)) should" >&2; exit 1; }
done
compile 0 || { echo "FAIL: the valid design does not compile" >&2; exit 1; }
status=0
for case in "${cases[@]}"; do
  if compile "$case" 2> /dev/null; then
    echo "FAIL: case $case compiles, though its setting does not apply to its kind" >&2
    status=1
  fi
done
echo "${#cases[@]} settings of another kind refused"
exit "$status"
