#!/usr/bin/env bash
# The lessambig program as scripts use it: arguments and standard input,
# line ends, exit statuses, help, faults of the world around it (full
# device, closed or broken output, limits on memory), and memory on a huge
# line and on many lines.
# Usage: cli_test.sh PATH_TO_LESSAMBIG WORK_DIR plain|sanitized PATH_TO_PRINT_FILTER_SIZES
set -uo pipefail
tool=$1
work=$2
build=$3
mkdir -p "$work"
failures=0
checks=0

# The sizes the program runs with, from the filter's own code, such as
# "piece=131072,longLine=2097152,...".
sizes=$("$4") || { echo "FAIL: no sizes from $4" >&2; exit 1; }
# size_of NAME: one of them.
size_of() {
  local rest=${sizes#*",$1="}
  [ "$rest" != "$sizes" ] || { echo "FAIL: no size $1 in [$sizes]" >&2; exit 1; }
  echo "${rest%%,*}"
}
sizes=",$sizes"
long_line=$(size_of longLine) || exit 1
big_file=$(size_of bigFile) || exit 1

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect NAME EXPECTED_STATUS EXPECTED_STDOUT STDIN -- ARGS...
expect() {
  local name=$1 status=$2 stdout=$3 input=$4
  shift 5
  local out code
  out=$(printf '%b' "$input" | timeout 20 "$tool" "$@" 2> "$work/stderr"; echo "status=$?")
  code=${out##*status=}
  out=${out%status=*}
  checks=$((checks + 1))
  [ "$code" = "$status" ] || fail "$name: status $code, expected $status"
  local expected
  expected=$(printf '%b.' "$stdout")
  expected=${expected%.}
  [ "$out" = "$expected" ] || fail "$name: printed [$out], expected [$expected]"
}

# expect_message NAME TEXT: the last run said TEXT on standard error, alone.
expect_message() {
  [ "$(cat "$work/stderr")" = "$2" ] || fail "$1: said [$(cat "$work/stderr")], expected [$2]"
}

# The shared reference cases, CALL, INPUT, RESULT and VERDICT apart by TABs,
# INPUT and RESULT escaped as printf's %b reads them. Every conversion
# example below comes from them.
cases="$(dirname "$0")/../cases/conversions.tsv"
# Read apart at a byte that is no white space, so that empty fields stay.
table() { tr '\t' '\037' < "$cases"; }
# The escaped RESULT of each case by "CALL:INPUT", INPUT as the table writes
# it; a case that is not there ends the script as an unbound variable.
declare -A result_of
while IFS=$'\037' read -r call input result _; do
  case $call in '' | '#'*) continue ;; esac
  result_of[$call:$input]=$result
done < <(table)
[ "${#result_of[@]}" -gt 0 ] || { echo "FAIL: no cases in $cases" >&2; exit 1; }
invalid=${result_of[encode:hello world]}
# The unacceptable-input text for a text framed by p.
unacceptable_p=${result_of[decode:p0p]}

# run_case NAME STATUS ARGS...: the program run on ARGS, with the standard
# input given, prints case.expected and says nothing.
run_case() {
  local name=$1 status=$2 code
  shift 2
  timeout 20 "$tool" "$@" > "$work/case.out" 2> "$work/case.err"
  code=$?
  checks=$((checks + 1))
  [ "$code" = "$status" ] || fail "$name: status $code, expected $status"
  cmp -s "$work/case.out" "$work/case.expected" ||
    fail "$name: printed [$(cat -v "$work/case.out")], expected [$(cat -v "$work/case.expected")]"
  [ ! -s "$work/case.err" ] || fail "$name: said [$(cat -v "$work/case.err")]"
}

# Each encode and decode case on a line of standard input of its own, and
# as a TEXT where it can be one (no NUL byte), with its status: 1 for a
# refusal. An input that holds an LF is no one line; one that ends in a CR
# is the last line of input with no end, which would take the CR for its own.
while IFS=$'\037' read -r -u 3 call input result verdict; do
  case $call in encode | decode) ;; *) continue ;; esac
  status=0
  [ "$verdict" = refused ] && status=1
  printf '%b' "$input" > "$work/case.text"
  [ "$(wc -l < "$work/case.text")" -eq 0 ] || continue
  printf '%b\n' "$result" > "$work/case.expected"
  cp "$work/case.text" "$work/case.in"
  [ "$(tail -c 1 "$work/case.text" | od -An -tx1 | tr -d ' \n')" = 0d ] || printf '\n' >> "$work/case.in"
  run_case "$call [$input] on standard input" "$status" "$call" < "$work/case.in"
  if [ "$(tr -d '\000' < "$work/case.text" | wc -c)" -eq "$(wc -c < "$work/case.text")" ]; then
    printf -v text '%b' "$input"
    run_case "$call [$input] as a TEXT" "$status" "$call" -- "$text" < /dev/null
  fi
