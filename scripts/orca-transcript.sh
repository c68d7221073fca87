#!/usr/bin/env bash
# Prints what the Orca screen reader would say during a keyboard round trip
# through the window: Orca runs without speech or braille and logs every
# utterance ("SPEECH OUTPUT") to its debug log. For people checking the
# window by ear; tests/e2e/orca_window_e2e.sh holds what it says.
# Runs on the end-to-end tests' X session (Xvfb with openbox) and a session
# bus of its own.
# Usage: scripts/orca-transcript.sh PATH_TO_QZT38 [WORK_DIR]
set -euo pipefail
program=$(realpath "$1")
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck disable=SC1091 # checked on its own
source "$here/../tests/e2e/x_session.sh"
# shellcheck disable=SC1091 # checked on its own
source "$here/../tests/e2e/orca_session.sh"
# Set by the session's functions.
session_pid=''
start_x "$work" 1280x1024 openbox
start_bus "$work"
start_orca "$work"
start_program "$program" "$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
wait_for 30 has_said "Version: 14Apr12b frame." || fail "Orca did not speak of the window"
wait_for 10 speech_quiet || true

press Tab                         # into the original field
press type Hello
press Return                      # convert
press Tab
press Tab                         # buToOriginal
press space                       # check: the verdict
press space                       # again
press Tab                         # eLessAmbig
press Tab
press Tab                         # eOrigFrmLessAmbig
press End
press ctrl+Left                   # the word before the caret
press ctrl+Right                  # and back to the end
press shift+Tab
press shift+Tab
press shift+Tab
press shift+Tab
press shift+Tab                   # back to the original field
press End
press x                           # the label goes neutral
press Tab
press Tab                         # buToOriginal, which no longer tells the match
press space                       # check: a mismatch now
wait_for 10 has_said "There is a problem with encode and/or decode" ||
  echo "Orca did not speak of the mismatch" >&2

# A program stuck in a loop uses a whole core: ticks of its CPU time in 1 s,
# a second of fixed length since it is the measure.
if [ -r "/proc/$session_pid/stat" ]; then
  before=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  sleep 1
  after=$(awk '{print $14 + $15}' "/proc/$session_pid/stat")
  echo "program: running, $((after - before)) of $(getconf CLK_TCK) CPU ticks in the last second"
else
  echo "program: gone"
fi
# The program ends first; Orca then finishes the events it has queued before
# the session ends it.
end_program
wait_for 10 log_quiet || true
end_session
utterances | sed "s/.*/'&'/"
