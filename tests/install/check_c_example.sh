#!/usr/bin/env bash
# The example of the C interface's manual, as a reader meets it: the program
# of its EXAMPLES, copied from the rendered page, builds without a warning,
# and each command shown after it (the build through pkg-config too) prints
# what the manual shows under it. pkg-config and the run-time linker find the
# library under test through the caller's environment (PKG_CONFIG_*,
# LD_LIBRARY_PATH).
# Usage: check_c_example.sh PAGE WORK_DIR
set -euo pipefail
page=$1
work=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mkdir -p "$work"
# Block N of the EXAMPLES section: the Nth run of lines indented beyond its
# prose, blank lines inside it included, without that indent.
example_block() {
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2> /dev/null | awk -v want="$1" '
    /^[A-Z]/ { examples = ($0 == "EXAMPLES"); next }
    !examples { next }
    /^           / { if (!code) { block++; code = 1 } if (block == want) { printf "%s", blanks; blanks = ""; print substr($0, 12) } next }
    /^$/ { if (code && block == want) blanks = blanks "\n"; next }
    { code = 0; blanks = "" }'
}
example_block 1 > "$work/example.c"
grep -q 'int main' "$work/example.c" || fail "$page: no program in its EXAMPLES"
example_block 2 > "$work/session"
grep -q '^\$ ' "$work/session" || fail "$page: no commands in its EXAMPLES"

flags=()
eval "flags=($(pkg-config --cflags --libs qzt38))"
cc -std=c99 -Wall -Wextra -Wpedantic -Wconversion -Werror -o "$work/strict-example" "$work/example.c" "${flags[@]}" ||
  fail "$page: its example does not build without a warning"

# The manual's build command splits pkg-config's flags at every blank, as a
# shell does, so an install under a folder with a blank (which pkg-config
# writes escaped) is reached for it through a link without one. A reader's
# prefix (/usr, /usr/local) has none.
search_path=$PATH
prefix=$(pkg-config --variable=prefix qzt38)
prefix=${prefix//\\ / }
if [[ $prefix == *' '* ]]; then
  links=$(mktemp -d)
  trap 'rm -rf "$links"' EXIT
  [[ $links != *' '* ]] || fail "the temporary folder $links holds a blank"
  ln -s "$prefix" "$links/prefix"
  mkdir "$links/bin"
  printf '#!/bin/sh\nexec "%s" --define-variable=prefix="%s" "$@"\n' "$(command -v pkg-config)" "$links/prefix" \
    > "$links/bin/pkg-config"
  chmod +x "$links/bin/pkg-config"
  search_path=$links/bin:$PATH
fi

check_command() {
  [ -n "$command" ] || return 0
  local got
  got=$(cd "$work" && PATH=$search_path bash -c "$command" 2> /dev/null) || true
  [ "$got" = "$expected" ] || fail "$page: \$ $command printed [$got], the manual shows [$expected]"
  checked=$((checked + 1))
}
command=''
expected=''
checked=0
while IFS= read -r line; do
  case $line in
    '$ '*)
      check_command
      command=${line#\$ }
      expected=''
      ;;
    *) expected+=${expected:+$'\n'}$line ;;
  esac
done < "$work/session"
check_command
[ -x "$work/example" ] || fail "$page: its commands build no example"
echo "the example of $page builds and prints what it shows ($checked commands)"
