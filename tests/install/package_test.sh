#!/usr/bin/env bash
# The Debian packages that CPack makes: their dependencies, their contents,
# and the program and filter unpacked into a scratch root.
# Usage: package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
program=$(ls "$work"/qzt38_*.deb)
development=$(ls "$work"/libqzt38-dev_*.deb)
fail() { echo "FAIL: $*" >&2; exit 1; }
depends=$(dpkg-deb -f "$program" Depends)
echo "qzt38 depends on: $depends"
for package in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation; do
  grep -q "$package" <<< "$depends" || fail "qzt38 does not depend on $package"
done
contents=$(dpkg-deb -c "$program")
for file in ./usr/bin/qzt38 ./usr/bin/lessambig ./usr/share/applications/qzt38.desktop \
  ./usr/share/icons/hicolor/32x32/apps/qzt38.png; do
  grep -q " $file\$" <<< "$contents" || fail "qzt38 lacks $file"
done
grep -q "include/qzt38" <<< "$contents" && fail "qzt38 holds the headers"
devcontents=$(dpkg-deb -c "$development")
for file in ./usr/lib/libqzt38.a ./usr/include/qzt38/less_ambig.h ./usr/lib/cmake/qzt38/qzt38Config.cmake; do
  grep -q " $file\$" <<< "$devcontents" || fail "libqzt38-dev lacks $file"
done
dpkg-deb -x "$program" "$work/root"
[ "$("$work/root/usr/bin/lessambig" encode Hello)" = pHex9x9x6p ] || fail "unpacked filter"
QT_QPA_PLATFORM=offscreen timeout 10 "$work/root/usr/bin/qzt38" & pid=$!
sleep 2
kill -0 "$pid" 2> /dev/null || fail "the unpacked program did not start"
kill "$pid"
echo "packages: $(basename "$program") $(basename "$development")"
