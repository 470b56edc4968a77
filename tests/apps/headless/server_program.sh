#!/bin/sh
# The server program on its own (kro-gameserver) checks every battle report: the headless client
# plays the default script against it, each battle it reports is played again on the server
# against the battle it began (from the sample world's tables and the package's fighter armature)
# and taken; the server tells the count when it stops.
# Usage: server_program.sh kro-headless kro-gameserver
set -e
exe=$1
server=$2
top=$(dirname "$0")/../../..
dir=$(mktemp -d)
pid=
trap 'rc=$?; [ -n "$pid" ] && kill "$pid" 2>/dev/null; if [ $rc -ne 0 ]; then for f in "$dir"/server.txt "$dir"/client.txt; do [ -f "$f" ] && { echo "== $f" >&2; tail -40 "$f" >&2; }; done; fi; rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
"$server" "$top/data/server/world.json" > "$dir/server.txt" 2>&1 &
pid=$!
address=
for i in $(seq 1 200); do
  address=$(sed -n 's/^kro-gameserver listening on \([0-9.:]*\)$/\1/p' "$dir/server.txt")
  [ -n "$address" ] && break
  sleep 0.1
done
[ -n "$address" ]
"$exe" --fast --server "$address" --data-dir "$dir/data" --key-dir "$dir/keys" > "$dir/client.txt"
grep -q "^done: [0-9]* steps" "$dir/client.txt"
# The tour moved on after its reported battle: the server took it.
grep -q "^    popup: TourChanceView$" "$dir/client.txt"
if grep -q "FAILED" "$dir/client.txt"; then exit 1; fi
kill "$pid"
wait "$pid" || true
pid=
grep -q "^kro-gameserver: played 4 battle reports again and refused 0$" "$dir/server.txt"
