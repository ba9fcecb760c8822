#!/usr/bin/env bash
# Builds Strandix and runs every test against real engines: SQLite, and
# PostgreSQL, MariaDB and Firebird started on loopback with their data under
# build/engines. The exit status is ctest's.
#
# Environment:
#   CI=true                 an engine that does not start is a failure
#   STRANDIX_KEEP_ENGINES=1 leave the engines running at the end
#   CTEST_ARGS="-R Demo"    extra arguments for ctest
#   STRANDIX_ENGINES_DIR    where the engines keep their data (build/engines)
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
# shellcheck source=scripts/packages.sh
. scripts/packages.sh

started_at=$(date +%s)
ensure_packages "${BUILD_PACKAGES[@]}" \
  sqlite3 postgresql mariadb-server firebird3.0-server-core firebird3.0-utils \
  xvfb xauth xdotool imagemagick fonts-dejavu-core

build=$root/build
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

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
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
  if [ "${CI:-}" = true ]; then
    echo "test.sh: a test engine did not start (see $engines); failing under CI" >&2
    exit 1
  fi
  echo "test.sh: a test engine did not start; its tests will be skipped" >&2
fi
# shellcheck disable=SC1091
[ -f "$engines/env" ] && . "$engines/env"


# The DEMO alias of the tests opens this file.
"$build/tools/demo-db/strandix-demo-db" --driver STANDARD --path "$STRANDIX_DEMO_DB" --if-missing \
  || echo "test.sh: the demo database could not be created" >&2

status=0
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600 ${CTEST_ARGS:-} || status=$?

finished_at=$(date +%s)
echo "test.sh: build $((built_at - started_at)) s, tests $((finished_at - built_at)) s," \
  "total $((finished_at - started_at)) s; build status $build_status, ctest status $status"
[ $status = 0 ] && [ $build_status != 0 ] && status=$build_status
exit $status
