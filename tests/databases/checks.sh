# shellcheck shell=bash
# Checks of a command's output for the database tests, sourced:
#
#   expect WHAT EXPECTED COMMAND...        the output is EXPECTED exactly
#   expect_match WHAT PATTERN COMMAND...   the output matches the extended regular expression
#   fail WHAT                              a failed check of one's own
#   finish_checks MINIMUM NAME             the exit status; fails when fewer checks ran
#
# A failed check is reported and the test goes on; finish_checks returns 1
# when any failed.
check_status=0
checks=0

fail() {
  echo "FAIL: $*" >&2
  check_status=1
}

expect() {
  local what=$1 expected=$2 got
  shift 2
  checks=$((checks + 1))
  if ! got=$("$@" 2>&1); then
    fail "$what: $1 failed: $got"
  elif [ "$got" != "$expected" ]; then
    fail "$what:"$'\n'"  expected: $expected"$'\n'"  got:      $got"
  fi
}

expect_match() {
  local what=$1 pattern=$2 got
  shift 2
  checks=$((checks + 1))
  if ! got=$("$@" 2>&1); then
    fail "$what: $1 failed: $got"
  elif ! grep -Eq -- "$pattern" <<< "$got"; then
    fail "$what: no '$pattern' in:"$'\n'"$got"
  fi
}

finish_checks() {
  local minimum=$1 name=$2
  [ "$checks" -ge "$minimum" ] || fail "only $checks checks ran"
  [ "$check_status" -eq 0 ] && echo "$name: $checks checks passed"
  return "$check_status"
}
