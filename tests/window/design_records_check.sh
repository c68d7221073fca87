#!/usr/bin/env bash
# Design records hold only the settings of their kind: the valid case must
# compile, and each case with a setting of another kind must not.
# Usage: design_records_check.sh CXX INCLUDE_DIR CASES_SOURCE LAST_CASE
set -euo pipefail
cxx=$1
include=$2
source=$3
last=$4
compile() {
  "$cxx" -std=c++20 -fsyntax-only -I "$include" -DCASE="$1" "$source"
}
compile 0 || { echo "FAIL: the valid design does not compile" >&2; exit 1; }
status=0
for case in $(seq 1 "$last"); do
  if compile "$case" 2> /dev/null; then
    echo "FAIL: case $case compiles, though its setting does not apply to its kind" >&2
    status=1
  fi
done
exit "$status"
