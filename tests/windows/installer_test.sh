#!/usr/bin/env bash
# The installer in a fresh Wine prefix, silently (/S), three times: for the
# current user into its default folder with lessambig put on a PATH the user
# had none of; for the current user into a folder whose path holds blanks
# and characters beyond ASCII, beside a PATH the user had; and for all
# users. Each time the programs, the Start-menu entries, the entry of Apps &
# features and PATH are where they belong and the installed lessambig runs,
# by its path and through PATH in cmd; then the uninstaller, run as Apps &
# features runs it, leaves the files and the registry as they were before
# (but for the temporary folder, from which NSIS's uninstaller runs a copy
# of itself that Windows deletes at its next start).
# Usage: installer_test.sh SETUP_EXE SOURCE_DIR VERSION WINE_PREFIX WORK_DIR
set -euo pipefail
setup=$1
source=$2
version=$3
prefix=$4
work=$5
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C.UTF-8
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix wineserver -k || true
  rm -rf "$prefix"
fi
wine_run() { (cd "$work" && bash "$source/tests/windows/wine.sh" "$prefix" "$@"); }
# Waits until every program of the prefix has ended, and its server with
# them: the uninstaller goes on in its copy after the one started has
# returned. The server ends as soon as Wine's own programs do.
export QZT38_WINE_PERSISTENCE=0
settle() { WINEPREFIX=$prefix wineserver -w; }
user=$(wine_run cmd /c echo %USERNAME% | tr -d '\r')
[ -n "$user" ] || fail "no user name in the prefix"
drive=$prefix/drive_c
profile=$drive/users/$user
keys=('HKCU\Software' 'HKLM\Software' 'HKCU\Environment'
  'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment')

# snapshot NAME: the prefix's files but the temporary folders' and the
# registry keys that an install changes, into $work/NAME.*; without what
# Wine itself writes there as it goes (the session's system parameters, the
# network cards it finds).
snapshot() {
  (cd "$drive" && find . | grep -v '^\./users/[^/]*/Temp/\|^\./windows/temp/' | sort) > "$work/$1.files"
  : > "$work/$1.registry"
  for key in "${keys[@]}"; do
    wine_run reg export "$key" exported.reg /y > /dev/null
    iconv -f UTF-16 -t UTF-8 "$work/exported.reg" |
      awk '/^\[/ { skip = $0 ~ /\\Wine\\Temporary System Parameters|\\NetworkCards/ } !skip' >> "$work/$1.registry"
  done
  rm -f "$work/exported.reg"
}

