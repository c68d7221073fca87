#!/usr/bin/env bash
# Drives the real program on a real X server (Xvfb with openbox) by keyboard
# and mouse: the window's place, captions and names, a good and a bad round
# trip seen in a screenshot, pasted line ends, a character beyond ASCII, the
# title of a renamed copy, the fallback from a missing Wayland platform, and
# both ways of ending the program.
# Usage: window_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$1
work=$2
# shellcheck disable=SC1091 # checked on its own
source "$(dirname "$0")/x_session.sh"
# Set by the session's functions.
window='' client_x=0 client_y=0 frame_x=0 frame_y=0 frame_width=0 frame_height=0
mkdir -p "$work"
rm -f "$work"/*.png

caption="QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"
unacceptable="Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "

# Clicks at a point of the window's client area.
click_at() {
  xdotool mousemove --sync $((client_x + $1)) $((client_y + $2)) click 1
}

# True when the edit field at a client point holds exactly $3, read through
# the clipboard.
field_is() {
  local text
  click_at "$1" "$2"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  text=$(xclip -o -selection clipboard 2> /dev/null; echo .)
  [ "${text%.}" = "$3" ]
}

expect_field() {
  wait_for 15 field_is "$1" "$2" "$3" || fail "$4: the field at $1,$2 does not hold [$3]"
}

# The hue of the check label's caption in a screenshot: green, red, or none,
# counting the clearly green or red pixels of its (antialiased) text.
label_hue() {
  import -window root -crop 329x13+$((client_x + 144))+$((client_y + 360)) "$work/label.png"
  convert "$work/label.png" -format %c histogram:info:- | tr -d ' ' | awk -F'[(,)]' '
    { n = $1 + 0; r = $2; g = $3; b = $4
      if (g - r > 50 && g - b > 50) green += n
      if (r - g > 50 && r - b > 50) red += n }
    END { if (green > 40 && red == 0) print "green"; else if (red > 40 && green == 0) print "red"; else print "none" }'
}

label_is() {
  [ "$(label_hue)" = "$1" ]
}

# Puts $1, its backslash escapes made bytes, on the clipboard, and waits
# until it is there.
clipboard_holds() {
  [ "$(xclip -o -selection clipboard 2> /dev/null | md5sum)" = "$(printf '%b' "$1" | md5sum)" ]
}
set_clipboard() {
  printf '%b' "$1" | xclip -selection clipboard > /dev/null 2>&1
  wait_for 15 clipboard_holds "$1" || fail "the clipboard did not take [$1]"
}

start_x "$work" 1280x1024 openbox

# The place, size, captions and names.
start_program "$program" "$work"
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "window caption"
designed_frame() {
  read_geometry
  [ "$frame_x,$frame_y,${frame_width}x$frame_height" = 25,105,699x430 ]
}
wait_for 5 designed_frame || true # the fit may come late on a loaded machine
[ "$frame_x,$frame_y" = 25,105 ] || fail "frame at $frame_x,$frame_y"
[ "${frame_width}x$frame_height" = 699x430 ] || fail "frame size ${frame_width}x$frame_height"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q '= "qzt38"$' || fail "icon name"
xprop -id "$window" WM_ICON_NAME | grep -q '= "qzt38"$' || fail "ICCCM icon name"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "icon"
echo "window at 25,105, 699x430 with the frame; caption, icon names and icon as designed"

# A good round trip: type, Enter, convert back: green.
click_at 300 130
xdotool type --delay 20 "Hello0OIl1"
xdotool key Return
expect_field 300 234 "pHex9x9x6x4x7xCx9x8p" "Enter"
click_at 260 292
expect_field 300 338 "Hello0OIl1" "buToOriginal"
wait_for 15 label_is green || fail "the label is not green after a good round trip"
echo "good round trip: green"

# A bad one: change the less-ambiguous text by hand: red.
click_at 300 234
xdotool key ctrl+a
xdotool type --delay 20 "pAp"
click_at 260 292
wait_for 15 label_is red || fail "the label is not red after a bad round trip"
echo "bad round trip: red"

# A pasted key keeps what comes before its line end; a tab stays.
while IFS='|' read -r pasted kept converted; do
  set_clipboard "$pasted"
  click_at 300 130
  xdotool key ctrl+a ctrl+v
  expect_field 300 130 "$(printf '%b' "$kept")" "paste of $pasted"
  xdotool key Return
  expect_field 300 234 "$converted" "Enter after the paste of $pasted"
  echo "paste of $pasted: the field holds $kept, Enter gives $converted"
done << 'TABLE'
ABCD1234\n|ABCD1234|pABCDx8xG34p
ABCD\r\n|ABCD|pABCDp
AB\tCD|AB\tCD|pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p
TABLE

# A character beyond ASCII as the scheme ID: the refusal names that character.
# A layout with é on a key of its own, as a French keyboard has. The program
# takes up a new layout in its own time, and reads keys by the layout it has
# then: the text is typed again until the field holds it, and the layout goes
# back only after that.
typed_e0b() {
  click_at 300 234
  xdotool key ctrl+a
  xdotool type --delay 20 "é0b"
  field_is 300 234 "é0b"
}
setxkbmap fr
wait_for 15 typed_e0b || fail "typing é0b: the field at 300,234 does not hold [é0b]"
setxkbmap us
click_at 260 292
expect_field 300 338 "${unacceptable}é" "decoding é0b"
wait_for 15 label_is red || fail "the label is not red after decoding é0b"
echo "é0b decodes to the refusal ending in é"

# Quit ends the program with status 0.
click_at $((536 + 37)) $((360 + 12))
expect_exit_0 "Quit"
echo "Quit: exit status 0"

# So does closing the window through the window manager.
start_program "$program" "$work"
xdotool windowactivate --sync "$window" key alt+F4
expect_exit_0 "Alt+F4"
echo "Alt+F4: exit status 0"

# The title comes from the executable's own name, not from how it was
# started, and every character after the first is lower-cased.
ln -sf "$(realpath "$program")" "$work/Another.name"
start_program "$work/Another.name" "$work"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q '= "qzt38"$' || fail "the title through a link"
end_program
cp "$program" "$work/QÉB.X"
start_program "$work/QÉB.X" "$work"
xprop -id "$window" _NET_WM_ICON_NAME | grep -q '= "Qéb"$' || fail "the title of a copy named QÉB.X"
end_program
echo "title through a link: qzt38; of a copy named QÉB.X: Qéb"

# A missing Wayland platform falls back to X11.
start_program "$program" "$work" QT_QPA_PLATFORM=wayland
click_at $((536 + 37)) $((360 + 12))
expect_exit_0 "Quit under QT_QPA_PLATFORM=wayland"
echo "QT_QPA_PLATFORM=wayland: the window on X11, exit status 0"
