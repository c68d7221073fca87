#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR` put in place: every file that the
# build folder's install_manifest.txt lists, then each folder that the
# install made (install_folders.txt, deepest first) once it is empty.
# Folders that were there before the install stay, and so does whatever
# else has been put into the install's folders since.
# Debian's desktop-file-utils writes a mimeinfo.cache into every folder of
# desktop entries when packages are installed; in a folder the install made,
# that cache goes too when it is all the folder holds.
# Usage: scripts/uninstall.sh [BUILD_DIR]   (default build/install; as root
# for a prefix such as /usr/local)
set -euo pipefail
build=${1:-build/install}
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from $build" >&2; exit 1; }

removed=0
# CMake ends the manifest's last line without a line feed.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
done < "$manifest"

kept=()
if [ -f "$folders" ]; then
  while IFS= read -r folder || [ -n "$folder" ]; do
    [ -d "$folder" ] || continue
    if [ "${folder##*/}" = applications ] && [ "$(ls -A "$folder")" = mimeinfo.cache ]; then
      rm -f -- "$folder/mimeinfo.cache"
    fi
    rmdir --ignore-fail-on-non-empty -- "$folder"
    [ ! -d "$folder" ] || kept+=("$folder")
  done < "$folders"
fi
echo "uninstall: removed $removed files of $manifest"
if [ ${#kept[@]} -gt 0 ]; then
  printf 'uninstall: kept, since others put files there: %s\n' "${kept[@]}"
fi
