#!/usr/bin/env bash
# The widget layer's public headers name no toolkit, so that another back end
# can sit under them: outside comments, no header names a Qt or X11 header,
# type, namespace, macro or typedef, and each compiles on its own with no
# include folder but the layer's. Each kind of toolkit name, planted in a
# header, must be caught first; a mention in a comment must not be.
# Usage: public_headers_check.sh CXX INCLUDE_DIR WORK_DIR
set -euo pipefail
cxx=$1
include=$2
work=$3

toolkit='#[[:space:]]*include[[:space:]]*[<"](Q|xcb/|X11/)|\<Q[A-Z][a-z]|\<Qt(::|[A-Z])|\<Q_[A-Z]'
toolkit+='|\<q(real|sizetype|u?int(8|16|32|64|ptr)?|App|GuiApp)\>|\<xcb_|\<WId\>'

# Prints every toolkit name in the headers under the folder given, as
# file:line:text; fails when there is one.
names_no_toolkit() {
  local found=0 header
  while IFS= read -r -d '' header; do
    if sed -e 's://.*$::' "$header" | grep -nE "$toolkit" | sed "s|^|$header:|"; then found=1; fi
  done < <(find "$1" -name '*.h' -print0 | sort -z)
  [ "$found" -eq 0 ]
}

# Compiles each header under the folder given alone, with that folder as
# the only include folder of ours.
compiles_alone() {
  local status=0 header
  while IFS= read -r -d '' header; do
    printf '#include "%s"\n' "${header#"$1"/}" |
      "$cxx" -std=c++20 -fsyntax-only -I "$1" -x c++ - || status=1
  done < <(find "$1" -name '*.h' -print0 | sort -z)
  return "$status"
}

headers_are_clean() {
  names_no_toolkit "$1" && compiles_alone "$1"
}

rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# The check itself, on a clean header of its own with one line added.
planted() {
  mkdir -p "$work/include/qzt38/vcl"
  printf '#pragma once\n#include <string>\nnamespace qzt38::vcl {\nusing String = std::string;\n}\n%s\n' \
    "$1" > "$work/include/qzt38/vcl/planted.h"
  headers_are_clean "$work/include" > /dev/null 2>&1
}
plants=(
  '#include <QWidget>'
  '#include <QtWidgets/qwidget.h>'
  '#include <xcb/xcb.h>'
  'class QWidget;'
  'int CaptionWidth(const QFontMetrics& metrics);'
  'inline constexpr int kAlignment = Qt::AlignLeft;'
  'qreal Scale();'
)
status=0
for plant in "${plants[@]}"; do
  if planted "$plant"; then
    echo "FAIL: the check misses a toolkit name planted in a header: $plant" >&2
    status=1
  fi
done
if ! planted '// The toolkit draws it as a QWidget.'; then
  echo "FAIL: the check takes a toolkit name in a comment for one in code" >&2
  status=1
fi

if ! headers_are_clean "$include"; then
  echo "FAIL: the layer's public headers above name the toolkit, or do not compile on their own" >&2
  status=1
fi
exit "$status"
