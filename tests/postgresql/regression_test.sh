#!/usr/bin/env bash
# The extension's regression tests (postgresql/sql/*.sql against
# postgresql/expected/*.out), run by `make installcheck` of its PGXS
# Makefile on a server of the test's own, against a staged install:
#
#   regression_test.sh cmake BUILD_DIR   the build tree's postgresql component
#   regression_test.sh pgxs              the extension as its PGXS Makefile
#                                        builds and installs it
#   regression_test.sh staged ROOT       the extension installed under ROOT
#                                        (packages unpacked there)
#
# The first two install into a temporary folder. The server reads the
# extension from that folder or ROOT (Debian's setting extension_destdir).
# QZT38_PG_BIN names the server's programs; its pg_config is the one PGXS
# uses.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pg_server.sh source-path=SCRIPTDIR
source "$here/pg_server.sh"
pg_config=$pg_bin/pg_config

work=$(mktemp -d /tmp/qzt38-regress.XXXXXX)
trap 'pg_server_remove; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
chmod 0755 "$work"
mkdir "$work/build" "$work/root"
# make reaches the Makefile by a link in the build folder, a path free of
# the blanks that the tree's own may hold.
ln -s "$here/../../postgresql" "$work/build/postgresql"
makefile=postgresql/Makefile
root=$work/root
case $1 in
  cmake) DESTDIR=$root cmake --install "$2" --component postgresql > /dev/null ;;
  staged) root=$(realpath "$2") ;;
  pgxs)
    if ! { make -s -C "$work/build" -f "$makefile" PG_CONFIG="$pg_config" -j 4 &&
      make -s -C "$work/build" -f "$makefile" PG_CONFIG="$pg_config" install DESTDIR="$root"; } \
      > "$work/make.log" 2>&1; then
      cat "$work/make.log" >&2
      exit 1
    fi
    ;;
  *)
    echo "regression_test.sh: cmake BUILD_DIR, pgxs or staged ROOT, not $1" >&2
    exit 2
    ;;
esac
[ -f "$root$("$pg_config" --pkglibdir)/qzt38.so" ] || {
  echo "FAIL: no module in $root$("$pg_config" --pkglibdir)" >&2
  exit 1
}
[ "$1" = staged ] || chmod -R a+rX "$root"

pg_server_options=(-c "extension_destdir=$root")
pg_server_start
if ! make -s -C "$work/build" -f "$makefile" PG_CONFIG="$pg_config" installcheck; then
  [ ! -f "$work/build/regression.diffs" ] || cat "$work/build/regression.diffs" >&2
  exit 1
fi
