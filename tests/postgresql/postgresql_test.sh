#!/usr/bin/env bash
# The PostgreSQL extension on a real PostgreSQL 15 server of the test's own.
#
#   postgresql_test.sh CASE_TABLE MODULE.so FUNCTIONS.sql   the build tree's module: the
#       functions made from the extension's script, with the module's path put in
#   postgresql_test.sh CASE_TABLE --installed               the installed extension:
#       CREATE EXTENSION qzt38
#
# CASE_TABLE is the program that prints the table of cases. Checks the cases
# for text (in UTF-8, LATIN1 and EUC_JP databases) and bytea, the markings in
# pg_proc, an expression index and a generated column, a parallel plan, and
# the limit on a result's size.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pg_server.sh source-path=SCRIPTDIR
source "$here/pg_server.sh"
# shellcheck source=../databases/checks.sh source-path=SCRIPTDIR
source "$here/../databases/checks.sh"

case_table=$1
module=$2
functions_sql=${3:-}
trap pg_server_remove EXIT
# psql that is expected to fail: its messages, and a failure when it does not.
pg_sql_fails() {
  ! pg_sql "$@" 2>&1
}
trap 'exit 130' INT TERM
pg_server_start

# The functions in database $1.
load_functions() {
  if [ "$module" = --installed ]; then
    pg_sql -d "$1" -c 'CREATE EXTENSION qzt38'
  else
    pg_sql -d "$1" -f "$pg_dir/functions.sql"
  fi
}
# shellcheck disable=SC2016 # the server's own name for its library folder
module_path='$libdir/qzt38'
if [ "$module" != --installed ]; then
  module_path=$pg_dir/qzt38
  pg_module_functions "$module" "$functions_sql"
fi

pg_sql -c "CREATE DATABASE latin1 ENCODING 'LATIN1' LOCALE 'C' TEMPLATE template0" \
  -c "CREATE DATABASE euc_jp ENCODING 'EUC_JP' LOCALE 'C' TEMPLATE template0"
for database in postgres latin1 euc_jp; do load_functions "$database"; done

# --- The markings.
expect "volatility, parallel safety and strictness in pg_proc" \
  "$(printf '%s|i|s|t\n' 'lessambig_check(bytea)' 'lessambig_check(text)' 'lessambig_decode(bytea)' \
    'lessambig_decode(text)' 'lessambig_encode(bytea)' 'lessambig_encode(text)')" \
  pg_sql -c "SELECT oid::regprocedure, provolatile, proparallel, proisstrict FROM pg_proc
      WHERE proname LIKE 'lessambig%' ORDER BY oid::regprocedure::text"

# --- The table of cases.
"$case_table" > "$pg_dir/cases.tsv"
pg_sql -c "CREATE TABLE case_lines (kind text, input text, encoded text, decoded text, comes_back int)" \
  -c "\\copy case_lines FROM '$pg_dir/cases.tsv'" \
  -c "CREATE TABLE cases AS SELECT kind, decode(input, 'hex') AS input, decode(encoded, 'hex') AS encoded,
        decode(decoded, 'hex') AS decoded, comes_back = 1 AS comes_back FROM case_lines"
expect "the table of cases holds every kind" "any|bytes|loose_text|text" \
  pg_sql -c "SELECT string_agg(DISTINCT kind, '|' ORDER BY kind) FROM cases WHERE (SELECT count(*) FROM cases) > 600"
expect "the cases as text" "" pg_sql -c "
  SELECT kind, encode(input, 'hex') FROM cases, LATERAL (SELECT convert_from(input, 'UTF8') AS t) AS given
  WHERE kind IN ('any', 'text') AND (convert_to(lessambig_encode(t), 'UTF8') IS DISTINCT FROM encoded
    OR convert_to(lessambig_decode(t), 'UTF8') IS DISTINCT FROM decoded
    OR lessambig_check(t) IS DISTINCT FROM comes_back)"
expect "the cases as bytea" "" pg_sql -c "
  SELECT kind, encode(input, 'hex') FROM cases
  WHERE kind IN ('any', 'bytes') AND (lessambig_encode(input) IS DISTINCT FROM encoded
    OR lessambig_decode(input) IS DISTINCT FROM decoded OR lessambig_check(input) IS DISTINCT FROM comes_back)"
expect "NULL gives NULL" "t|t|t|t|t|t" pg_sql -c "
  SELECT lessambig_encode(NULL::text) IS NULL, lessambig_decode(NULL::text) IS NULL,
    lessambig_check(NULL::text) IS NULL, lessambig_encode(NULL::bytea) IS NULL,
    lessambig_decode(NULL::bytea) IS NULL, lessambig_check(NULL::bytea) IS NULL"
expect "text and bytea give their own type" "text|bytea|boolean" \
  pg_sql -c "SELECT pg_typeof(lessambig_encode('a'::text)), pg_typeof(lessambig_decode('\\x70'::bytea)),
        pg_typeof(lessambig_check('a'::text))"

# --- Characters in the database's encoding: the unacceptable-input text ends
# in the first character whole, in as many bytes as it takes there.
prefix="Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
expect "UTF-8 database" "${prefix}é|89|${prefix}日|90|abc|" pg_sql -d postgres -c "
  SELECT lessambig_decode('é0é'), octet_length(lessambig_decode('é0é')),
    lessambig_decode('日0本'), octet_length(lessambig_decode('日0本')), lessambig_decode('日abc本'),
    lessambig_decode('日本')"
