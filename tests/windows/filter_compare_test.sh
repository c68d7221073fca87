#!/usr/bin/env bash
# lessambig.exe under Wine against the Linux lessambig, byte for byte: each
# command line runs once with each program, and their standard output,
# standard error and exit status must be the same. The commands are the
# filter's case table on standard input and as TEXTs, the command-line
# cases (usage errors, help, control bytes and characters beyond ASCII in
# arguments), the faults of the world around it (a full device, a closed
# output, a closed reader, a folder for input), every path of the filter at
# small sizes from a file and through a pipe, and large inputs. Then what
# only Windows has: files with blanks and characters beyond ASCII in their
# paths opened by cmd, cmd's pipes, and Ctrl+C.
# Usage: filter_compare_test.sh LINUX_LESSAMBIG LESSAMBIG_EXE WINE_PREFIX WORK_DIR
# shellcheck disable=SC2016 # the commands compared are expanded by the shell that runs them
set -uo pipefail
linux=$1
exe=$2
prefix=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/bin"
export LC_ALL=C.UTF-8
failures=0
checks=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The Windows program as one command, as the Linux one is.
windows=$work/bin/lessambig-windows
printf '#!/usr/bin/env bash\nexec bash %q %q %q "$@"\n' "$here/wine.sh" "$prefix" "$exe" > "$windows"
chmod +x "$windows"
declare -A tools=([linux]=$linux [windows]=$windows)
for which in linux windows; do
  out=$(timeout 60 "${tools[$which]}" encode Hello 2>&1)
  [ "$out" = pHex9x9x6p ] || { echo "FAIL: the $which filter does not run: [$out]" >&2; exit 1; }
done

# shows FILE: its first bytes, control bytes made visible.
shows() { head -c 300 "$1" | cat -v; }

# compare NAME COMMAND: runs COMMAND in bash once with $tool the Linux
# filter and once with the Windows one ($work and the exported variables
# set), and compares what they print, say and end with.
compare() {
  local name=$1 script=$2 which
  for which in linux windows; do
    tool=${tools[$which]} work=$work timeout 60 bash -c "$script" > "$work/$which.out" 2> "$work/$which.err"
    echo $? > "$work/$which.status"
  done
  checks=$((checks + 1))
  local status
  status=$(cat "$work/linux.status")
  [ "$status" != 124 ] || fail "$name: the Linux filter timed out"
  [ "$status" = "$(cat "$work/windows.status")" ] ||
    fail "$name: status $(cat "$work/windows.status") on Windows, $status on Linux"
  cmp -s "$work/linux.out" "$work/windows.out" ||
    fail "$name: printed [$(shows "$work/windows.out")] on Windows, [$(shows "$work/linux.out")] on Linux"
  cmp -s "$work/linux.err" "$work/windows.err" ||
    fail "$name: said [$(shows "$work/windows.err")] on Windows, [$(shows "$work/linux.err")] on Linux"
}

# The case table, CALL, INPUT, RESULT and VERDICT apart by TABs, read apart
# at a byte that is no white space so that empty fields stay. Each encode
# and decode case on a line of standard input of its own, and as a TEXT
# where Windows can hold it: an argument is UTF-16 there, so it has no NUL
# and no byte that spells no character. The Linux filter's result is the
# table's, so that the comparison is one of right answers.
cases="$here/../cases/conversions.tsv"
table_cases=0
while IFS=$'\037' read -r -u 3 call input result _; do
  case $call in encode | decode) ;; *) continue ;; esac
  printf '%b' "$input" > "$work/case.text"
  [ "$(wc -l < "$work/case.text")" -eq 0 ] || continue
  table_cases=$((table_cases + 1))
  printf '%b\n' "$result" > "$work/case.expected"
  cp "$work/case.text" "$work/case.in"
  [ "$(tail -c 1 "$work/case.text" | od -An -tx1 | tr -d ' \n')" = 0d ] || printf '\n' >> "$work/case.in"
  export call
  compare "$call [$input] on standard input" '"$tool" "$call" < "$work/case.in"'
  cmp -s "$work/linux.out" "$work/case.expected" || fail "$call [$input]: the Linux filter printed [$(shows "$work/linux.out")]"
  if [ "$(tr -d '\000' < "$work/case.text" | wc -c)" -eq "$(wc -c < "$work/case.text")" ] &&
    iconv -f UTF-8 -t UTF-8 < "$work/case.text" > /dev/null 2>&1; then
    text=$(cat "$work/case.text"; echo .)
    export text=${text%.}
    compare "$call [$input] as a TEXT" '"$tool" "$call" -- "$text"'
  fi
