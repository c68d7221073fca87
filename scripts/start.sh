#!/usr/bin/env bash
# Installs what the program needs, builds it, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ pkg-config qt6-base-dev libxcb1-dev fonts-liberation librsvg2-bin
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_TESTS=OFF -DQZT38_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target qzt38
exec build/release/app/qzt38
