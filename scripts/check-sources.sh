#!/usr/bin/env bash
# The source gates of the test command: every C++ file of ours formatted as
# .clang-format says, and every shell script clean under shellcheck. Prints
# what is wrong and exits 1; exits 0 when both hold.
set -euo pipefail
cd "$(dirname "$0")/.."

# Our files: those git knows (tracked, or new and not ignored); outside a git
# checkout, every file but the build folders.
list_files() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- "$@"
  else
    local patterns=()
    for pattern in "$@"; do patterns+=(-o -name "$pattern"); done
    find . -path ./build -prune -o -type f \( -false "${patterns[@]}" \) -print0
  fi
}

status=0
sources=()
while IFS= read -r -d '' file; do [ -f "$file" ] && sources+=("$file"); done \
  < <(list_files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-sources: files above are not formatted; run clang-format -i on them" >&2
  status=1
fi

scripts=(.ci/run debian/tests/installed-programs debian/tests/installed-library debian/tests/installed-modules debian/tests/installed-python
  debian/tests/installcheck)
while IFS= read -r -d '' file; do [ -f "$file" ] && scripts+=("$file"); done < <(list_files '*.sh')
if ! shellcheck "${scripts[@]}"; then
  echo "check-sources: shellcheck found the problems above" >&2
  status=1
fi
exit "$status"
