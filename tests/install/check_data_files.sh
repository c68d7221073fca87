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

# man reports on standard error what troff finds amiss in a page; lexgrog
# reads its NAME section as apropos and whatis will.
for page in qzt38.1 lessambig.1 qzt38.3; do
  file=$prefix/share/man/man${page##*.}/$page.gz
  name="${page%.*}(${page##*.})"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2> "$prefix.man-errors")
  [ ! -s "$prefix.man-errors" ] || fail "$name: $(cat "$prefix.man-errors")"
  grep -q "^NAME" <<< "$out" || fail "$name has no NAME section"
  awk 'length > 80 { bad = 1 } END { exit bad }' <<< "$out" || fail "$name is wider than 80 columns"
  lexgrog "$file" > /dev/null || fail "$name: no whatis entry in its NAME section: $(lexgrog "$file")"
done
rm -f "$prefix.man-errors"

echo "data files under $prefix are valid"
