#!/usr/bin/env bash
# cmake --install into a staging folder: the files are where they belong,
# the desktop entry, metainfo and icons are valid, and a tiny project finds
# the core both with find_package and with pkg-config, builds against it and
# converts; the install manifest lists exactly what was installed, so that
# uninstalling by it leaves nothing behind.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1
source=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
stage=$work/stage
cmake --install "$build" --prefix "$stage" > "$work/install.log"
libdir=lib/$(g++ -print-multiarch)
for file in bin/qzt38 bin/lessambig share/applications/qzt38.desktop \
  share/metainfo/org.example.qzt38.metainfo.xml share/metainfo/org.example.qzt38.lessambig.metainfo.xml \
  share/man/man1/qzt38.1.gz share/man/man1/lessambig.1.gz share/bash-completion/completions/lessambig \
  share/doc/qzt38/copyright share/doc/lessambig/copyright share/doc/libqzt38-dev/copyright \
  include/qzt38/less_ambig.h include/qzt38/coding_scheme.h \
  "$libdir/libqzt38.a" "$libdir/cmake/qzt38/qzt38Config.cmake" "$libdir/pkgconfig/qzt38.pc"; do
  [ -e "$stage/$file" ] || fail "$file not installed"
done
# Everything installed is in the manifest that uninstalling reads.
find "$stage" -type f | sort > "$work/installed"
sort "$build/install_manifest.txt" > "$work/manifest"
diff "$work/manifest" "$work/installed" || fail "install_manifest.txt and the installed files differ"

bash "$source/tests/install/check_data_files.sh" "$stage"

[ "$("$stage/bin/lessambig" encode Hello)" = pHex9x9x6p ] || fail "installed filter"
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$stage" > /dev/null
cmake --build "$work/consumer" > /dev/null
out=$("$work/consumer/consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (CMake) printed [$out]"
read -ra flags <<< "$(PKG_CONFIG_PATH="$stage/$libdir/pkgconfig" pkg-config --cflags --libs qzt38)"
g++ -std=c++20 -o "$work/pc-consumer" "$source/tests/install/consumer/main.cpp" "${flags[@]}"
out=$("$work/pc-consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (pkg-config) printed [$out]"

# The README's uninstall steps leave nothing of ours behind.
xargs -r -d '\n' rm -f -- < "$build/install_manifest.txt"
(cd "$stage" && rmdir include/qzt38 "$libdir/cmake/qzt38" share/doc/qzt38 share/doc/lessambig share/doc/libqzt38-dev)
# The Python package's folder, in a build with QZT38_BUILD_PYTHON.
[ ! -d "$stage/lib/python3/dist-packages/qzt38" ] || rmdir "$stage/lib/python3/dist-packages/qzt38"
left=$(find "$stage" -type f -o -name '*qzt38*' -o -name '*lessambig*')
[ -z "$left" ] || fail "left after uninstalling: $left"

# Installed under DESTDIR, the manifest names the files without it.
DESTDIR=$work/destdir cmake --install "$build" --prefix /usr/local > /dev/null
(cd "$work/destdir" && find . -type f | sed 's/^\.//' | sort) > "$work/installed"
sort "$build/install_manifest.txt" > "$work/manifest"
diff "$work/manifest" "$work/installed" || fail "install_manifest.txt under DESTDIR"
echo "installed, consumed through CMake and pkg-config, and uninstalled"
