#!/usr/bin/env bash
# Builds the page and retakes its screenshot for the README, doc/web-page.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/screenshot-web
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQZT38_BUILD_WEB=ON -DQZT38_BUILD_WINDOW=OFF \
  -DQZT38_BUILD_TESTS=OFF -DQZT38_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j 6 --target qzt38_web qzt38_web_tools > /dev/null
NODE_PATH="$PWD/$build/web/tools/node_modules" node web/tools/screenshot.cjs "$build/web/page" doc/web-page.png
