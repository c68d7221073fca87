#!/usr/bin/env bash
# Prints what the Orca screen reader would say during a keyboard round trip
# through the window: Orca runs without speech or braille and logs every
# utterance ("SPEECH OUTPUT") to its debug log. For people checking the
# window by ear; not part of the test suite, since Orca's timing varies.
# Runs on the end-to-end tests' X session (Xvfb with openbox) and a session
# bus of its own.
# Usage: scripts/orca-transcript.sh PATH_TO_QZT38 [WORK_DIR]
set -euo pipefail
program=$(realpath "$1")
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)

# Orca refuses to start while another Orca of the same user runs.
if pgrep -u "$(id -u)" -x orca > /dev/null; then
  echo "another Orca of this user is running; stop it first" >&2
  exit 1
fi

# shellcheck disable=SC1091 # checked on its own
source "$here/../tests/e2e/x_session.sh"
# Set by the session's functions.
session_pid=''
start_x "$work" 1280x1024 openbox
start_bus "$work"

# Orca's customizations take its speech server away: it then speaks into its
# debug log only, and never waits for an audio device. The log is written a
# line at a time, so that nothing is lost when Orca has to be killed.
mkdir -p "$work/orca-prefs"
cat > "$work/orca-prefs/orca-customizations.py" << 'PYTHON'
import orca.debug
import orca.speechdispatcherfactory
orca.speechdispatcherfactory.SpeechServer.getSpeechServer = staticmethod(lambda info=None: None)
if orca.debug.debugFile:
    orca.debug.debugFile.flush()
    orca.debug.debugFile = open(orca.debug.debugFile.name, "a", buffering=1)
PYTHON

log=$work/orca.log
rm -f "$log"
touch "$log"
orca -d braille -u "$work/orca-prefs" --debug-file="$log" > "$work/orca.out" 2>&1 &
session_helpers+=("$!")

speech_count() { grep -c "SPEECH OUTPUT: " "$log" || true; }
# True once Orca has said something holding $1.
has_said() { grep "SPEECH OUTPUT: " "$log" | grep -qF "$1"; }
spoke_since() { [ "$(speech_count)" -gt "$1" ]; }
# True when Orca says nothing new for 0.3 s: what one key brings is spoken
# within a few hundredths of a second.
speech_quiet() {
  local before
  before=$(speech_count)
  sleep 0.3
  [ "$(speech_count)" = "$before" ]
}
# True when Orca's log does not grow for 0.3 s: the events it had queued are
# handled.
log_quiet() {
  local before
  before=$(stat -c %s "$log")
  sleep 0.3
  [ "$(stat -c %s "$log")" = "$before" ]
}
# Sends keys (or, with "type", a text) the way a user does it: each after
# Orca has spoken of the one before, so that no utterance cuts another short.
# Orca says something for each key; one it keeps quiet about is let go after 3 s.
press() {
  local before
  before=$(speech_count)
  if [ "$1" = type ]; then
    xdotool type --delay 80 "$2"
  else
    xdotool key --delay 80 "$@"
  fi
  wait_for 3 spoke_since "$before" || true
  wait_for 10 speech_quiet || true
}

wait_for 30 has_said "Screen reader on." || fail "Orca did not start: $(cat "$work/orca.out")"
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
grep -o "SPEECH OUTPUT: '[^']*'" "$log" | sed "s/^SPEECH OUTPUT: //"
