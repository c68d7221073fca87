#!/usr/bin/env bash
# Drives the real program on a real X server (Xvfb with openbox) by keyboard
# and mouse: the window's place and captions, a good and a bad round trip
# seen in a screenshot, and both ways of ending the program.
# Usage: window_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"
rm -f "$work"/*.png

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
wm=
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox > "$work/openbox.log" 2>&1 &
wm=$!
sleep 0.5

caption="QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"

start_program() {
  "$program" > "$work/program.log" 2>&1 &
  pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "Version: 14Apr12b" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the window did not appear"
  sleep 0.5 # let the window manager place and frame it
  local info
  info=$(xwininfo -id "$window")
  origin_x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
  origin_y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
  WIDTH=$(awk '/^  Width:/ {print $2}' <<< "$info")
  HEIGHT=$(awk '/^  Height:/ {print $2}' <<< "$info")
}

# Clicks at a point of the window's client area.
click_at() {
  xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)) click 1
  sleep 0.1
}

# The text of the edit field at a client point, read through the clipboard.
field_text() {
  click_at "$1" "$2"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.1
  xclip -o -selection clipboard 2>/dev/null || true
}

# The hue of the check label's caption in a screenshot: green, red, or none,
# counting the clearly green or red pixels of its (antialiased) text.
label_hue() {
  import -window root -crop 329x13+$((origin_x + 144))+$((origin_y + 360)) "$work/$1.png"
  convert "$work/$1.png" -format %c histogram:info:- | tr -d ' ' | awk -F'[(,)]' '
    { n = $1 + 0; r = $2; g = $3; b = $4
      if (g - r > 50 && g - b > 50) green += n
      if (r - g > 50 && r - b > 50) red += n }
    END { if (green > 40 && red == 0) print "green"; else if (red > 40 && green == 0) print "red"; else print "none" }'
}

wait_exit() {
  local status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end ($1)"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

# The place, size and captions.
start_program
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "window caption"
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/ //g')
IFS=, read -r fl fr ft fb <<< "$frame"
[ "$((origin_x - fl))" -eq 25 ] && [ "$((origin_y - ft))" -eq 105 ] || fail "frame at $((origin_x - fl)),$((origin_y - ft))"
[ "$((WIDTH + fl + fr))" -eq 699 ] && [ "$((HEIGHT + ft + fb))" -eq 430 ] ||
  fail "frame size $((WIDTH + fl + fr))x$((HEIGHT + ft + fb))"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q '"qzt38"' || fail "icon name"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "icon"
echo "window at 25,105, 699x430 with the frame; caption, icon name and icon as designed"

# A good round trip: type, Enter, convert back: green.
click_at 300 130
xdotool type --delay 20 "Hello0OIl1"
xdotool key Return
sleep 0.2
[ "$(field_text 300 234)" = "pHex9x9x6x4x7xCx9x8p" ] || fail "less-ambiguous text"
click_at 260 292
sleep 0.2
[ "$(field_text 300 338)" = "Hello0OIl1" ] || fail "regenerated text"
[ "$(label_hue green)" = green ] || fail "the label is not green after a good round trip"
echo "good round trip: green"

# A bad one: change the less-ambiguous text by hand: red.
click_at 300 234
xdotool key ctrl+a
xdotool type --delay 20 "pAp"
click_at 260 292
sleep 0.2
[ "$(label_hue red)" = red ] || fail "the label is not red after a bad round trip"
echo "bad round trip: red"

# Quit ends the program with status 0.
click_at $((536 + 37)) $((360 + 12))
wait_exit "Quit"
echo "Quit: exit status 0"

# So does closing the window through the window manager.
start_program
xdotool windowactivate --sync "$window" key alt+F4
wait_exit "Alt+F4"
echo "Alt+F4: exit status 0"
