#!/usr/bin/env bash
# Drives the real Windows program under Wine on a real X server (Xvfb with
# openbox) by keyboard and mouse: its caption, icon and taskbar entry, a good
# and a bad round trip with the verdict's colours read from the screen's
# pixels (on Wine's own face and on a dark one), pastes with line ends, the
# tab order, a higher DPI, both ways of ending the program with status 0,
# and status 1 with no display to open. On the way it takes the screenshot
# of the window that the README shows.
# Usage: window_e2e.sh QZT38_EXE WINE_PREFIX WORK_DIR COMMITTED_PNG [--update]
# With --update the new screenshot replaces COMMITTED_PNG.
set -euo pipefail
program=$(realpath "$1")
prefix=$(realpath -m "$2")
work=$3
committed=$4
update=${5:-}
here=$(realpath "$(dirname "$0")")
# shellcheck disable=SC1091 # checked on its own
source "$here/../../e2e/x_session.sh"
# Set by the session's functions.
window='' client_x=0 client_y=0 client_width=0 frame_x=0 frame_y=0 frame_width=0 frame_height=0

caption="QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"

wine_run() { bash "$here/../wine.sh" "$prefix" "$@"; }

# The prefix's Wine processes (its server, its desktop) end with the test.
# shellcheck disable=SC2317 # run by the EXIT trap
end_run() {
  end_program
  end_wine_session
  end_session
}
trap end_run EXIT

# The program's window, by its caption: this session runs no other.
find_program_window() {
  xdotool search --onlyvisible --name "$caption" 2> /dev/null | head -n1 | grep .
}

# Starts the program and waits until its window is shown, framed and
# settled. The first start makes the prefix as well.
start_windows_program() {
  end_program
  bash "$here/../wine.sh" "$prefix" "$program" > "$work/program.log" 2>&1 &
  session_pid=$!
  wait_for 90 find_program_window ||
    fail "the window did not appear; the program $(running_or_gone "$session_pid"), its output:" \
      "$(cat "$work/program.log")"
  window=$(find_program_window)
  wait_for 10 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q '= '" || fail "the window was not framed"
  wait_for 10 settled || fail "the window did not settle"
  read_geometry
}

# Sets a value of the prefix's registry.
registry() {
  wine_run reg add "$1" /v "$2" /t "$3" /d "$4" /f > /dev/null 2>&1 || fail "reg add $1 $2"
}
# Ends the prefix's Wine session: the settings read at its start (the
# scheme's colours, the DPI) are read afresh by the next program.
end_wine_session() {
  WINEPREFIX=$prefix wineserver -k > /dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w > /dev/null 2>&1 || true
}

# Clicks at a point of the client area, in the design's pixels at the
# window's scale.
scale_percent=100
click_at() {
  xdotool mousemove --sync $((client_x + $1 * scale_percent / 100)) $((client_y + $2 * scale_percent / 100)) click 1
}