done 3< <(table)
rm -f "$work"/case.*

expect "encode arguments" 0 "${result_of[encode:Hello]}\n${result_of[encode:A1b2]}\n${result_of[encode:]}\n" '' \
  -- encode Hello A1b2 ''
expect "decode arguments" 0 "${result_of[decode:pHex9x9x6p]}\n${result_of[decode:px4Ax8p]}\n" '' \
  -- decode pHex9x9x6p px4Ax8p
expect "refused argument still printed" 1 "${result_of[encode:X]}\n$invalid\n" '' -- encode X 'hello world'
expect "unacceptable text" 1 "$unacceptable_p\n" '' -- decode p0p
expect "text after --" 1 "$invalid\n" '' -- encode -- -abc
grep -q '^lessambig (QZT38) ' <<< "$(timeout 20 "$tool" encode --version)" || fail "--version after the command"
expect "stdin lines" 0 "${result_of[encode:Hello]}\n${result_of[encode:zZ9]}\n" 'Hello\nzZ9\n' -- encode
expect "CRLF line ends" 0 "${result_of[encode:Hello]}\n${result_of[encode:zZ9]}\n" 'Hello\r\nzZ9\r\n' -- encode
expect "last line without an end" 0 "${result_of[encode:p]}\n${result_of[encode:x]}\n" 'p\nx' -- encode
expect "lone CR at the end of input" 1 "$invalid\n" 'abc\r' -- encode
expect "CR before the end of a line" 1 "$invalid\n${result_of[encode:Hello]}\n" 'Hello\r\r\nHello\r\n' -- encode
expect "empty line" 0 "${result_of[encode:X]}\n${result_of[encode:]}\n${result_of[encode:x]}\n" 'X\n\nx\n' \
  -- encode
expect "empty input" 0 '' '' -- encode
expect "decode stdin" 0 "${result_of[decode:pHex9x9x6p]}\n${result_of[decode:px3p]}\n" 'pHex9x9x6p\r\npx3p' \
  -- decode
expect "check passes" 0 "${result_of[encode:Hello]}\n${result_of[encode:x]}\n" '' -- check Hello x
expect "check reports a failure" 1 "${result_of[encode:X]}\n$invalid\n" 'X\nhello world\n' -- check
expect_message "check failure" "lessambig: text 2 is refused by the encoder"
# The decoder turns the encoder's refusal into exactly this text, so it
# survives the round trip; the encoder refused it all the same.
expect "check, the refusal that comes back" 1 "$invalid\n" '' -- check "$unacceptable_p"
expect_message "check, the refusal that comes back" "lessambig: text 1 is refused by the encoder"

# Usage errors: status 2 and one line naming the fault.
usage_error() {
  local name=$1 message=$2
  shift 2
  expect "$name" 2 '' '' -- "$@"
  expect_message "$name" "lessambig: $message (try 'lessambig --help')"
}
usage_error "no command" "missing command: encode, decode or check"
usage_error "unknown command" "unknown command 'frobnicate'" frobnicate
usage_error "unknown option" "unrecognized option '--frob'" --frob
usage_error "TEXT with a line break" "TEXT 1 holds a line break" decode $'\n0b'
# Control bytes from the command line reach the terminal escaped.
usage_error "a command of control bytes" "unknown command '\\x1b]0;x\\x07'" $'\e]0;x\a'
usage_error "an option of control bytes" "unrecognized option '--\\x1b[2J'" $'--\e[2J'

