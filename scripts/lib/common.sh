# Shared by the scripts in scripts/: source it, do not run it.

RWDEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export RWDEMO_ROOT

log() { printf '==> %s\n' "$*" >&2; }

# Installs whatever Debian packages of scripts/packages.txt (plus any named
# here) are missing. A no-op when everything is there.
ensure_packages() {
  local wanted missing=()
  wanted=$(grep -hv '^\s*#' "$RWDEMO_ROOT/scripts/packages.txt" | sed '/^\s*$/d')
  for pkg in $wanted "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Runs a CMake workflow preset (configure, build, test) from the project root.
run_workflow() {
  log "workflow: $1"
  (cd "$RWDEMO_ROOT" && cmake --workflow --preset "$1")
}
