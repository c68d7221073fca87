#!/usr/bin/env bash
# The lessambig filter beside coreutils on the same inputs, all cores and
# one core (taskset -c 0), measured by hyperfine in one run:
#   keys   4,000,000 keys of 16 letters and digits, one a line
#   lines  64 MiB of 1 KiB lines
#   line   one line of 64 MiB with no line end
# encode beside base64, decode beside base64 -d; tr (mapping the bytes) and
# cat (copying them) for scale. Prints a Markdown table with the ratios.
# Usage: filter-bench.sh PATH_TO_LESSAMBIG [RUNS]
set -euo pipefail
tool=$(realpath "$1")
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random letters and digits: 48 MiB of random bytes give 64 MiB of base64,
# of which the letters and digits are kept.
letters() { head -c $(($1 * 99 / 128 + 4096)) /dev/urandom | base64 -w 0 | tr -d '+/=' | head -c "$1"; }
letters $((4000000 * 16)) | fold -w 16 > "$work/keys"
letters $((64 << 20)) | fold -w 1023 > "$work/lines"
letters $((64 << 20)) > "$work/line"
for shape in keys lines line; do
  "$tool" encode < "$work/$shape" > "$work/$shape.encoded"
  base64 < "$work/$shape" > "$work/$shape.base64"
done

# measure COMMAND INPUT: the mean seconds of COMMAND reading INPUT, its
# output thrown away.
measure() {
  hyperfine -w 2 -r "$runs" --export-json "$work/run.json" -i "$1 < '$2' > /dev/null" > /dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/run.json"
}

ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }

echo "| shape | cores | lessambig encode | base64 | ratio | lessambig decode | base64 -d | ratio | tr | cat |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for cores in all one; do
  pin=()
  [ "$cores" = one ] && pin=(taskset -c 0)
  for shape in keys lines line; do
    input=$work/$shape
    enc=$(measure "${pin[*]} $tool encode" "$input")
    b64=$(measure "${pin[*]} base64" "$input")
    dec=$(measure "${pin[*]} $tool decode" "$input.encoded")
    b64d=$(measure "${pin[*]} base64 -d" "$input.base64")
    tr_=$(measure "${pin[*]} tr 0oO1lLiI5sS2zZ 346789ABCDEFGHJ" "$input")
    cat_=$(measure "${pin[*]} cat" "$input")
    echo "| $shape | $cores | $(ms "$enc") ms | $(ms "$b64") ms | $(ratio "$enc" "$b64")× |" \
      "$(ms "$dec") ms | $(ms "$b64d") ms | $(ratio "$dec" "$b64d")× | $(ms "$tr_") ms | $(ms "$cat_") ms |"
  done
done
