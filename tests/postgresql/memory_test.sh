#!/usr/bin/env bash
# Each result is written once: a backend's peak memory while it converts a
# value of 200 MB is at most the value plus 1.1 times the result (and a few
# MB of pieces). The values are read from a table, stored uncompressed, so
# that the value takes its size once in the backend; the peak is the growth
# of the backend's peak resident size (VmHWM) over its resident size before
# the query, both from /proc/self/status, each query in a session of its own.
# The session reads the value once before, so that the shared buffers it
# passes through count in both.
#
#   memory_test.sh MODULE.so FUNCTIONS.sql   (the build tree's module, as postgresql_test.sh)
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pg_server.sh source-path=SCRIPTDIR
source "$here/pg_server.sh"
# shellcheck source=../databases/checks.sh source-path=SCRIPTDIR
source "$here/../databases/checks.sh"
trap pg_server_remove EXIT
trap 'exit 130' INT TERM
pg_server_options=(-c shared_buffers=16MB)
pg_server_start
pg_module_functions "$1" "$2"
pg_sql -f "$pg_dir/functions.sql"

mib=1048576
# Each value as text (t) and as bytea (b).
pg_sql -c "CREATE TABLE value (name text PRIMARY KEY, t text, b bytea)" \
  -c "ALTER TABLE value ALTER t SET STORAGE EXTERNAL, ALTER b SET STORAGE EXTERNAL" \
  -c "INSERT INTO value (name, t) VALUES ('keys', repeat(repeat('a', $mib), 200)),
    ('encoded', repeat(repeat('3ax', $mib), 67)), ('lines', repeat(repeat(E'ab\\n', $mib), 67)),
    ('encoded lines', repeat(repeat(E'pax3p\\n', $mib), 33))" -c "UPDATE value SET b = convert_to(t, 'UTF8')"

# name|call: the call on the column t or b of the value of that name.
cases=(
  "keys|lessambig_encode(t)"
  "keys|lessambig_encode(b)"
  "keys|lessambig_check(t)"
  "encoded|lessambig_decode(t)"
  "encoded|lessambig_decode(b)"
  "lines|lessambig_encode_lines(t)"
  "lines|lessambig_check_lines(b)"
  "encoded lines|lessambig_decode_lines(t)"
  "encoded lines|lessambig_decode_lines(b)"
)
status_kb() {
  sed -n "s/^$1:[[:space:]]*\\([0-9]*\\) kB\$/\\1/p" <<< "$2"
}
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  call=${entry#*|}
  # The module loaded and the value read first, then the sizes of value and result.
  out=$(pg_sql -c "SELECT lessambig_encode('a'), md5(t) IS NULL FROM value WHERE name = '$name'" \
    -c "SELECT pg_read_file('/proc/self/status')" \
    -c "SELECT octet_length(t), pg_column_size($call) FROM value WHERE name = '$name'" \
    -c "SELECT pg_read_file('/proc/self/status')")
  before_kb=$(status_kb VmRSS "$out" | head -n 1)
  peak_kb=$(status_kb VmHWM "$out" | tail -n 1)
  sizes=$(grep -E '^[0-9]+\|[0-9]+$' <<< "$out")
  value_bytes=${sizes%|*}
  result_bytes=${sizes#*|}
  if [ -z "$before_kb" ] || [ -z "$peak_kb" ] || [ -z "$sizes" ]; then
    fail "$call: no sizes in: $out"
    continue
  fi
  grown_kb=$((peak_kb - before_kb))
  allowed_kb=$(((value_bytes + result_bytes * 11 / 10) / 1024 + 8 * 1024))
  echo "$call: value $((value_bytes / mib)) MB, result $((result_bytes / mib)) MB, peak $((grown_kb / 1024)) MB" \
    "above the session's, allowed $((allowed_kb / 1024)) MB"
  checks=$((checks + 1))
  [ "$grown_kb" -le "$allowed_kb" ] || fail "$call: the backend grew by $grown_kb kB, more than $allowed_kb kB"
done

finish_checks 9 "PostgreSQL memory"
