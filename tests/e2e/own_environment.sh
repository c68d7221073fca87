#!/usr/bin/env bash
# Sourced by the end-to-end tests. own_environment WORK gives everything the
# test starts from then on (X server, window manager, toolkit, xvfb-run) a
# home, XDG folders and a temporary folder of the test's own under WORK, so
# that nothing is written outside it, and a UTF-8 locale, which a minimal
# Debian has only as C.UTF-8 (xdotool types é through it).
own_environment() {
  local base=$1/env
  mkdir -p "$base/home" "$base/tmp" "$base/cache" "$base/config" "$base/data" "$base/state" "$base/runtime"
  chmod 0700 "$base/runtime"
  export HOME=$base/home TMPDIR=$base/tmp XDG_CACHE_HOME=$base/cache XDG_CONFIG_HOME=$base/config \
    XDG_DATA_HOME=$base/data XDG_STATE_HOME=$base/state XDG_RUNTIME_DIR=$base/runtime LC_ALL=C.UTF-8
  # A session bus that is not there: without one, the toolkit would start
  # one through dbus-launch, which outlives the test.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$base/runtime/no-bus
}
