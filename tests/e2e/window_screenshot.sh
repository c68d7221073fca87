#!/usr/bin/env bash
# Takes the screenshot of the window that the README and the metainfo show:
# the real program on Xvfb with openbox, after a round trip that checked out.
# On the way it holds the desktop entry's StartupWMClass to the window's
# WM_CLASS, and the committed screenshot to the window's size.
# Usage: window_screenshot.sh PATH_TO_QZT38 DESKTOP_ENTRY COMMITTED_PNG WORK_DIR [--update]
# With --update the new screenshot replaces COMMITTED_PNG.
set -euo pipefail
program=$1
desktop=$2
committed=$3
work=$4
update=${5:-}
mkdir -p "$work"
work=$(realpath "$work")
rm -f "$work"/*.png
# shellcheck disable=SC1091 # checked on its own
source "$(dirname "$0")/own_environment.sh"
own_environment "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs inside xvfb-run.
session() {
  openbox > "$work/openbox.log" 2>&1 &
  wm=$!
  pid=''
  local window=''
  trap 'kill $pid $wm 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && break
    sleep 0.05
  done
  "$program" > "$work/program.log" 2>&1 &
  pid=$!
  for _ in $(seq 400); do
    window=$(xdotool search --onlyvisible --name "Version: " 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the window did not appear"
  for _ in $(seq 100); do
    xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '= ' && break
    sleep 0.05
  done

  local class expected
  class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
  expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ "$class" = "$expected" ] || fail "the window's class is [$class], the desktop entry's StartupWMClass [$expected]"

  xdotool mousemove --window "$window" --sync 300 130 click 1
  xdotool type --delay 20 "Hello0OIl1"
  xdotool key Return
  xdotool mousemove --window "$window" --sync 260 292 click 1
  xdotool mousemove --window "$window" --sync 690 20
  sleep 0.5

  # The frame as well as the window, from the frame extents.
  local info x y width height left right top bottom
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
  width=$(awk '/^  Width:/ {print $2}' <<< "$info")
  height=$(awk '/^  Height:/ {print $2}' <<< "$info")
  IFS=, read -r left right top bottom <<< "$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/ //g')"
  import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage "$work/qzt38-window.png"
  # The check label (at 144,360 in the window) shows green text.
  local green
  green=$(convert "$work/qzt38-window.png" -crop "329x13+$((left + 144))+$((top + 360))" -format %c histogram:info:- |
    tr -d ' ' | awk -F'[(,)]' '$3 - $2 > 50 && $3 - $4 > 50 { n += $1 } END { print n + 0 }')
  [ "$green" -gt 40 ] || fail "the check label is not green in the screenshot"
}

# The script runs itself once more on a display of its own.
if [ "${QZT38_SCREENSHOT_SESSION:-}" = 1 ]; then
  session
  exit 0
fi
# xvfb-run cannot work in a temporary folder whose path holds a blank: it gets
# one of a plain name, removed at the end.
xvfb_tmp=$(mktemp -d /tmp/qzt38-xvfb-run.XXXXXX)
trap 'rm -rf "$xvfb_tmp"' EXIT
QZT38_SCREENSHOT_SESSION=1 TMPDIR=$xvfb_tmp xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
shot=$work/qzt38-window.png
[ -s "$shot" ] || fail "no screenshot"
if [ "$update" = --update ]; then
  cp "$shot" "$committed"
  echo "screenshot written to $committed"
fi
size() { identify -format '%wx%h' "$1"; }
[ "$(size "$shot")" = "$(size "$committed")" ] ||
  fail "$committed is $(size "$committed"), the window $(size "$shot"): take it again with --update"
echo "screenshot $(size "$shot"); WM_CLASS matches StartupWMClass"
