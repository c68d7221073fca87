#!/usr/bin/env bash
# Calls on values of 512 MB stop when asked: under statement_timeout each
# ends within 0.5 s of the timeout, and so does one that pg_cancel_backend
# cancels; the session goes on in the same backend, on the same server.
#
#   cancel_test.sh MODULE.so FUNCTIONS.sql   (the build tree's module, as postgresql_test.sh)
#
# Each query converts its value again and again, one row at a time: the
# value is made once while the query is planned, and the conversion is the
# query's only work after that. The timeout is set a second after the first
# conversion would have ended, so that it falls in a conversion.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pg_server.sh source-path=SCRIPTDIR
source "$here/pg_server.sh"
# shellcheck source=../databases/checks.sh source-path=SCRIPTDIR
source "$here/../databases/checks.sh"
module=$1
functions_sql=$2
trap pg_server_remove EXIT
trap 'exit 130' INT TERM
pg_server_start
pg_module_functions "$module" "$functions_sql"
pg_sql -f "$pg_dir/functions.sql"

mib=1048576
# The values of about 512 MB, and what is done with each: VALUE is the value
# for every row `i`, written so that the call is never folded into a
# constant. Each value is made in as few steps as may be, since what they
# leave is freed when the query ends. The encoded text's frame is its 3 and
# its x; the block's last line, of 2 MB, is longer than a piece.
declare -A values=(
  [keys]="repeat(repeat('a', $mib), 512)"
  [encoded]="repeat(repeat('3ax', $mib), 170)"
  [encoded_bytes]="repeat(repeat('3ax', $mib), 170)::bytea"
  [lines]="repeat(repeat(E'ab\\n', $mib), 170) || repeat('a', 2 * $mib)"
)
calls=(
  "keys|octet_length(lessambig_encode(VALUE))"
  "encoded|octet_length(lessambig_decode(VALUE))"
  "keys|lessambig_check(VALUE)::int"
  "encoded_bytes|octet_length(lessambig_decode(VALUE))"
  "lines|octet_length(lessambig_encode_lines(VALUE))"
  "lines|cardinality(lessambig_check_lines(VALUE))"
)
query() {
  local value=$1 call=$2 rows=$3
  echo "SELECT sum(${call//VALUE/CASE WHEN i > 0 THEN v END}) FROM (SELECT ${values[$value]} AS v) AS value,
    generate_series(1, $rows) AS i"
}

# The milliseconds that a statement took, from psql's \timing.
took_ms() {
  sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' <<< "$1" | tail -n 1
}
# Whether $1 - $2 lies within 0 and 500 (milliseconds).
within_half_a_second() {
  awk -v late="$1" -v due="$2" 'BEGIN { exit !(late >= due - 50 && late <= due + 500) }'
}

server_start=$(pg_sql -c 'SELECT pg_postmaster_start_time()')
for entry in "${calls[@]}"; do
  value=${entry%%|*}
  call=${entry#*|}
  # Bounded: no query here runs longer than a minute.
  once=$(timeout 120 psql -X -q -A -t -v ON_ERROR_STOP=1 -c '\timing on' -c "$(query "$value" "$call" 1)" 2>&1) || {
    fail "$call once: $once"
    continue
  }
  timeout_ms=$(awk -v ms="$(took_ms "$once")" 'BEGIN { printf "%d", ms + 1000 }')
  got=$(timeout 120 psql -X -q -A -t -c "SET statement_timeout = $timeout_ms" -c 'SELECT pg_backend_pid()' \
    -c '\timing on' -c "$(query "$value" "$call" 1000)" -c '\timing off' \
    -c "SELECT pg_backend_pid(), lessambig_encode('Hello')" 2>&1) || true
  pid=$(head -n 1 <<< "$got")
  expect_match "$call: the statement timeout ends it" "ERROR: +canceling statement due to statement timeout" \
    echo "$got"
  expect "$call: the same backend goes on" "$pid|pHex9x9x6p" tail -n 1 <<< "$got"
  if ! within_half_a_second "$(took_ms "$got")" "$timeout_ms"; then
    fail "$call: ended after $(took_ms "$got") ms, the timeout being $timeout_ms ms"
  fi
  echo "$call: timeout $timeout_ms ms, ended after $(took_ms "$got") ms"
done

# pg_cancel_backend, from another session, once the query has run a second
# longer than its first conversion took.
call="octet_length(lessambig_encode(VALUE))"
once=$(timeout 120 psql -X -q -A -t -c '\timing on' -c "$(query keys "$call" 1)" 2>&1)
running_ms=$(awk -v ms="$(took_ms "$once")" 'BEGIN { printf "%d", ms + 1000 }')
timeout 120 psql -X -q -A -t -c "SET application_name = qzt38_cancelled" -c "$(query keys "$call" 1000)" \
  > "$pg_dir/cancelled.out" 2>&1 &
cancelled=$!
state="SELECT pid FROM pg_stat_activity WHERE application_name = 'qzt38_cancelled' AND state = 'active'
  AND now() - query_start > interval '$running_ms milliseconds'"
pid=
for _ in $(seq 600); do
  pid=$(pg_sql -c "$state")
  [ -z "$pid" ] || break
  sleep 0.1
done
if [ -z "$pid" ]; then
  fail "the query to cancel was not seen running: $(cat "$pg_dir/cancelled.out")"
else
  asked=$EPOCHREALTIME
  pg_sql -c "SELECT pg_cancel_backend($pid)" > /dev/null
  for _ in $(seq 200); do
    kill -0 "$cancelled" 2> /dev/null || break
    sleep 0.01
  done
  ended=$EPOCHREALTIME
  wait "$cancelled" || true
  expect_match "pg_cancel_backend ends it" "ERROR: +canceling statement due to user request" cat "$pg_dir/cancelled.out"
  latency_ms=$(awk -v a="$asked" -v b="$ended" 'BEGIN { printf "%d", (b - a) * 1000 }')
  [ "$latency_ms" -le 500 ] || fail "pg_cancel_backend took $latency_ms ms"
  echo "pg_cancel_backend: ended $latency_ms ms after it was asked"
fi
expect "the server did not restart" "$server_start" pg_sql -c 'SELECT pg_postmaster_start_time()'

finish_checks 14 "PostgreSQL cancellation"
