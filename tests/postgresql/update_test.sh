#!/usr/bin/env bash
# The update path of the PostgreSQL extension: a database made by every
# released SQL version (tests/postgresql/released/qzt38--VERSION.sql, the
# scripts as they were released) goes on working once the module is
# upgraded, takes ALTER EXTENSION qzt38 UPDATE, and then holds what CREATE
# EXTENSION qzt38 makes, with its index and generated column still in use.
#
#   update_test.sh BUILD_DIR RELEASED_NAMES.so
#
# The build tree's postgresql component is installed into a temporary folder
# with the released scripts beside it, and the server reads the extension
# from there (Debian's setting extension_destdir). RELEASED_NAMES.so is the
# stand-in of the released module, in its place while a released version is
# made.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pg_server.sh source-path=SCRIPTDIR
source "$here/pg_server.sh"
# shellcheck source=../databases/checks.sh source-path=SCRIPTDIR
source "$here/../databases/checks.sh"
build=$1
released_names=$2

destdir=$(mktemp -d /tmp/qzt38-update.XXXXXX)
trap 'pg_server_remove; rm -rf "$destdir"' EXIT
trap 'exit 130' INT TERM
chmod 0755 "$destdir"
pg_config=$pg_bin/pg_config
extension_dir=$("$pg_config" --sharedir)/extension
module=$destdir$("$pg_config" --pkglibdir)/qzt38.so
DESTDIR=$destdir cmake --install "$build" --component postgresql > /dev/null
cp "$here"/released/qzt38--*.sql "$destdir$extension_dir/"
cp "$module" "$destdir/current.so"
chmod -R a+rX "$destdir"
version=$(sed -n "s/^default_version = '\\(.*\\)'\$/\\1/p" "$destdir$extension_dir/qzt38.control")
[ -n "$version" ] || {
  echo "no default_version in $destdir$extension_dir/qzt38.control" >&2
  exit 1
}

pg_server_options=(-c "extension_destdir=$destdir")
pg_server_start

# What a database holds of the extension: its version, its comment, its
# members, and for each function its definition and comment.
held() {
  pg_sql -d "$1" -c "
    SELECT extversion || ' ' || coalesce(obj_description(oid, 'pg_extension'), '') FROM pg_extension
    WHERE extname = 'qzt38'" -c "
    SELECT pg_describe_object(classid, objid, objsubid) FROM pg_depend
    WHERE refclassid = 'pg_extension'::regclass AND deptype = 'e'
      AND refobjid = (SELECT oid FROM pg_extension WHERE extname = 'qzt38') ORDER BY 1" -c "
    SELECT oid::regprocedure, prorettype::regtype, probin, prosrc, provolatile, proparallel, proisstrict,
      obj_description(oid, 'pg_proc') FROM pg_proc WHERE proname LIKE 'lessambig%' ORDER BY 1::text"
}

pg_sql -c 'CREATE DATABASE fresh' && pg_sql -d fresh -c 'CREATE EXTENSION qzt38'
expect_match "a fresh database has the version of the control file" "^$version lessambig" held fresh

released=0
for script in "$here"/released/qzt38--*.sql; do
  released=$((released + 1))
  old=${script##*/qzt38--}
  old=${old%.sql}
  database=from_${old//./_}
  pg_sql -c "CREATE DATABASE $database"
  # The released script binds C names of its own module, which CREATE
  # FUNCTION looks up: it runs with the stand-in in place, and every later
  # session loads the current module, as after a package upgrade.
  install -m 0644 "$released_names" "$module"
  pg_sql -d "$database" -c "CREATE EXTENSION qzt38 VERSION '$old'"
  install -m 0644 "$destdir/current.so" "$module"
  pg_sql -d "$database" -c "
    CREATE TABLE keys (id int PRIMARY KEY, key text, enc text GENERATED ALWAYS AS (lessambig_encode(key)) STORED)" \
    -c "INSERT INTO keys SELECT i, 'k' || i FROM generate_series(1, 20000) AS i" \
    -c "INSERT INTO keys VALUES (0, 'Hello')" \
    -c "CREATE INDEX keys_decoded ON keys (lessambig_decode(enc))" -c "ANALYZE keys"
  expect "$old: its encode and decode work on the upgraded module, before the update" "pHex9x9x6p|Hello|\\x48656c6c6f" \
    pg_sql -d "$database" -c "SELECT enc, lessambig_decode(enc), lessambig_decode(enc::bytea) FROM keys WHERE id = 0"
  expect "$old: an update path to $version" "t" pg_sql -d "$database" -c "
    SELECT path IS NOT NULL FROM pg_extension_update_paths('qzt38') WHERE source = '$old' AND target = '$version'"

  pg_sql -d "$database" -c 'ALTER EXTENSION qzt38 UPDATE'
  expect "$old: updated, it holds what a fresh database does" "$(held fresh)" held "$database"
  expect_match "$old: the index is still used" "Index (Only )?Scan (using|on) keys_decoded" \
    pg_sql -d "$database" -c "EXPLAIN (COSTS OFF) SELECT id FROM keys WHERE lessambig_decode(enc) = 'Hello'"
  expect "$old: the index and the generated column go on, with rows old and new" "0|1|20002|0" \
    pg_sql -d "$database" -c "INSERT INTO keys VALUES (20001, 'A1b2')" -c "
      SELECT (SELECT id FROM keys WHERE lessambig_decode(enc) = 'Hello'), (SELECT count(*) FROM keys WHERE
        lessambig_decode(enc) = 'A1b2'), count(*), count(*) FILTER (WHERE enc IS DISTINCT FROM lessambig_encode(key)
        OR NOT lessambig_check(key)) FROM keys"
  expect "$old: the functions that $version adds" "{1}|t" pg_sql -d "$database" -c "
    SELECT lessambig_check_lines(E'a\\n!\\n'), lessambig_encode('a b') = lessambig_invalid_input_text()"
done
[ "$released" -gt 0 ] || fail "no released script in $here/released"

finish_checks 1 "PostgreSQL update"
