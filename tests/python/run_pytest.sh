#!/usr/bin/env bash
# Runs tests of the package qzt38 under Debian's Python, with HOME, TMPDIR
# and the XDG folders in a scratch folder of its own (Dask writes its
# configuration and its workers' space there), which is removed afterwards.
# Nothing is written beside the tests: no bytecode, no pytest cache.
#
# Usage: run_pytest.sh [PYTEST_ARGUMENT]...   (default: every test here)
# Environment: QZT38_MODULE_DIR, the folder holding the package to test (a
# build's python/ folder, or /usr/lib/python3/dist-packages for an installed
# copy); QZT38_LESSAMBIG, the filter to compare with; see conftest.py.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home TMPDIR=$scratch/tmp XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
  XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$scratch/state XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 PYTEST_DISABLE_PLUGIN_AUTOLOAD=1
unset PYTHONPATH PYTHONHOME PYTHONSTARTUP
cd "$scratch"
[ $# -gt 0 ] || set -- "$here"
# pytest exits with 5 when it collects no test, so such a run fails too.
/usr/bin/python3 -m pytest -p no:cacheprovider --rootdir "$here" -q "$@"
