#!/usr/bin/env bash
# lessambig.exe under Wine beside the Linux lessambig, in interleaved rounds
# (/work/shared/tools/interleave.py's way: one warm-up round, the order
# rotated from round to round, the ratio taken inside each round): 64 MB of
# random 16-character keys, encoded from a file and through a pipe, output to
# /dev/null; then where the time goes: starting the program (--version), the
# keys on one processor, and ten times the keys. Wine's server is kept
# running. The ratio is the Linux filter's time over the Windows one's, so
# above 0.5 the Windows program keeps more than half the Linux one's rate.
# Then the sizes of the Windows programs and downloads. Wine runs in a
# prefix of the run's own in a temporary folder, removed at the end, as are
# the keys.
# Usage: windows-bench.sh LINUX_LESSAMBIG WINDOWS_BUILD_DIR [ROUNDS]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 LINUX_LESSAMBIG WINDOWS_BUILD_DIR [ROUNDS]" >&2
  exit 2
fi
linux=$(realpath "$1")
build=$(realpath "$2")
rounds=${3:-15}
exe=$build/cli/lessambig.exe
here=$(cd "$(dirname "$0")" && pwd)
interleave=${QZT38_INTERLEAVE:-/work/shared/tools/interleave.py}
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# The prefix made as the tests make theirs; then Wine is run as it is,
# without the scripts around it, and its server kept running between the
# rounds, as Windows needs none.
bash "$here/../tests/windows/wine.sh" "$work/prefix" "$exe" --version > /dev/null
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wineserver -k
wineserver -p
windows="wine '$exe'"
/usr/bin/python3 -c '
import random, string, sys
letters = string.ascii_letters + string.digits
pick = random.Random(38).choices
lines = (64 << 20) // 17
sys.stdout.write("".join("".join(pick(letters, k=16)) + "\n" for _ in range(lines)))
' > "$work/keys"
cmp <("$linux" encode < "$work/keys") <(wine "$exe" encode < "$work/keys") ||
  { echo "windows-bench: the two filters disagree" >&2; exit 1; }

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$(wc -l < "$work/keys") keys, $(stat -c %s "$work/keys") bytes"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$work/keys"; done > "$work/keys10"
one=LESSAMBIG_TEST_SIZES=processors=1
/usr/bin/python3 "$interleave" -n "$rounds" "'$linux' encode < '$work/keys'" "$windows encode < '$work/keys'"
/usr/bin/python3 "$interleave" -n "$rounds" "cat '$work/keys' | '$linux' encode" "cat '$work/keys' | $windows encode"
# Where the time goes: starting the program, the worker threads (one
# processor: none), and converting at length (ten times the keys).
/usr/bin/python3 "$interleave" -n "$rounds" "'$linux' --version" "$windows --version"
/usr/bin/python3 "$interleave" -n "$rounds" "$one '$linux' encode < '$work/keys'" "$one $windows encode < '$work/keys'"
/usr/bin/python3 "$interleave" -n "$rounds" "'$linux' encode < '$work/keys10'" "$windows encode < '$work/keys10'"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sizes:"
echo "  $(stat -c %s "$exe") bytes  lessambig.exe as built"
for file in "$build"/packaging/windows/stage/*-portable/*.exe "$build"/packages/*; do
  [ -e "$file" ] && echo "  $(stat -c %s "$file") bytes  $(basename "$file")"
done
