#!/usr/bin/env bash
# The install components of the database extensions under the prefix /usr,
# in a temporary root (DESTDIR), never the system's own: each installs
# exactly its files, and the installed copies pass the engines' tests. The
# PostgreSQL server runs from a copy of its programs in that root, since it
# finds its library and extension folders from where its binary lies; the
# server's own libraries and shared files are linked in beside ours.
#   installed_components_test.sh BUILD_DIR CASE_TABLE COMPONENT...   (sqlite, postgresql)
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

# The files that COMPONENT installs under $root/COMPONENT, with their modes.
installed_files() {
  local component=$1
  DESTDIR="$root/$component" cmake --install "$build" --component "$component" --prefix /usr > /dev/null
  (cd "$root/$component" && find . -type f -printf '%P %m\n' | sort)
}
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")

for component in "$@"; do
  case $component in
    sqlite)
      expect "the sqlite component's files" "usr/$libdir/sqlite3/qzt38.so 644" installed_files sqlite
      module=$root/sqlite/usr/$libdir/sqlite3/qzt38.so
      expect_match "the installed SQLite extension" "^OK$" \
        env QZT38_SQLITE_MODULE="$module" QZT38_CASE_TABLE="$case_table" \
        /usr/bin/python3 "$here/../sqlite/sqlite_test.py"
      expect_match "the installed SQLite extension in the shell" "checks passed" \
        bash "$here/../sqlite/sqlite_shell_test.sh" "$module"
      ;;
    postgresql)
      expect "the postgresql component's files" "usr/lib/postgresql/15/lib/qzt38.so 644
usr/share/postgresql/15/extension/qzt38--1.0.0.sql 644
usr/share/postgresql/15/extension/qzt38.control 644" installed_files postgresql
      server=$root/postgresql/usr
      cp -a /usr/lib/postgresql/15/bin "$server/lib/postgresql/15/"
      cp -as /usr/lib/postgresql/15/lib/. "$server/lib/postgresql/15/lib/"
      cp -as /usr/share/postgresql/15/. "$server/share/postgresql/15/"
      expect_match "CREATE EXTENSION qzt38 from the installed files" "checks passed" \
        env QZT38_PG_BIN="$server/lib/postgresql/15/bin" \
        bash "$here/../postgresql/postgresql_test.sh" "$case_table" --installed
      ;;
    *)
      fail "no component $component"
      ;;
  esac
done
finish_checks "$#" "install components"
