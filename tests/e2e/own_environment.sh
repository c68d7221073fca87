#!/usr/bin/env bash
# Sourced by the end-to-end tests. own_environment WORK gives everything the
# test starts from then on (X server, window manager, toolkit, xvfb-run) a
# home and XDG folders of the test's own under WORK and temporary folders
# of its own, so that nothing is written elsewhere, and a UTF-8 locale, which a minimal
# Debian has only as C.UTF-8 (xdotool types é through it).
#
# The temporary and runtime folders hold sockets (Chromium's singleton, the
# accessibility bus), whose paths must fit in 107 bytes: a build tree can be
# deeper than that allows. They are a short private folder under /tmp
# instead, own_environment_short, which end_own_environment removes.
own_environment_short=''
own_environment() {
  local base=$1/env
  end_own_environment
  own_environment_short=$(mktemp -d /tmp/qzt38-e2e.XXXXXX)
  mkdir -p "$base/home" "$base/cache" "$base/config" "$base/data" "$base/state" \
    "$own_environment_short/tmp" "$own_environment_short/runtime"
  chmod 0700 "$own_environment_short/runtime"
  export HOME=$base/home TMPDIR=$own_environment_short/tmp XDG_CACHE_HOME=$base/cache \
    XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data XDG_STATE_HOME=$base/state \
    XDG_RUNTIME_DIR=$own_environment_short/runtime LC_ALL=C.UTF-8
  # A session bus that is not there: without one, the toolkit would start
  # one through dbus-launch, which outlives the test.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
}

# Removes the short folder, once whatever used it has ended.
end_own_environment() {
  [ -z "$own_environment_short" ] || rm -rf "$own_environment_short"
  own_environment_short=''
}
