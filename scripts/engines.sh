#!/usr/bin/env bash
# Starts and stops the test engines on loopback, with their data under a
# folder of our own (default: build/engines). Nothing system-wide is touched,
# but for one case: run as root in a folder the postgres and mysql users
# cannot enter, their data goes to a folder of its own under /var/tmp.
#
#   scripts/engines.sh start [DIR]   start PostgreSQL, MariaDB, Firebird (embedded)
#   scripts/engines.sh stop  [DIR]   stop what start started
#
# start writes DIR/env, a file of shell assignments that tests read
# (source it, or let tests/run-ctest.sh do it):
#   STRANDIX_PG_HOST/PORT/DB/USER/PASSWORD, STRANDIX_MY_..., STRANDIX_FB_PATH, FIREBIRD,
#   ODBCSYSINI and ODBCINI: the ODBC drivers and data sources of the run
#   (DIR/odbc), never the system's; STRANDIX_ODBC_PG/MY/SQLITE_DRIVER name them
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
  # From /, which they can enter whatever folder we are in.
  if [ "$(id -u)" = 0 ]; then (cd / && runuser -u "$user" -- "$@"); else "$@"; fi
}

# Run as root, PostgreSQL and MariaDB run as their own users, who must be
# able to enter the data folder. A checkout in a folder only its owner may
# enter (mktemp -d makes them 0700) keeps them out ("pwfile: Permission
# denied"); their data then goes to a folder of its own under /var/tmp,
# named after DIR so that stop finds it again, with DIR/pg and DIR/my
# pointing there.
reachable_by_services() {
  local d=$1 u
  for u in postgres mysql; do
    id "$u" >/dev/null 2>&1 || continue
    (cd / && runuser -u "$u" -- test -x "$d" -a -r "$d") 2>/dev/null || return 1
  done
}

pg_dir=$dir/pg
my_dir=$dir/my
if [ "$(id -u)" = 0 ] && ! reachable_by_services "$dir"; then
  served=/var/tmp/strandix-engines-$(printf '%s' "$dir" | sha256sum | cut -c1-16)
  mkdir -p "$served"
  chmod 0755 "$served"
  if ! reachable_by_services "$served"; then
    log "the postgres and mysql users cannot enter $dir, nor $served;"
    log "let them in (chmod o+x on $dir and each folder above it), or give a data folder"
    log "they can reach: scripts/engines.sh $cmd /var/tmp/strandix-engines (test.sh:"
    log "STRANDIX_ENGINES_DIR=/var/tmp/strandix-engines)"
    exit 1
  fi
  pg_dir=$served/pg
  my_dir=$served/my
  if [ "$cmd" = start ]; then
    mkdir -p "$pg_dir" "$my_dir"
    for link in pg my; do
      [ -L "$dir/$link" ] || [ ! -e "$dir/$link" ] || {
        log "$dir/$link holds data the postgres and mysql users cannot reach; remove it"
        exit 1
      }
      ln -sfn "$served/$link" "$dir/$link"
    done
    log "the postgres and mysql users cannot enter $dir: their data is in $served"
  fi
fi

start_pg() {
  local data=$pg_dir/data sock=$pg_dir/sock
  mkdir -p "$pg_dir" "$sock"
  [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$pg_dir"
  if [ ! -f "$data/PG_VERSION" ]; then
    local pw=$pg_dir/pwfile
    printf '%s\n' "$TEST_PASSWORD" > "$pw"
    [ "$(id -u)" = 0 ] && chown postgres "$pw"
    as_user postgres "$PG_BIN/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 --pwfile="$pw" >"$pg_dir/initdb.log" 2>&1
    rm -f "$pw"
  fi
  if ! as_user postgres "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    as_user postgres "$PG_BIN/pg_ctl" -D "$data" -l "$pg_dir/server.log" -w -t 60 \
      -o "-p $PG_PORT -c listen_addresses=127.0.0.1 -k $sock" start >/dev/null
  fi
  as_user postgres psql -v ON_ERROR_STOP=1 -q -h "$sock" -p "$PG_PORT" -U postgres -d postgres <<SQL
SELECT 'CREATE ROLE $TEST_USER LOGIN PASSWORD ''$TEST_PASSWORD'''
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$TEST_USER')\gexec
SELECT 'CREATE DATABASE $TEST_DB OWNER $TEST_USER'
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = '$TEST_DB')\gexec
SELECT 'CREATE DATABASE ' || d || ' OWNER $TEST_USER'
  FROM unnest(ARRAY['strandix_structure', 'strandix_structure_bench', 'strandix_names', 'strandix_joins', 'strandix_rows', 'strandix_rowwin', 'strandix_join_bench', 'strandix_counts', 'strandix_count_stop', 'strandix_prefilter', 'strandix_sorting', 'strandix_edit', 'strandix_content', 'strandix_odbc_names', 'strandix_odbc_edit', 'strandix_lookup_total', 'strandix_odbc_lookup_total']) AS d
 WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = d)\gexec
SQL
  log "PostgreSQL on 127.0.0.1:$PG_PORT"
}

