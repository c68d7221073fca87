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
# shellcheck disable=SC1091 # checked on its own
source "$(dirname "$0")/x_session.sh"
# Set by the session's functions.
window='' frame_x=0 frame_y=0 frame_width=0 frame_height=0 extent_left=0 extent_top=0
mkdir -p "$work"
rm -f "$work"/*.png
shot=$work/qzt38-window.png

# The window with its frame, cut out of the screen.
take_shot() {
  read_geometry
  import -window root -crop "${frame_width}x$frame_height+$frame_x+$frame_y" +repage "$shot"
}
# The count of clearly green pixels of the check label (at 144,360 in the
# window) in the screenshot.
label_green() {
  convert "$shot" -crop "329x13+$((extent_left + 144))+$((extent_top + 360))" -format %c histogram:info:- |
    tr -d ' ' | awk -F'[(,)]' '$3 - $2 > 50 && $3 - $4 > 50 { n += $1 } END { print n + 0 }'
}
# True once the screenshot shows the label green and the same pixels as the
# one before: the verdict painted, and the button no longer drawn under the
# pointer.
previous_pixels=''
shows_the_verdict() {
  local pixels
  take_shot
  pixels=$(convert "$shot" rgb:- | md5sum)
  [ "$pixels" = "$previous_pixels" ] && [ "$(label_green)" -gt 40 ] && return 0
  previous_pixels=$pixels
  return 1
}

start_x "$work" 1280x1024 openbox
start_program "$program" "$work"

class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$class" = "$expected" ] || fail "the window's class is [$class], the desktop entry's StartupWMClass [$expected]"

xdotool mousemove --window "$window" --sync 300 130 click 1
xdotool type --delay 20 "Hello0OIl1"
xdotool key Return
xdotool mousemove --window "$window" --sync 260 292 click 1
xdotool mousemove --window "$window" --sync 690 20
wait_for 10 shows_the_verdict || fail "the check label is not green in the screenshot"
end_session

if [ "$update" = --update ]; then
  cp "$shot" "$committed"
  echo "screenshot written to $committed"
fi
size() { identify -format '%wx%h' "$1"; }
[ "$(size "$shot")" = "$(size "$committed")" ] ||
  fail "$committed is $(size "$committed"), the window $(size "$shot"): take it again with --update"
echo "screenshot $(size "$shot"); WM_CLASS matches StartupWMClass"
