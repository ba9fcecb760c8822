#!/usr/bin/env bash
# Builds Strandix (Release, in build/) and starts DemoStrandix. The DEMO
# alias's database is created by the program on first use.
#
#   ./run.sh              start on this display
#   ./run.sh --headless   no display: start under a virtual X server
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/packages.sh
. scripts/packages.sh

headless=0
[ "${1:-}" = "--headless" ] && headless=1

ensure_packages "${BUILD_PACKAGES[@]}" fonts-dejavu-core
[ $headless = 1 ] && ensure_packages xvfb xauth

# Warnings stay warnings here (CI treats them as errors). A build folder that
# ./test.sh has not set up yet is configured without the test suites, so
# that running the program needs no test framework.
options=(-DSTRANDIX_WERROR=OFF)
[ -f build/CMakeCache.txt ] || options+=(-DSTRANDIX_TESTS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build build --target DemoStrandix -j "$(nproc)"

# Qt wants a private runtime folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=/tmp/strandix-runtime-$(id -u)
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

program=build/bin/DemoStrandix
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
elif [ $headless = 1 ]; then
  echo "Starting DemoStrandix on a virtual screen (Ctrl-C ends it)."
  exec xvfb-run -a -s '-screen 0 1280x800x24' "$program"
else
  cat <<MSG
There is no display (DISPLAY is not set), so DemoStrandix cannot show its window.
Run it on a virtual screen with:
  ./run.sh --headless
or by hand:
  xvfb-run -a -s '-screen 0 1280x800x24' $program
MSG
fi
