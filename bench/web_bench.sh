#!/usr/bin/env bash
# Builds the page and the package in a release of their own (build/bench-web)
# and measures them in Debian's headless Chromium and in node:
#   - bench/web_bench.cjs: the WebAssembly batch against plain JavaScript on
#     1 M keys, the page's first use from file:// against a bare page, and the
#     gzipped size of what the page loads;
#   - bench/web_long_texts.cjs: the page with a 10 MiB paste, Enter and
#     button 3, beside the same page that only sets its fields;
#   - bench/web_bundle_bench.cjs: a small app over the package bundled by
#     esbuild and by webpack, its gzipped size and first use;
#   - bench/web_memory.cjs: node's resident size around one large call.
# Usage: bash bench/web_bench.sh [ROUNDS] [LONG_TEXT_ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ emscripten chromium
command -v npm > /dev/null || bash scripts/ensure-packages.sh nodejs npm
build=build/bench-web
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_WEB=ON -DQZT38_BUILD_WINDOW=OFF \
  -DQZT38_BUILD_TESTS=OFF -DQZT38_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j 4 --target qzt38_web qzt38_web_tools > /dev/null
export NODE_PATH="$PWD/$build/web/tools/node_modules"
echo "== uptime: $(uptime)"
node bench/web_bench.cjs "$build/web/page" "${1:-11}"
echo "== uptime: $(uptime)"
node bench/web_long_texts.cjs "$build/web/page" "${2:-5}"
echo "== uptime: $(uptime)"
node bench/web_bundle_bench.cjs "$build/web/qzt38-$(sed -n 's/^set(QZT38_VERSION \(.*\))$/\1/p' core/release.cmake).tgz" "${1:-11}"
echo "== uptime: $(uptime)"
node --expose-gc bench/web_memory.cjs "$build/web/package"
