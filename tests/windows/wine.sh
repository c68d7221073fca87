#!/usr/bin/env bash
# Runs a Windows program under Wine in the Wine prefix PREFIX, which is made
# on first use (wineboot, about 5 s) by the first of the programs that ask
# for it at once; never in the user's own ~/.wine. Wine says nothing of its
# own (WINEDEBUG=-all), and installs neither Mono nor Gecko nor menu entries
# of the desktop.
# Usage: wine.sh PREFIX PROGRAM [ARGUMENT]...
set -euo pipefail
prefix=$(realpath -m "$1")
shift
# Wine reads Unix paths in the locale's character set: a C locale's ASCII
# would leave a program in a folder beyond ASCII unfound (c0000135).
export LC_ALL=C.UTF-8
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
if [ ! -e "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -e "$prefix/.made" ]; then
      rm -rf "$prefix"
      # With the caller's display, if any: the prefix's desktop is there.
      if ! wineboot -i > "$prefix.log" 2>&1; then
        echo "wine.sh: making the Wine prefix $prefix failed:" >&2
        cat "$prefix.log" >&2
        exit 1
      fi
      touch "$prefix/.made"
    fi
  ) 9> "$prefix.lock"
fi
# Wine's server stays up 30 s after its last program rather than 3 s, so that
# a program started between two others never meets it shutting down (when
# one is running already, this does nothing). A test that waits for the
# server to end (wineserver -w) sets QZT38_WINE_PERSISTENCE=0 for Wine's own.
persistence=${QZT38_WINE_PERSISTENCE:-30}
if [ "$persistence" != 0 ]; then
  wineserver "-p$persistence" 2> /dev/null || true
fi
exec wine "$@"
