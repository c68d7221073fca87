#!/usr/bin/env bash
# The PostgreSQL extension on a real PostgreSQL server of the test's own.
#
#   postgresql_test.sh CASE_TABLE MODULE.so FUNCTIONS.sql   the build tree's module: the
#       functions made from the extension's script, with the module's path put in
#   postgresql_test.sh CASE_TABLE --installed               the installed extension:
#       CREATE EXTENSION qzt38
#
# CASE_TABLE is the program that prints the table of cases. Checks the cases
# for text (in UTF-8, LATIN1 and EUC_JP databases) and bytea, one at a time
# and in blocks of lines, the refusal texts, the markings in pg_proc, an
# expression index and a generated column, a parallel plan, the limit on a
# result's size, and memory that runs out.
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

# --- The markings, and the module's exports: its functions alone, no part of the core.
expect "volatility, parallel safety and strictness in pg_proc" \
  "$(printf '%s|i|s|t\n' 'lessambig_check(bytea)' 'lessambig_check(text)' 'lessambig_check_lines(bytea)' \
    'lessambig_check_lines(text)' 'lessambig_decode(bytea)' 'lessambig_decode(text)' \
    'lessambig_decode_lines(bytea)' 'lessambig_decode_lines(text)' 'lessambig_encode(bytea)' \
    'lessambig_encode(text)' 'lessambig_encode_lines(bytea)' 'lessambig_encode_lines(text)' \
    'lessambig_invalid_input_text()' 'lessambig_unacceptable_input_prefix()')" \
  pg_sql -c "SELECT oid::regprocedure, provolatile, proparallel, proisstrict FROM pg_proc
      WHERE proname LIKE 'lessambig%' ORDER BY oid::regprocedure::text"
if [ "$module" != --installed ]; then
  exported() {
    nm -D --defined-only "$module" | awk '{ print $3 }' | grep -v '^pg_finfo_' | sort | tr '\n' ' '
  }
  # with the C names of the SQL version 1.0.0 that the module goes on serving
  expect "the exported symbols" "Pg_magic_func _PG_init lessambig_check lessambig_check_lines \
lessambig_decode_bytea lessambig_decode_lines_bytea lessambig_decode_lines_text lessambig_decode_text \
lessambig_encode lessambig_encode_lines lessambig_invalid_input_text lessambig_unacceptable_input_prefix \
qzt38_decode_bytea qzt38_decode_text qzt38_encode_bytea qzt38_encode_text " exported
fi

# --- The table of cases.
"$case_table" > "$pg_dir/cases.tsv"
pg_sql -c "CREATE TABLE case_lines (id serial, kind text, input text, encoded text, decoded text, comes_back int)" \
  -c "\\copy case_lines (kind, input, encoded, decoded, comes_back) FROM '$pg_dir/cases.tsv'" \
  -c "CREATE TABLE cases AS SELECT id, kind, decode(input, 'hex') AS input, decode(encoded, 'hex') AS encoded,
        decode(decoded, 'hex') AS decoded, comes_back = 1 AS comes_back FROM case_lines"
expect "the table of cases holds every kind" "any|bytes|loose_text|text" \
  pg_sql -c "SELECT string_agg(DISTINCT kind, '|' ORDER BY kind) FROM cases WHERE (SELECT count(*) FROM cases) > 600"