done 3< <(tr '\t' '\037' < "$cases")
[ "$table_cases" -gt 0 ] || fail "no cases in $cases"
rm -f "$work"/case.*

# The command line, with arguments that Windows quotes and unquotes on the
# way (blanks, quotes, backslashes, an empty one) and characters beyond
# ASCII, shown in the messages as they were given.
compare "arguments" '"$tool" encode Hello A1b2 ""'
compare "decode arguments" '"$tool" decode pHex9x9x6p px4Ax8p'
compare "check arguments" '"$tool" check Hello x "hello world"'
compare "text after --" '"$tool" encode -- -abc'
compare "--version after the command" '"$tool" encode --version'
compare "--help" '"$tool" --help'
compare "-h" '"$tool" -h'
compare "no command" '"$tool"'
compare "unknown command" '"$tool" frobnicate'
compare "unknown option" '"$tool" --frob'
compare "invalid option" '"$tool" -x encode'
compare "TEXT with a line break" '"$tool" decode "$(printf "\n0b")"'
compare "a command of control bytes" '"$tool" "$(printf "\033]0;x\a")"'
compare "an option of control bytes" '"$tool" "$(printf -- "--\033[2J")"'
compare "a command beyond ASCII" '"$tool" "é€😀"'
compare "an option beyond ASCII" '"$tool" --wählen'
compare "texts beyond ASCII" '"$tool" check "é" "€uro" "😀"'
compare "blanks and quotes" '"$tool" "two  blanks" "a\"b" "tab	here"'
compare "backslashes" '"$tool" "back\\" "C:\\a b\\" "\\\"q"'
compare "an empty command" '"$tool" ""'

compare "stdin lines" 'printf "Hello\nzZ9\n" | "$tool" encode'
compare "CRLF line ends" 'printf "Hello\r\nzZ9\r\n" | "$tool" encode'
compare "last line without an end" 'printf "p\nx" | "$tool" encode'
compare "lone CR at the end of input" 'printf "abc\r" | "$tool" encode'
compare "CR before the end of a line" 'printf "Hello\r\r\nHello\r\n" | "$tool" encode'
compare "empty input" '"$tool" encode < /dev/null'
compare "decode stdin" 'printf "pHex9x9x6p\r\npx3p" | "$tool" decode'
compare "check reports a failure" 'printf "X\nhello world\n" | "$tool" check'
compare "a Ctrl+Z is a byte like any other" 'printf "a\032b\nHello\n\032" | "$tool" encode'

# Faults of the world, each with its status and its one message.
compare "full device, endless input" 'yes Key0 2> /dev/null | "$tool" encode > /dev/full'
compare "closed output, endless input" 'yes Key0 2> /dev/null | "$tool" encode >&-'
compare "closed output, a TEXT" '"$tool" encode Hello >&-'
compare "a closed reader" \
  'trap "" PIPE; yes Key0 2> /dev/null | "$tool" encode | head -n 1; exit "${PIPESTATUS[1]}"'
compare "--help to a full device" '"$tool" --help > /dev/full'
compare "--version to a closed output" '"$tool" --version >&-'
compare "results to a full device" '"$tool" encode Hello > /dev/full'
compare "input a folder" '"$tool" encode < /'
compare "unknown test sizes" 'LESSAMBIG_TEST_SIZES=frob=1 "$tool" encode < /dev/null'

