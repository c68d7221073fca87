#!/usr/bin/env bash
# The Debian packages that CPack makes: lintian finds nothing amiss, each
# holds its own files and depends on what it needs, and once unpacked into
# a scratch root the programs, manuals and data files work and the library
# builds a consumer through CMake and pkg-config.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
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
# Made under a group-writable umask, as many users' is: the packages must not
# take it over.
(cd "$build" && umask 0002 && cpack -G DEB -B "$work" > "$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
deb() { ls "$work/$1"_*.deb; }
libdir=usr/lib/$(g++ -print-multiarch)

# lintian's errors and warnings fail the test; of its informational tags,
# those of stripping and hardening do too.
for package in qzt38 lessambig libqzt38-dev; do
  lintian --info --tag-display-limit 0 --fail-on error,warning "$(deb $package)" > "$work/lintian-$package.log" 2>&1 ||
    fail "lintian on $package: $(cat "$work/lintian-$package.log")"
  if grep -E 'hardening-|unstripped|unneeded-section' "$work/lintian-$package.log"; then
    fail "lintian on $package: not stripped or hardened"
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
owns libqzt38-dev "$libdir/libqzt38.a" usr/include/qzt38/less_ambig.h "$libdir/cmake/qzt38/qzt38Config.cmake" \
  "$libdir/pkgconfig/qzt38.pc" '!usr/bin' '!usr/lib/libqzt38.a'

# The window needs Qt and its font; the filter and the library need no more
# than the C and C++ runtimes.
depends=$(dpkg-deb -f "$(deb qzt38)" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation; do
  grep -q "$needed" <<< "$depends" || fail "qzt38 does not depend on $needed: $depends"
done
for package in lessambig libqzt38-dev; do
  depends=$(dpkg-deb -f "$(deb $package)" Depends)
  for needed in ${depends//,/ }; do
    case $needed in
      libc6 | libstdc++6 | libgcc-s1 | \(* | *\)) ;;
      *) fail "$package depends on $needed" ;;
    esac
  done
done

# Unpacked together into one root, as installing all three would put them.
root=$work/root
for package in qzt38 lessambig libqzt38-dev; do
  dpkg-deb -x "$(deb $package)" "$root"
done
bash "$source/tests/install/check_data_files.sh" "$root/usr"

# A new version comes with its changelog entry, its manuals and its release in
# the metainfo.
# The first line matching $1, reading to the end so that no writer is cut off.
first_line() { awk -v pattern="$1" '!found && $0 ~ pattern { print; found = 1 }'; }
for package in qzt38 lessambig libqzt38-dev; do
  version=$(dpkg-deb -f "$(deb $package)" Version)
  entry=$(gzip -dc "$root/usr/share/doc/$package/changelog.gz" | first_line .)
  grep -qF "qzt38 ($version) " <<< "$entry" || fail "the changelog of $package begins with [$entry], not $version"
done
for page in qzt38 lessambig; do
  header=$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" | first_line '^[.]TH ')
  grep -qF "\"QZT38 $version\"" <<< "$header" || fail "$page(1) is not the manual of version $version: $header"
done
for metainfo in "$root"/usr/share/metainfo/*.xml; do
  release=$(first_line '<release ' < "$metainfo")
  grep -qF "version=\"$version\"" <<< "$release" || fail "$(basename "$metainfo") begins its releases with $release"
done

# Built hardened: lintian no longer looks for the stack protector.
for program in qzt38 lessambig; do
  elf=$(readelf -d -lW --dyn-syms "$root/usr/bin/$program")
  grep -q 'FLAGS.*BIND_NOW' <<< "$elf" || fail "$program is not linked with -z now"
  grep -q GNU_RELRO <<< "$elf" || fail "$program is not linked with -z relro"
  grep -q '__stack_chk_fail' <<< "$elf" || fail "$program has no stack protector"
  grep -q '__[a-z]*_chk\b' <<< "$elf" || fail "$program calls no checked libc function"
done

[ "$("$root/usr/bin/lessambig" encode Hello)" = pHex9x9x6p ] || fail "unpacked filter"
help=$("$root/usr/bin/lessambig" --help) || fail "lessambig --help failed"
for command in encode decode check; do
  grep -q "$command" <<< "$help" || fail "lessambig --help names no $command"
done
awk 'length > 80 { bad = 1 } END { exit bad }' <<< "$help" || fail "lessambig --help is wider than 80 columns"
grep -qx 'See lessambig(1).' <<< "$help" || fail "lessambig --help does not point to its manual"
release=$("$root/usr/bin/lessambig" --version | first_line .)
[ "$release" = "lessambig (QZT38) $(dpkg-deb -f "$(deb lessambig)" Version)" ] || fail "lessambig --version: $release"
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

QT_QPA_PLATFORM=offscreen timeout 10 "$root/usr/bin/qzt38" & pid=$!
sleep 2
kill -0 "$pid" 2> /dev/null || fail "the unpacked program did not start"
kill "$pid"

cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root/usr" > /dev/null
cmake --build "$work/consumer" > /dev/null
[ "$("$work/consumer/consumer")" = "pHex9x9x6p Hello" ] || fail "consumer built through CMake"
read -ra flags <<< "$(PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root/$libdir/pkgconfig" \
  pkg-config --cflags --libs qzt38)"
g++ -std=c++20 -o "$work/pc-consumer" "$source/tests/install/consumer/main.cpp" "${flags[@]}"
[ "$("$work/pc-consumer")" = "pHex9x9x6p Hello" ] || fail "consumer built through pkg-config"
echo "packages:" "$work"/*.deb
