#!/usr/bin/env bash
# Writes qzt38_VERSION.orig.tar.gz, the upstream tarball that the Debian
# source package (3.0 (quilt)) is built from, into OUTPUT_DIR (default: the
# folder above the tree, where dpkg-buildpackage looks for it). It holds the
# files git knows in the tree (tracked, or new and not ignored; outside a git
# checkout every file but the build folders), without debian/, under
# qzt38-VERSION/. The same files give the same bytes: names sorted, owner,
# modes and times fixed (times from debian/changelog).
# Usage: scripts/orig-tarball.sh [OUTPUT_DIR]
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$tree/..}
cd "$tree"

version=$(dpkg-parsechangelog -S Version)
version=${version%-*}
epoch=$(dpkg-parsechangelog -S Timestamp)
tarball=$(realpath "$output")/qzt38_$version.orig.tar.gz

list_files() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path './obj-*' -prune -o -path ./.git -prune -o \
      \( -type f -o -type l \) -printf '%P\0'
  fi
}
files=()
while IFS= read -r -d '' file; do
  case $file in debian/*) continue ;; esac
  [ -e "$file" ] || [ -L "$file" ] || continue # deleted but still tracked
  files+=("$file")
done < <(list_files)

printf '%s\0' "${files[@]}" | LC_ALL=C sort -z |
  tar --create --format=gnu --no-recursion --null --files-from=- \
    --transform="s|^|qzt38-$version/|" --owner=0 --group=0 --numeric-owner \
    --mode='u+rw,go+r,go-w' --mtime="@$epoch" |
  gzip -9n > "$tarball"
echo "$tarball"
