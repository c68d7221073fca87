#!/usr/bin/env bash
# The lessambig filter as scripts use it: arguments and standard input, line
# ends, exit statuses, help, and memory on a huge line and on many lines.
# Usage: cli_test.sh PATH_TO_LESSAMBIG WORK_DIR
set -uo pipefail
tool=$1
work=$2
mkdir -p "$work"
failures=0
checks=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect NAME EXPECTED_STATUS EXPECTED_STDOUT [STDIN] -- ARGS...
expect() {
  local name=$1 status=$2 stdout=$3 input=$4
  shift 5
  local out code
  out=$(printf '%b' "$input" | "$tool" "$@" 2> "$work/stderr"; echo "status=$?")
  code=${out##*status=}
  out=${out%status=*}
  checks=$((checks + 1))
  [ "$code" = "$status" ] || fail "$name: status $code, expected $status"
  local expected
  expected=$(printf '%b.' "$stdout")
  expected=${expected%.}
  [ "$out" = "$expected" ] || fail "$name: printed [$out], expected [$expected]"
}

invalid='pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p'
unacceptable='Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: p'

expect "encode arguments" 0 'pHex9x9x6p\npAx8bxGp\npp\n' '' -- encode Hello A1b2 ''
expect "decode arguments" 0 'Hello\n0A1\n' '' -- decode pHex9x9x6p px4Ax8p
expect "refused argument still printed" 1 "pap\n$invalid\n" '' -- encode a 'a b'
expect "unacceptable text" 1 "$unacceptable\n" '' -- decode p0p
expect "text after --" 1 "$invalid\n" '' -- encode -- -abc
expect "stdin lines" 0 'pHex9x9x6p\npxHxJ9p\n' 'Hello\nzZ9\n' -- encode
expect "CRLF line ends" 0 'pHex9x9x6p\npxHxJ9p\n' 'Hello\r\nzZ9\r\n' -- encode
expect "last line without an end" 0 'ppp\npx3p\n' 'p\nx' -- encode
expect "empty line" 0 'pap\npp\npbp\n' 'a\n\nb\n' -- encode
expect "empty input" 0 '' '' -- encode
expect "decode stdin" 0 'Hello\nx\n' 'pHex9x9x6p\r\npx3p' -- decode
expect "check passes" 0 'pHex9x9x6p\npx3p\n' '' -- check Hello x
expect "check reports a failure" 1 "pkp\n$invalid\n" 'k\nno way\n' -- check
grep -q 'text 2 does not survive the round trip' "$work/stderr" || fail "check: mismatch not reported on stderr"
expect "no command" 2 '' '' --
expect "unknown command" 2 '' '' -- frobnicate
grep -q "unknown command 'frobnicate'" "$work/stderr" || fail "usage error does not name the fault"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "usage error is not one line"
expect "unknown option" 2 '' '' -- --frob
"$tool" --help | grep -q '^Usage: lessambig encode' || fail "--help"
"$tool" --version | grep -q '^lessambig ' || fail "--version"
checks=$((checks + 2))

# Each line is answered as soon as it has arrived, before more input comes.
coproc FILTER { "$tool" encode; }
checks=$((checks + 1))
echo Hello >&"${FILTER[1]}"
if read -r -t 10 reply <&"${FILTER[0]}"; then
  [ "$reply" = pHex9x9x6p ] || fail "answer before more input: got [$reply]"
else
  fail "no answer before more input"
fi
echo x >&"${FILTER[1]}"
read -r -t 10 reply <&"${FILTER[0]}" && [ "$reply" = px3p ] || fail "second answer: got [${reply:-}]"
exec {FILTER[1]}>&-
wait "$FILTER_PID" || fail "interactive filter: status $?"

# Memory is measured without a sanitizer's quarantine of freed blocks, which
# would hold on to every line's result.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

# A 100 MiB line converts whole, in memory that is a small multiple of it.
head -c $((100 << 20)) /dev/zero | tr '\0' 'Q' > "$work/big.txt"
/usr/bin/time -f '%M' -o "$work/big.rss" "$tool" encode < "$work/big.txt" > "$work/big.out"
size=$(stat -c %s "$work/big.out")
[ "$size" -eq $(((100 << 20) + 3)) ] || fail "100 MiB line: $size bytes out"
rss_kib=$(cat "$work/big.rss")
[ "$rss_kib" -lt $((5 * 100 * 1024)) ] || fail "100 MiB line: peak memory $rss_kib KiB"
echo "100 MiB line: peak memory $((rss_kib / 1024)) MiB"
checks=$((checks + 1))

# A million short lines: memory does not grow with their count. Both runs
# are large enough for the filter's worker threads, whose memory is the same
# for any count of lines.
yes Key0OIl1 | head -n 250000 > "$work/few.txt"
yes Key0OIl1 | head -n 1000000 > "$work/many.txt"
/usr/bin/time -f '%M' -o "$work/few.rss" "$tool" encode < "$work/few.txt" > /dev/null
/usr/bin/time -f '%M' -o "$work/many.rss" "$tool" encode < "$work/many.txt" > "$work/many.out"
[ "$(wc -l < "$work/many.out")" -eq 1000000 ] || fail "a million lines: wrong line count"
[ "$(sort -u "$work/many.out")" = "pKeyx4x7xCx9x8p" ] || fail "a million lines: wrong result"
few=$(cat "$work/few.rss")
many=$(cat "$work/many.rss")
[ "$many" -lt $((few + 8192)) ] || fail "a million lines: $many KiB against $few KiB for a quarter million"
echo "a quarter million lines: $few KiB; a million lines: $many KiB"
checks=$((checks + 1))
rm -f "$work"/big.* "$work"/many.* "$work"/few.*

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
