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
exec wine "$@"