# Every path of the filter, at sizes small enough that these lines reach
# them: long lines in pieces, refused long lines dropped while they arrive,
# blocks read ahead, mapped windows (past the mapping's granularity), from a
# file, from a file whose first bytes were read before, and through a pipe.
export LESSAMBIG_TEST_SIZES="piece=7,longLine=40,block=64,fileBlock=50,parallelBlock=16,read=5,window=4096"
LESSAMBIG_TEST_SIZES+=",bigFile=8000,bigFileBlock=90,bigFileWindow=8192,searchPiece=3"
awk 'BEGIN {
  srand(38)
  split("0 1 l I O o 5 s S 2 z Z x p . \r", odd, " ")
  body = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwyx"
  for (n = 0; n < 3000; n++) {
    length_ = n % 97 == 0 ? 2000 + int(rand() * 3000) : int(rand() * 130)
    line = ""
    for (i = 0; i < length_; i++) line = line substr(body, 1 + int(rand() * length(body)), 1)
    if (n % 3 == 0 && length_ > 0) line = "p" substr(line, 2, length_ - 2) "p"
    if (n % 5 == 0 && length_ > 0) {
      at = 1 + int(rand() * length_)
      line = substr(line, 1, at - 1) odd[1 + int(rand() * 16)] substr(line, at + 1)
    }
    if (n % 11 == 0) line = line "\r"
    if (n % 13 == 0) line = line "\000"
    print line
  }
}' > "$work/small.txt"
for command in encode decode check; do
  export command
  # The input for decode is the encoder's, with the lines it refused.
  "$linux" encode < "$work/small.txt" > "$work/small.$command" 2> /dev/null
  [ "$command" = decode ] || cp "$work/small.txt" "$work/small.$command"
  # What the Linux filter prints at its own sizes, which each case must print.
  LESSAMBIG_TEST_SIZES='' "$linux" "$command" < "$work/small.$command" > "$work/small.expected" 2> /dev/null
  compare "small sizes, $command, from a file" '"$tool" "$command" < "$work/small.$command"'
  cmp -s "$work/linux.out" "$work/small.expected" || fail "small sizes, $command: not the command's output"
  compare "small sizes, $command, from a file read from its 7th byte on" \
    '{ dd bs=7 count=1 of=/dev/null status=none; "$tool" "$command"; } < "$work/small.$command"'
  compare "small sizes, $command, through a pipe" 'cat "$work/small.$command" | "$tool" "$command"'
  cmp -s "$work/linux.out" "$work/small.expected" || fail "small sizes, $command, through a pipe: not the command's output"
done
unset LESSAMBIG_TEST_SIZES
rm -f "$work"/small.*

# Large inputs at the program's own sizes: a 100 MiB line, from a file and
# through a pipe; a million numbered keys, one of them refused; a file past
# the size from which its blocks and windows are larger; and a line of a
# GiB of zeros, refused while it arrives.
head -c $((100 << 20)) /dev/zero | tr '\0' Q > "$work/big.txt"
awk 'BEGIN { for (i = 1; i <= 1000000; i++) print (i == 765432 ? "Key 765432" : "Key" i) }' > "$work/keys.txt"
yes KeyKey0123456789 | head -n 4200000 > "$work/keys70.txt"
compare "a 100 MiB line from a file" '"$tool" encode < "$work/big.txt" | md5sum'
compare "a 100 MiB line through a pipe" 'cat "$work/big.txt" | "$tool" encode | md5sum'
compare "a million keys, check" '"$tool" check < "$work/keys.txt" | md5sum'
compare "a million keys through a pipe" 'cat "$work/keys.txt" | "$tool" encode | md5sum'
compare "a 71 MB file, decode" '"$tool" decode < "$work/keys70.txt" | md5sum'
compare "a GiB of zeros" 'head -c $((1 << 30)) /dev/zero | "$tool" encode'
rm -f "$work"/big.* "$work"/keys.* "$work"/keys70.*

