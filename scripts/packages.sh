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
  locales libutf8proc-dev libxxhash-dev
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

# The German locale, under which CI runs the tests a second time: generated
# from /etc/locale.gen by locale-gen (no systemd, no localectl in a container).
ensure_german_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  echo "Generating the de_DE.UTF-8 locale" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
}

# Compiles through ccache when it is installed: the build trees of the test
# script and of CI's stages then reuse each other's unchanged objects. Paths
# are taken relative to the source folder, so another clone hits the same cache.
use_compiler_cache() {
  command -v ccache >/dev/null 2>&1 || return 0
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
}
