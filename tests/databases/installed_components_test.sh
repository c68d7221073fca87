#!/usr/bin/env bash
# The install components of the database extensions in a temporary root
# (DESTDIR), never the system's own: each installs exactly its files, and
# the installed copies pass the engines' tests. The SQLite extension goes
# under the prefix /usr, the PostgreSQL one into the folders of the server's
# pg_config under the default prefix /usr/local too. The PostgreSQL server
# runs from a copy of its programs in that root, since it finds its library
# and extension folders from where its binary lies; the server's own
# libraries and shared files are linked in beside ours.
#   installed_components_test.sh BUILD_DIR CASE_TABLE COMPONENT...   (sqlite, postgresql)
# QZT38_PG_BIN names the folder of the server's programs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=checks.sh source-path=SCRIPTDIR
source "$here/checks.sh"
build=$1
case_table=$2
shift 2

root=$(mktemp -d /tmp/qzt38-installed.XXXXXX)
trap 'rm -rf "$root"' EXIT
trap 'exit 130' INT TERM
chmod 0755 "$root"

# The files that COMPONENT installs under $root/COMPONENT with PREFIX, with their modes.
installed_files() {
  local component=$1 prefix=$2
  DESTDIR="$root/$component" cmake --install "$build" --component "$component" --prefix "$prefix" > /dev/null
  (cd "$root/$component" && find . -type f -printf '%P %m\n' | sort)
}
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")

for component in "$@"; do
  case $component in
    sqlite)
      expect "the sqlite component's files" "usr/$libdir/sqlite3/qzt38.so 644" installed_files sqlite /usr
      module=$root/sqlite/usr/$libdir/sqlite3/qzt38.so
      expect_match "the installed SQLite extension" "^OK$" \
        env QZT38_SQLITE_MODULE="$module" QZT38_CASE_TABLE="$case_table" \
        /usr/bin/python3 "$here/../sqlite/sqlite_test.py"
      expect_match "the installed SQLite extension in the shell" "checks passed" \
        bash "$here/../sqlite/sqlite_shell_test.sh" "$module"
      ;;
    postgresql)
      pg_config=${QZT38_PG_BIN:?QZT38_PG_BIN is not set}/pg_config
      pkglibdir=$("$pg_config" --pkglibdir)
      sharedir=$("$pg_config" --sharedir)
      files="${pkglibdir#/}/qzt38.so 644"
      for script in "$here"/../../postgresql/qzt38--*.sql; do
        files+=$'\n'"${sharedir#/}/extension/${script##*/} 644"
      done
      files+=$'\n'"${sharedir#/}/extension/qzt38.control 644"
      expect "the postgresql component's files, in pg_config's folders" "$files" installed_files postgresql /usr/local
      # The server finds its library and extension folders from where its
      # programs lie: a copy of them, beside the installed files.
      server=$root/postgresql
      cp -a "$QZT38_PG_BIN" "$server$(dirname "$pkglibdir")/"
      cp -as "$pkglibdir/." "$server$pkglibdir/"
      cp -as "$sharedir/." "$server$sharedir/"
      expect_match "CREATE EXTENSION qzt38 from the installed files" "checks passed" \
        env QZT38_PG_BIN="$server$(dirname "$pkglibdir")/bin" \
        bash "$here/../postgresql/postgresql_test.sh" "$case_table" --installed
      ;;
    *)
      fail "no component $component"
      ;;
  esac
done
finish_checks "$#" "install components"