help=$(timeout 20 "$tool" --help)
checks=$((checks + 1))
grep -q '^Usage: lessambig \[OPTION\]\.\.\. COMMAND \[TEXT\]\.\.\.$' <<< "$help" || fail "--help: no usage line"
grep -q '^See lessambig(1)\.$' <<< "$help" || fail "--help: no pointer to the manual"
[ "$(awk 'length > 80' <<< "$help" | wc -l)" -eq 0 ] || fail "--help: lines over 80 columns"
for status in 0 1 2 3 4 5; do
  grep -q "^  $status  " <<< "$help" || fail "--help: exit status $status not described"
done
expected_version="lessambig (QZT38) 1.0.0
Copyright (C) 2026 QZT38 developers
License: MIT <https://opensource.org/licenses/MIT>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
[ "$(timeout 20 "$tool" --version)" = "$expected_version" ] || fail "--version"
checks=$((checks + 1))

# Bash completion: commands first, then options; nothing after "--".
# shellcheck source=/dev/null # the completion file, read as bash reads it
source "$(dirname "$0")/../../cli/lessambig.bash-completion"
# completes EXPECTED WORD...: what completing the last WORD offers.
completes() {
  local expected=$1
  shift
  COMP_WORDS=(lessambig "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _lessambig
  checks=$((checks + 1))
  [ "${COMPREPLY[*]}" = "$expected" ] || fail "completing [$*]: [${COMPREPLY[*]}], expected [$expected]"
}
# The commands as the help lists them: the completion offers the same, and
# the manual describes each, in the same order.
commands=$(awk '/^Commands:$/ { listed = 1; next } /^$/ { listed = 0 }
  listed && /^  [^ ]/ { printf "%s%s", sep, $1; sep = " " }' <<< "$help")
checks=$((checks + 1))
[ -n "$commands" ] || fail "--help: no commands listed"
completes "$commands" ""
manual_commands=$(awk '/^\.SH / { listed = $2 == "COMMANDS"; next }
  listed && previous == ".TP" && /^\.B / { printf "%s%s", sep, $2; sep = " " } { previous = $0 }' \
  "$(dirname "$0")/../../doc/lessambig.1")
checks=$((checks + 1))
[ "$manual_commands" = "$commands" ] || fail "the manual describes [$manual_commands], the help lists [$commands]"
completes "decode" de
completes "--help" --he
completes "-h --help --version --" -
completes "--version" encode --v
completes "" encode pp
completes "" encode -- --v

# Each line is answered as soon as it has arrived, before more input comes.
coproc FILTER { "$tool" encode; }
checks=$((checks + 1))
echo Hello >&"${FILTER[1]}"
if read -r -t 10 reply <&"${FILTER[0]}"; then
  [ "$reply" = "${result_of[encode:Hello]}" ] || fail "answer before more input: got [$reply]"
else
  fail "no answer before more input"
fi
echo x >&"${FILTER[1]}"
if read -r -t 10 reply <&"${FILTER[0]}"; then
  [ "$reply" = "${result_of[encode:x]}" ] || fail "second answer: got [$reply]"
else
  fail "no second answer"
fi
# shellcheck disable=SC1083,SC2093 # closes the coprocess's input
exec {FILTER[1]}>&-
wait "$FILTER_PID" || fail "interactive filter: status $?"

# Faults of the world, each with its status, its one message and an end
# within a bound even while input never ends. A case that hangs fails
# with status 124 from timeout.
head -c $((100 << 20)) /dev/zero | tr '\0' 'Q' > "$work/big.txt"
yes Key0OIl1 | head -n 1000000 > "$work/many.txt"
# Each line's result under a limit on memory is the one it has alone.
many_key=$(timeout 20 "$tool" encode Key0OIl1)
# fault NAME STATUS MESSAGE COMMAND: runs COMMAND in bash with $tool set.
fault() {
  local name=$1 status=$2 message=$3 command=$4 code start elapsed
  start=$(date +%s%N)
  tool=$tool work=$work timeout 20 bash -c "$command" > /dev/null 2> "$work/stderr"
  code=$?
  elapsed=$((($(date +%s%N) - start) / 1000000))
  checks=$((checks + 1))
  [ "$code" = "$status" ] || fail "$name: status $code, expected $status"
  local said
  said=$(grep -v '^yes: ' "$work/stderr")
  [ "$said" = "$message" ] || fail "$name: said [$said], expected [$message]"
  echo "$name: status $code in $elapsed ms"
}
# shellcheck disable=SC2016 # each command is expanded by the shell that runs it
{
  fault "full device, endless input" 4 "lessambig: writing standard output: No space left on device" \
    'yes Key0 | "$tool" encode > /dev/full'
  fault "closed output, endless input" 4 "lessambig: writing standard output: Bad file descriptor" \
    'yes Key0 | "$tool" encode >&-'
  fault "broken pipe, SIGPIPE ignored" 4 "lessambig: writing standard output: Broken pipe" \
    'trap "" PIPE; yes Key0 | "$tool" encode | head -n 1; exit "${PIPESTATUS[1]}"'
  fault "broken pipe, a long line" 4 "lessambig: writing standard output: Broken pipe" \
    'trap "" PIPE; "$tool" decode < "$work/big.txt" | head -c 1; exit "${PIPESTATUS[0]}"'
  fault "--help to a full device" 4 "lessambig: writing standard output: No space left on device" \
    '"$tool" --help > /dev/full'
  fault "--version to a full device" 4 "lessambig: writing standard output: No space left on device" \
    '"$tool" --version > /dev/full'
  fault "results to a full device" 4 "lessambig: writing standard output: No space left on device" \
    '"$tool" encode Hello > /dev/full'
  fault "input a folder" 4 "lessambig: reading standard input: Is a directory" \
    '"$tool" encode < /'
  # A regular file that standard input may not read is told as such.
  fault "input a file opened for writing only" 4 "lessambig: reading standard input: Bad file descriptor" \
    'echo Key0 > "$work/write-only.txt"; "$tool" encode 0>> "$work/write-only.txt"'
  if [ "$build" = sanitized ]; then
    # AddressSanitizer reserves terabytes of address space for its shadow
    # memory, so an address-space limit cannot work in this build.
    echo "skipped in the sanitizer build: the ulimit -v cases"
  else
    fault "ulimit -v 200 MiB, a 100 MiB line" 0 "" \
      'ulimit -v 204800; "$tool" encode < "$work/big.txt" | wc -c | grep -qx $(((100 << 20) + 3))'
    fault "ulimit -v 100 MiB, a 100 MiB line" 5 "lessambig: out of memory" \
      'ulimit -v 102400; "$tool" encode < "$work/big.txt"'
    fault "ulimit -v 60 MiB, a million lines" 0 "" \
      "ulimit -v 61440; \"\$tool\" encode < \"\$work/many.txt\" | sort -u | grep -qx $many_key"
    fault "ulimit -v 30 MiB, a million lines" 0 "" \
      'ulimit -v 30720; "$tool" encode < "$work/many.txt" | wc -l | grep -qx 1000000'
    # Small enough for the run on one processor, which needs the least.
    fault "ulimit -v 8 MiB, a million lines" 5 "lessambig: out of memory" \
      'ulimit -v 8192; "$tool" encode < "$work/many.txt"'
    # A file is mapped a window at a time: its size takes no address space,
    # also past the size from which its blocks and windows are larger. Its
    # lines of 17 bytes come in hundred thousands.
    keys=$(((big_file / 17 + 99999) / 100000 * 100000))
    yes KeyKey0123456789 | head -n "$keys" > "$work/keys68.txt"
    for command in encode decode check; do
      fault "ulimit -v 80000, a $((keys * 17 / 1000000)) MB file, $command" 0 "" \
        "ulimit -v 80000; \"\$tool\" $command < \"\$work/keys68.txt\" | uniq -c | grep -q '^ *$keys '"
    done
  fi
}

# A long line from a pipe whose first refused byte is a CR that is no line
# end stays refused while the rest of it is dropped.
for source in pipe file; do
  { printf 'a\r'; head -c $((long_line * 3 / 2)) /dev/zero | tr '\0' b; printf '\n'; } > "$work/cr.txt"
  if [ "$source" = pipe ]; then
    out=$(timeout 20 "$tool" encode < <(cat "$work/cr.txt"))
  else
    out=$(timeout 20 "$tool" encode < "$work/cr.txt")
  fi
  code=$?
  checks=$((checks + 1))
  if [ "$code" != 1 ] || [ "$out" != "$invalid" ]; then
    fail "long line refused at a CR, $source: status $code, [${out:0:80}]"
  fi
done
rm -f "$work/cr.txt"

# Memory is measured without a sanitizer's quarantine of freed blocks, which
# would hold on to every line's result.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

# A 100 MiB line converts whole, in memory that is a small multiple of it.
/usr/bin/time -f '%M' -o "$work/big.rss" "$tool" encode < "$work/big.txt" > "$work/big.out"
size=$(stat -c %s "$work/big.out")
[ "$size" -eq $(((100 << 20) + 3)) ] || fail "100 MiB line: $size bytes out"
rss_kib=$(cat "$work/big.rss")
[ "$rss_kib" -lt $((5 * 100 * 1024 / 2)) ] || fail "100 MiB line: peak memory $rss_kib KiB"
echo "100 MiB line: peak memory $((rss_kib / 1024)) MiB"
checks=$((checks + 1))

# A line already known to be refused is not kept while it arrives.
/usr/bin/time -f '%M' -o "$work/zeros.rss" "$tool" encode < <(head -c $((1 << 30)) /dev/zero) > "$work/zeros.out"
[ "$(cat "$work/zeros.out")" = "$invalid" ] || fail "1 GiB of zero bytes: wrong result"
rss_kib=$(tail -n 1 "$work/zeros.rss")
[ "$rss_kib" -lt $((64 * 1024)) ] || fail "1 GiB of zero bytes: peak memory $rss_kib KiB"
echo "1 GiB line of zero bytes: peak memory $((rss_kib / 1024)) MiB"
checks=$((checks + 1))

# A million distinct numbered keys, compared line by line, with a refused
# one deep inside: memory does not grow with their count, nothing is lost
# or reordered, and check reports the refused text by its number.
awk 'BEGIN { for (i = 1; i <= 1000000; i++) print (i == 765432 ? "Key 765432" : "Key" i) }' > "$work/keys.txt"
awk 'BEGIN { for (i = 1; i <= 250000; i++) print "Key" i }' > "$work/few.txt"
/usr/bin/time -f '%M' -o "$work/few.rss" "$tool" check < "$work/few.txt" > /dev/null
/usr/bin/time -f '%M' -o "$work/keys.rss" "$tool" check < "$work/keys.txt" > "$work/keys.out" 2> "$work/keys.err"
code=$?
[ "$code" -eq 1 ] || fail "a million keys: status $code, expected 1"
[ "$(cat "$work/keys.err")" = "lessambig: text 765432 is refused by the encoder" ] ||
  fail "a million keys: reported [$(head -c 200 "$work/keys.err")]"
awk -v invalid="$invalid" '{
  n = NR; expected = "pKey"
  while (length(n) > 0) { d = substr(n, 1, 1); n = substr(n, 2)
    expected = expected (d == "0" ? "x4" : d == "1" ? "x8" : d == "2" ? "xG" : d == "5" ? "xD" : d) }
  expected = expected "p"
  if (NR == 765432) expected = invalid
  if ($0 != expected) { print "line " NR ": [" $0 "], expected [" expected "]"; bad++; if (bad > 3) exit 1 }
} END { if (NR != 1000000) { print NR " lines"; exit 1 } if (bad) exit 1 }' "$work/keys.out" ||
  fail "a million keys: wrong lines"
few=$(tail -n 1 "$work/few.rss")
many=$(tail -n 1 "$work/keys.rss")
[ "$many" -lt $((few + 8192)) ] || fail "a million keys: $many KiB against $few KiB for a quarter million"
echo "a quarter million keys: $few KiB; a million keys: $many KiB"
checks=$((checks + 1))
rm -f "$work"/big.* "$work"/many.* "$work"/keys68.* "$work"/few.* "$work"/keys.* "$work"/zeros.*

echo "$((checks - failures)) passed, $failures failed"
[ "$checks" -gt 0 ] && [ "$failures" -eq 0 ]