# The conversions, once as they go for values of a piece or less, and then
# with pieces of a few bytes (qzt38.piece_bytes, for each session through
# PGOPTIONS): every text of more than a piece goes in pieces, and gives
# byte for byte the same.
conversion_checks() {
  local pieces=$1
  expect "the cases as text$pieces" "" pg_sql -c "
    SELECT kind, encode(input, 'hex') FROM cases, LATERAL (SELECT convert_from(input, 'UTF8') AS t) AS given
    WHERE kind IN ('any', 'text') AND (convert_to(lessambig_encode(t), 'UTF8') IS DISTINCT FROM encoded
      OR convert_to(lessambig_decode(t), 'UTF8') IS DISTINCT FROM decoded
      OR lessambig_check(t) IS DISTINCT FROM comes_back)"
  expect "the cases as bytea$pieces" "" pg_sql -c "
    SELECT kind, encode(input, 'hex') FROM cases
    WHERE kind IN ('any', 'bytes') AND (lessambig_encode(input) IS DISTINCT FROM encoded
      OR lessambig_decode(input) IS DISTINCT FROM decoded OR lessambig_check(input) IS DISTINCT FROM comes_back)"
  expect "NULL gives NULL$pieces" "t|t|t|t|t|t" pg_sql -c "
    SELECT lessambig_encode(NULL::text) IS NULL, lessambig_decode(NULL::text) IS NULL,
      lessambig_check(NULL::text) IS NULL, lessambig_encode(NULL::bytea) IS NULL,
      lessambig_decode(NULL::bytea) IS NULL, lessambig_check(NULL::bytea) IS NULL"
  expect "text and bytea give their own type$pieces" "text|bytea|boolean" \
    pg_sql -c "SELECT pg_typeof(lessambig_encode('a'::text)), pg_typeof(lessambig_decode('\\x70'::bytea)),
          pg_typeof(lessambig_check('a'::text))"

  expect "a long text and its encoding, as text and as bytea$pieces" "2002|t|t" pg_sql -c "
    SELECT length(lessambig_encode(repeat('x0', 500))),
      lessambig_decode(lessambig_encode(repeat('x0', 500))) = repeat('x0', 500),
      lessambig_decode(lessambig_encode(repeat('x0', 500)::bytea)) = repeat('x0', 500)::bytea"

  # --- Characters in the database's encoding: the unacceptable-input text ends
  # in the first character whole, in as many bytes as it takes there.
  prefix="Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
  expect "UTF-8 database$pieces" "${prefix}é|89|${prefix}日|90|abc|" pg_sql -d postgres -c "
    SELECT lessambig_decode('é0é'), octet_length(lessambig_decode('é0é')),
      lessambig_decode('日0本'), octet_length(lessambig_decode('日0本')), lessambig_decode('日abc本'),
      lessambig_decode('日本')"
  expect "LATIN1 database$pieces" "${prefix}é|88|abc||f" pg_sql -d latin1 -c "
    SELECT lessambig_decode('é0é'), octet_length(lessambig_decode('é0é')), lessambig_decode('éabcé'),
      lessambig_decode('éé'), lessambig_check('é')"
  expect "UTF-8 database: a last character of 2, 3 and 4 bytes, a first one of 4$pieces" "Ab|Ab|Ab|${prefix}😀|91" \
    pg_sql -d postgres -c "SELECT lessambig_decode('pAbé'), lessambig_decode('pAb€'), lessambig_decode('pAb😀'),
      lessambig_decode('😀0b'), octet_length(lessambig_decode('😀0b'))"
  expect "EUC_JP database$pieces" "${prefix}日|89|abc||${prefix}p" pg_sql -d euc_jp -c "
    SELECT lessambig_decode('日0本'), octet_length(lessambig_decode('日0本')), lessambig_decode('日abc本'),
      lessambig_decode('日本'), lessambig_decode('p日本p')"
  # ¡ and 丂 take three bytes in EUC_JP (0x8F and two more), ｱ two (0x8E and one).
  expect "EUC_JP database: a last character of 2 and 3 bytes, a first one of 3$pieces" "Ab|Ab|Ab|${prefix}丂|90" \
    pg_sql -d euc_jp -c "SELECT lessambig_decode('pAb日'), lessambig_decode('pAbｱ'), lessambig_decode('pAb¡'),
      lessambig_decode('丂0b'), octet_length(lessambig_decode('丂0b'))"
  expect "bytea is read byte by byte: the unacceptable-input text ends in the first byte$pieces" '\xc3|88|\x' pg_sql -c "
    SELECT substr(lessambig_decode(convert_to('é0é', 'UTF8')), 88),
      length(lessambig_decode(convert_to('é0é', 'UTF8'))), lessambig_decode(convert_to('é', 'UTF8'))"

  # --- Blocks of lines: each text's result, as the table has it, followed by an
  # LF; the check gives the indices (from 0) of the texts that do not come back.
  # The table's texts that hold no line end, the empty ones first, since the last
  # text of a block without a last line end cannot be empty.
  block_check() {
    local kinds=$1 as=$2 separator=$3 end=$4 lf="'\\x0a'::bytea"
    if [ "$as" = text ]; then
      lf="E'\\n'"
      as="convert_from(%s, 'UTF8')"
    else
      as="%s"
    fi
    # shellcheck disable=SC2059 # the formats are the ways of writing a value
    pg_sql -c "
      WITH given AS (
        SELECT row_number() OVER (ORDER BY input <> '', id) - 1 AS i, $(printf "$as" input) AS t,
          $(printf "$as" encoded) AS e, $(printf "$as" decoded) AS d, comes_back FROM cases
        WHERE kind IN ($kinds) AND position('\x0a'::bytea IN input) = 0 AND position('\x0d'::bytea IN input) = 0),
      block AS (
        SELECT string_agg(t, $separator ORDER BY i) || $end AS b, string_agg(e || $lf, '' ORDER BY i) AS e,
          string_agg(d || $lf, '' ORDER BY i) AS d,
          coalesce(array_agg(i::int ORDER BY i) FILTER (WHERE NOT comes_back), '{}') AS refused, count(*) AS n
        FROM given)
      SELECT n > 300, lessambig_encode_lines(b) = e, lessambig_decode_lines(b) = d,
        lessambig_check_lines(b) = refused FROM block"
  }
  for line_end in "E'\\n'|E'\\n'" "E'\\r\\n'|E'\\r\\n'" "E'\\n'|''"; do
    expect "a block of texts, lines ending in ${line_end%%|*}, the last in ${line_end#*|}$pieces" "t|t|t|t" \
      block_check "'any', 'text'" text "${line_end%%|*}" "${line_end#*|}"
  done
  expect "a block of bytea, lines ending in CR LF$pieces" "t|t|t|t" \
    block_check "'any', 'bytes'" bytea "'\\x0d0a'::bytea" "'\\x0d0a'::bytea"
  expect "a block of bytea, the last line without an end$pieces" "t|t|t|t" \
    block_check "'any', 'bytes'" bytea "'\\x0a'::bytea" "''::bytea"

  invalid="pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
  expect "the texts of a block$pieces" "pAx8p/$invalid/px3p/|/${prefix}A//|{1}|$invalid/|${prefix}a/|{0}||{}|t" \
    pg_sql -c "SELECT replace(lessambig_encode_lines(E'A1\\r\\nA 1\\nx'), E'\\n', '/'),
        replace(lessambig_decode_lines(E'A1\\r\\nA 1\\nx'), E'\\n', '/'), lessambig_check_lines(E'A1\\r\\nA 1\\nx'),
        replace(lessambig_encode_lines(E'a\\rb\\r\\n'), E'\\n', '/'), replace(lessambig_decode_lines(E'a\\rb\\r\\n'), E'\\n', '/'),
        lessambig_check_lines(E'a\\rb\\r\\n'), lessambig_encode_lines(''), lessambig_check_lines(''),
        lessambig_decode_lines('') = ''"
  expect "the indices of a check as rows$pieces" "1 3" \
    pg_sql -c "SELECT string_agg(i::text, ' ') FROM unnest(lessambig_check_lines(E'a\\n!\\nb\\n?\\n')) AS i"
  expect "a block of characters in EUC_JP$pieces" "abc/${prefix}丂/Ab/" pg_sql -d euc_jp -c "
    SELECT replace(lessambig_decode_lines('日abc本' || E'\\n' || '丂0b' || E'\\r\\n' || 'pAb¡'), E'\\n', '/')"
  expect "blocks give their own types, NULL gives NULL$pieces" "text|bytea|text|bytea|integer[]|integer[]|t" pg_sql -c "
    SELECT pg_typeof(lessambig_encode_lines('a'::text)), pg_typeof(lessambig_encode_lines('a'::bytea)),
      pg_typeof(lessambig_decode_lines('a'::text)), pg_typeof(lessambig_decode_lines('a'::bytea)),
      pg_typeof(lessambig_check_lines('a'::text)), pg_typeof(lessambig_check_lines('a'::bytea)),
      (lessambig_encode_lines(NULL::text), lessambig_decode_lines(NULL::bytea), lessambig_check_lines(NULL::text))
        IS NULL"
}
conversion_checks ""
for piece_bytes in 1 2 3 7; do
  PGOPTIONS="-c qzt38.piece_bytes=$piece_bytes" conversion_checks " (in pieces of $piece_bytes bytes)"
