#!/usr/bin/env bash
# What the end-to-end window tests share, sourced by each: an X server of
# their own (Xvfb on a display number it picks), a window manager in one of
# several frame styles, the program started and its window found, and waiting
# by polling. The EXIT trap ends the program, the manager and the server this
# session started, and nothing else.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs "$@" every 50 ms until it succeeds; fails once $1 seconds have passed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" > /dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

session_pid='' # the program
session_wm=''
session_xvfb=''

end_program() {
  if [ -n "$session_pid" ]; then
    kill "$session_pid" 2> /dev/null || true
    wait "$session_pid" 2> /dev/null || true
  fi
  session_pid=''
}

# Waits for each to end: a server still going down would remove the socket
# of the next one, which may take the same display number.
end_session() {
  end_program
  local pid
  for pid in "$session_wm" "$session_xvfb"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  session_wm=''
  session_xvfb=''
  return 0
}
trap end_session EXIT

manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# start_x WORK SCREEN MANAGER: an X server with one screen of SCREEN pixels
# (e.g. 1280x1024) and MANAGER: "openbox" (its usual theme, frame extents
# 1,1,20,5), "openbox-no-sides" (a theme with border.width 0), "openbox-no-frame"
# (that theme, windows undecorated: extents 0,0,0,0) or "none".
start_x() {
  local work=$1 screen=$2 manager=$3
  end_session
  mkdir -p "$work"
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  session_xvfb=$!
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  [ "$manager" = none ] && return 0

  local rc=/etc/xdg/openbox/rc.xml themes="$work/themes"
  mkdir -p "$themes/NoSides/openbox-3"
  sed 's/^border.width: .*/border.width: 0/' /usr/share/themes/Clearlooks/openbox-3/themerc \
    > "$themes/NoSides/openbox-3/themerc"
  case $manager in
    openbox) cp "$rc" "$work/rc.xml" ;;
    openbox-no-sides) sed 's|<name>Clearlooks</name>|<name>NoSides</name>|' "$rc" > "$work/rc.xml" ;;
    openbox-no-frame)
      sed 's|<name>Clearlooks</name>|<name>NoSides</name>|;
           s|<applications>|<applications><application class="*"><decor>no</decor></application>|' \
        "$rc" > "$work/rc.xml"
      ;;
    *) fail "no such manager: $manager" ;;
  esac
  XDG_DATA_HOME=$work XDG_DATA_DIRS="$work:/usr/share" openbox --config-file "$work/rc.xml" \
    > "$work/openbox.log" 2>&1 &
  session_wm=$!
  wait_for 10 manager_running || fail "openbox did not start"
}

# A visible window of the program, by its caption.
find_window() {
  xdotool search --onlyvisible --pid "$session_pid" --name "Version: 14Apr12b" 2> /dev/null | head -n1 | grep .
}

# The window's frame and client area, in screen pixels.
read_geometry() {
  local info extents
  info=$(xwininfo -id "$window")
  client_x=$(awk '/Absolute upper-left X/ {print $4}' <<< "$info")
  client_y=$(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")
  client_width=$(awk '/^  Width:/ {print $2}' <<< "$info")
  client_height=$(awk '/^  Height:/ {print $2}' <<< "$info")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r extent_left extent_right extent_top extent_bottom <<< "${extents:-0,0,0,0}"
  frame_extents=${extents:-none}
  frame_x=$((client_x - extent_left))
  frame_y=$((client_y - extent_top))
  frame_width=$((client_width + extent_left + extent_right))
  frame_height=$((client_height + extent_top + extent_bottom))
}

geometry_line() {
  read_geometry
  echo "$frame_extents $frame_x $frame_y $frame_width $frame_height"
}

# True once the window's place and size have stayed the same for most of a
# second: the program fits its frame when the manager has told the extents,
# which on a loaded machine can take a while.
settled() {
  local first next
  first=$(geometry_line)
  for _ in 1 2 3 4; do
    sleep 0.2
    next=$(geometry_line)
    [ "$next" = "$first" ] || return 1
  done
}

# start_program PROGRAM WORK [VAR=value...]: the program in the environment
# given, its window shown, framed (where a manager runs) and settled.
start_program() {
  local program=$1 work=$2
  shift 2
  end_program
  env "$@" "$program" > "$work/program.log" 2>&1 &
  session_pid=$!
  wait_for 20 find_window || fail "the window did not appear"
  window=$(find_window)
  if [ -n "$session_wm" ]; then
    wait_for 10 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q '= '" || fail "the window was not framed"
  fi
  wait_for 10 settled || fail "the window did not settle"
  read_geometry
}

# Waits for the program to end; fails unless it ends with status 0.
expect_exit_0() {
  local status=0
  wait_for 10 sh -c "! kill -0 $session_pid" || fail "the program did not end ($1)"
  wait "$session_pid" || status=$?
  session_pid=''
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}
