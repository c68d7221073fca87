#!/usr/bin/env bash
# Runs a Windows program under Wine on an X server of its own (Xvfb, with
# openbox: Wine waits for a manager to take a closed window back), in the
# Wine prefix PREFIX, which it makes afresh; ends the prefix's Wine
# processes, the manager and the server afterwards. Exits with the
# program's status, and fails when the program runs no test.
# Usage: run_with_display.sh PREFIX WORK_DIR PROGRAM [ARGUMENT]...
set -euo pipefail
prefix=$(realpath -m "$1")
work=$2
shift 2
here=$(dirname "$0")
# shellcheck disable=SC1091 # checked on its own
source "$here/../../e2e/x_session.sh"

# The prefix's Wine processes (its server, its desktop) end with the run.
# shellcheck disable=SC2317 # run by the EXIT trap
end_run() {
  WINEPREFIX=$prefix wineserver -k > /dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w > /dev/null 2>&1 || true
  end_session
}
trap end_run EXIT

start_x "$work" 1280x1024 openbox
rm -rf "$prefix"
status=0
bash "$here/../wine.sh" "$prefix" "$@" > "$work/output.log" 2>&1 || status=$?
cat "$work/output.log"
grep -q '^\[  PASSED  \] [1-9]' "$work/output.log" || [ "$status" -ne 0 ] || {
  echo "FAIL: the program ran no test" >&2
  exit 1
}
exit "$status"