done

# --- The refusal texts, as functions.
expect "the refusal texts" "$invalid|$prefix|t|t" pg_sql -d euc_jp -c "
  SELECT lessambig_invalid_input_text(), lessambig_unacceptable_input_prefix(),
    lessambig_encode('a b') = lessambig_invalid_input_text(),
    lessambig_decode('q!q') = lessambig_unacceptable_input_prefix() || 'q'"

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
pg_sql -c "CREATE FUNCTION unmarked_encode(text) RETURNS text AS '$module_path', 'lessambig_encode'
  LANGUAGE C IMMUTABLE STRICT"
expect_match "a function not marked parallel safe is planned without workers" "^Aggregate" pg_sql -c "$parallel" \
  -c "EXPLAIN (COSTS OFF) SELECT sum(length(unmarked_encode(key))) FROM keys"

# --- A result larger than the set limit is an error, not a cut result. An
# array takes 4 bytes an index, and 20 more.
expect "results of the limit's size" "100|100|20" pg_sql -c "SET qzt38.max_result_bytes = 100" \
  -c "SELECT length(lessambig_encode(repeat('0', 49))), length(lessambig_encode_lines(repeat('0', 47) || E'\\n\\n')),
        cardinality(lessambig_check_lines(repeat(E'!\\n', 20)))"
