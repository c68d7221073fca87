#!/usr/bin/env bash
# What Orca says during a keyboard round trip through the page in Chromium
# (not headless), held step by step as for the window: each control once as
# the focus comes to it, the result of each conversion (a refusal included,
# a long one cut as the window cuts it), the verdict of each press of button
# 3 once, a repeated press too, and nothing said twice for one key.
# Usage: orca_page_e2e.sh PAGE_DIR WORK_DIR
set -euo pipefail
page=$(realpath "$1")/index.html
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC1091 # checked on its own
source "$here/x_session.sh"
# shellcheck disable=SC1091 # checked on its own
source "$here/orca_session.sh"

# Set by the session's functions.
step_said=''
caption="QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"
original_label='1) Enter an Ambiguous Original. Then click "Convert Original..." button, or press the "enter" key.'
to_less="2) Convert Original to Less Ambiguous"
to_original="3) Convert from Less Ambiguous back to Ambiguous version. Check will be made for match with original."
match="Both encode and decode seem to be working"
mismatch="There is a problem with encode and/or decode"
invalid="pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"

start_x "$work" 1280x1024 openbox
start_bus "$work"
# Chromium first: with Orca already running, it often names its frame
# "Chromium" before the page has set its title. ACCESSIBILITY_ENABLED has it
# join the accessibility bus as it starts, where Orca finds it. Its sandbox
# refuses root.
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
ACCESSIBILITY_ENABLED=1 chromium "${sandbox[@]}" --no-first-run --no-default-browser-check --disable-gpu --disable-dev-shm-usage \
  --password-store=basic --force-renderer-accessibility --user-data-dir="$work/profile" \
  --window-position=0,0 --window-size=1000,900 "file://$page" > "$work/chromium.log" 2>&1 &
session_helpers+=("$!")
browser_window() { xdotool search --onlyvisible --name "^$caption - Chromium\$" 2> /dev/null | head -n1 | grep .; }
wait_for 60 browser_window || fail "Chromium showed no window titled by the page: $(tail -5 "$work/chromium.log")"
start_orca "$work"
# The page's title is the frame's name before the first key.
wait_for 30 has_said "$caption - Chromium frame." || fail "Orca did not speak of the page's frame: $(utterances)"
wait_for 10 speech_quiet || true

# A field's focus: its name, role and value, once.
expect_field() {
  expect_once "$1 entry"
  [ -z "$2" ] || expect_once "$2"
  expect_never_alone selected
  expect_not unselected
}

step "Tab into the original" "$original_label entry" Tab
expect_field "$original_label" ""
step "typing" "" type Hello
step "Enter" pHex9x9x6p Return
expect_once pHex9x9x6p
step "Enter again" pHex9x9x6p Return
expect_once pHex9x9x6p
step "Tab to button 2" "$to_less push button" Tab
step "Tab to button 3" "$to_original push button" Tab
step "button 3" "$match" space
expect_once "$match"
step "button 3 again" "$match" space
expect_once "$match"
step "button 3 by Enter" "$match" Return
expect_once "$match"
step "Tab into the result" "Less ambiguous alternative entry" Tab
expect_field "Less ambiguous alternative" pHex9x9x6p
expect_not "$match"
# Back to button 3, which describes the verdict once.
step "back to button 3" "$to_original push button" shift+Tab
expect_once "$match"
step "back to button 2" "$to_less push button" shift+Tab
step "button 2" pHex9x9x6p space
expect_once pHex9x9x6p
step "back into the original" "$original_label entry" shift+Tab
expect_field "$original_label" Hello
step "to the end" "" End
step "a blank" "" space
step "another character" "" type b
step "Enter: a refusal" "$invalid" Return
expect_once "$invalid"
step "Tab to button 2 again" "$to_less push button" Tab
step "Tab to button 3 again" "$to_original push button" Tab
# The neutral state is no news: button 3 no longer tells an earlier verdict.
expect_not "$match"
step "button 3: a mismatch" "$mismatch" space
expect_once "$mismatch"

# A long original, pasted: the result is cut after 200 characters.
long=$(printf '0%.0s' {1..120})$(printf 'a%.0s' {1..180})
# xclip serves the clipboard until the session ends it.
printf %s "$long" > "$work/long-original"
xclip -quiet -selection clipboard "$work/long-original" > /dev/null 2>&1 &
session_helpers+=("$!")
step "back to button 2" "$to_less push button" shift+Tab
step "back into the original once more" "$original_label entry" shift+Tab
step "select all" "" ctrl+a
step "the long original" "" ctrl+v
step "Enter: a long result" "characters in all)" Return
said=$(printf '%s\n' "$step_said" | grep -F "characters in all)")
shown=$(printf '%s' "$said" | sed 's/\xe2\x80\xa6 (cut short: \([0-9]*\) characters in all)$//')
count=$(printf '%s' "$said" | sed -n 's/.*(cut short: \([0-9]*\) characters in all)$/\1/p')
if [ "${#shown}" != 200 ] || [ "$count" -le 200 ]; then
  fail "the long result was told as [$said], not as its first 200 characters and its length"
fi
case $shown in p*) ;; *) fail "the long result was told as [$said]" ;; esac

end_session
echo "Orca on the page: each control once as the focus comes to it, every result and verdict once a press"
