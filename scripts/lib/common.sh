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

# The folder of what the scripts keep between runs on this machine, outside
# the clone so that a fresh clone finds it: /var/cache/rwdemo for root (CI),
# else rwdemo under $XDG_CACHE_HOME; RWDEMO_CACHE_DIR names another. In it:
# ccache/ (use_compiler_cache), clang-tidy/ (scripts/lint) and debian13/
# (scripts/lib/debian13.sh). Removing it empties them all.
cache_dir() {
  if [ -n "${RWDEMO_CACHE_DIR:-}" ]; then
    echo "$RWDEMO_CACHE_DIR"
  elif [ "$(id -u)" -eq 0 ]; then
    echo /var/cache/rwdemo
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/rwdemo"
  fi
}

# Compiles through ccache (in the test and windows sets) in the builds that
# a script configures from here on (CMake reads the launcher from the
# environment when it configures a build folder anew): most of a second
# run's compiles are then hits. CCACHE_DIR wins over the cache folder above,
# and CCACHE_DISABLE=1 turns the cache off. Not for the Debian package,
# whose check compares two builds of its own.
#  - base_dir: the clone's absolute paths are rewritten relative, so that
#    clones in other folders share the results; the build folder is kept out
#    of the hash for -g (hash_dir), and so the debug information of a hit
#    names the folder of the first build: no test reads it.
#  - sloppiness: what ccache needs for the precompiled headers.
use_compiler_cache() {
  command -v ccache >/dev/null || return 0
  CCACHE_DIR=${CCACHE_DIR:-$(cache_dir)/ccache}
  export CCACHE_DIR
  export CCACHE_BASEDIR="$RWDEMO_ROOT" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
}

# Runs a CMake workflow preset (configure, build, test) from the project root.
run_workflow() {
  log "workflow: $1"
  (cd "$RWDEMO_ROOT" && cmake --workflow --preset "$1")
}
