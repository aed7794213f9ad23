# Installs the Debian packages that building and testing need, when missing.
# Sourced by the other scripts.

TARVELIN_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  libxxhash-dev
  qt6-base-dev libgl-dev
  fonts-dejavu-core fonts-liberation
  poppler-utils xvfb xauth desktop-file-utils
  clang dpkg-dev appstream lintian groff-base gzip ccache
  munge slurmctld slurmd slurm-client
  python3-mpmath shared-mime-info
)

ensure_packages() {
  local missing=()
  local p
  for p in "${TARVELIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Compiles through ccache when it is installed: the build trees of the test
# script and of CI's stages then reuse each other's unchanged objects. Paths
# are taken relative to the source folder, so another clone hits the same cache.
use_compiler_cache() {
  command -v ccache >/dev/null 2>&1 || return 0
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
}
