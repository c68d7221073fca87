#!/usr/bin/env bash
# What the Orca tests and the transcript script share, sourced after
# x_session.sh: the Orca screen reader on the session's X server and bus,
# without speech or braille, writing every utterance to its debug log
# ("SPEECH OUTPUT"); keys sent the way a user sends them, each after Orca has
# spoken of the one before; and what Orca said for each step.

orca_log=''
orca_work=''
orca_steps=0

# start_orca WORK: Orca on the session (start_x and start_bus first), with
# its settings in WORK; returns once it has said that it is on.
start_orca() {
  local work=$1
  # Orca's customizations take its speech server away: it then speaks into
  # its debug log only, and never waits for an audio device. The log is
  # written a line at a time, so that nothing is lost when Orca has to be
  # killed.
  mkdir -p "$work/orca-prefs" "$work/orca-bin"
  cat > "$work/orca-prefs/orca-customizations.py" << 'PYTHON'
import orca.debug
import orca.speechdispatcherfactory
orca.speechdispatcherfactory.SpeechServer.getSpeechServer = staticmethod(lambda info=None: None)
if orca.debug.debugFile:
    orca.debug.debugFile.flush()
    orca.debug.debugFile = open(orca.debug.debugFile.name, "a", buffering=1)
PYTHON
  # Orca refuses to start beside another Orca of the same user, which it
  # looks for with pgrep. This one has an X server and buses of its own, so
  # another (a desktop's, another test's) is no concern of it: its pgrep
  # finds none.
  printf '#!/bin/sh\nexit 1\n' > "$work/orca-bin/pgrep"
  chmod +x "$work/orca-bin/pgrep"
  orca_work=$work
  orca_log=$work/orca.log
  orca_steps=0
  rm -rf "$work/said"
  mkdir -p "$work/said"
  : > "$orca_log"
  PATH="$work/orca-bin:$PATH" orca -d braille -u "$work/orca-prefs" --debug-file="$orca_log" \
    > "$work/orca.out" 2>&1 &
  session_helpers+=("$!")
  wait_for 30 has_said "Screen reader on." || fail "Orca did not start: $(cat "$work/orca.out")"
}

# Every utterance so far, one a line.
utterances() {
  sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' \{0,1\}{'established'.*$/\1/p" "$orca_log"
}
speech_count() { utterances | wc -l; }
# True once Orca has said something holding $1.
has_said() { utterances | grep -qF -- "$1"; }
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
  before=$(stat -c %s "$orca_log")
  sleep 0.3
  [ "$(stat -c %s "$orca_log")" = "$before" ]
}

# press KEYS... or press type TEXT: sent as a user does it, each after Orca
# has spoken of the one before, so that no utterance cuts another short.
# Orca says something for each key; one it keeps quiet about is let go after
# 3 s.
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

# step WHAT UNTIL KEYS...: presses KEYS (as press does) and waits until Orca
# has said something holding UNTIL (none: "") and then nothing more for a
# while. What Orca said for the step is in step_said (one utterance a line);
# a step of keys in which Orca says the same thing twice fails (a typed text
# echoes each of its characters).
step_said=''
step_name=''
step() {
  local until=$2 before
  step_name=$1
  shift 2
  before=$(speech_count)
  press "$@"
  if [ -n "$until" ]; then
    wait_for 10 said_since "$before" "$until" || fail "$step_name: Orca did not say [$until]; it said:
$(utterances | tail -n +$((before + 1)))"
    wait_for 10 speech_quiet || true
  fi
  step_said=$(utterances | tail -n +$((before + 1)))
  orca_steps=$((orca_steps + 1))
  printf '%s\n' "$step_said" > "$orca_work/said/$(printf %02d "$orca_steps") $step_name"
  [ "$1" != type ] || return 0
  local twice
  twice=$(printf '%s\n' "$step_said" | sort | uniq -d | grep . || true)
  [ -z "$twice" ] || fail "$step_name: Orca said [$twice] twice; it said:
$step_said"
}
said_since() { utterances | tail -n +$(($1 + 1)) | grep -qF -- "$2"; }

# The count of the step's utterances that hold $1.
step_count() { printf '%s\n' "$step_said" | grep -cF -- "$1" || true; }
# The step said something holding $1, once.
expect_once() {
  [ "$(step_count "$1")" = 1 ] || fail "$step_name: [$1] said $(step_count "$1") times, not once; Orca said:
$step_said"
}
# The step said nothing holding $1.
expect_not() {
  [ "$(step_count "$1")" = 0 ] || fail "$step_name: Orca said [$1]; it said:
$step_said"
}
# The step said $1 as a whole utterance, and nothing else holding it.
expect_alone() {
  printf '%s\n' "$step_said" | grep -qxF -- "$1" || fail "$step_name: Orca did not say [$1] alone; it said:
$step_said"
}
# No utterance of the step is exactly $1.
expect_never_alone() {
  ! printf '%s\n' "$step_said" | grep -qxF -- "$1" || fail "$step_name: Orca said [$1] alone; it said:
$step_said"
}
