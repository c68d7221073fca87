#!/usr/bin/env bash
# An untouched window takes no processor time, whatever its fields hold: with
# the caret in a field holding 1 MiB, the program goes quiet once the caret
# has stopped blinking (10 s after the last input) and stays quiet.
# Usage: window_idle_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$1
work=$2
# shellcheck disable=SC1091 # checked on its own
source "$(dirname "$0")/x_session.sh"
# Set by the session's functions.
session_pid='' client_x=0 client_y=0

# The program's processor time so far, in clock ticks.
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$session_pid/stat"
}
# True when the program took at most one tick in the next second.
quiet_second() {
  local before
  before=$(cpu_ticks)
  sleep 1
  [ $(($(cpu_ticks) - before)) -le 1 ]
}
field_length() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  xclip -o -selection clipboard 2> /dev/null | wc -c
}
holds_a_megabyte() {
  [ "$(field_length)" -eq 1048576 ]
}

start_x "$work" 1280x1024 openbox
start_program "$program" "$work"
head -c 1048576 /dev/zero | tr '\0' 'k' | xclip -selection clipboard > /dev/null 2>&1
xdotool mousemove --sync $((client_x + 300)) $((client_y + 130)) click 1
xdotool key ctrl+v
wait_for 20 holds_a_megabyte || fail "the field did not take the 1 MiB paste"
xdotool key End
wait_for 30 quiet_second || fail "the window did not go quiet within 30 s of the last input"
before=$(cpu_ticks)
sleep 5
ms=$((($(cpu_ticks) - before) * 1000 / $(getconf CLK_TCK)))
echo "idle with the caret in a field of 1 MiB: $ms ms of processor time in 5 s"
[ "$ms" -le 100 ] || fail "$ms ms of processor time in 5 idle seconds"
