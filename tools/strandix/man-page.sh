#!/usr/bin/env bash
# Writes the manual page of strandix from the program's own --help and the
# help of each of its commands, so that the page and the program never
# disagree: change the help texts, not this page.
#
#   man-page.sh PROGRAM VERSION OUT   (OUT: the roff page; OUT.gz beside it)
set -euo pipefail
program=$1 version=$2 out=$3

# roff takes a backslash as an escape, a leading dot or quote as a request
# and a plain hyphen as a breakable dash.
escape() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }

# The lines of a help text as man markup: plain lines are running text,
# "  ITEM  what it is" lines are tagged paragraphs, deeper-indented lines
# go on with the item before.
# ITEMS nested: inside a tagged paragraph (a command's options).
items() {
  escape | awk -v nested="${1:-}" '
    /^  [^ ]/ {
      line = substr($0, 3); at = match(line, /   *[^ ]/)
      if (at) { tag = substr(line, 1, at - 1); text = substr(line, at); sub(/^ +/, "", text) }
      else { tag = line; text = "" }
      if (!open && nested) print ".RS"; open = 1
      print ".TP"; print ".B " tag; if (text != "") print text; next
    }
    /^      / { sub(/^ +/, ""); print; next }
    /^$/ { next }
    { if (open && nested) print ".RE"; open = 0; print }
    END { if (open && nested) print ".RE" }'
}

help=$("$program" --help)
# The lines of section NAME ("commands:") of the main help.
section() { printf '%s\n' "$help" | awk -v name="$1:" '$0 == name { on = 1; next } /^[a-z ]+:$/ { on = 0 } on'; }

{
  echo ".TH STRANDIX 1 \"\" \"Strandix $version\" \"User Commands\""
  echo ".SH NAME"
  echo "strandix \\- command-line companion of the Strandix database browser"
  echo ".SH SYNOPSIS"
  printf '%s\n' "$help" | sed -n '/^usage:/,/^[a-z ]*:$/{s/^usage: *//p;s/^  *\(strandix .*\)/\1/p}' \
    | escape | sed -e 's/^/.B /' -e '$!s/$/\n.br/'
  echo ".SH COMMANDS"
  section commands | while read -r name _; do
    command_help=$("$program" "$name" --help)
    echo ".TP"
    printf '%s\n' "$command_help" | sed -n 's/^usage: //p' | escape | sed 's/^/.B /'
    printf '%s\n' "$command_help" | sed '1,2d' | items nested
  done
  echo ".SH OPTIONS"
  section options | items
  echo ".SH FILES"
  section files | items
  echo ".SH EXIT STATUS"
  section "exit status" | items
} >"$out"
gzip -9 -n -c "$out" >"$out.gz"
