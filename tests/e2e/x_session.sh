#!/usr/bin/env bash
# What the end-to-end window tests and the scripts that drive the window
# share, sourced by each: an X server of their own (Xvfb on a display number it
# picks), a window manager in one of several frame styles, a D-Bus session bus
# where asked, the program started and its window found, and waiting by
# polling. The EXIT trap ends the program, the bus and whatever else was added
# to session_helpers, the manager and the server this session started, and
# nothing else. Everything runs in the test's own environment
# (own_environment.sh).

# shellcheck disable=SC1091 # checked on its own
source "$(dirname "${BASH_SOURCE[0]}")/own_environment.sh"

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
session_helpers=() # what else the session runs (a bus, a screen reader), ended before the manager
session_wm=''
session_xvfb=''

# Ends process $1 of this shell: asked to end, then killed if it has not
# ended within 5 s.
end_process() {
  kill "$1" 2> /dev/null || return 0
  wait_for 5 sh -c "! kill -0 $1" || kill -9 "$1" 2> /dev/null || true
  wait "$1" 2> /dev/null || true
}

# Whether process $1 still runs, for a failure to tell.
running_or_gone() {
  if kill -0 "$1" 2> /dev/null; then echo running; else echo gone; fi
}

end_program() {
  [ -z "$session_pid" ] || end_process "$session_pid"
  session_pid=''
}

# Ends each in the reverse order of their start. Waits for each to end: a
# server still going down would remove the socket of the next one, which may
# take the same display number.
end_session() {
  end_program
  local pid i
  for ((i = ${#session_helpers[@]} - 1; i >= 0; i--)); do
    end_process "${session_helpers[i]}"
  done
  session_helpers=()
  for pid in "$session_wm" "$session_xvfb"; do
    [ -z "$pid" ] || end_process "$pid"
  done
  session_wm=''
  session_xvfb=''
  end_own_environment
  return 0
}
trap end_session EXIT

# The manager has started: it has taken the screen (the supporting window)
# and finished its start-up (the client list). A window mapped between the
# two can be left unmanaged for good on a loaded machine.
manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && xprop -root _NET_CLIENT_LIST | grep -q '(WINDOW)'
}

# What the manager gives a window of another program (xmessage), in
# reference_extents: the title bar's height follows the theme's font, and so
# the fonts that are installed.
# shellcheck disable=SC2034 # read by the tests that source this
reference_extents=none
reference_id() {
  xdotool search --classname qzt38-reference 2> /dev/null | head -n1 | grep .
}
reference_framed() {
  xprop -id "$(reference_id)" _NET_FRAME_EXTENTS | grep -q '= '
}
# What the session saw of the reference window (xmessage PID $1) and the
# manager, for a failure to tell.
reference_report() {
  local id
  echo "xmessage $(running_or_gone "$1"), openbox $(running_or_gone "$session_wm")"
  for id in $(xdotool search --classname qzt38-reference 2> /dev/null); do
    echo "window $id:"
    xprop -id "$id" WM_STATE _NET_FRAME_EXTENTS _NET_WM_STATE 2>&1
  done
  echo "openbox's log:"
  cat "$work/openbox.log"
}
read_reference_extents() {
  xmessage -name qzt38-reference -geometry +0+0 reference > /dev/null 2>&1 &
  local pid=$! id=''
  wait_for 10 reference_framed || fail "the reference window was not framed; $(reference_report "$pid")"
  id=$(reference_id)
  reference_extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  kill "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null || true
}

# start_xvfb WORK SCREEN [NUMBER]: Xvfb on display NUMBER, or on one it
# picks; its number in WORK/display. Fails when that server ends at once (the
# number is taken). Without -noreset the server resets each time its last
# client leaves, and drops a client that is connecting then: the program,
# started while the polls that look for its window come and go.
start_xvfb() {
  local work=$1 screen=$2 deadline=$((SECONDS + 10))
  local display=()
  [ -z "${3:-}" ] || display=(":$3")
  rm -f "$work/display"
  Xvfb "${display[@]}" -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
  session_xvfb=$!
  until [ -s "$work/display" ]; do
    kill -0 "$session_xvfb" 2> /dev/null || { session_xvfb=''; return 1; }
    [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not start"
    sleep 0.05
  done
}

# True when the X server PID $2 holds the abstract socket of display $1, or
# no server holds one. An X server of another root on the machine (a
# chroot, a container in the same network namespace) shares the abstract
# socket names, and clients would reach that server instead of this one.
holds_display() {
  local inode
  while read -r inode; do
    find "/proc/$2/fd" -lname "socket:\[$inode\]" 2> /dev/null | grep -q . && return 0
  done < <(awk -v name="@/tmp/.X11-unix/X$1" '$8 == name { print $7 }' /proc/net/unix)
  ! grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}

# start_x WORK SCREEN MANAGER: an X server with one screen of SCREEN pixels
# (e.g. 1280x1024) and MANAGER: "openbox" (its usual theme, frame extents
# 1,1,T,5 with the title bar's height T), "openbox-no-sides" (a theme with
# border.width 0), "openbox-no-frame" (that theme, windows undecorated:
# extents 0,0,0,0) or "none". Sets reference_extents (none without a manager).
start_x() {
  local work=$1 screen=$2 manager=$3
  end_session
  mkdir -p "$work"
  work=$(realpath "$work") # the manager wants its folders absolute
  own_environment "$work"
  # shellcheck disable=SC2034 # read by the tests that source this
  reference_extents=none
  local number='' attempt
  for attempt in 1 2 3 4 5 6 7 8; do
    if start_xvfb "$work" "$screen" "$number"; then
      number=$(head -n1 "$work/display")
      holds_display "$number" "$session_xvfb" && break
      kill "$session_xvfb" 2> /dev/null
      wait "$session_xvfb" 2> /dev/null || true
      session_xvfb=''
    fi
    [ "$attempt" -lt 8 ] || fail "no display of this session's own: $(cat "$work/xvfb.log")"
    number=$((${number:-99} + 1))
  done
  DISPLAY=":$number"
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
  read_reference_extents
}

# start_bus WORK: a D-Bus session bus of this session's own, on which the
# accessibility bus starts when a program or a screen reader asks for it; its
# address in DBUS_SESSION_BUS_ADDRESS for what starts from then on.
start_bus() {
  rm -f "$1/bus"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3> "$1/bus" > "$1/dbus.log" 2>&1 &
  session_helpers+=("$!")
  wait_for 10 test -s "$1/bus" || fail "the session bus did not start: $(cat "$1/dbus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$1/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# A visible window of the program, by (a part of) its caption.
program_caption="Version: 14Apr12b"
find_window() {
  xdotool search --onlyvisible --pid "$session_pid" --name "$program_caption" 2> /dev/null | head -n1 | grep .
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
  wait_for 20 find_window ||
    fail "the window did not appear; the program $(running_or_gone "$session_pid"), its output:" \
      "$(cat "$work/program.log")"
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