# cmd opens the files (CreateFileW), in a folder whose name and files hold
# blanks and characters beyond ASCII, and makes its own pipes. Each piece
# of cmd's command line is an argument of its own, so that Wine quotes the
# names with blanks as cmd reads them. The program is a copy in that folder,
# named without a blank: cmd /c drops the first and the last quote of a line
# that starts with one, which a build folder with a blank would make it do.
folder="$work/folder with blanks ü€ 😀"
mkdir -p "$folder"
printf 'Hello\r\nA1b2\nhello world\n' > "$folder/kéys in ü.txt"
expected=$("$linux" encode < "$folder/kéys in ü.txt"; echo "status=$?")
in_windows() { WINEPREFIX=$prefix WINEDEBUG=-all winepath -w "$1"; }
cp "$exe" "$folder/lessambig.exe"
win_exe=lessambig.exe
win_folder=$(in_windows "$folder")
run_cmd() { (cd "$folder" && timeout 60 bash "$here/wine.sh" "$prefix" cmd /c "$@"); }
checks=$((checks + 1))
run_cmd "$win_exe" encode "<" "kéys in ü.txt" ">" "öut €.txt" 2> "$work/cmd.err"
code=$?
[ "$(cat "$folder/öut €.txt" 2> /dev/null; echo "status=$code")" = "$expected" ] ||
  fail "cmd, files beyond ASCII: status $code, [$(shows "$folder/öut €.txt")], said [$(shows "$work/cmd.err")]"
checks=$((checks + 1))
run_cmd "$win_exe" encode "<" "$win_folder\\kéys in ü.txt" ">" "$win_folder\\öut 2.txt" 2> "$work/cmd.err"
code=$?
[ "$(cat "$folder/öut 2.txt" 2> /dev/null; echo "status=$code")" = "$expected" ] ||
  fail "cmd, full paths beyond ASCII: status $code, [$(shows "$folder/öut 2.txt")], said [$(shows "$work/cmd.err")]"
checks=$((checks + 1))
out=$(run_cmd type "kéys in ü.txt" "|" "$win_exe" encode 2> "$work/cmd.err"; echo "status=$?")
[ "$out" = "$expected" ] || fail "cmd's pipe: [$out], said [$(shows "$work/cmd.err")]"

# Each line is answered as soon as it has arrived, before more input comes.
coproc FILTER { exec "$windows" encode; }
checks=$((checks + 1))
echo Hello >&"${FILTER[1]}"
if read -r -t 20 reply <&"${FILTER[0]}"; then
  [ "$reply" = pHex9x9x6p ] || fail "answer before more input: got [$reply]"
else
  fail "no answer before more input"
fi
# Ctrl+C (SIGINT, which Wine hands to the console's handlers) ends it at
# once, as Windows ends a program that Ctrl+C stops: status 0xC000013A, of
# which a Unix parent sees the low byte, 58. It says nothing.
kill -INT "$FILTER_PID"
checks=$((checks + 1))
wait "$FILTER_PID"
code=$?
[ "$code" = 58 ] || fail "Ctrl+C while waiting for input: status $code, expected 58"

# Ctrl+C while the threads convert and output is written: nothing but
# whole lines reached the file.
yes KeyKey0123456789 2> /dev/null | "$windows" encode > "$work/stopped.txt" 2> "$work/stopped.err" &
stopped=$!
for _ in $(seq 200); do
  [ "$(stat -c %s "$work/stopped.txt")" -lt $((4 << 20)) ] || break
  sleep 0.1
done
kill -INT "$stopped"
wait "$stopped"
code=$?
checks=$((checks + 1))
[ "$code" = 58 ] || fail "Ctrl+C while converting: status $code, expected 58"
[ "$(stat -c %s "$work/stopped.txt")" -gt 0 ] || fail "Ctrl+C while converting: nothing converted before"
[ "$(grep -cvxF "$("$linux" encode KeyKey0123456789)" "$work/stopped.txt")" -eq 0 ] ||
  fail "Ctrl+C while converting: a line cut short, [$(tail -c 80 "$work/stopped.txt" | cat -v)]"
[ ! -s "$work/stopped.err" ] || fail "Ctrl+C while converting: said [$(shows "$work/stopped.err")]"
rm -f "$work/stopped.txt"

echo "$((checks - failures)) passed, $failures failed"
[ "$checks" -gt 0 ] && [ "$failures" -eq 0 ]
