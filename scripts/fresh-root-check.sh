#!/usr/bin/env bash
# First builds the source package as a build daemon would: in a minimal root
# of its own (debootstrap --variant=minbase bookworm) that holds nothing but
# build-essential and debian/control's Build-Depends, installed by
# `apt-get build-dep` before anything else, `dpkg-buildpackage -us -uc` with
# its build-time tests. Then follows the README word for word as a new user
# on a fresh Debian 12 would: bootstraps another minimal root, copies a
# clean clone of the current commit into it at a path with a blank, and
# runs there, as root (chroot), the two commands in the README's order, then
# the install and uninstall steps and the package steps, and lintian on all
# that the package build made. On the way it checks that the test command
# leaves nothing in $HOME or /tmp, that the start command's hint works as
# printed, and that uninstalling leaves /usr/local as it was.
# Run by hand as root (not by CI); it takes a while and needs the network.
# The root shares the machine's network namespace, and with it X's abstract
# socket names: the tests' X sessions take only a display whose socket is
# their own, but an X client elsewhere on the machine that asks for a display
# the root's server has may reach that server.
# Prints a summary at the end and exits 1 when any step failed.
# Usage: scripts/fresh-root-check.sh [--build-only] [WORK_DIR]
#   --build-only: the package build alone, the first step.
#   WORK_DIR (default: a new folder under /var/tmp) holds the roots and the
#   log; with QZT38_ROOT_CACHE=FILE, a tarball of the bootstrapped root is
#   kept there and used by the next root instead of bootstrapping again.
set -euo pipefail
build_only=no
if [ "${1:-}" = --build-only ]; then
  build_only=yes
  shift
fi
[ "$(id -u)" -eq 0 ] || { echo "fresh-root-check: run it as root (debootstrap, chroot, mount)" >&2; exit 1; }
tree=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$tree" rev-parse HEAD)
work=${1:-$(mktemp -d /var/tmp/qzt38-fresh-root.XXXXXX)}
mkdir -p "$work"
work=$(realpath "$work")
# The root the steps run in: first the package build's, then the user's.
root=$work/build-root
log=$work/check.log
clone_in_root="/root/my src"
: > "$log"
say() { echo "$*" | tee -a "$log"; }

# Every mount under the root goes at the end, after any process still
# running in it (started by the steps below, e.g. a bus the toolkit started).
mounts=()
roots=()
cleanup() {
  local pid link each
  for pid in /proc/[0-9]*; do
    link=$(readlink "$pid/root" 2> /dev/null) || continue
    for each in "${roots[@]}"; do
      [ "$link" = "$each" ] && kill -9 "${pid#/proc/}" 2> /dev/null
    done
  done
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}" 2> /dev/null || true
  done
  mounts=()
}
trap cleanup EXIT
mount_in_root() {
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

# make_root: a fresh minimal root at $root, reaching the network as the
# machine does, its system folders mounted, and a clean clone of the commit
# (not of the working tree) in it.
make_root() {
  [ ! -e "$root" ] || { echo "fresh-root-check: $root exists; give a new WORK_DIR" >&2; exit 1; }
  mkdir -p "$root"
  roots+=("$root")
  if [ -n "${QZT38_ROOT_CACHE:-}" ] && [ -f "$QZT38_ROOT_CACHE" ]; then
    say "== root $root: unpacked from $QZT38_ROOT_CACHE"
    tar -xzf "$QZT38_ROOT_CACHE" -C "$root"
  else
    say "== root $root: debootstrap --variant=minbase bookworm"
    debootstrap --variant=minbase bookworm "$root" >> "$log" 2>&1
    if [ -n "${QZT38_ROOT_CACHE:-}" ]; then
      tar -czf "$QZT38_ROOT_CACHE" -C "$root" .
    fi
  fi
  # The root reaches the network as the machine does: its resolver, and the
  # certificate authorities the machine adds to Debian's (a network that
  # inspects TLS needs its own; the root's ca-certificates takes them in when
  # the test command installs it, as on a machine of that network).
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  if compgen -G '/usr/local/share/ca-certificates/*.crt' > /dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
  mount_in_root /proc -t proc proc
  mount_in_root /sys -t sysfs sysfs
  mount_in_root /dev --bind /dev
  mount_in_root /dev/pts --bind /dev/pts
  mount_in_root /dev/shm -t tmpfs -o mode=1777 shm
  rm -rf "$root$clone_in_root"
  git clone --quiet --no-checkout "$tree" "$root$clone_in_root/qzt38"
  git -C "$root$clone_in_root/qzt38" checkout --quiet --detach "$commit"
  say "== clone of $commit at $clone_in_root/qzt38"
  [ -z "$(git -C "$tree" status --porcelain)" ] || say "note: the tree's uncommitted changes are not in the clone"
}

# in_root COMMAND: runs COMMAND with bash as root in the clone inside the
# root, in the environment a login shell of root there has.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb SHELL=/bin/bash bash -c "cd \"$clone_in_root/qzt38\" && $1" < /dev/null >> "$log" 2>&1
}
results=()
step() {
  local name=$1 status=0
  shift
  say "== $name"
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then results+=("passed: $name"); else results+=("FAILED ($status): $name"); fi
  say "-- $name: status $status"
}