stop_pg() {
  local data=$pg_dir/data
  [ -f "$data/PG_VERSION" ] || return 0
  as_user postgres "$PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

my_admin() { mariadb-admin --no-defaults --socket="$my_dir/mysqld.sock" -uroot "$@"; }

start_my() {
  local data=$my_dir/data
  mkdir -p "$my_dir"
  [ "$(id -u)" = 0 ] && chown -R mysql:mysql "$my_dir"
  if [ ! -d "$data/mysql" ]; then
    mariadb-install-db --no-defaults --user=mysql --datadir="$data" \
      --auth-root-authentication-method=socket --skip-test-db >"$my_dir/install.log" 2>&1
  fi
  if ! my_admin ping >/dev/null 2>&1; then
    local user_opt=()
    [ "$(id -u)" = 0 ] && user_opt=(--user=mysql)
    setsid mariadbd --no-defaults "${user_opt[@]}" --datadir="$data" \
      --socket="$my_dir/mysqld.sock" --port="$MY_PORT" --bind-address=127.0.0.1 \
      --pid-file="$my_dir/mysqld.pid" --log-error="$my_dir/error.log" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      </dev/null >/dev/null 2>&1 &
    local i
    for i in $(seq 1 120); do
      my_admin ping >/dev/null 2>&1 && break
      sleep 0.5
    done
    my_admin ping >/dev/null 2>&1 || { log "MariaDB did not start (see $my_dir/error.log)"; return 1; }
  fi
  mariadb --no-defaults --socket="$my_dir/mysqld.sock" -uroot <<SQL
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
  [ -S "$my_dir/mysqld.sock" ] || return 0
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

# The ODBC drivers of the Debian packages odbc-postgresql, odbc-mariadb and
# libsqliteodbc, registered in files of this folder alone: unixODBC reads
# them instead of /etc/odbcinst.ini and /etc/odbc.ini while ODBCSYSINI and
# ODBCINI point here. A data source holds no password.
odbc_library() {
  local f
  for f in /usr/lib/*/odbc/"$1" /usr/lib/odbc/"$1" /usr/lib64/odbc/"$1"; do
    [ -f "$f" ] && { printf '%s\n' "$f"; return 0; }
  done
  log "ODBC driver $1 not found (install odbc-postgresql, odbc-mariadb, libsqliteodbc)"
  return 1
}

write_odbc() {
  local odbc=$dir/odbc pg my sqlite
  pg=$(odbc_library psqlodbcw.so) || return 1
  my=$(odbc_library libmaodbc.so) || return 1
  sqlite=$(odbc_library libsqlite3odbc.so) || return 1
  mkdir -p "$odbc"
  cat > "$odbc/odbcinst.ini" <<INI
[Strandix PostgreSQL]
Driver=$pg

[Strandix MariaDB]
Driver=$my

[Strandix SQLite]
Driver=$sqlite
INI
  cat > "$odbc/odbc.ini" <<INI
[strandix_pg]
Driver=Strandix PostgreSQL
Servername=127.0.0.1
Port=$PG_PORT
Database=$TEST_DB

[strandix_my]
Driver=Strandix MariaDB
Server=127.0.0.1
Port=$MY_PORT
Database=$TEST_DB
INI
  log "ODBC drivers and data sources in $odbc"
}

write_env() {
  cat > "$dir/env" <<ENV
export STRANDIX_PG_HOST=127.0.0.1 STRANDIX_PG_PORT=$PG_PORT STRANDIX_PG_DB=$TEST_DB STRANDIX_PG_USER=$TEST_USER STRANDIX_PG_PASSWORD=$TEST_PASSWORD
export STRANDIX_MY_HOST=127.0.0.1 STRANDIX_MY_PORT=$MY_PORT STRANDIX_MY_DB=$TEST_DB STRANDIX_MY_USER=$TEST_USER STRANDIX_MY_PASSWORD=$TEST_PASSWORD
export STRANDIX_FB_PATH=$dir/fb/strandix_test.fdb FIREBIRD=$dir/fb/root
ENV
  if [ -f "$dir/odbc/odbcinst.ini" ]; then
    cat >> "$dir/env" <<ENV
export ODBCSYSINI=$dir/odbc ODBCINI=$dir/odbc/odbc.ini
export STRANDIX_ODBC_PG_DSN=strandix_pg STRANDIX_ODBC_MY_DSN=strandix_my
export STRANDIX_ODBC_PG_DRIVER='Strandix PostgreSQL' STRANDIX_ODBC_MY_DRIVER='Strandix MariaDB' STRANDIX_ODBC_SQLITE_DRIVER='Strandix SQLite'
ENV
  fi
  chmod 600 "$dir/env"
}

case "$cmd" in
  start)
    status=0
    start_pg || { log "PostgreSQL did not start"; status=1; }
    start_my || { log "MariaDB did not start"; status=1; }
    start_fb || { log "Firebird did not start"; status=1; }
    write_odbc || { log "the ODBC drivers are not registered"; status=1; }
    write_env
    exit $status ;;
  stop)
    stop_pg; stop_my ;;
  *)
    echo "usage: $0 start|stop [DIR]" >&2; exit 2 ;;
esac
