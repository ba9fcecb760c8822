#!/usr/bin/env bash
# `strandix rows` on a large table: peak memory (maximum resident set) and
# the time until the first row reaches the reader, for several row counts.
# Flat memory and a first-row time that does not grow with the table are
# what streaming means. Prints figures, asserts nothing.
#
#   bench/rows/rows-bench.sh BUILD_DIR [ROWS...]     (default 10000 100000 1000000)
# PostgreSQL runs too when STRANDIX_PG_* are set (scripts/engines.sh env); its
# table lives in the strandix_rows database for the run.
set -euo pipefail
build=$(cd "${1:?usage: rows-bench.sh BUILD_DIR [ROWS...]}" && pwd)
shift
counts=("$@")
[ ${#counts[@]} = 0 ] && counts=(10000 100000 1000000)
cli=$build/bin/strandix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export STRANDIX_REGISTRY=$work/registry.sqlite STRANDIX_ALIASES=$work/aliases.conf

now_ms() { date +%s%3N; }

# ms to the first data row; peak resident kB of the whole run.
measure() {
  local alias=$1 start first
  start=$(now_ms)
  first=$( { /usr/bin/time -f '%M' -o "$work/peak" "$cli" rows "$alias" BIG --format csv \
             | { read -r _header; read -r _row; now_ms; cat >/dev/null; }; } )
  printf '%-10s %9s rows: first row after %5d ms, peak memory %7.1f MB\n' "$alias" "$2" \
    $((first - start)) "$(awk '{print $1/1024}' "$work/peak")"
}

for n in "${counts[@]}"; do
  db=$work/big-$n.sqlite
  sqlite3 "$db" "CREATE TABLE BIG (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), AMOUNT NUMERIC(12,2),
    CREATED TIMESTAMP);
    WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < $n)
    INSERT INTO BIG SELECT i, 'row number ' || i, i * 1.25, '2024-01-01 12:00:00' FROM r;"
  printf '[LITE]\nTYPE=STANDARD\nPATH=%s\n' "$db" > "$work/aliases.conf"
  if [ -n "${STRANDIX_PG_DB:-}" ]; then
    PGOPTIONS="-c client_min_messages=warning" PGPASSWORD=$STRANDIX_PG_PASSWORD psql -q -X -h "$STRANDIX_PG_HOST" -p "$STRANDIX_PG_PORT" \
      -U "$STRANDIX_PG_USER" -d strandix_rows -c "DROP TABLE IF EXISTS big;
      CREATE TABLE big (id integer PRIMARY KEY, name varchar(40), amount numeric(12,2),
        created timestamp);
      INSERT INTO big SELECT i, 'row number ' || i, i * 1.25, '2024-01-01 12:00' FROM
        generate_series(1, $n) i;" >/dev/null
    printf '[PG]\nTYPE=POSTGRESQL\nSERVER NAME=%s:%s\nDATABASE NAME=strandix_rows\nUSER NAME=%s\nPASSWORD=%s\n' \
      "$STRANDIX_PG_HOST" "$STRANDIX_PG_PORT" "$STRANDIX_PG_USER" "$STRANDIX_PG_PASSWORD" \
      >> "$work/aliases.conf"
  fi
  chmod 600 "$work/aliases.conf"
  # The structure read once into the cache, as a person's earlier use leaves it.
  rm -f "$STRANDIX_REGISTRY"
  "$cli" structure LITE >/dev/null
  measure LITE "$n"
  if [ -n "${STRANDIX_PG_DB:-}" ]; then
    "$cli" structure PG >/dev/null
    measure PG "$n"
  fi
done
if [ -n "${STRANDIX_PG_DB:-}" ]; then
  PGOPTIONS="-c client_min_messages=warning" PGPASSWORD=$STRANDIX_PG_PASSWORD psql -q -X -h "$STRANDIX_PG_HOST" -p "$STRANDIX_PG_PORT" \
    -U "$STRANDIX_PG_USER" -d strandix_rows -c "DROP TABLE IF EXISTS big" >/dev/null
fi