# The package build in a root of its own that holds build-essential and the
# Build-Depends alone. git is not among them: the orig tarball is made from
# the clone's files.
make_root
package_build() {
  in_root 'apt-get update && apt-get build-dep -y ./' || return 60
  in_root 'bash scripts/orig-tarball.sh && dpkg-buildpackage -us -uc' || return 61
  in_root 'ls ../*.deb' || return 62
}
step "dpkg-buildpackage in a root of build-essential and the Build-Depends alone" package_build
cleanup
summary() {
  say "== summary (log: $log)"
  printf '%s\n' "${results[@]}" | tee -a "$log"
  ! printf '%s\n' "${results[@]}" | grep -q '^FAILED'
}
if [ "$build_only" = yes ]; then
  summary
  exit
fi

root=$work/root
make_root

# The start command builds and starts the window; there is no display here,
# so the program says so (status 1) and names the command that runs it on a
# virtual display, which must then work as printed: it runs until stopped.
start_command() {
  local status=0
  in_root 'bash scripts/start.sh' || status=$?
  [ "$status" -eq 1 ] || return 10
  hint=$(grep -o 'xvfb-run -a [^ ]*qzt38' "$log" | tail -n1)
  [ -n "$hint" ] || return 11
  say "hint: $hint"
  status=0
  in_root "timeout 20 $hint" || status=$?
  [ "$status" -eq 124 ] || return 12 # still running when timeout ended it
}
step "bash scripts/start.sh (no display: its hint, run as printed)" start_command

# The test command, and what it leaves in $HOME and /tmp.
listing() { in_root "find /root /tmp -path '$clone_in_root' -prune -o -print | sort > /root.listing-$1"; }
test_command() {
  listing before
  local status=0
  in_root 'bash scripts/test.sh' || status=$?
  listing after
  if ! diff "$root/root.listing-before" "$root/root.listing-after" >> "$log"; then
    say "the test command left the files above in \$HOME or /tmp"
    [ "$status" -ne 0 ] || status=20
  fi
  rm -f "$root/root.listing-before" "$root/root.listing-after"
  return "$status"
}
step "bash scripts/test.sh (and nothing left in \$HOME or /tmp)" test_command

# readme_commands SECTION [LAST]: the shell lines of the README's section
# SECTION (up to the first that starts with LAST), as root runs them (no
# sudo), without their comments, joined by "&&".
readme_commands() {
  local line joined=''
  # shellcheck disable=SC2016 # the backquotes are the README's, not the shell's
  while IFS= read -r line; do
    joined+=${joined:+ && }$line
    [ -z "${2:-}" ] || [ "${line#"$2"}" = "$line" ] || break
  done < <(sed -n "/^## $1\$/,/^## /{/^\`\`\`sh\$/,/^\`\`\`\$/p}" "$tree/README.md" |
    sed '/^```/d; s/^sudo //; s/ *#.*$//')
  echo "$joined"
}

# The README's install and uninstall steps; afterwards /usr/local is as it
# was. Installing the packages between the two makes desktop-file-utils
# write its cache into the install's folder of desktop entries.
install_steps() {
  in_root 'find /usr/local | sort > /usr-local.before'
  in_root "$(readme_commands Install 'cmake --install')" || return 30
  in_root 'printf "Hello\nA1b2\n" | lessambig encode | tr "\n" " " | grep -qx "pHex9x9x6p pAx8bxGp "' || return 31
}
step "README: install" install_steps

package_steps() {
  in_root "$(readme_commands Packages)" || return 40
  in_root 'lintian --fail-on error,warning ../qzt38_*.changes' || return 41
  in_root 'dpkg -s qzt38 lessambig python3-qzt38 libsqlite3-mod-qzt38 postgresql-15-qzt38 |
    grep -c "^Status: install ok installed" | grep -qx 5' || return 42
  in_root '/usr/bin/python3 -c "import qzt38; print(qzt38.encode(\"Hello\"))" | grep -qx pHex9x9x6p' || return 43
  # The extensions from their packages: SQLite's loaded by the shell,
  # PostgreSQL's made by CREATE EXTENSION on a server of the check's own.
  # shellcheck disable=SC2016 # $? is the root's shell's
  in_root 'mkdir -p /tmp/qzt38-modules && AUTOPKGTEST_TMP=/tmp/qzt38-modules bash debian/tests/installed-modules;
    status=$?; rm -rf /tmp/qzt38-modules; exit $status' || return 44
  # The PostgreSQL extension's regression tests by pg_buildext installcheck,
  # on each version installed.
  # shellcheck disable=SC2016 # $? is the root's shell's
  in_root 'mkdir -p /tmp/qzt38-installcheck && AUTOPKGTEST_TMP=/tmp/qzt38-installcheck bash debian/tests/installcheck;
    status=$?; rm -rf /tmp/qzt38-installcheck; exit $status' || return 45
}
step "README: packages (dpkg-buildpackage, lintian, apt-get install)" package_steps

uninstall_steps() {
  if [ -f "$root/usr/local/share/applications/mimeinfo.cache" ]; then
    say "desktop-file-utils wrote /usr/local/share/applications/mimeinfo.cache"
  fi
  in_root 'bash scripts/uninstall.sh build/install &&
    apt-get remove -y qzt38 lessambig python3-qzt38 libsqlite3-mod-qzt38 postgresql-15-qzt38' || return 50
  in_root 'find /usr/local | sort | diff /usr-local.before -' || return 51
}
step "README: uninstall (and /usr/local as before)" uninstall_steps

summary
