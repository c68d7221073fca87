#!/usr/bin/env bash
# The core inside another project through add_subdirectory: it configures,
# builds and converts there; the host's install holds none of the core's
# files unless the host asks for them (QZT38_INSTALL_CORE), and then the
# library, headers, CMake package and pkg-config file with the core's own
# version and home page, not the host project's.
# Usage: core_subdir_test.sh CORE_SOURCE_DIR WORK_DIR
set -euo pipefail
core=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$here" -B "$work/build" -DQZT38_CORE_DIR="$core" > "$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "configure"; }
cmake --build "$work/build" > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build"; }
out=$("$work/build/consumer")
expected=$(printf 'pHex9x9x6p Hello 0\nZ')
[ "$out" = "$expected" ] || fail "consumer printed [$out]"

cmake --install "$work/build" --prefix "$work/host-only" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "install"; }
[ -z "$(find "$work/host-only" -type f 2> /dev/null)" ] ||
  fail "the host's install holds the core's files: $(find "$work/host-only" -type f)"

cmake "$work/build" -DQZT38_INSTALL_CORE=ON > "$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "configure with QZT38_INSTALL_CORE"; }
cmake --install "$work/build" --prefix "$work/stage" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "install"; }
for file in include/qzt38/less_ambig.h include/qzt38/coding_scheme.h; do
  [ -e "$work/stage/$file" ] || fail "$file not installed"
done
[ -z "$(find "$work/stage" -path '*internal*')" ] || fail "internal headers installed"
library=$(find "$work/stage" -name libqzt38.a)
[ -n "$library" ] || fail "libqzt38.a not installed"
version=$(find "$work/stage" -name qzt38ConfigVersion.cmake)
[ -n "$version" ] || fail "no package version file"
grep -q 'PACKAGE_VERSION "1\.0\.0"' "$version" || fail "the package version is not the core's: $(grep 'PACKAGE_VERSION "' "$version")"
pc=$(find "$work/stage" -name qzt38.pc)
[ -n "$pc" ] || fail "qzt38.pc not installed"
grep -qx 'Version: 1\.0\.0' "$pc" || fail "the .pc file's version: $(grep Version "$pc")"
grep -qx 'URL: https://.*' "$pc" || fail "the .pc file's home page: $(grep URL "$pc")"
echo "core built and used in another project; installed only when asked for"
