#!/bin/sh
# The headless client against its embedded server: registers on the first run, logs in with the
# stored account on the second; both runs must succeed.
set -e
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$exe" --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" > "$dir/first.txt"
grep -q "REGISTER_RES: result 0" "$dir/first.txt"
grep -q "heroes: 3" "$dir/first.txt"
"$exe" --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" > "$dir/second.txt"
grep -q "stored account" "$dir/second.txt"
grep -q "player: " "$dir/second.txt"
# The key that seals the account lives apart from it, readable by its owner only.
[ "$(stat -c %a "$dir/keys/token.key")" = "600" ]
# The data folder holds the sealed account, never the key.
[ -f "$dir/data/login.dat" ] && [ ! -e "$dir/data/token.key" ]
# A server that does not answer: the run fails.
if "$exe" --server 127.0.0.1:1 --data-dir "$dir/data" --key-dir "$dir/keys" > "$dir/third.txt"; then exit 1; fi
grep -q "FAILED" "$dir/third.txt"
