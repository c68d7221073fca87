#!/usr/bin/env bash
# Builds everything and runs every test: once in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, once in a release build
# (which also tests installing and the Debian packages), and a brief run of
# each libFuzzer target in a clang build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh \
  cmake make g++ pkg-config libgtest-dev libbenchmark-dev \
  qt6-base-dev libxcb1-dev fonts-liberation \
  xvfb openbox xdotool x11-utils xclip imagemagick time \
  clang libclang-rt-14-dev dpkg-dev desktop-file-utils file \
  at-spi2-core python3-pyatspi dbus-daemon dbus-x11

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZT38_SANITIZE=ON
run_suite build/release -DCMAKE_BUILD_TYPE=Release
run_suite build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQZT38_BUILD_FUZZ=ON
