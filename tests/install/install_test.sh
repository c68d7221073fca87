#!/usr/bin/env bash
# cmake --install into a staging folder: the files are where they belong,
# the desktop entry is valid, and a tiny project finds the core with
# find_package, builds against it and converts.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1
source=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/stage" > /dev/null
for file in bin/qzt38 bin/lessambig share/applications/qzt38.desktop share/icons/hicolor/32x32/apps/qzt38.png \
  include/qzt38/less_ambig.h include/qzt38/coding_scheme.h lib/cmake/qzt38/qzt38Config.cmake; do
  [ -e "$work/stage/$file" ] || { echo "FAIL: $file not installed" >&2; exit 1; }
done
desktop-file-validate "$work/stage/share/applications/qzt38.desktop"
file "$work/stage/share/icons/hicolor/32x32/apps/qzt38.png" | grep -q 'PNG image data, 32 x 32' \
  || { echo "FAIL: the icon is no 32x32 PNG" >&2; exit 1; }
[ "$("$work/stage/bin/lessambig" encode Hello)" = pHex9x9x6p ] || { echo "FAIL: installed filter" >&2; exit 1; }
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/stage" > /dev/null
cmake --build "$work/consumer" > /dev/null
out=$("$work/consumer/consumer")
[ "$out" = "pHex9x9x6p Hello" ] || { echo "FAIL: consumer printed [$out]" >&2; exit 1; }
echo "installed and consumed"
