# Sourced by run.sh and test.sh: installs Debian packages that are missing,
# as root or through sudo, and nothing when all are there.
#
#   ensure_packages PKG...

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing packages: ${missing[*]}" >&2
      echo "Install them as root, or install sudo, then run this script again." >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}" >&2
  # The package lists may be absent on a fresh machine (or kept compressed,
  # as *_Packages.lz4): fetch them only when there are none.
  if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  fi
  if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    # Stale lists name package versions the mirror no longer has.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# What building the program, the command-line tool and the demo loader
# needs.
BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql libqt6sql6-ibase
  libqt6sql6-odbc libpq-dev libmariadb-dev libsqlite3-dev firebird-dev unixodbc-dev
)
# What building the tests adds (the STRANDIX_TESTS option).
TEST_PACKAGES=(libgtest-dev libgmock-dev)
# What making and checking the Debian package adds (cpack's dependency
# list, the desktop entry's and manual page's checks).
PACKAGE_PACKAGES=(dpkg-dev desktop-file-utils groff-base)
