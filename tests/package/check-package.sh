#!/usr/bin/env bash
# Makes the Debian package from the programs of a build folder (cpack, no
# second build) and checks it as a person would meet it: what it holds, its
# control fields, its desktop entry and manual page; then unpacks it into a
# temporary root and runs the programs from there, with a home folder of
# their own so that nobody's files are touched.
#
#   check-package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3

fail() {
  echo "check-package: $*" >&2
  exit 1
}
need() { command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; test.sh installs it)"; }
need dpkg-shlibdeps dpkg-dev
need desktop-file-validate desktop-file-utils
need groff groff-base

work=$(mktemp -d "${TMPDIR:-/tmp}/strandix-package.XXXXXX")
window=
cleanup() {
  [ -n "$window" ] && kill "$window" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/package/strandix_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/package")"

# What the package holds.
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
sizes="16 22 24 32 48 64 128 256"
expected=(./usr/bin/DemoStrandix ./usr/bin/strandix ./usr/bin/strandix-demo-db
  ./usr/share/applications/strandix.desktop ./usr/share/man/man1/strandix.1.gz
  ./usr/share/strandix/demo/schema.sql ./usr/share/icons/hicolor/scalable/apps/strandix.svg)
for size in $sizes; do expected+=("./usr/share/icons/hicolor/${size}x$size/apps/strandix.png"); done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done

# Control fields: the project's version; dependencies computed from what
# the programs link, the SQL driver plugins with them; engines suggested.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6sql6 libpq5 libmariadb3 libfbclient2 libsqlite3-0 \
  libodbc2 libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-mysql libqt6sql6-ibase libqt6sql6-odbc; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
for engine in postgresql mariadb-server firebird3.0-server; do
  grep -qF "$engine" <<<"$(dpkg-deb -f "$deb" Suggests)" || fail "Suggests lacks $engine"
  ! grep -Eq "(^|, )$engine( |,|$)" <<<"$depends" || fail "the engine $engine is a dependency"
done

root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr

# No folder of the build or of the sources in the programs.
for program in "$usr"/bin/*; do
  for path in "$build" "$source"; do
    ! grep -aqF "$path" "$program" || fail "$(basename "$program") holds the path $path"
  done
done

# The desktop entry: valid, its program in bin/, its icon in every size.
entry=$usr/share/applications/strandix.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects strandix.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not a program of the package"
[ "$(sed -n 's/^Icon=//p' "$entry")" = strandix ] || fail "Icon= is not strandix"
grep -Eq '^Categories=.*Database;' "$entry" || fail "no Database category"
for size in $sizes; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/strandix.png
  # Width and height in the PNG header, big-endian at bytes 16 to 23.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(((w0 << 24) + (w1 << 16) + (w2 << 8) + w3))x$(((h0 << 24) + (h1 << 16) + (h2 << 8) + h3)) = "${size}x$size" ] \
    || fail "the ${size}x$size icon is not that size"
done

# From here on the programs run as a person's would, in a home of their own.
home=$work/home
mkdir -p "$home" && chmod 0700 "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset STRANDIX_ALIASES STRANDIX_REGISTRY STRANDIX_DEMO_DB STRANDIX_DATA_DIR
strandix=$usr/bin/strandix

# The manual page renders cleanly and describes every command the help lists.
manual=$(zcat "$usr/share/man/man1/strandix.1.gz" | groff -man -Tascii -rLL=200n -P-cbou -ww 2>"$work/groff.err")
[ -s "$work/groff.err" ] && fail "groff warns about the manual page: $(cat "$work/groff.err")"
grep -qF "Strandix $version" <<<"$manual" || fail "the manual page does not give version $version"
while read -r command _; do
  grep -qF "strandix $command" <<<"$manual" || fail "the manual page lacks the command $command"
done < <("$strandix" --help | sed -n '/^commands:$/,/^[a-z ]*:$/s/^  \([a-z]\)/\1/p')

[ "$("$strandix" --version)" = "strandix $version" ] || fail "strandix --version says $("$strandix" --version)"

# The first use of DEMO creates the database from the installed schema and
# says so; the next use finds it.
demo=$XDG_DATA_HOME/strandix/demo.sqlite
"$strandix" structure DEMO >"$work/structure.out" 2>"$work/structure.err" \
  || fail "strandix structure DEMO failed: $(cat "$work/structure.err")"
grep -qF "created at $demo from the demo schema $usr/share/strandix/demo/schema.sql" "$work/structure.err" \
  || fail "no message about the demo database's creation: $(cat "$work/structure.err")"
for table in CUSTOMER ORDERS ITEMS; do
  grep -qx "TABLE $table" "$work/structure.out" || fail "the DEMO structure lacks $table"
done
"$strandix" rows DEMO ORDERS --limit 1 >/dev/null 2>"$work/rows.err" || fail "rows: $(cat "$work/rows.err")"
[ -s "$work/rows.err" ] && fail "the second use of DEMO said: $(cat "$work/rows.err")"

# The main window starts (offscreen) and keeps running.
QT_QPA_PLATFORM=offscreen "$usr/bin/DemoStrandix" >"$work/window.log" 2>&1 &
window=$!
sleep 3
kill -0 "$window" 2>/dev/null || fail "DemoStrandix ended at once: $(cat "$work/window.log")"
kill "$window"
wait "$window" 2>/dev/null || true
window=
# The offscreen platform's own notes are no fault of the program's.
said=$(grep -v 'This plugin does not support' "$work/window.log" || true)
[ -n "$said" ] && fail "DemoStrandix said: $said"
echo "check-package: $(basename "$deb"), $(stat -c %s "$deb") bytes: contents, control fields, desktop entry," \
  "icons, manual page, the programs and DEMO from an unpacked root: all as expected"
