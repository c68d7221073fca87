#!/usr/bin/env bash
# The SQLite extension from the sqlite3 shell: .load and load_extension(),
# with the file name alone (SQLite's default entry point) and with the
# extension's own entry point named; and that the module exports its two
# entry points and nothing else.
#   sqlite_shell_test.sh MODULE.so
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../databases/checks.sh source-path=SCRIPTDIR
source "$here/../databases/checks.sh"
module=$1

shell() {
  sqlite3 -batch :memory: "$@"
}
exported() {
  nm -D --defined-only "$module" | awk '{ print $3 }' | sort
}

query="SELECT lessambig_encode('A1b2'), lessambig_decode('pHex9x9x6p'), lessambig_check('a b');"
expect ".load by path" "pAx8bxGp|Hello|0" shell ".load $module" "$query"
expect ".load without the suffix" "pAx8bxGp|Hello|0" shell ".load ${module%.so}" "$query"
expect ".load with the entry point" "pAx8bxGp|Hello|0" shell ".load $module sqlite3_qzt38_init" "$query"
# load_extension() itself gives NULL, an empty line.
expect "load_extension()" $'\npAx8bxGp|Hello|0' shell "SELECT load_extension('$module');" "$query"
expect "load_extension() with the entry point" $'\npAx8bxGp|Hello|0' \
  shell "SELECT load_extension('$module', 'sqlite3_qzt38_init');" "$query"
# The shell reads a script from standard input too, as users pipe one in.
expect "a piped script" 707848784A3970 \
  shell <<< ".load $module"$'\n'"SELECT hex(lessambig_encode(x'7a5a39'));"
expect "the exported symbols" $'sqlite3_extension_init\nsqlite3_qzt38_init' exported

finish_checks 7 "sqlite3 shell"
