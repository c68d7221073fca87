#!/usr/bin/env bash
# Runs the accessibility check of the real program: under Xvfb with openbox,
# on a D-Bus session bus of its own (which starts the AT-SPI bus on demand).
# Usage: accessibility_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC1091 # checked on its own
source "$here/x_session.sh"

# The session gives the check its own home, XDG and temporary folders, and
# UTF-8 for the texts it reads and prints.
start_x "$work" 1280x1024 openbox
start_bus "$work"
# Only /usr/bin/python3 has the AT-SPI bindings.
timeout 90 /usr/bin/python3 "$here/accessibility_check.py" "$program" 2> "$work/session.log"
