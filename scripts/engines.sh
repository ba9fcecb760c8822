#!/usr/bin/env bash
# Starts and stops the test engines on loopback, with their data under a
# folder of our own (default: build/engines). Nothing system-wide is touched.
#
#   scripts/engines.sh start [DIR]   start PostgreSQL, MariaDB, Firebird (embedded)
#   scripts/engines.sh stop  [DIR]   stop what start started
#
# start writes DIR/env, a file of shell assignments that tests read
# (source it, or let tests/run-ctest.sh do it):
#   STRANDIX_PG_HOST/PORT/DB/USER/PASSWORD, STRANDIX_MY_..., STRANDIX_FB_PATH, FIREBIRD
set -euo pipefail

cmd=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${2:-$root/build/engines}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

PG_PORT=${STRANDIX_PG_PORT:-55432}
MY_PORT=${STRANDIX_MY_PORT:-53306}
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
TEST_USER=strandix
TEST_DB=strandix_test
# A throwaway password for engines that live only inside the build folder.
TEST_PASSWORD=${STRANDIX_TEST_PASSWORD:-strandix-test-only}

log() { printf 'engines: %s\n' "$*" >&2; }

as_user() {  # run a command as a service user when we are root
  local user=$1; shift
  if [ "$(id -u)" = 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

start_pg() {
  local data=$dir/pg/data sock=$dir/pg/sock
  mkdir -p "$dir/pg" "$sock"
  [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$dir/pg"
  if [ ! -f "$data/PG_VERSION" ]; then
    local pw=$dir/pg/pwfile
    printf '%s\n' "$TEST_PASSWORD" > "$pw"
    [ "$(id -u)" = 0 ] && chown postgres "$pw"
    as_user postgres "$PG_BIN/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 --pwfile="$pw" >"$dir/pg/initdb.log" 2>&1
    rm -f "$pw"
  fi
  if ! as_user postgres "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    as_user postgres "$PG_BIN/pg_ctl" -D "$data" -l "$dir/pg/server.log" -w -t 60 \
      -o "-p $PG_PORT -c listen_addresses=127.0.0.1 -k $sock" start >/dev/null
  fi
  as_user postgres psql -v ON_ERROR_STOP=1 -q -h "$sock" -p "$PG_PORT" -U postgres -d postgres <<SQL
SELECT 'CREATE ROLE $TEST_USER LOGIN PASSWORD ''$TEST_PASSWORD'''
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$TEST_USER')\gexec
SELECT 'CREATE DATABASE $TEST_DB OWNER $TEST_USER'
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = '$TEST_DB')\gexec
SELECT 'CREATE DATABASE ' || d || ' OWNER $TEST_USER'
  FROM unnest(ARRAY['strandix_structure', 'strandix_structure_bench', 'strandix_names', 'strandix_joins', 'strandix_rows', 'strandix_rowwin']) AS d
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = d)\gexec
SQL
  log "PostgreSQL on 127.0.0.1:$PG_PORT"
}

stop_pg() {
  local data=$dir/pg/data
  [ -f "$data/PG_VERSION" ] || return 0
  as_user postgres "$PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

my_admin() { mariadb-admin --no-defaults --socket="$dir/my/mysqld.sock" -uroot "$@"; }

start_my() {
  local data=$dir/my/data
  mkdir -p "$dir/my"
  [ "$(id -u)" = 0 ] && chown -R mysql:mysql "$dir/my"
  if [ ! -d "$data/mysql" ]; then
    mariadb-install-db --no-defaults --user=mysql --datadir="$data" \
      --auth-root-authentication-method=socket --skip-test-db >"$dir/my/install.log" 2>&1
  fi
  if ! my_admin ping >/dev/null 2>&1; then
    local user_opt=()
    [ "$(id -u)" = 0 ] && user_opt=(--user=mysql)
    setsid mariadbd --no-defaults "${user_opt[@]}" --datadir="$data" \
      --socket="$dir/my/mysqld.sock" --port="$MY_PORT" --bind-address=127.0.0.1 \
      --pid-file="$dir/my/mysqld.pid" --log-error="$dir/my/error.log" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      </dev/null >/dev/null 2>&1 &
    local i
    for i in $(seq 1 120); do
      my_admin ping >/dev/null 2>&1 && break
      sleep 0.5
    done
    my_admin ping >/dev/null 2>&1 || { log "MariaDB did not start (see $dir/my/error.log)"; return 1; }
  fi
  mariadb --no-defaults --socket="$dir/my/mysqld.sock" -uroot <<SQL
CREATE DATABASE IF NOT EXISTS $TEST_DB CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS '$TEST_USER'@'127.0.0.1' IDENTIFIED BY '$TEST_PASSWORD';
CREATE USER IF NOT EXISTS '$TEST_USER'@'localhost' IDENTIFIED BY '$TEST_PASSWORD';
GRANT ALL ON \`strandix\\_%\`.* TO '$TEST_USER'@'127.0.0.1';
GRANT ALL ON \`strandix\\_%\`.* TO '$TEST_USER'@'localhost';
FLUSH PRIVILEGES;
SQL
  log "MariaDB on 127.0.0.1:$MY_PORT"
}

stop_my() {
  [ -S "$dir/my/mysqld.sock" ] || return 0
  my_admin shutdown >/dev/null 2>&1 || true
}

start_fb() {
  # Embedded Firebird: no server. SuperClassic lets several processes (the
  # loader, parallel tests) open the same file at once.
  mkdir -p "$dir/fb/root"
  printf 'ServerMode = SuperClassic\n' > "$dir/fb/root/firebird.conf"
  export FIREBIRD=$dir/fb/root
  local db=$dir/fb/strandix_test.fdb
  if [ ! -f "$db" ]; then
    echo "CREATE DATABASE '$db' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;" | isql-fb -q >"$dir/fb/create.log" 2>&1 \
      || { log "Firebird database could not be created (see $dir/fb/create.log)"; return 1; }
    # Throwaway test data: no synchronous write of every page.
    gfix -write async "$db" -user SYSDBA >>"$dir/fb/create.log" 2>&1 || true
  fi
  log "Firebird embedded at $db"
}

write_env() {
  cat > "$dir/env" <<ENV
export STRANDIX_PG_HOST=127.0.0.1 STRANDIX_PG_PORT=$PG_PORT STRANDIX_PG_DB=$TEST_DB STRANDIX_PG_USER=$TEST_USER STRANDIX_PG_PASSWORD=$TEST_PASSWORD
export STRANDIX_MY_HOST=127.0.0.1 STRANDIX_MY_PORT=$MY_PORT STRANDIX_MY_DB=$TEST_DB STRANDIX_MY_USER=$TEST_USER STRANDIX_MY_PASSWORD=$TEST_PASSWORD
export STRANDIX_FB_PATH=$dir/fb/strandix_test.fdb FIREBIRD=$dir/fb/root
ENV
  chmod 600 "$dir/env"
}

case "$cmd" in
  start)
    status=0
    start_pg || { log "PostgreSQL did not start"; status=1; }
    start_my || { log "MariaDB did not start"; status=1; }
    start_fb || { log "Firebird did not start"; status=1; }
    write_env
    exit $status ;;
  stop)
    stop_pg; stop_my ;;
  *)
    echo "usage: $0 start|stop [DIR]" >&2; exit 2 ;;
esac
