#!/bin/sh
# The README's example script is the file it names, and it plays as printed from a fresh data
# folder (the login scene's update included) and again with the stored account.
# Usage: readme_example.sh kro-headless
set -e
exe=$1
top=$(dirname "$0")/../../..
script=$top/apps/headless/scripts/example.txt
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
# The fenced block that follows the line naming the file.
awk '/apps\/headless\/scripts\/example.txt/ { named = 1 } named && /^```$/ { if (on) exit; on = 1; next } on' \
  "$top/README.md" > "$dir/readme.txt"
cmp "$dir/readme.txt" "$script"
for run in first second; do
  if ! "$exe" --fast --script "$script" --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" \
    > "$dir/$run.txt"; then
    cat "$dir/$run.txt" >&2
    exit 1
  fi
  grep -q "^done: [0-9]* steps" "$dir/$run.txt"
done
