#!/usr/bin/env bash
# Builds Strandix and runs every test against real engines: SQLite, and
# PostgreSQL, MariaDB and Firebird started on loopback with their data under
# build/engines. The exit status is ctest's.
#
# Environment:
#   CI=true                 an engine that does not start is a failure, the
#                           build treats warnings as errors, and every tracked
#                           C++ file must be clang-format clean
#   STRANDIX_KEEP_ENGINES=1 leave the engines running at the end
#   CTEST_ARGS="-R Demo"    extra arguments for ctest
#   STRANDIX_BUILD_DIR      the build folder (build)
#   STRANDIX_ENGINES_DIR    where the engines keep their data (build/engines)
#   STRANDIX_WERROR=ON|OFF  warnings as errors (ON under CI, else OFF)
#   STRANDIX_SANITIZE=ON    build with AddressSanitizer, LeakSanitizer and
#                           UndefinedBehaviorSanitizer (use a build folder of
#                           its own, e.g. STRANDIX_BUILD_DIR=build-san)
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/packages.sh
. scripts/packages.sh

under_ci=0
[ "${CI:-}" = true ] && under_ci=1

started_at=$(date +%s)
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  sqlite3 postgresql mariadb-server firebird3.0-server-core firebird3.0-utils \
  unixodbc odbc-postgresql odbc-mariadb libsqliteodbc \
  xvfb xauth xdotool imagemagick fonts-dejavu-core
[ $under_ci = 1 ] && ensure_packages clang-format

# Every tracked C++ file as the repository's .clang-format writes it; lists
# the files that are not, and how to fix them.
source_status=0
check_format() {
  local format=clang-format files bad
  command -v clang-format-14 >/dev/null && format=clang-format-14
  files=$(git ls-files -- '*.cpp' '*.h') || {
    echo "test.sh: not a git checkout, so the format check cannot list the C++ files" >&2
    return 1
  }
  # shellcheck disable=SC2016
  bad=$(printf '%s\n' "$files" | xargs -d '\n' -P "$(nproc)" -n 20 sh -c \
    'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$format" | sort)
  [ -z "$bad" ] && return 0
  local -a listed
  mapfile -t listed <<<"$bad"
  echo "test.sh: these files differ from what clang-format ($format) makes of them:" >&2
  printf '  %s\n' "${listed[@]}" >&2
  echo "Fix them with:" >&2
  echo "  $format -i ${listed[*]}" >&2
  return 1
}
# Every tracked C++ file named in the CMakeLists.txt of its folder or of a
# folder above it: the build lists its sources, and a file left out would
# silently not be built.
check_listed() {
  local f d rel found missing=()
  while read -r f; do
    d=$(dirname "$f") rel=$(basename "$f") found=0
    while [ "$d" != . ]; do
      if [ -f "$d/CMakeLists.txt" ] && grep -qwF -- "$rel" "$d/CMakeLists.txt"; then
        found=1 && break
      fi
      rel=$(basename "$d")/$rel d=$(dirname "$d")
    done
    [ $found = 1 ] || missing+=("$f")
  done < <(git ls-files -- '*.cpp' '*.h')
  [ ${#missing[@]} = 0 ] && return 0
  echo "test.sh: these files are in no CMakeLists.txt source list, so nothing builds them:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  return 1
}
if [ $under_ci = 1 ]; then
  check_format || source_status=1
  check_listed || source_status=1
fi

build=$root/${STRANDIX_BUILD_DIR:-build}
# The tests' own per-user files, never the person's: alias file, store,
# configuration, demo database and Qt's runtime folder. Set before the
# build, which lists the tests by running the test programs.
home=$build/test-home
mkdir -p "$home/config" "$home/data" "$home/cache"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export STRANDIX_ALIASES=$home/aliases.conf
export STRANDIX_REGISTRY=$home/registry.sqlite
export STRANDIX_DEMO_DB=$home/demo.sqlite
export XDG_RUNTIME_DIR=$build/test-runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

werror=${STRANDIX_WERROR:-$([ $under_ci = 1 ] && echo ON || echo OFF)}
options=(-DSTRANDIX_TESTS=ON -DSTRANDIX_WERROR="$werror")
[ -n "${STRANDIX_SANITIZE:-}" ] && options+=(-DSTRANDIX_SANITIZE="$STRANDIX_SANITIZE")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
# Keep going past a target that fails, so that every test that can be built
# runs; a failed build still fails the run.
build_status=0
cmake --build "$build" -j "$(nproc)" -- -k 0 || build_status=$?
built_at=$(date +%s)

# Engines: start them (harmless when they run already) and stop at the end
# those this run started, also when a test fails.
engines=${STRANDIX_ENGINES_DIR:-$build/engines}
engines_were_running() {
  [ -f "$engines/pg/data/postmaster.pid" ] && [ -S "$engines/my/mysqld.sock" ]
}
stop_engines=1
engines_were_running && stop_engines=0
[ "${STRANDIX_KEEP_ENGINES:-}" = 1 ] && stop_engines=0
cleanup() {
  if [ $stop_engines = 1 ]; then
    scripts/engines.sh stop "$engines" || true
  fi
}
trap cleanup EXIT

if ! scripts/engines.sh start "$engines"; then
  if [ $under_ci = 1 ]; then
    echo "test.sh: a test engine did not start (see $engines); failing under CI" >&2
    exit 1
  fi
  echo "test.sh: a test engine did not start; its tests will be skipped" >&2
fi
# shellcheck disable=SC1091
[ -f "$engines/env" ] && . "$engines/env"


# The DEMO alias of the tests opens this file.
"$build/bin/strandix-demo-db" --driver STANDARD --path "$STRANDIX_DEMO_DB" --if-missing \
  || echo "test.sh: the demo database could not be created" >&2

status=0
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 ${CTEST_ARGS:-} || status=$?

finished_at=$(date +%s)
echo "test.sh: build $((built_at - started_at)) s, tests $((finished_at - built_at)) s," \
  "total $((finished_at - started_at)) s; build status $build_status, ctest status $status"
[ $status = 0 ] && [ $build_status != 0 ] && status=$build_status
if [ $source_status != 0 ]; then
  echo "test.sh: the source checks failed (files listed at the start of this run)" >&2
  [ $status = 0 ] && status=1
fi
exit $status
