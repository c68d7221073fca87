#!/usr/bin/env bash
# The Debian packages as debian/ makes them: the source package is built
# twice, in two folders under two umasks, once with its build-time tests and
# once without (nocheck), and both builds give the same bytes; lintian finds
# nothing amiss in the source package or in any binary package; each package
# holds its own files and depends on what it needs; the shared library
# exports what its header declares and its symbols file lists, no more; and
# unpacked into a scratch root, the programs, manuals and data files work and the checks of
# debian/tests (autopkgtest) pass against it.
# Usage: package_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The builds run in a scratch folder of a plain name: dpkg maps the build
# folder out of the binaries only where its path needs no quoting (no
# blank), and the two builds must not differ by their folders.
scratch=$(mktemp -d /tmp/qzt38-packages.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch" # the PostgreSQL server's user reads the unpacked extension
export HOME=$scratch/home TMPDIR=$scratch/tmp XDG_RUNTIME_DIR=$scratch/runtime XDG_CACHE_HOME=$scratch/cache \
  XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 0700 "$XDG_RUNTIME_DIR"

version=$(cd "$source" && dpkg-parsechangelog -S Version)
upstream=${version%-*}
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
# build NAME UMASK DEB_BUILD_OPTIONS: the source package made from the orig
# tarball and debian/, then every binary package, in $scratch/NAME.
build() {
  local dir=$scratch/$1
  mkdir -p "$dir"
  bash "$source/scripts/orig-tarball.sh" "$dir" > /dev/null
  tar -xzf "$dir/qzt38_$upstream.orig.tar.gz" -C "$dir"
  cp -r "$source/debian" "$dir/qzt38-$upstream/"
  (cd "$dir/qzt38-$upstream" && umask "$2" && DEB_BUILD_OPTIONS="$3" dpkg-buildpackage -us -uc \
    > "$work/build-$1.log" 2>&1) || { tail -n 60 "$work/build-$1.log" >&2; fail "dpkg-buildpackage ($1, $3)"; }
}
build first 0022 "parallel=$jobs"
build second 0002 "nocheck parallel=$jobs"

packages=(qzt38 lessambig libqzt38-1 libqzt38-dev python3-qzt38 libsqlite3-mod-qzt38 postgresql-15-qzt38)
libdir=usr/lib/$(dpkg-architecture -q DEB_HOST_MULTIARCH)
deb() { echo "$scratch/first/$1_${version}_$(dpkg --print-architecture).deb"; }
for package in "${packages[@]}"; do
  [ -f "$(deb "$package")" ] || fail "no package $package"
done
# Every file the builds made is the same in both, the debug symbols as well.
(cd "$scratch/first" && find . -maxdepth 1 -type f \( -name '*.deb' -o -name '*.ddeb' -o -name '*.dsc' -o -name '*.tar.*' \)) \
  > "$work/made"
while IFS= read -r file; do
  cmp -s "$scratch/first/$file" "$scratch/second/$file" || fail "the two builds differ in $file"
done < "$work/made"
cp "$scratch/first"/*.deb "$work/"

# lintian's errors and warnings fail the test; of its informational tags,
# those of stripping and hardening do too.
for target in "$scratch/first/qzt38_$version.dsc" "${packages[@]}"; do
  case $target in *.dsc) name=source ;; *) name=$target target=$(deb "$target") ;; esac
  lintian --info --tag-display-limit 0 --fail-on error,warning "$target" > "$work/lintian-$name.log" 2>&1 ||
    fail "lintian on $name: $(cat "$work/lintian-$name.log")"
  if grep -E 'hardening-|unstripped|unneeded-section' "$work/lintian-$name.log"; then
    fail "lintian on $name: not stripped or hardened"
  fi
done
# Each package's own files, and none of another's.
owns() {
  local package=$1 contents
  contents=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}')
  shift
  for file in "$@"; do
    case $file in
      !*) if grep -q "^./${file#!}" <<< "$contents"; then fail "$package holds ${file#!}"; fi ;;
      *) grep -qx "./$file" <<< "$contents" || fail "$package lacks $file" ;;
    esac
  done
}
owns qzt38 usr/bin/qzt38 usr/share/applications/qzt38.desktop usr/share/metainfo/org.example.qzt38.metainfo.xml \
  usr/share/icons/hicolor/32x32/apps/qzt38.png usr/share/icons/hicolor/scalable/apps/qzt38.svg \
  usr/share/man/man1/qzt38.1.gz '!usr/bin/lessambig' '!usr/include' '!usr/lib'
owns lessambig usr/bin/lessambig usr/share/man/man1/lessambig.1.gz usr/share/bash-completion/completions/lessambig \
  usr/share/metainfo/org.example.qzt38.lessambig.metainfo.xml '!usr/bin/qzt38' '!usr/share/icons' '!usr/include'
owns libqzt38-1 "$libdir/libqzt38.so.1" "$libdir/libqzt38.so.1.0.0" "!$libdir/libqzt38.so\$" "!$libdir/libqzt38.a" \
  "!$libdir/pkgconfig" '!usr/include' '!usr/bin' '!usr/share/man'
owns libqzt38-dev "$libdir/libqzt38.a" "$libdir/libqzt38.so" usr/include/qzt38/less_ambig.h usr/include/qzt38/qzt38.h \
  usr/include/qzt38/version.h "$libdir/cmake/qzt38/qzt38Config.cmake" "$libdir/cmake/qzt38/qzt38Targets.cmake" \
  "$libdir/pkgconfig/qzt38.pc" "$libdir/pkgconfig/qzt38-cxx.pc" usr/share/man/man3/qzt38.3.gz \
  "!$libdir/libqzt38.so.1" '!usr/bin' '!usr/lib/libqzt38.a'
owns python3-qzt38 usr/lib/python3/dist-packages/qzt38/__init__.py usr/lib/python3/dist-packages/qzt38/__init__.pyi \
  usr/lib/python3/dist-packages/qzt38/py.typed '!usr/bin' '!usr/include' "!$libdir"
grep -q 'usr/lib/python3/dist-packages/qzt38/_qzt38\.cpython-.*\.so$' <<< "$(dpkg-deb -c "$(deb python3-qzt38)")" ||
  fail "python3-qzt38 lacks the compiled module"
owns python3-qzt38 usr/lib/python3/dist-packages/qzt38/dask.py \
  "usr/lib/python3/dist-packages/qzt38-$upstream.dist-info/METADATA" \
  usr/share/doc/python3-qzt38/examples/dask_keys.py
# The module's debugging symbols, kept until dh_strip, in its -dbgsym package.
[ -f "$(deb python3-qzt38-dbgsym)" ] || fail "no package python3-qzt38-dbgsym"
grep -q '^\./usr/lib/debug/\.build-id/.*\.debug$' <<< "$(dpkg-deb -c "$(deb python3-qzt38-dbgsym)" | awk '{print $6}')" ||
  fail "python3-qzt38-dbgsym holds no debugging symbols"
grep -q 'python3' <<< "$(dpkg-deb -f "$(deb python3-qzt38)" Depends)" || fail "python3-qzt38 does not depend on python3"
owns libsqlite3-mod-qzt38 "$libdir/sqlite3/qzt38.so" '!usr/bin' '!usr/include' '!usr/lib/postgresql'
owns postgresql-15-qzt38 usr/lib/postgresql/15/lib/qzt38.so usr/share/postgresql/15/extension/qzt38.control \
  "usr/share/postgresql/15/extension/qzt38--$upstream.sql" '!usr/bin' '!usr/include' "!$libdir"

# The window needs Qt and its font, the PostgreSQL extension its server; the
# filter, the shared library and the SQLite extension need no more than the C
# and C++ runtimes; the development files need the shared library of their
# own build.
depends=$(dpkg-deb -f "$(deb qzt38)" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation; do
  grep -q "$needed" <<< "$depends" || fail "qzt38 does not depend on $needed: $depends"
done
grep -q 'postgresql-15\b' <<< "$(dpkg-deb -f "$(deb postgresql-15-qzt38)" Depends)" ||
  fail "postgresql-15-qzt38 does not depend on postgresql-15"
for package in lessambig libqzt38-1 libsqlite3-mod-qzt38; do
  depends=$(dpkg-deb -f "$(deb "$package")" Depends)
  for needed in ${depends//,/ }; do
    case $needed in
      libc6 | libstdc++6 | libgcc-s1 | libqzt38-1 | \(* | *\)) ;;
      *) fail "$package depends on $needed" ;;
    esac
  done
done
[ "$(dpkg-deb -f "$(deb libqzt38-dev)" Depends)" = "libqzt38-1 (= $version)" ] ||
  fail "libqzt38-dev depends on $(dpkg-deb -f "$(deb libqzt38-dev)" Depends), not libqzt38-1 (= $version)"
# A package whose programs or modules load libqzt38.so.1 depends on
# libqzt38-1 of at least the release of the symbols file; one whose files do
# not, not at all.
for package in "${packages[@]}"; do
  case $package in libqzt38-1 | libqzt38-dev) continue ;; esac
  rm -rf "$scratch/files"
  dpkg-deb -x "$(deb "$package")" "$scratch/files"
  needs=no
  while IFS= read -r -d '' file; do
    if readelf -d "$file" 2> /dev/null | grep -qF 'Shared library: [libqzt38.so.1]'; then needs=yes; fi
  done < <(find "$scratch/files" -type f -print0)
  depends=$(dpkg-deb -f "$(deb "$package")" Depends)
  if [ $needs = yes ]; then
    grep -qE "(^|, )libqzt38-1 \(>= [0-9]" <<< "$depends" || fail "$package loads libqzt38.so.1 but depends on $depends"
  elif grep -q 'libqzt38-1' <<< "$depends"; then
    fail "$package depends on libqzt38-1 but none of its files loads it"
  fi
done
rm -rf "$scratch/files"

# Unpacked together into one root, as installing all of them would put them;
# in the scratch folder, since pkg-config does not escape the blanks of the
# root it prepends.
root=$scratch/root
for package in "${packages[@]}"; do
  dpkg-deb -x "$(deb "$package")" "$root"
done
bash "$source/tests/install/check_data_files.sh" "$root/usr"

# Each package's copyright is debian/copyright, whose licence is LICENSE's.
for package in "${packages[@]}"; do
  cmp -s "$root/usr/share/doc/$package/copyright" "$source/debian/copyright" ||
    fail "$package: the copyright file is not debian/copyright"
done
# The stand-alone licence paragraph: its text lines indented, blank ones a
# full stop.
awk 'on { sub(/^ /, ""); sub(/^\.$/, ""); print } prev == "" && /^License: Expat$/ { on = 1 } { prev = $0 }' \
  "$source/debian/copyright" > "$work/licence"
sed '1,/^Copyright/d' "$source/LICENSE" | sed '/./,$!d' | diff - "$work/licence" > "$work/licence.diff" ||
  fail "the licence of debian/copyright is not LICENSE's: $(cat "$work/licence.diff")"

# A new version comes with its changelog entry, its manuals and its release in
# the metainfo.
# The first line matching $1, reading to the end so that no writer is cut off.
first_line() { awk -v pattern="$1" '!found && $0 ~ pattern { print; found = 1 }'; }
for package in "${packages[@]}"; do
  [ "$(dpkg-deb -f "$(deb "$package")" Version)" = "$version" ] || fail "$package is not version $version"
  entry=$(gzip -dc "$root/usr/share/doc/$package/changelog.Debian.gz" | first_line .)
  grep -qF "qzt38 ($version) " <<< "$entry" || fail "the changelog of $package begins with [$entry], not $version"
done
for page in man1/qzt38.1 man1/lessambig.1 man3/qzt38.3; do
  header=$(gzip -dc "$root/usr/share/man/$page.gz" | first_line '^[.]TH ')
  grep -qF "\"QZT38 $upstream\"" <<< "$header" || fail "$page is not the manual of version $upstream: $header"
done
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  release=$(first_line '<release ' < "$metainfo")
  grep -qF "version=\"$upstream\"" <<< "$release" || fail "$(basename "$metainfo") begins its releases with $release"
done
for pc_file in qzt38.pc qzt38-cxx.pc; do
  [ "$(sed -n 's/^Version: //p' "$root/$libdir/pkgconfig/$pc_file")" = "$upstream" ] ||
    fail "$pc_file is not of version $upstream"
done
homepage=$(sed -n 's/^URL: //p' "$root/$libdir/pkgconfig/qzt38.pc")
[ "$(dpkg-deb -f "$(deb qzt38)" Homepage)" = "$homepage" ] || fail "debian/control names another home page than $homepage"

# Built hardened: lintian no longer looks for the stack protector.
for binary in usr/bin/qzt38 usr/bin/lessambig "$libdir/libqzt38.so.1.0.0"; do
  elf=$(readelf -d -lW --dyn-syms "$root/$binary")
  grep -q 'FLAGS.*BIND_NOW' <<< "$elf" || fail "$binary is not linked with -z now"
  grep -q GNU_RELRO <<< "$elf" || fail "$binary is not linked with -z relro"
  grep -q '__stack_chk_fail' <<< "$elf" || fail "$binary has no stack protector"
  grep -q '__[a-z]*_chk\b' <<< "$elf" || fail "$binary calls no checked libc function"
done

# The shared library exports the functions that its header declares, each of
# the version node of its SONAME, and nothing else; the symbols control file
# of libqzt38-1 lists exactly those, and dpkg-gensymbols finds the packaged
# library and debian/libqzt38-1.symbols the same, as the build did.
library=$root/$libdir/libqzt38.so.1.0.0
readelf --dyn-syms -W "$library" | awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" { print $8 }' |
  sort > "$work/exported"
# The version node itself is a symbol of the library too.
sed -n 's/^QZT38_API [^(]*[ *]\(qzt38_[a-z0-9_]*\)(.*/\1@@QZT38_1/p' "$root/usr/include/qzt38/qzt38.h" |
  sed '$a QZT38_1' | sort > "$work/declared"
[ "$(wc -l < "$work/declared")" -gt 1 ] || fail "no function found in qzt38.h"
diff "$work/declared" "$work/exported" > "$work/exported.diff" ||
  fail "libqzt38.so.1 exports other than qzt38.h declares: $(cat "$work/exported.diff")"
dpkg-deb -I "$(deb libqzt38-1)" symbols | awk '/^ / { print $1 }' | sort > "$work/listed"
sed 's/@@/@/; s/^QZT38_1$/QZT38_1@QZT38_1/' "$work/exported" | sort | diff - "$work/listed" > "$work/listed.diff" ||
  fail "the symbols file of libqzt38-1 lists other than the library exports: $(cat "$work/listed.diff")"
grep -q '^libqzt38 1 libqzt38-1 ' <<< "$(dpkg-deb -I "$(deb libqzt38-1)" shlibs)" ||
  fail "libqzt38-1 has no shlibs entry for libqzt38.so.1"
for name in first second; do
  if grep 'dpkg-gensymbols: ' "$work/build-$name.log"; then fail "dpkg-gensymbols was not clean in the $name build"; fi
done
mkdir -p "$scratch/gensymbols/debian"
cp "$source/debian/control" "$source/debian/changelog" "$scratch/gensymbols/debian/"
(cd "$scratch/gensymbols" && dpkg-gensymbols -plibqzt38-1 -I"$source/debian/libqzt38-1.symbols" -e"$library" -c4 \
  -O"$scratch/gensymbols/symbols" < /dev/null) > "$work/gensymbols.log" 2>&1 ||
  fail "dpkg-gensymbols: $(cat "$work/gensymbols.log")"
[ ! -s "$work/gensymbols.log" ] || fail "dpkg-gensymbols: $(cat "$work/gensymbols.log")"

[ "$("$root/usr/bin/lessambig" encode Hello)" = pHex9x9x6p ] || fail "unpacked filter"
help=$("$root/usr/bin/lessambig" --help) || fail "lessambig --help failed"
for command in encode decode check; do
  grep -q "$command" <<< "$help" || fail "lessambig --help names no $command"
done
awk 'length > 80 { bad = 1 } END { exit bad }' <<< "$help" || fail "lessambig --help is wider than 80 columns"
grep -qx 'See lessambig(1).' <<< "$help" || fail "lessambig --help does not point to its manual"
release=$("$root/usr/bin/lessambig" --version | first_line .)
[ "$release" = "lessambig (QZT38) $upstream" ] || fail "lessambig --version: $release"
# Each example of the filter's manual prints what the manual shows under it.
check_example() {
  [ -n "$command" ] || return 0
  local got
  got=$(PATH="$root/usr/bin:$PATH" bash -c "$command" 2> /dev/null) || true
  [ "$got" = "$expected" ] || fail "lessambig(1): \$ $command printed [$got], the manual shows [$expected]"
}
command=''
expected=''
while IFS= read -r line; do
  case $line in
    '$ '*)
      check_example
      command=${line#\$ }
      expected=''
      ;;
    '') check_example; command='' ;;
    *) expected+=${expected:+$'\n'}$line ;;
  esac
done < <(MANWIDTH=200 man -l "$root/usr/share/man/man1/lessambig.1.gz" 2> /dev/null |
  sed -n '/^EXAMPLES/,/^[A-Z]/{/^ /s/^       //p;/^$/p}')
check_example

# The checks that autopkgtest runs on the installed packages, against the
# unpacked ones.
for check in installed-programs installed-library installed-modules installed-python; do
  mkdir -p "$scratch/$check"
  (cd "$source" && AUTOPKGTEST_TMP=$scratch/$check QZT38_ROOT=$root bash "debian/tests/$check") > "$work/$check.log" 2>&1 ||
    fail "debian/tests/$check: $(cat "$work/$check.log")"
done
echo "packages:" "$work"/*.deb
