#!/usr/bin/env bash
# scripts/lib/debian13.sh: the suite on Debian 13 (trixie), from this machine.
#
# Builds a minimal Debian 13 in build/debian13/root with debootstrap, copies
# the work tree's files into it (the tracked ones and the new ones git does
# not ignore), and there, as root, does what a new user of a fresh Debian 13
# would: installs the run and test sets (lean) through the project's own scripts,
# then runs `scripts/test dev` (GCC 14, Qt 6.8, every test, the Xvfb runs
# included) and `scripts/test tsan` (Clang 19: its thread-safety analysis,
# the compile checks, every test but the Xvfb runs under ThreadSanitizer).
# Prints the time of each step. Needs root (or sudo) and a mirror
# of Debian (RWDEMO_DEBIAN_MIRROR, by default debootstrap's own).
#
# The chroot is built anew on every run; whatever is mounted into it is
# unmounted on every way out, a failure or Ctrl+C included.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { log "debian13: debootstrap and chroot need root"; exit 1; }
  exec sudo "$0" "$@"
fi

ensure_packages debian13

mirror=${RWDEMO_DEBIAN_MIRROR:-}  # empty: debootstrap's own default
dir="$RWDEMO_ROOT/build/debian13"
root="$dir/root"
# Not under root's home, which is closed to others: some tests run the
# program as the user nobody.
project=/usr/local/src/rwdemo

mounted_under_root() { findmnt -rn -o TARGET | grep -F "$root/" | sort -r || true; }

# Ends what still runs inside (a test's server that outlived a Ctrl+C), then
# unmounts, the deepest first.
release_root() {
  local proc pid mount
  for proc in /proc/[0-9]*; do
    if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then
      pid=${proc#/proc/}
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  for mount in $(mounted_under_root); do
    umount "$mount" 2>/dev/null || umount --lazy "$mount"
  done
}

step_start=$SECONDS
step_done() {
  log "debian13: $1 took $((SECONDS - step_start)) s"
  step_start=$SECONDS
}

# A root left by an interrupted run goes first; nothing may still be mounted
# in it, or the removal would reach the host's /dev.
release_root
[ -z "$(mounted_under_root)" ] || { log "debian13: still mounted: $(mounted_under_root)"; exit 1; }
rm -rf --one-file-system "$dir"
mkdir -p "$dir"
trap release_root EXIT

log "debian13: debootstrap --variant=minbase trixie ${mirror:+from $mirror}"
debootstrap --variant=minbase trixie "$root" ${mirror:+"$mirror"} >"$dir/debootstrap.log" 2>&1 || {
  tail -n 20 "$dir/debootstrap.log" >&2
  exit 1
}
# Packages start no services in a chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
step_done "debootstrap"

for fs in proc sys dev dev/pts dev/shm; do
  mount --bind "/$fs" "$root/$fs"
done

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

# Runs a command in the project's folder inside the chroot, with a clean
# environment; with --own-network, on a network of its own (a loopback only):
# the tests' X servers and buses listen on abstract sockets too, which a
# chroot shares with the host, and so they never meet the host's.
in_root() {
  local network=()
  if [ "$1" = --own-network ]; then
    network=(unshare --net -- sh -c 'ip link set lo up && exec "$@"' sh)
    shift
  fi
  "${network[@]}" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd $project && $1"
}

# Lean, without Recommends: the Debian 12 parts run with them, as users
# install, so CI sees both package sets.
log "debian13: installing the run and test sets, without their Recommends"
in_root 'source scripts/lib/common.sh && RWDEMO_NO_RECOMMENDS=1 ensure_packages run test'
in_root 'echo "GCC $(gcc -dumpfullversion), Clang $(clang -dumpversion)," \
  "Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev)"' | sed 's/^/==> debian13: /' >&2
step_done "installing the run and test sets"

for part in dev tsan; do
  log "debian13: scripts/test $part"
  in_root --own-network "scripts/test $part"
  step_done "scripts/test $part"
done
log "debian13: passed, in $SECONDS s"
