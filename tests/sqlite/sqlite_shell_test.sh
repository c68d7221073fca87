#!/usr/bin/env bash
# The SQLite extension from the sqlite3 shell: .load and load_extension(),
# with the file name alone (SQLite's default entry point) and with the
# extension's own entry point named; and that the module exports its two
# entry points and nothing else.
#   sqlite_shell_test.sh MODULE.so
set -euo pipefail
module=$1
status=0

fail() {
  echo "FAIL: $*" >&2
  status=1
}

expect() {
  local what=$1 expected=$2 got
  shift 2
  if ! got=$(sqlite3 -batch :memory: "$@" 2>&1); then
    fail "$what: sqlite3 failed: $got"
  elif [ "$got" != "$expected" ]; then
    fail "$what: expected '$expected', got '$got'"
  fi
}

query="SELECT lessambig_encode('A1b2'), lessambig_decode('pHex9x9x6p'), lessambig_check('a b');"
expect ".load by path" "pAx8bxGp|Hello|0" ".load $module" "$query"
expect ".load without the suffix" "pAx8bxGp|Hello|0" ".load ${module%.so}" "$query"
expect ".load with the entry point" "pAx8bxGp|Hello|0" ".load $module sqlite3_qzt38_init" "$query"
# load_extension() itself gives NULL, an empty line.
expect "load_extension()" $'\npAx8bxGp|Hello|0' "SELECT load_extension('$module');" "$query"
expect "load_extension() with the entry point" $'\npAx8bxGp|Hello|0' \
  "SELECT load_extension('$module', 'sqlite3_qzt38_init');" "$query"
# The shell reads a script from standard input too, as users pipe one in.
script=".load $module
SELECT hex(lessambig_encode(x'7a5a39'));"
if ! got=$(sqlite3 -batch :memory: <<< "$script" 2>&1) || [ "$got" != 707848784A3970 ]; then
  fail "a piped script: got '$got'"
fi

exports=$(nm -D --defined-only "$module" | awk '{ print $3 }' | sort | tr '\n' ' ')
[ "$exports" = "sqlite3_extension_init sqlite3_qzt38_init " ] || fail "exported symbols: $exports"

[ "$status" -eq 0 ] && echo "sqlite3 shell: all checks passed"
exit "$status"
