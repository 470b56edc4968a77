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
# After the login the role goes to the channel SDK, which the transcript shows.
grep -q "channel: submitRoleInfo server 0, player [0-9]*, level [0-9]*, name .*, created false, level up false" \
  "$dir/second.txt"
# Another frame table on both ends still logs in; a malformed one is refused at the command line.
"$exe" --frame-table 00112233445566778899aabbccddeeff --data-dir "$dir/data" --key-dir "$dir/keys" \
  --server-dir "$dir/server" > "$dir/table.txt"
grep -q "player: " "$dir/table.txt"
if "$exe" --frame-table 0011 > "$dir/bad.txt" 2>&1; then exit 1; fi
grep -q "frame-table needs 32 hex digits" "$dir/bad.txt"
# The key that seals the account lives apart from it, readable by its owner only.
[ "$(stat -c %a "$dir/keys/token.key")" = "600" ]
# The data folder holds the sealed account, never the key.
[ -f "$dir/data/login.dat" ] && [ ! -e "$dir/data/token.key" ]
# A server that does not answer: the run fails.
if "$exe" --server 127.0.0.1:1 --data-dir "$dir/data" --key-dir "$dir/keys" > "$dir/third.txt"; then exit 1; fi
grep -q "FAILED" "$dir/third.txt"
