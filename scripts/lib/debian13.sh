#!/usr/bin/env bash
# scripts/lib/debian13.sh [--base-only]: the suite on Debian 13 (trixie),
# from this machine.
#
# The base: a minimal Debian 13 built with debootstrap, in which the
# project's own scripts, as root, do what a new user of a fresh Debian 13
# would: install the run and test sets (lean). It is kept for later runs on
# this machine in /var/cache/rwdemo/debian13 (cache_dir, common.sh), and
# built anew when the code that builds it (here and in common.sh), the run
# or test list, or the mirror change, and when it is a week old (a base of
# other such code, another branch's say, goes once no run used it for a
# day).
#
# Each run lays a layer of its own over the base in build/debian13/root
# (overlayfs; a copy of the base where there is none), copies the work tree's
# files into it (the tracked ones and the new ones git does not ignore), has
# the project's scripts check that the run and test sets are in, and runs
# `scripts/test dev` (GCC 14, Qt 6.8, every test, the Xvfb runs included)
# and `scripts/test tsan` (Clang 19: its thread-safety analysis, the compile
# checks, every test but the Xvfb runs under ThreadSanitizer); the layer goes
# with the next run. Their compiles go through a ccache of their own, beside
# the base. --base-only builds the base if it is missing and stops (.ci/run
# does so beside the Debian 12 parts). Prints the time of each step. Needs
# root (or sudo) and a mirror of Debian (RWDEMO_DEBIAN_MIRROR, by default
# debootstrap's own).
#
# Whatever is mounted is unmounted on every way out, a failure or Ctrl+C
# included.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { log "debian13: debootstrap and chroot need root"; exit 1; }
  exec sudo "$0" "$@"
fi

base_only=0
case "${1:-}" in
  '') ;;
  --base-only) base_only=1 ;;
  *) log "usage: scripts/lib/debian13.sh [--base-only]"; exit 2 ;;
esac

ensure_packages debian13

mirror=${RWDEMO_DEBIAN_MIRROR:-}  # empty: debootstrap's own default
cache="$(cache_dir)/debian13"
dir="$RWDEMO_ROOT/build/debian13"
root="$dir/root"
# Not under root's home, which is closed to others: some tests run the
# program as the user nobody.
project=/usr/local/src/rwdemo

# The mounts at PATH and below it, the deepest first.
mounted_at() { findmnt -rn -o TARGET | awk -v p="$1" '$0 == p || index($0, p "/") == 1' | sort -r; }

# Ends what still runs with PATH as its root (a test's server that outlived
# a Ctrl+C), then unmounts PATH and everything below it.
release() {
  local path=$1 proc mount
  for proc in /proc/[0-9]*; do
    if [ "$(readlink "$proc/root" 2>/dev/null)" = "$path" ]; then
      kill -KILL "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  for mount in $(mounted_at "$path"); do
    umount "$mount" 2>/dev/null || umount --lazy "$mount"
  done
}

# Removes the folder $1, which holds a root at $1/root: first whatever is
# mounted there, or the removal would reach the host's /dev.
remove_tree() {
  release "$1/root"
  [ -z "$(mounted_at "$1/root")" ] || { log "debian13: still mounted: $(mounted_at "$1/root")"; exit 1; }
  rm -rf --one-file-system "$1"
}

mount_system() {
  local fs
  for fs in proc sys dev dev/pts dev/shm; do
    mount --bind "/$fs" "$1/$fs"
  done
}

# in_root [--own-network] ROOT COMMAND: runs COMMAND in the project's folder
# inside the chroot ROOT, with a clean environment; with --own-network, on a
# network of its own (a loopback only): the tests' X servers and buses listen
# on abstract sockets too, which a chroot shares with the host, and so they
# never meet the host's.
in_root() {
  local network=()
  if [ "$1" = --own-network ]; then
    network=(unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh)
    shift
  fi
  "${network[@]}" chroot "$1" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd $project && $2" 9>&-
}

