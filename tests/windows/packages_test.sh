#!/usr/bin/env bash
# The Windows archives as their users meet them, each unpacked into a folder
# whose path holds blanks and characters beyond ASCII: the library's, which
# a MinGW-w64 project finds both with find_package and with pkg-config,
# builds against and converts with under Wine; and the programs', whose
# programs need no DLL but the system's and run from where they lie.
# Usage: packages_test.sh PACKAGES_DIR SOURCE_DIR VERSION WINE_PREFIX WORK_DIR
set -euo pipefail
packages=$1
source=$2
version=$3
prefix=$4
work=$5
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
wine_run() { bash "$source/tests/windows/wine.sh" "$prefix" "$@"; }
name=qzt38-$version-windows-x86_64
unpacked="$work/unpacked here ü€"
mkdir -p "$unpacked"
for archive in "$name.zip" "$name-portable.zip"; do
  [ -f "$packages/$archive" ] || fail "no $archive in $packages"
  (cd "$unpacked" && cmake -E tar xf "$packages/$archive")
done

# The library archive holds these and nothing else.
library=$unpacked/$name
listed=$(cd "$library" && find . -type f | sort | tr '\n' ' ')
[ "$listed" = "./LICENSE.txt ./include/qzt38/coding_scheme.h ./include/qzt38/less_ambig.h ./include/qzt38/qzt38.h \
./include/qzt38/version.h ./lib/cmake/qzt38/qzt38Config.cmake ./lib/cmake/qzt38/qzt38ConfigVersion.cmake \
./lib/cmake/qzt38/qzt38Targets-release.cmake ./lib/cmake/qzt38/qzt38Targets.cmake ./lib/libqzt38.a \
./lib/pkgconfig/qzt38-cxx.pc ./lib/pkgconfig/qzt38.pc ./share/man/man3/qzt38.3.gz " ] ||
  fail "the library archive holds $listed"
# A cross build looks for packages under MinGW's root only, so the package's
# folder is named itself.
cmake -S "$source/tests/install/consumer" -B "$work/consumer" --toolchain "$source/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCONSUMER_USES_SHARED=OFF -Dqzt38_DIR="$library/lib/cmake/qzt38" > "$work/consumer.log" ||
  fail "the consumer (CMake) does not configure: $(cat "$work/consumer.log")"
cmake --build "$work/consumer" > "$work/consumer.log" || fail "the consumer (CMake) does not build: $(cat "$work/consumer.log")"
out=$(wine_run "$work/consumer/consumer.exe" 2>&1 | tr -d '\r') || true
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (CMake) printed [$out]"
# pkg-config escapes the blanks and other bytes of a path with backslashes,
# as a shell reads them.
flags=()
eval "flags=($(PKG_CONFIG_PATH="$library/lib/pkgconfig" pkg-config --cflags --libs qzt38-cxx))"
x86_64-w64-mingw32-g++-posix -std=c++20 -static -o "$work/pc-consumer.exe" \
  "$source/tests/install/consumer/main.cpp" "${flags[@]}"
out=$(wine_run "$work/pc-consumer.exe" 2>&1 | tr -d '\r') || true
[ "$out" = "pHex9x9x6p Hello" ] || fail "consumer (pkg-config) printed [$out]"

# The programs' archive: each program imports nothing but Windows' own
# DLLs, and runs from the unpacked folder.
portable=$unpacked/$name-portable
for file in lessambig.exe qzt38.exe lessambig.txt README.txt LICENSE.txt; do
  [ -f "$portable/$file" ] || fail "$file not in the programs' archive"
done
for program in "$portable"/*.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort)
  others=$(grep -vxE 'KERNEL32\.DLL|MSVCRT\.DLL|ADVAPI32\.DLL|USER32\.DLL|GDI32\.DLL|IMM32\.DLL|SHELL32\.DLL|COMCTL32\.DLL|OLE32\.DLL|OLEAUT32\.DLL|OLEACC\.DLL|UXTHEME\.DLL' \
    <<< "$imports" || true)
  [ -z "$others" ] || fail "$(basename "$program") needs DLLs beside it: $others"
done
[ -z "$(find "$portable" -iname '*.dll')" ] || fail "DLLs in the programs' archive"
out=$(cd "$portable" && wine_run ./lessambig.exe encode Hello 2>&1) || true
[ "$out" = pHex9x9x6p ] || fail "the unpacked lessambig.exe printed [$out]"
grep -q '^LESSAMBIG(1)' "$portable/lessambig.txt" || fail "lessambig.txt is not the manual"
# Text for Windows' editors: every line ends in CRLF.
for text in "$portable"/*.txt "$library/LICENSE.txt"; do
  [ "$(grep -c $'[^\r]$\|^$' "$text")" -eq 0 ] || fail "$(basename "$text") has lines without a CR"
done
rm -rf "$work"
echo "the library built against with CMake and pkg-config, the programs run where they were unpacked"