# psql fails, so its message is what the check reads.
expect_match "a result above the limit" "ERROR: +less-ambiguous conversion result exceeds 100 bytes" \
  pg_sql_fails -c "SET qzt38.max_result_bytes = 100" -c "SELECT lessambig_encode(repeat('0', 50))"
# What a query gives, or its error's SQLSTATE, message and detail, caught in
# the session, which goes on.
pg_sql -c "CREATE FUNCTION outcome(query text) RETURNS text LANGUAGE plpgsql AS \$\$
  DECLARE result text; detail text;
  BEGIN
    EXECUTE query INTO result;
    RETURN result;
  EXCEPTION WHEN OTHERS THEN
    GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
    RETURN SQLSTATE || ' ' || SQLERRM || coalesce(' (' || nullif(detail, '') || ')', '');
  END \$\$"
too_large="54000 less-ambiguous conversion result exceeds 100 bytes"
expect "results above the limit: program_limit_exceeded" "$(printf '%s\n' "$too_large"{,,,,,})"$'\ntrue' \
  pg_sql -c "SET qzt38.max_result_bytes = 100" -c "SELECT outcome(query) FROM unnest(ARRAY[
    'SELECT lessambig_encode(repeat(''0'', 50)::bytea)', 'SELECT lessambig_decode(repeat(''p'', 103))',
    'SELECT lessambig_encode_lines(repeat(''0'', 48) || E''\\n\\n'')',
    'SELECT lessambig_decode_lines(repeat(E''p!p\\n'', 2))',
    'SELECT lessambig_decode_lines(repeat(E''p!p\\n'', 2)::bytea)',
    'SELECT lessambig_check_lines(repeat(E''!\\n'', 21))',
    'SELECT lessambig_check(repeat(''0'', 1000))']) WITH ORDINALITY AS q (query, n) ORDER BY n"

# --- Memory that runs out is an error, and the session goes on. The server
# runs again with its address space capped 400 MB above what it uses: a text
# of 200 MB fits, its encoding (400 MB), a block's (500 MB) or the 100
# million indices of a check (400 MB) do not. A block's check that refuses
# nothing needs no more than its pieces.
postmaster=$(head -n 1 "$pg_dir/data/postmaster.pid")
used_kb=$(awk '/^VmSize:/ { print $2 }' "/proc/$postmaster/status")
(ulimit -v $((used_kb + 400 * 1024)) && pg_server_restart)
out_of_memory="53200 out of memory (A less-ambiguous conversion could not allocate its result.)"
expect "running out of memory" "200000000
$out_of_memory
$out_of_memory
$out_of_memory
0
pAx8bxGp" pg_sql -c "SELECT outcome(query) FROM unnest(ARRAY[
    'SELECT length(repeat(''0'', 200000000))', 'SELECT length(lessambig_encode(repeat(''0'', 200000000)))',
    'SELECT length(lessambig_encode_lines(repeat(E''0\\n'', 100000000)))',
    'SELECT cardinality(lessambig_check_lines(repeat(E''!\\n'', 100000000)))',
    'SELECT cardinality(lessambig_check_lines(repeat(E''0\\n'', 100000000)))',
    'SELECT lessambig_encode(''A1b2'')']) WITH ORDINALITY AS q (query, n) ORDER BY n"

finish_checks 20 PostgreSQL
