#!/usr/bin/env bash
# Builds everything and runs every test: once in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, once in a release build
# (which also tests installing and the Debian packages, and builds the
# benchmarks so they keep compiling), a brief run of each libFuzzer target
# in a clang build, and a Windows build made with MinGW-w64 and tested under
# Wine.
#
# Each suite is a preset of CMakePresets.json (configure, build and test, of
# the same name) with a build folder of its own under build/test/ and every
# option set, so whatever another command configured (start.sh, a hand-made
# build, an earlier run with other options) never decides what is tested.
# A suite that runs no test fails. Before any suite, the sources must be
# formatted and the shell scripts clean (scripts/check-sources.sh), and every
# build fails on a compiler warning in our code.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh \
  cmake make g++ pkg-config libgtest-dev libbenchmark-dev \
  qt6-base-dev libxcb1-dev fonts-liberation \
  xvfb openbox xdotool x11-utils x11-xkb-utils xclip imagemagick time \
  clang libclang-rt-14-dev dpkg-dev desktop-file-utils file \
  librsvg2-bin lintian appstream man-db xauth \
  at-spi2-core python3-pyatspi dbus-daemon dbus-x11 orca \
  clang-format shellcheck \
  pybind11-dev python3-dev python3-pytest python3-dask python3-distributed python3-numpy mypy \
  python3-venv python3-build python3-pip-whl python3-setuptools-whl python3-exceptiongroup python3-tomli \
  libsqlite3-dev sqlite3 postgresql-15 postgresql-server-dev-15 postgresql-server-dev-all \
  emscripten chromium build-essential debhelper dh-python \
  g++-mingw-w64-x86-64-posix mingw-w64 googletest wine nsis groff-base xxd
# Debian's node and npm only where no npm is installed: Debian's npm
# conflicts with a node that brings its own.
command -v npm > /dev/null || bash scripts/ensure-packages.sh nodejs npm

bash scripts/check-sources.sh

jobs=$(nproc)
run_suite() {
  local preset=$1 status=0
  # The home and XDG folders of the build and its tests (the tests' listing
  # runs them) are the suite's own, made afresh in the build folder, so that
  # what they write stays there. The temporary and runtime folders, where
  # programs make their sockets (at most 107 bytes of path), are a short
  # folder of the suite's own under /tmp, removed afterwards.
  local env=$PWD/build/test/$preset/test-env scratch
  rm -rf "$env"
  mkdir -p "$env/home" "$env/cache" "$env/config" "$env/data" "$env/state"
  scratch=$(mktemp -d /tmp/qzt38-suite.XXXXXX)
  mkdir -p "$scratch/tmp" "$scratch/runtime"
  chmod 0700 "$scratch/runtime"
  (
    export HOME=$env/home TMPDIR=$scratch/tmp XDG_CACHE_HOME=$env/cache XDG_CONFIG_HOME=$env/config \
      XDG_DATA_HOME=$env/data XDG_STATE_HOME=$env/state XDG_RUNTIME_DIR=$scratch/runtime
    # Chained: set -e does not hold in a subshell whose status is tested.
    cmake --preset "$preset" &&
      cmake --build --preset "$preset" -j "$jobs" &&
      ctest --preset "$preset" -j "$jobs"
  ) || status=$?
  rm -rf "$scratch"
  return "$status"
}

# Quoted, the suppressions' path may hold blanks.
LSAN_OPTIONS="suppressions='$PWD/tests/sanitizers/lsan.supp'" run_suite sanitize
run_suite release
run_suite fuzz
run_suite windows
