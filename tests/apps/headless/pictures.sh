#!/bin/sh
# The sample package carries every picture the runs' screens ask for: the default run and the new
# player's, with the engine's log shown (--verbose), tell of no missing image, sheet or head.
# Usage: pictures.sh kro-headless
set -e
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
play() {  # name, options...
  name=$1
  shift
  if ! "$exe" --fast --verbose "$@" --data-dir "$dir/$name-data" --key-dir "$dir/$name-keys" \
    --server-dir "$dir/$name-server" > "$dir/$name.txt" 2>&1; then
    tail -40 "$dir/$name.txt" >&2
    exit 1
  fi
  if grep -E 'no image|no sheet|head no exist' "$dir/$name.txt" | sort | uniq -c | grep . >&2; then
    echo "the $name run asked for pictures the sample package lacks" >&2
    exit 1
  fi
}
play default
play new-player --new-player
