#!/usr/bin/env bash
# Where the real program's window opens, under window managers with different
# frames, on screens of different sizes and scales: its frame at the designed
# 25,105 with the designed 699x430 (times the scale) where that fits, and
# always within the screen.
# Usage: window_placement_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$1
work=$2
# shellcheck disable=SC1091 # checked on its own
source "$(dirname "$0")/x_session.sh"
# Set by the session's functions.
frame_extents='' reference_extents='' frame_x=0 frame_y=0 frame_width=0 frame_height=0 got='' problem=''

# Each row: name | screen | manager | environment | the shape of the extents
# the manager reports (a pattern: the title bar's height follows the fonts
# installed; the window's extents must also be those of a reference window)
# | the frame expected: "WxH+X+Y", ">WxH+X+Y" for at least that size there,
# or "inside" for anywhere within the screen. At a scale the toolkit works in
# whole pixels of its own, so a size there may come out one screen pixel
# smaller.
# Sets `problem` to what is wrong with the frame as it stands, empty if nothing.
check_placement() {
  read_geometry
  got="${frame_width}x$frame_height+$frame_x+$frame_y"
  problem=''
  # shellcheck disable=SC2053 # the pattern matches on purpose
  [[ $frame_extents == $extents && $frame_extents = "$reference_extents" ]] ||
    problem="extents $frame_extents, not $extents as a reference window's $reference_extents"
  IFS=x read -r screen_width screen_height <<< "$screen"
  if [ "$frame_x" -lt 0 ] || [ "$frame_y" -lt 0 ] || [ $((frame_x + frame_width)) -gt "$screen_width" ] ||
    [ $((frame_y + frame_height)) -gt "$screen_height" ]; then
    problem="$problem frame $got beyond the ${screen} screen"
  fi
  if [ "$expected" = inside ]; then
    # Shrunk to the screen, not beyond what it had to.
    [ "$frame_width" -ge $((screen_width - 1)) ] || problem="$problem frame $got narrower than the screen"
  elif [ "${expected:0:1}" = '>' ]; then
    IFS='x+' read -r width height x y <<< "${expected:1}"
    [ "$frame_x,$frame_y" = "$x,$y" ] || problem="$problem frame at $frame_x,$frame_y, not $x,$y"
    [ "$frame_width" -ge "$width" ] && [ "$frame_height" -ge "$height" ] ||
      problem="$problem frame ${frame_width}x$frame_height, smaller than ${width}x$height"
  else
    IFS='x+' read -r width height x y <<< "$expected"
    [ "$frame_x,$frame_y" = "$x,$y" ] || problem="$problem frame at $frame_x,$frame_y, not $x,$y"
    [ $((width - frame_width)) -le 1 ] && [ $((width - frame_width)) -ge 0 ] &&
      [ $((height - frame_height)) -le 1 ] && [ $((height - frame_height)) -ge 0 ] ||
      problem="$problem frame ${frame_width}x$frame_height, not ${width}x$height"
  fi
}
placed_right() {
  check_placement
  [ -z "$problem" ]
}

failures=0
while IFS='|' read -r name screen manager environment extents expected; do
  start_x "$work" "$screen" "$manager"
  # shellcheck disable=SC2086 # the environment is words on purpose
  start_program "$program" "$work" $environment
  # The fit may come late on a loaded machine: give it a few seconds.
  wait_for 5 placed_right || true
  check_placement
  if [ -n "$problem" ]; then
    echo "FAIL: $name:$problem" >&2
    failures=$((failures + 1))
  else
    echo "$name: extents $frame_extents, frame $got"
  fi
done << 'TABLE'
openbox|1280x1024|openbox||1,1,*,5|699x430+25+105
no side borders|1280x1024|openbox-no-sides||0,0,*,3|699x430+25+105
no frame at all|1280x1024|openbox-no-frame||0,0,0,0|699x430+25+105
no window manager|1280x1024|none||none|699x430+25+105
scale 1.5 on 800x600|800x600|openbox|QT_SCALE_FACTOR=1.5|1,1,*,5|inside
scale 2 on 800x600|800x600|openbox|QT_SCALE_FACTOR=2|1,1,*,5|inside
scale 1.5 on 800x600, no manager|800x600|none|QT_SCALE_FACTOR=1.5|none|inside
scale 2 on 1600x1200|1600x1200|openbox|QT_SCALE_FACTOR=2|1,1,*,5|1398x860+25+105
144 dpi unscaled on 1600x1200|1600x1200|openbox|QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144|1,1,*,5|>1048x645+25+105
TABLE
[ "$failures" -eq 0 ] || fail "$failures of the placements above"
