#!/usr/bin/env bash
# Builds the program. The window itself is not built yet; this builds the core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake make g++ libgtest-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
echo "The window program is not built yet: only the conversion core and its tests exist so far." >&2
exit 1
