# Shared by the scripts in scripts/: source it, do not run it.

RWDEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export RWDEMO_ROOT

log() { printf '==> %s\n' "$*" >&2; }

# Installs the Debian packages of the named lists of scripts/packages/ (run,
# test, lint, package, bench: each script names the ones it needs) that are
# missing. A no-op when everything is there; without root and without sudo,
# names what is missing and fails.
ensure_packages() {
  local list wanted=() missing=()
  for list in "$@"; do
    [ -f "$RWDEMO_ROOT/scripts/packages/$list.txt" ] || { log "no package list: $list"; exit 2; }
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e '/^\s*$/d' \
      "$RWDEMO_ROOT/scripts/packages/$list.txt")
  done
  for pkg in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      log "missing Debian packages, and neither root nor sudo to install them:" \
        "run 'apt-get install ${missing[*]}' as root"
      exit 1
    fi
    sudo=(sudo)
  fi
  log "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Runs a CMake workflow preset (configure, build, test) from the project root.
run_workflow() {
  log "workflow: $1"
  (cd "$RWDEMO_ROOT" && cmake --workflow --preset "$1")
}
