#!/usr/bin/env bash
# The data files under an installed prefix (a staging folder, or usr/ of a
# root the packages were unpacked into): desktop entry, metainfo, every
# icon size and the manual pages.
# Usage: check_data_files.sh PREFIX
set -euo pipefail
prefix=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

desktop=$prefix/share/applications/qzt38.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'StartupWMClass=qzt38' "$desktop" || fail "the desktop entry names no StartupWMClass"
for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net --pedantic "$metainfo" > /dev/null ||
    fail "$(appstreamcli validate --no-net --pedantic "$metainfo")"
done
grep -q '<launchable type="desktop-id">qzt38.desktop</launchable>' \
  "$prefix/share/metainfo/org.example.qzt38.metainfo.xml" || fail "the metainfo does not launch the desktop entry"

icons=$prefix/share/icons/hicolor
for size in 32 48 64 128; do
  file "$icons/${size}x$size/apps/qzt38.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x$size icon: $(file "$icons/${size}x$size/apps/qzt38.png")"
done
rsvg-convert --width=16 --height=16 "$icons/scalable/apps/qzt38.svg" | file - | grep -q 'PNG image data, 16 x 16,' ||
  fail "the scalable icon does not render"

# man reports on standard error what troff finds amiss in a page.
for page in qzt38 lessambig; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2> "$prefix.man-errors")
  [ ! -s "$prefix.man-errors" ] || fail "$page(1): $(cat "$prefix.man-errors")"
  grep -q "^NAME" <<< "$out" || fail "$page(1) has no NAME section"
  awk 'length > 80 { bad = 1 } END { exit bad }' <<< "$out" || fail "$page(1) is wider than 80 columns"
done
rm -f "$prefix.man-errors"

echo "data files under $prefix are valid"
