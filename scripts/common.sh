# Shared by scripts/run and scripts/test: dependencies, then configure and
# build one preset. Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orrery-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Paths inside the clone hash as relative ones, so a fresh clone in another
# folder (as CI makes) reuses what earlier builds compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

# ORRERY_JOBS when set; otherwise one compile job per core, but no more than
# the memory holds: an optimised compile of the larger files takes about a
# gigabyte and a half, a sanitizer or LTO one up to three.
orrery_jobs() {
  local preset="${1:-release}"
  if [ -n "${ORRERY_JOBS:-}" ]; then
    echo "$ORRERY_JOBS"
    return
  fi
  local cores memory_gb per_job_gb=1.5
  case "$preset" in
    asan|tsan|fuzz|lto) per_job_gb=3 ;;
  esac
  cores="$(nproc)"
  memory_gb="$(awk '/MemAvailable/ { print $2 / 1048576 }' /proc/meminfo)"
  local jobs
  jobs="$(awk -v m="$memory_gb" -v p="$per_job_gb" 'BEGIN { print int(m / p) }')"
  [ "$jobs" -lt 2 ] && jobs=2
  [ "$jobs" -gt "$cores" ] && jobs="$cores"
  echo "$jobs"
}

# orrery_build <preset> [targets...]: the preset's own targets unless named.
orrery_build() {
  local preset="$1"
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(orrery_jobs "$preset")" "${targets[@]}" -- -k 0
}