expect "LATIN1 database" "${prefix}é|88|abc||f" pg_sql -d latin1 -c "
  SELECT lessambig_decode('é0é'), octet_length(lessambig_decode('é0é')), lessambig_decode('éabcé'),
    lessambig_decode('éé'), lessambig_check('é')"
expect "EUC_JP database" "${prefix}日|89|abc||${prefix}p" pg_sql -d euc_jp -c "
  SELECT lessambig_decode('日0本'), octet_length(lessambig_decode('日0本')), lessambig_decode('日abc本'),
    lessambig_decode('日本'), lessambig_decode('p日本p')"
expect "bytea is read byte by byte: the unacceptable-input text ends in the first byte" '\xc3|88|\x' pg_sql -c "
  SELECT substr(lessambig_decode(convert_to('é0é', 'UTF8')), 88),
    length(lessambig_decode(convert_to('é0é', 'UTF8'))), lessambig_decode(convert_to('é', 'UTF8'))"

# --- An expression index, a generated column, and a parallel plan.
pg_sql -c "CREATE TABLE keys AS SELECT i AS id, substr(md5(i::text), 1, 8)
    || translate(substr(md5(i::text), 9, 8), '0123456789abcdef', 'xoOlLiIsSzZKMNPQ') AS key
  FROM generate_series(1, 200000) AS i" \
  -c "INSERT INTO keys VALUES (0, 'Hello')" \
  -c "CREATE INDEX keys_enc ON keys (lessambig_encode(key))" -c "ANALYZE keys"
expect_match "the planner uses the expression index" "Index (Only )?Scan (using|on) keys_enc" \
  pg_sql -c "EXPLAIN (COSTS OFF) SELECT id FROM keys WHERE lessambig_encode(key) = 'pHex9x9x6p'"
expect "the index finds the key" "0" pg_sql -c "SELECT id FROM keys WHERE lessambig_encode(key) = 'pHex9x9x6p'"

# The same conversion written with replace(), the escape character first.
plain_sql="'p' || replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(
  replace(replace(replace(replace(key, 'x', 'x3'), '0', 'x4'), 'o', 'x6'), 'O', 'x7'), '1', 'x8'), 'l', 'x9'),
  'L', 'xA'), 'i', 'xB'), 'I', 'xC'), '5', 'xD'), 's', 'xE'), 'S', 'xF'), '2', 'xG'), 'z', 'xH'), 'Z', 'xJ') || 'p'"
expect "every key encodes as replace() does and comes back" "200001|0" pg_sql -c "
  SELECT count(*), count(*) FILTER (WHERE lessambig_encode(key) IS DISTINCT FROM $plain_sql
    OR lessambig_decode(lessambig_encode(key)) IS DISTINCT FROM key OR NOT lessambig_check(key)) FROM keys"

expect "a generated column" "pHex9x9x6p|\\x70486578397839783670|Hello" pg_sql -c "
  CREATE TABLE issued (key text, enc text GENERATED ALWAYS AS (lessambig_encode(key)) STORED,
    raw bytea GENERATED ALWAYS AS (lessambig_encode(key::bytea)) STORED)" \
  -c "INSERT INTO issued (key) VALUES ('Hello')" -c "SELECT enc, raw, lessambig_decode(enc) FROM issued"

parallel="SET parallel_setup_cost = 0; SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;
  SET max_parallel_workers_per_gather = 4;"
query="SELECT sum(length(lessambig_encode(key))), sum(length(lessambig_decode(lessambig_encode(key)))) FROM keys"
expected=$(pg_sql -c "SET max_parallel_workers_per_gather = 0" -c "$query")
expect_match "a parallel plan calls the functions in the workers" \
  "Partial Aggregate" pg_sql -c "$parallel" -c "EXPLAIN (VERBOSE, COSTS OFF) $query"
expect_match "the plan's partial aggregates hold the functions" \
  "Output: PARTIAL sum\\(length\\(lessambig_encode\\(key\\)\\)\\)" pg_sql -c "$parallel" \
  -c "EXPLAIN (VERBOSE, COSTS OFF) $query"
expect_match "workers were launched" "Workers Launched: [1-9]" pg_sql -c "$parallel" \
  -c "EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) $query"
expect "the parallel plan's result" "$expected" pg_sql -c "$parallel" -c "$query"
# The planner does look at the marking: the same C function, not marked
# parallel safe, keeps the query in the leader.
pg_sql -c "CREATE FUNCTION unmarked_encode(text) RETURNS text AS '$module_path', 'qzt38_encode_text'
  LANGUAGE C IMMUTABLE STRICT"
expect_match "a function not marked parallel safe is planned without workers" "^Aggregate" pg_sql -c "$parallel" \
  -c "EXPLAIN (COSTS OFF) SELECT sum(length(unmarked_encode(key))) FROM keys"

# --- A result larger than the set limit is an error, not a cut result.
expect "a result of the limit's size" "100" pg_sql -c "SET qzt38.max_result_bytes = 100" \
  -c "SELECT length(lessambig_encode(repeat('0', 49)))"
# psql fails, so its message is what the check reads.
expect_match "a result above the limit" "ERROR: +less-ambiguous conversion result exceeds 100 bytes" \
  pg_sql_fails -c "SET qzt38.max_result_bytes = 100" -c "SELECT lessambig_encode(repeat('0', 50))"

finish_checks 20 PostgreSQL
