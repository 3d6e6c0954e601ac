# Shared by the scripts in scripts/: source it, do not run it.

RWDEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export RWDEMO_ROOT

log() { printf '==> %s\n' "$*" >&2; }

# Installs the Debian packages of the named lists of scripts/packages/ (run,
# test, lint, package, bench: each script names the ones it needs) that are
# missing. A no-op when everything is there; without root and without sudo,
# names what is missing and fails.
#
# The run and test sets come with their Recommends, as apt installs them for
# a user (Mesa's drivers, Qt's GTK theme, ...): the program and its suite
# must hold there. RWDEMO_NO_RECOMMENDS=1 installs them lean instead, which
# the debian13 part does, so that CI covers both. The tool sets are always
# lean: their Recommends (Wine's, above all) are of no use here.
ensure_packages() {
  local list recommended=() lean=()
  for list in "$@"; do
    case $list in
      run | test) [ "${RWDEMO_NO_RECOMMENDS:-0}" = 1 ] && lean+=("$list") || recommended+=("$list") ;;
      *) lean+=("$list") ;;
    esac
  done
  [ ${#recommended[@]} -eq 0 ] || install_missing --install-recommends "${recommended[@]}"
  [ ${#lean[@]} -eq 0 ] || install_missing --no-install-recommends "${lean[@]}"
}

# install_missing APT_OPTION LIST...: the work of ensure_packages for lists
# installed one way.
install_missing() {
  local option=$1 list wanted=() missing=()
  shift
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
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$option" \
    "${missing[@]}" >/dev/null
}

# Runs a CMake workflow preset (configure, build, test) from the project root.
run_workflow() {
  log "workflow: $1"
  (cd "$RWDEMO_ROOT" && cmake --workflow --preset "$1")
}