step_start=$SECONDS
step_done() {
  log "debian13: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

# Builds the base in $base.new, then moves it to $base.
build_base() {
  local new="$base.new"
  remove_tree "$new"  # left by an interrupted build
  mkdir -p "$new"
  trap 'release "$new/root"' EXIT
  log "debian13: building the base: debootstrap --variant=minbase trixie ${mirror:+from $mirror}"
  debootstrap --variant=minbase trixie "$new/root" ${mirror:+"$mirror"} >"$new/debootstrap.log" 2>&1 9>&- || {
    tail -n 20 "$new/debootstrap.log" >&2
    exit 1
  }
  # Packages start no services in a chroot.
  printf '#!/bin/sh\nexit 101\n' >"$new/root/usr/sbin/policy-rc.d"
  chmod 755 "$new/root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$new/root/etc/resolv.conf"
  step_done "debootstrap"

  # Lean, without Recommends: the Debian 12 parts run with them, as users
  # install, so CI sees both package sets. The scripts that install them come
  # in for this alone and go again: each run copies in its own.
  mount_system "$new/root"
  mkdir -p "$new/root$project/scripts"
  cp -r "$RWDEMO_ROOT/scripts/lib" "$RWDEMO_ROOT/scripts/packages" "$new/root$project/scripts/"
  log "debian13: installing the run and test sets, without their Recommends"
  in_root "$new/root" 'source scripts/lib/common.sh && RWDEMO_NO_RECOMMENDS=1 ensure_packages run test'
  in_root "$new/root" 'apt-get clean'
  release "$new/root"
  trap - EXIT
  rm -rf "$new/root$project"
  date -u '+%Y-%m-%d %H:%M UTC' >"$new/built"
  mv "$new" "$base"
  step_done "installing the run and test sets"
}

# What the base is made of: the code that builds it (bash prints the
# functions without their comments), the lists, the machine and the mirror.
# A change to any of it builds the base anew.
key=$({
  declare -f build_base mount_system in_root ensure_packages install_missing
  cat "$RWDEMO_ROOT/scripts/packages/run.txt" "$RWDEMO_ROOT/scripts/packages/test.txt"
  echo "$(dpkg --print-architecture) $mirror"
} | sha256sum | cut -c1-16)
base="$cache/base-$key"

base_is_current() { [ -f "$base/built" ] && [ -z "$(find "$base/built" -mtime +6)" ]; }

# Runs share the base they use (the lock is the open file 9 of this script
# alone: what it starts gets none); one that builds or removes a base waits
# until no other run uses one.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock -s 9
if base_is_current; then
  log "debian13: the base built $(cat "$base/built") ($key), kept from an earlier run"
else
  if ! flock -n -x 9; then
    log "debian13: waiting for other runs on this machine to be done with the base"
    flock -x 9
  fi
  if base_is_current; then
    log "debian13: the base built $(cat "$base/built") ($key) by another run meanwhile"
  else
    [ ! -e "$base" ] || remove_tree "$base"  # a week old
    build_base
  fi
  # Bases of other keys (other branches' scripts, say) that no run used for
  # a day.
  for old in "$cache"/base-*; do
    [ -d "$old" ] && [ "$old" != "$base" ] || continue
    stamp="$old/used"
    [ -e "$stamp" ] || stamp=$old
    if [ -n "$(find "$stamp" -maxdepth 0 -mtime +0)" ]; then remove_tree "$old"; fi
  done
  flock -s 9
fi
touch "$base/used"
[ "$base_only" -eq 0 ] || exit 0

# A run left by an interrupted one goes first.
remove_tree "$dir"
mkdir -p "$dir/upper" "$dir/work" "$root"
trap 'release "$root"' EXIT
if ! mount -t overlay overlay -o "lowerdir=$base/root,upperdir=$dir/upper,workdir=$dir/work" \
  "$root" 2>/dev/null; then
  log "debian13: no overlayfs here: copying the base"
  cp -a "$base/root/." "$root/"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount_system "$root"
mkdir -p "$cache/ccache" "$root/var/cache/rwdemo/ccache"
mount --bind "$cache/ccache" "$root/var/cache/rwdemo/ccache"
step_done "laying a layer over the base"

mkdir -p "$root$project"
(
  cd "$RWDEMO_ROOT"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      # A tracked file deleted in the work tree is not part of it.
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar --null --files-from=- -cf - | tar -xf - -C "$root$project"
)

# The project's scripts, as a new user runs them: with the base built by
# them from the same lists, there is nothing left to install.
in_root "$root" 'source scripts/lib/common.sh && RWDEMO_NO_RECOMMENDS=1 ensure_packages run test'
in_root "$root" 'echo "GCC $(gcc -dumpfullversion), Clang $(clang -dumpversion)," \
  "Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev)"' | sed 's/^/==> debian13: /' >&2
step_done "copying the work tree in"

for part in dev tsan; do
  log "debian13: scripts/test $part"
  in_root --own-network "$root" "scripts/test $part"
  step_done "scripts/test $part"
done
log "debian13: passed, in $SECONDS s"
