#!/usr/bin/env bash
# Builds the page in a release of its own (build/bench-web) and measures it
# in Debian's headless Chromium (bench/web_bench.cjs): the WebAssembly batch
# against plain JavaScript on 1 M keys, the page's first use from file://
# against a bare page, and the gzipped size of what the page loads.
# Usage: bash bench/web_bench.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ emscripten chromium
command -v npm > /dev/null || bash scripts/ensure-packages.sh nodejs npm
build=build/bench-web
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_WEB=ON -DQZT38_BUILD_WINDOW=OFF \
  -DQZT38_BUILD_TESTS=OFF -DQZT38_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j 6 --target qzt38_web qzt38_web_tools > /dev/null
echo "== uptime: $(uptime)"
NODE_PATH="$PWD/$build/web/tools/node_modules" node bench/web_bench.cjs "$build/web/page" "${1:-11}"
