#!/usr/bin/env bash
# Installs what the program needs, builds it, and starts the window. It builds
# in build/run, a folder of its own: the test command never sees it.
set -euo pipefail
cd "$(dirname "$0")/.."
# xvfb and xauth give xvfb-run, which the program's hint names where there is
# no display.
bash scripts/ensure-packages.sh cmake make g++ pkg-config qt6-base-dev libxcb1-dev fonts-liberation librsvg2-bin \
  xvfb xauth
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_TESTS=OFF -DQZT38_BUILD_BENCH=OFF
cmake --build build/run -j "$(nproc)" --target qzt38
exec build/run/app/qzt38