# The text Ctrl+C copies from the control that has the focus.
copied_is() {
  local text
  xdotool key --clearmodifiers ctrl+c
  text=$(xclip -o -selection clipboard 2> /dev/null; echo .)
  [ "${text%.}" = "$1" ]
}
# True when the field at a client point holds exactly $3.
field_is() {
  click_at "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  copied_is "$3"
}
expect_field() {
  wait_for 15 field_is "$1" "$2" "$3" || fail "$4: the field at $1,$2 does not hold [$3]"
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

# The colours of the check label's pixels (at 144,360, 329x13 in the
# design), most frequent first, as RRGGBB.
label_colours() {
  import -window root -crop "$((329 * scale_percent / 100))x$((13 * scale_percent / 100))+$((client_x + 144 * scale_percent / 100))+$((client_y + 360 * scale_percent / 100))" \
    "$work/label.png"
  convert "$work/label.png" -format %c histogram:info:- | sort -rn | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'
}
# True when the label shows text in exactly the colour $2 on the face $1
# (RRGGBB): the text is not smoothed, so its pixels are the colour drawn.
label_shows() {
  [ "$(label_colours | tr '\n' ' ')" = "$1 $2 " ]
}
# The colour the label's text shows in, on the face $1.
label_text_colour() {
  label_colours | grep -v "^$1\$" | head -n1
}
# True when the label shows text in one colour on the face $1, and that
# colour is a red: as much green as blue, and far more red.
label_shows_red() {
  local drawn
  [ "$(label_colours | wc -l)" -eq 2 ] || return 1
  drawn=$(label_text_colour "$1")
  [ "${drawn:2:2}" = "${drawn:4:2}" ] && [ $((16#${drawn:0:2} - 16#${drawn:2:2})) -gt 100 ]
}

# The contrast ratio of two RRGGBB colours, times 100.
contrast() {
  awk -v a="$1" -v b="$2" 'function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function hex(s, i) { return index("0123456789ABCDEF", substr(s, i, 1)) * 16 + index("0123456789ABCDEF", substr(s, i + 1, 1)) - 17 }
    function lum(s) { return 0.2126 * lin(hex(s, 1)) + 0.7152 * lin(hex(s, 3)) + 0.0722 * lin(hex(s, 5)) }
    BEGIN { x = lum(a) + 0.05; y = lum(b) + 0.05; printf "%d\n", 100 * (x > y ? x / y : y / x) }'
}

# A good round trip (typed, Enter, button 3) and a bad one (the less
# ambiguous text changed by hand); the face is $1, the good verdict's exact
# colour $2, the bad one's $3 ("" for: any readable red).
round_trips() {
  local face=$1 green=$2 red=$3 drawn
  click_at 300 130
  xdotool key ctrl+a
  xdotool type --delay 20 "Hello0OIl1"
  xdotool key Return
  expect_field 300 234 "pHex9x9x6x4x7xCx9x8p" "Enter"
  click_at 260 292
  wait_for 15 label_shows "$face" "$green" ||
    fail "the good verdict is not #$green on #$face: $(label_colours | tr '\n' ' ')"
  if [ "$face" = F5F5F5 ]; then take_screenshot; fi
  expect_field 300 338 "Hello0OIl1" "button 3"
  click_at 300 234
  xdotool key ctrl+a
  xdotool type --delay 20 "pAp"
  click_at 260 292
  if [ -n "$red" ]; then
    wait_for 15 label_shows "$face" "$red" ||
      fail "the bad verdict is not #$red on #$face: $(label_colours | tr '\n' ' ')"
  else
    wait_for 15 label_shows_red "$face" || fail "the bad verdict shows no red: $(label_colours | tr '\n' ' ')"
    drawn=$(label_text_colour "$face")
    [ "$(contrast "$drawn" "$face")" -ge 450 ] || fail "the bad verdict #$drawn is not readable on #$face"
    red=$drawn
  fi
  echo "on #$face: a good round trip shows #$green, a bad one #$red"
}

# The window with its frame, cut out of the screen, once the verdict is
# painted and the pointer no longer over a button.
take_screenshot() {
  xdotool mousemove --sync $((client_x + client_width - 10)) $((client_y + 10))
  read_geometry
  local previous='' pixels
  for _ in $(seq 1 50); do
    import -window root -crop "${frame_width}x$frame_height+$frame_x+$frame_y" +repage "$work/shot.png"
    pixels=$(convert "$work/shot.png" rgb:- | md5sum)
    [ "$pixels" = "$previous" ] && return 0
    previous=$pixels
    sleep 0.1
  done
  fail "the window did not stop changing"
}

start_x "$work" 1280x1024 openbox
rm -rf "$prefix"

# With no display to open, the program says so and ends with status 1.
status=0
env -u DISPLAY bash "$here/../wine.sh" "$prefix" "$program" > "$work/no-display.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status"
grep -q 'qzt38.exe: cannot open a window' "$work/no-display.log" || fail "without a display: $(cat "$work/no-display.log")"
end_wine_session
rm -rf "$prefix"
echo "without a display: status 1 and a message"

start_windows_program
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "window caption"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 icon"
if xprop -id "$window" _NET_WM_STATE | grep -q SKIP_TASKBAR; then fail "the window is not in the taskbar"; fi
xprop -id "$window" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_NORMAL' || fail "not a normal window"
base_width=$client_width
echo "caption, the icon, a normal window that the taskbar lists"

round_trips F5F5F5 008000 ''

# Pastes keep what comes before their line end; a tab stays.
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

# The tab order: original, button 2, button 3, the less-ambiguous field
# (its text selected), Quit, the regenerated field, the memo, and round;
# Shift+Tab back.
click_at 300 130
xdotool key ctrl+a
xdotool type --delay 20 "A1"
xdotool key Tab space
expect_field 300 234 "pAx8p" "Tab to button 2, Space"
click_at 300 130
xdotool key Tab Tab space
wait_for 15 label_shows F5F5F5 008000 || fail "Tab, Tab, Space did not press button 3"
xdotool key Tab
wait_for 15 copied_is "pAx8p" || fail "the third Tab did not reach the less-ambiguous field with its text selected"
xdotool key Tab Tab
wait_for 15 copied_is "A1" || fail "Tab, Tab did not go by Quit to the regenerated field"
xdotool key Tab Tab
xdotool type --delay 20 "B2"
expect_field 300 130 "B2" "Tab, Tab by the memo to the original"
xdotool key shift+Tab shift+Tab
wait_for 15 copied_is "A1" || fail "Shift+Tab, Shift+Tab did not go back by the memo to the regenerated field"
echo "Tab and Shift+Tab follow the design's tab order"

# Quit ends the program with status 0.
click_at $((536 + 37)) $((360 + 12))
expect_exit_0 "Quit"
echo "Quit: exit status 0"

# So does closing the window through the window manager.
start_windows_program
xdotool windowactivate --sync "$window" key alt+F4
expect_exit_0 "Alt+F4"
echo "Alt+F4: exit status 0"

# The screenshot, of the first round trip.
if [ "$update" = --update ]; then
  cp "$work/shot.png" "$committed"
  echo "screenshot written to $committed"
fi
size() { identify -format '%wx%h' "$1"; }
[ "$(size "$work/shot.png")" = "$(size "$committed")" ] ||
  fail "$committed is $(size "$committed"), the window $(size "$work/shot.png"): take it again with --update"

# A dark scheme of the desktop: the verdict keeps its hue, readable.
registry 'HKCU\Control Panel\Colors' ButtonFace REG_SZ '53 53 53'
registry 'HKCU\Control Panel\Colors' ButtonText REG_SZ '240 240 240'
registry 'HKCU\Control Panel\Colors' Window REG_SZ '30 30 30'
registry 'HKCU\Control Panel\Colors' WindowText REG_SZ '224 224 224'
end_wine_session
start_windows_program
round_trips 353535 00BA00 FF7373
xdotool windowactivate --sync "$window" key alt+F4
expect_exit_0 "Alt+F4 in the dark scheme"

# At 144 pixels per inch the layout grows with the font.
registry 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 144
end_wine_session
start_windows_program
scale_percent=$((client_width * 100 / base_width))
[ "$scale_percent" -ge 150 ] || fail "at 144 DPI the client area is $client_width wide, at 96 $base_width"
click_at 300 130
xdotool type --delay 20 "A1b2"
xdotool key Return
expect_field 300 234 "pAx8bxGp" "Enter at 144 DPI"
click_at $((536 + 37)) $((360 + 12))
expect_exit_0 "Quit at 144 DPI"
echo "at 144 DPI: the layout at ${scale_percent}%, a conversion, Quit with status 0"
