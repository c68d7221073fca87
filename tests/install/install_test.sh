#!/usr/bin/env bash
# cmake --install into a staging folder: the files are where they belong,
# the desktop entry, metainfo and icons are valid, and a tiny project finds
# the core both with find_package and with pkg-config, builds against it and
# converts; the install manifest lists exactly what was installed, and
# scripts/uninstall.sh leaves nothing behind but the folders that were there
# before.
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
# A folder that was there before the install, as share/man is on Debian.
mkdir -p "$stage/share/man"
cmake --install "$build" --prefix "$stage" > "$work/install.log"
libdir=lib/$(g++ -print-multiarch)
for file in bin/qzt38 bin/lessambig share/applications/qzt38.desktop \
  share/metainfo/org.example.qzt38.metainfo.xml share/metainfo/org.example.qzt38.lessambig.metainfo.xml \
  share/man/man1/qzt38.1.gz share/man/man1/lessambig.1.gz share/bash-completion/completions/lessambig \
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
# pkg-config escapes the blanks of a path with backslashes, as a shell reads them.
flags=()
eval "flags=($(PKG_CONFIG_PATH="$stage/$libdir/pkgconfig" pkg-config --cflags --libs qzt38))"
g++ -std=c++20 -o "$work/pc-consumer" "$source/tests/install/consumer/main.cpp" "${flags[@]}"
out=$("$work/pc-consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (pkg-config) printed [$out]"

# Uninstalling leaves the folders that were there before and nothing else;
# the cache that desktop-file-utils writes beside the desktop entry goes with
# the folder, while a folder that others use since stays with their files.
# Installing again keeps the list of the folders the first install made.
cmake --install "$build" --prefix "$stage" > "$work/install.log"
echo '[MIME Cache]' > "$stage/share/applications/mimeinfo.cache"
mkdir -p "$stage/share/icons/hicolor/48x48/mimetypes"
touch "$stage/share/icons/hicolor/48x48/mimetypes/other.png"
bash "$source/scripts/uninstall.sh" "$build" > "$work/uninstall.log"
left=$(cd "$stage" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/icons ./share/icons/hicolor ./share/icons/hicolor/48x48 \
./share/icons/hicolor/48x48/mimetypes ./share/icons/hicolor/48x48/mimetypes/other.png ./share/man " ] ||
  fail "left after uninstalling: $left"

# Installed under DESTDIR, the manifest names the files without it.
DESTDIR=$work/destdir cmake --install "$build" --prefix /usr/local > /dev/null
(cd "$work/destdir" && find . -type f | sed 's/^\.//' | sort) > "$work/installed"
sort "$build/install_manifest.txt" > "$work/manifest"
diff "$work/manifest" "$work/installed" || fail "install_manifest.txt under DESTDIR"
echo "installed, consumed through CMake and pkg-config, and uninstalled"