# value KEY NAME: a string value of the registry, beyond ASCII too (the
# export writes expandable strings as UTF-16 in hex); names are matched
# case aside, as Windows matches them.
value() {
  wine_run reg export "$1" exported.reg /y > /dev/null
  iconv -f UTF-16 -t UTF-8 "$work/exported.reg" | tr -d '\r' | sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' |
    awk -v name="\"$2\"=" 'index(tolower($0), tolower(name)) == 1 { print substr($0, length(name) + 1) }' \
      > "$work/value"
  rm -f "$work/exported.reg"
  local raw
  raw=$(cat "$work/value")
  case $raw in
    hex\(2\):*) printf '%s' "${raw#hex(2):}" | tr -d ',' | xxd -r -p | iconv -f UTF-16LE -t UTF-8 | tr -d '\0' ;;
    \"*)
      raw=${raw#\"}
      raw=${raw%\"}
      raw=${raw//\\\\/$'\001'}
      raw=${raw//\\\"/\"}
      printf '%s' "${raw//$'\001'/\\}"
      ;;
    *) printf '%s' "$raw" ;;
  esac
}

# check_installed MODE FOLDER START_MENU PATH_KEY EXPECTED_PATH: what an
# install for MODE (CurrentUser or AllUsers) into FOLDER (Unix path) put
# where it belongs, and the installed lessambig runs.
check_installed() {
  local mode=$1 folder=$2 menu=$3 path_key=$4 expected_path=$5 hive=HKCU
  [ "$mode" = AllUsers ] && hive=HKLM
  for file in lessambig.exe qzt38.exe lessambig.txt README.txt LICENSE.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "$mode: $file not installed in $folder"
  done
  for link in "QZT38.lnk" "lessambig manual.lnk" "Uninstall QZT38.lnk"; do
    [ -f "$menu/QZT38/$link" ] || fail "$mode: no Start-menu entry $link in $menu"
  done
  local uninstall="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QZT38"
  [ "$(value "$uninstall" DisplayName)" = QZT38 ] || fail "$mode: no entry in Apps & features"
  [ "$(value "$uninstall" DisplayVersion)" = "$version" ] || fail "$mode: Apps & features tells another version"
  local windows_folder
  windows_folder=$(value "$uninstall" InstallLocation)
  [ "$(value "$uninstall" QuietUninstallString)" = "\"$windows_folder\\uninstall.exe\" /$mode /S" ] ||
    fail "$mode: the quiet uninstall is [$(value "$uninstall" QuietUninstallString)]"
  [ "$(value "$path_key" Path)" = "${expected_path//FOLDER/$windows_folder}" ] ||
    fail "$mode: PATH is [$(value "$path_key" Path)]"
  [ "$(wine_run "$folder/lessambig.exe" encode Hello)" = pHex9x9x6p ] || fail "$mode: the installed lessambig"
  [ "$(wine_run cmd /c lessambig encode Hello | tr -d '\r')" = pHex9x9x6p ] || fail "$mode: lessambig through PATH"
  # As Apps & features does it.
  local quiet arguments
  quiet=$(value "$uninstall" QuietUninstallString)
  read -r -a arguments <<< "${quiet##*\" }"
  wine_run "$folder/uninstall.exe" "${arguments[@]}"
  settle
}

# check_left_nothing NAME: the files and the registry are those of the
# snapshot before.
check_left_nothing() {
  snapshot after
  diff "$work/before.files" "$work/after.files" || fail "$1: files left after uninstalling"
  diff "$work/before.registry" "$work/after.registry" || fail "$1: registry left after uninstalling"
}

user_path='HKCU\Environment'
system_path='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

# For the current user, into the default folder, with PATH: the user had
# no PATH of their own, and has none again afterwards.
snapshot before
[ -z "$(value "$user_path" Path)" ] || fail "the fresh prefix has a user PATH"
wine_run "$setup" /S /CurrentUser /PATH
settle
check_installed CurrentUser "$profile/AppData/Local/Programs/QZT38" "$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
  "$user_path" FOLDER
check_left_nothing "the current user's default folder"

# For the current user, into a folder of blanks and characters beyond
# ASCII that does not exist yet, beside a PATH of the user's own. /D takes
# the rest of the command line as it is: each blank apart, so that Wine
# quotes nothing.
wine_run reg add "$user_path" /v Path /t REG_EXPAND_SZ /d 'C:\existing;C:\other folder' /f > /dev/null
snapshot before
read -r -a folder_words <<< "C:\\users\\$user\\Prögram Fïles €\\QZT38 hére"
wine_run "$setup" /S /CurrentUser /PATH "/D=${folder_words[0]}" "${folder_words[@]:1}"
settle
check_installed CurrentUser "$profile/Prögram Fïles €/QZT38 hére" \
  "$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" "$user_path" 'C:\existing;C:\other folder;FOLDER'
check_left_nothing "a folder beyond ASCII"

# For all users, into the default folder, beside the system's PATH.
snapshot before
system=$(value "$system_path" Path)
wine_run "$setup" /S /AllUsers /PATH
settle
check_installed AllUsers "$drive/Program Files/QZT38" "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs" \
  "$system_path" "$system;FOLDER"
check_left_nothing "all users"

WINEPREFIX=$prefix wineserver -k || true
rm -rf "$work" "$prefix"
echo "installed and uninstalled for the current user, in a folder beyond ASCII, and for all users"
