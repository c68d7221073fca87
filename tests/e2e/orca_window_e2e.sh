#!/usr/bin/env bash
# What Orca says during a keyboard round trip through the real program, held
# step by step: the frame and each control once as the focus comes to it, a
# field's name, role and value once (no selection told apart, nothing told as
# the focus leaves a field), the result of a conversion and the verdict of
# each press of button 3, and nothing said twice for one key.
# Usage: orca_window_e2e.sh PATH_TO_QZT38 WORK_DIR
set -euo pipefail
program=$(realpath "$1")
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC1091 # checked on its own
source "$here/x_session.sh"
# shellcheck disable=SC1091 # checked on its own
source "$here/orca_session.sh"

caption="QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b"
original_label='1) Enter an Ambiguous Original. Then click "Convert Original..." button, or press the "enter" key.'
to_original="3) Convert from Less Ambiguous back to Ambiguous version. Check will be made for match with original."
match="Both encode and decode seem to be working"
mismatch="There is a problem with encode and/or decode"

start_x "$work" 1280x1024 openbox
start_bus "$work"
start_orca "$work"
start_program "$program" "$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
wait_for 30 has_said "$caption frame." || fail "Orca did not speak of the window: $(utterances)"
wait_for 10 speech_quiet || true

# A field's focus: its name and role, then its value, each once, and no
# selection told apart from it.
expect_field() {
  expect_once "$1 text."
  if [ -n "$2" ]; then
    expect_once "$2"
    expect_alone "$2 selected."
  fi
  expect_never_alone selected
  expect_not unselected
}

step "Tab into the original" "$original_label text." Tab
expect_field "$original_label" ""
step "typing" "" type Hello
step "Enter" "notification pHex9x9x6p." Return
expect_once pHex9x9x6p
step "Tab to button 2" "2) Convert Original to Less Ambiguous push button." Tab
step "Tab to button 3" "$to_original push button." Tab
step "button 3" "notification $match." space
expect_once "$match"
step "button 3 again" "notification $match." space
expect_once "$match"
step "Tab into the result" "Less ambiguous alternative text." Tab
expect_field "Less ambiguous alternative" pHex9x9x6p
step "Tab out of the result" "Quit push button." Tab
expect_not unselected
step "Tab into the regenerated" "Ambiguous regenerated from less ambiguous text." Tab
expect_field "Ambiguous regenerated from less ambiguous" Hello
step "back to Quit" "Quit push button." shift+Tab
expect_not unselected
step "back into the result" "Less ambiguous alternative text." shift+Tab
expect_field "Less ambiguous alternative" pHex9x9x6p
step "back to button 3" "$to_original push button." shift+Tab
expect_not unselected
expect_once "$match"
step "back to button 2" "2) Convert Original to Less Ambiguous push button." shift+Tab
step "back into the original" "$original_label text." shift+Tab
expect_field "$original_label" Hello
step "to the end" "" End
step "one more character" "" x
step "Tab to button 2 again" "2) Convert Original to Less Ambiguous push button." Tab
step "Tab to button 3 again" "$to_original push button." Tab
# The neutral state is no news: button 3 no longer tells an earlier verdict.
expect_not "$match"
step "button 3: a mismatch" "notification $mismatch." space
expect_once "$mismatch"

end_program
wait_for 10 log_quiet || true
end_session
echo "Orca: each control once as the focus comes to it, every result and verdict once a press"
