#!/usr/bin/env bash
# Prints what the Orca screen reader would say during a keyboard round trip
# through the window: Orca runs without speech or braille and logs every
# utterance ("SPEECH OUTPUT") to its debug log. For people checking the
# window by ear; not part of the test suite, since Orca's timing varies.
# Usage: scripts/orca-transcript.sh PATH_TO_QZT38 [WORK_DIR]
set -euo pipefail
program=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"

# Orca refuses to start while another Orca of the same user runs.
if pgrep -u "$(id -u)" -x orca > /dev/null; then
  echo "another Orca of this user is running; stop it first" >&2
  exit 1
fi

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY HOME=$work QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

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

cat > "$work/session.sh" << 'SESSION'
set -u
work=$1 program=$2
openbox > "$work/openbox.log" 2>&1 &
wm=$!
orca -d braille -u "$work/orca-prefs" --debug-file="$work/orca.log" > "$work/orca.out" 2>&1 &
orca=$!
sleep 3
"$program" > "$work/program.log" 2>&1 &
app=$!
sleep 3
say() { xdotool key --delay 80 "$@"; sleep 1.2; }
say Tab                           # into the original field
xdotool type --delay 80 Hello
sleep 1
say Return                        # convert
say Tab
say Tab                           # buToOriginal
say space                         # check: the verdict
say space                         # again
say Tab                           # eLessAmbig
say Tab
say Tab                           # eOrigFrmLessAmbig
say End
say ctrl+Left                     # the word before the caret
say ctrl+Right                    # and back to the end
say shift+Tab
say shift+Tab
say shift+Tab
say shift+Tab
say shift+Tab                     # back to the original field
say End
say x                             # the label goes neutral
say Tab
say Tab                           # buToOriginal, which no longer tells the match
say space                         # check: a mismatch now
sleep 3                           # Orca's debug log lags behind its events
# A program stuck in a loop uses a whole core: ticks of its CPU time in 1 s.
if [ -r "/proc/$app/stat" ]; then
  before=$(awk '{print $14 + $15}' "/proc/$app/stat")
  sleep 1
  after=$(awk '{print $14 + $15}' "/proc/$app/stat")
  echo "program: running, $((after - before)) of $(getconf CLK_TCK) CPU ticks in the last second"
else
  echo "program: gone"
fi
kill -9 "$app" 2> /dev/null
sleep 2                           # Orca finishes the events it has queued
kill "$orca" 2> /dev/null
for _ in $(seq 50); do kill -0 "$orca" 2> /dev/null || break; sleep 0.1; done
kill -9 "$orca" "$wm" 2> /dev/null
true
SESSION
timeout 120 dbus-run-session -- bash "$work/session.sh" "$work" "$program" 2> "$work/session.log"
grep -o "SPEECH OUTPUT: '[^']*'" "$work/orca.log" | sed "s/^SPEECH OUTPUT: //"
