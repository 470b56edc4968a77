#!/bin/sh
# Both programs' --help: exit 0, and a line of its own, saying what it does, for every option the
# program's source takes (read from it, so that an option added without help fails here).
# Usage: help.sh kro-headless kro-gameserver
set -e
top=$(dirname "$0")/../../..
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check() {
  exe=$1
  shift
  "$exe" --help > "$dir/help.txt"
  grep -q '^usage: ' "$dir/help.txt"
  for option in $(grep -oh '"--[a-z][a-z-]*"' "$@" | tr -d '"' | sort -u); do
    # "  --option [VALUE]   what it does" (or on the line after, for a long option with its value)
    if ! grep -Eq "^  $option(,| |$)" "$dir/help.txt"; then
      echo "$exe --help does not explain $option" >&2
      cat "$dir/help.txt" >&2
      exit 1
    fi
    if ! grep -E "^  $option(,| )" "$dir/help.txt" | grep -Eq '  [a-z(]+ [a-z]+'; then
      echo "$exe --help names $option without saying what it does" >&2
      exit 1
    fi
  done
}
check "$1" "$top/apps/headless/client/HeadlessClient.cpp"
check "$2" "$top/tools/gameserver/cli/main.cpp"
# A wrong command line is told and exits 2.
if "$2" "$top/data/server/world.json" --no-such-option 1 2> "$dir/err.txt"; then exit 1; else [ $? -eq 2 ]; fi
grep -q 'unknown option --no-such-option' "$dir/err.txt"
