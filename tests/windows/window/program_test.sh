#!/usr/bin/env bash
# The window program as Windows meets it before it runs: a GUI executable
# of at most 2 MiB that imports nothing but Windows' own DLLs (no MinGW
# runtime beside it), with its icon, its version and a manifest that asks
# for the common controls in the system's style and per-monitor DPI (v2).
# Usage: program_test.sh QZT38_EXE VERSION
set -euo pipefail
program=$1
version=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
headers=$(x86_64-w64-mingw32-objdump -p "$program")
grep -q '^Subsystem.*(Windows GUI)' <<< "$headers" || fail "not a GUI executable"
imports=$(sed -n 's/^\tDLL Name: //p' <<< "$headers" | tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')
for dll in $imports; do
  case $dll in
    COMCTL32.DLL | GDI32.DLL | IMM32.DLL | KERNEL32.DLL | MSVCRT.DLL | OLE32.DLL | OLEAUT32.DLL | USER32.DLL | \
      OLEACC.DLL | ADVAPI32.DLL | SHELL32.DLL) ;;
    *) fail "imports $dll (all: $imports)" ;;
  esac
done
size=$(stat -c %s "$program")
[ "$size" -le $((2 * 1024 * 1024)) ] || fail "$size bytes, more than 2 MiB"

resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc)
grep -q '^"MAINICON" 14 /\* RT_GROUP_ICON \*/' <<< "$resources" || fail "no icon MAINICON"
grep -q '"\\040\\040\\000\\000", 1, 32,' <<< "$resources" || fail "MAINICON has no 32 x 32 image"
for value in FileVersion ProductVersion; do
  grep -q "VALUE \"$value\", \"$version\"" <<< "$resources" || fail "the version resource's $value is not $version"
done
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<< "$resources")
grep -q '>PerMonitorV2</dpiAwareness>' <<< "$manifest" || fail "the manifest asks for no per-monitor DPI (v2)"
grep -q 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' <<< "$manifest" ||
  fail "the manifest asks for no common controls 6"
echo "a GUI executable of $size bytes importing $imports; icon, version $version and manifest"
