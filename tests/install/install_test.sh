#!/usr/bin/env bash
# cmake --install into a staging folder: the files are where they belong,
# the desktop entry, metainfo, icons and manuals are valid, and a tiny project
# finds the core both with find_package and with pkg-config, builds a C++
# program on the static library and a C program on the shared one and
# converts; the C manual's example builds and prints what it shows; the
# install manifest lists exactly what was installed, and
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
# Installs every component but PostgreSQL's, whose files go where the server
# looks (pg_config's folders) whatever the prefix; the database tests install
# that one under a DESTDIR of their own. The components' manifests together
# are what a whole install's manifest would be.
install_into_stage() {
  local components component
  mapfile -t components < <(grep -rhoE --include=cmake_install.cmake \
    'CMAKE_INSTALL_COMPONENT STREQUAL "[^"]+"' "$build" | sed 's/.*"\(.*\)"/\1/' | sort -u | grep -vx postgresql)
  [ ${#components[@]} -gt 0 ] || fail "no install components in $build"
  rm -f "$build"/install_manifest*.txt
  for component in "${components[@]}"; do
    cmake --install "$build" --prefix "$stage" --component "$component" >> "$work/install.log"
  done
  # Each manifest ends without a line end.
  local manifest
  for manifest in "$build"/install_manifest_*.txt; do
    cat "$manifest"
    echo
  done | sed '/^$/d' > "$build/install_manifest.txt"
}
install_into_stage
libdir=lib/$(g++ -print-multiarch)
for file in bin/qzt38 bin/lessambig share/applications/qzt38.desktop \
  share/metainfo/org.example.qzt38.metainfo.xml share/metainfo/org.example.qzt38.lessambig.metainfo.xml \
  share/man/man1/qzt38.1.gz share/man/man1/lessambig.1.gz share/bash-completion/completions/lessambig \
  include/qzt38/less_ambig.h include/qzt38/coding_scheme.h include/qzt38/qzt38.h include/qzt38/version.h \
  share/man/man3/qzt38.3.gz "$libdir/libqzt38.a" "$libdir/libqzt38.so.1.0.0" "$libdir/cmake/qzt38/qzt38Config.cmake" \
  "$libdir/pkgconfig/qzt38.pc" "$libdir/pkgconfig/qzt38-cxx.pc"; do
  [ -e "$stage/$file" ] || fail "$file not installed"
done
# The shared library under its SONAME, and the link that -lqzt38 finds.
[ "$(readlink "$stage/$libdir/libqzt38.so.1")" = libqzt38.so.1.0.0 ] || fail "libqzt38.so.1 is no link to the library"
[ "$(readlink "$stage/$libdir/libqzt38.so")" = libqzt38.so.1 ] || fail "libqzt38.so is no link to libqzt38.so.1"
readelf -d "$stage/$libdir/libqzt38.so.1.0.0" | grep -qF 'Library soname: [libqzt38.so.1]' ||
  fail "the shared library's SONAME is not libqzt38.so.1"
# Everything installed is in the manifest that uninstalling reads.
find "$stage" \( -type f -o -type l \) | sort > "$work/installed"
sort "$build/install_manifest.txt" > "$work/manifest"
diff "$work/manifest" "$work/installed" || fail "install_manifest.txt and the installed files differ"

bash "$source/tests/install/check_data_files.sh" "$stage"

[ "$("$stage/bin/lessambig" encode Hello)" = pHex9x9x6p ] || fail "installed filter"
# A program NEEDS libqzt38.so.1 (yes) or holds the static library (no).
needs_shared() {
  readelf -d "$1" | grep -qF 'Shared library: [libqzt38.so.1]'
}
# Built by CMake, the C program finds the installed library through its
# run path; built by hand, through LD_LIBRARY_PATH.
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$stage" > /dev/null
cmake --build "$work/consumer" > /dev/null
out=$("$work/consumer/consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (CMake, qzt38::core) printed [$out]"
! needs_shared "$work/consumer/consumer" || fail "the C++ consumer (CMake) needs the shared library"
out=$("$work/consumer/c_consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "C consumer (CMake, qzt38::shared) printed [$out]"
needs_shared "$work/consumer/c_consumer" || fail "the C consumer (CMake) is not linked to the shared library"
export PKG_CONFIG_PATH=$stage/$libdir/pkgconfig
# pkg-config escapes the blanks of a path with backslashes, as a shell reads them.
flags=()
eval "flags=($(pkg-config --cflags --libs qzt38-cxx))"
g++ -std=c++20 -o "$work/pc-consumer" "$source/tests/install/consumer/main.cpp" "${flags[@]}"
out=$("$work/pc-consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (pkg-config qzt38-cxx) printed [$out]"
! needs_shared "$work/pc-consumer" || fail "the C++ consumer (pkg-config) needs the shared library"
eval "flags=($(pkg-config --cflags --libs qzt38))"
gcc -std=c99 -o "$work/pc-c-consumer" "$source/tests/install/consumer/main.c" "${flags[@]}"
out=$(LD_LIBRARY_PATH="$stage/$libdir" "$work/pc-c-consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "C consumer (pkg-config qzt38) printed [$out]"
needs_shared "$work/pc-c-consumer" || fail "the C consumer (pkg-config) is not linked to the shared library"
# Linked statically, the C program takes the static library and the C++
# run-time that it needs from the file's private libraries.
eval "flags=($(pkg-config --static --cflags --libs qzt38))"
gcc -std=c99 -static -o "$work/static-c-consumer" "$source/tests/install/consumer/main.c" "${flags[@]}"
out=$("$work/static-c-consumer")
[ "$out" = "pHex9x9x6p Hello" ] || fail "C consumer (pkg-config --static qzt38) printed [$out]"
LD_LIBRARY_PATH="$stage/$libdir" bash "$source/tests/install/check_c_example.sh" "$stage/share/man/man3/qzt38.3.gz" \
  "$work/example" > /dev/null
unset PKG_CONFIG_PATH

# Uninstalling leaves the folders that were there before and nothing else;
# the cache that desktop-file-utils writes beside the desktop entry goes with
# the folder, while a folder that others use since stays with their files.
# Installing again keeps the list of the folders the first install made.
install_into_stage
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
(cd "$work/destdir" && find . \( -type f -o -type l \) | sed 's/^\.//' | sort) > "$work/installed"
sort "$build/install_manifest.txt" > "$work/manifest"
diff "$work/manifest" "$work/installed" || fail "install_manifest.txt under DESTDIR"
echo "installed, consumed through CMake and pkg-config, and uninstalled"
