#!/bin/sh
# The headless client's live match (--live-rival): the program starts a second client of itself
# against its embedded server, both save a four-hero live line-up in the editor and queue in the
# lobby, the server pairs them into one live match, the rival gives up, and both transcripts tell
# the same match from either side: a win with its points popup here, a loss there.
# Usage: live_match.sh kro-headless
set -e
exe=$1
dir=$(mktemp -d)
trap 'rc=$?; if [ $rc -ne 0 ] && [ -f "$dir/out.txt" ]; then cat "$dir/out.txt" >&2; fi; rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
absent() {
  if grep -q "$@"; then
    echo "unexpected match: $*" >&2
    exit 1
  fi
}
# Two programs wait for each other in real time.
if "$exe" --live-rival --fast > "$dir/fast.txt" 2>&1; then exit 1; fi
grep -q "not with --fast" "$dir/fast.txt"

"$exe" --live-rival --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" > "$dir/out.txt"
out=$dir/out.txt
# The rival played through this run's server.
address=$(sed -n 's/^kro-headless: embedded game server on \([0-9.:]*\) .*/\1/p' "$out")
[ -n "$address" ]
grep -q "^rival: kro-headless: server $address$" "$out"
# Each side queued once; the side that gave up asked to.
[ "$(grep -c "^    sent: PVP_WAIT_REQ$" "$out")" = 1 ]
[ "$(grep -c "^rival:     sent: PVP_WAIT_REQ$" "$out")" = 1 ]
grep -q "^rival:     sent: PVP_GIVEUP_REQ$" "$out"
absent "^    sent: PVP_GIVEUP_REQ$" "$out"
# One match, a win here and a loss there.
won=$(sed -n 's/^    live end: battle \([0-9]*\), outcome 0, points 1030$/\1/p' "$out")
lost=$(sed -n 's/^rival:     live end: battle \([0-9]*\), outcome 1, points 990$/\1/p' "$out")
[ -n "$won" ] && [ "$won" = "$lost" ]
[ "$(grep -c "live end:" "$out")" = 2 ]
grep -q "^    popup: PvpWinPopbox$" "$out"
grep -q '^\[[0-9]*\] expect PvpWinPopbox/BitmapLabel_7 "+30"$' "$out"
absent "^    popup: BattleLosePopbox$" "$out"
grep -q "^rival:     popup: BattleLosePopbox$" "$out"
grep -q '^rival: \[[0-9]*\] expect BitmapLabel_6 "-10"$' "$out"
absent "^rival:     popup: PvpWinPopbox$" "$out"
# Each end computes both sides: the opponent is the other player's real record (its queued line-up,
# its heroes' progress and its field), and each player's own heroes are, figure for figure, what the
# other end fights against.
own=$(sed -n 's/^    live fighters: own \(.*\); opponent \(.*\)$/\1/p' "$out")
opponent=$(sed -n 's/^    live fighters: own \(.*\); opponent \(.*\)$/\2/p' "$out")
rival_own=$(sed -n 's/^rival:     live fighters: own \(.*\); opponent \(.*\)$/\1/p' "$out")
rival_opponent=$(sed -n 's/^rival:     live fighters: own \(.*\); opponent \(.*\)$/\2/p' "$out")
[ -n "$own" ] && [ -n "$rival_own" ]
[ "$own" = "$rival_opponent" ]
[ "$rival_own" = "$opponent" ]
# Four heroes a side, none of them the fixed opponent of an unpaired match.
[ "$(echo "$own" | tr ',' '\n' | grep -c ': ')" = 4 ]
absent "live fighters: .*501:" "$out"
# Both played to their scripts' ends, back on the main city.
grep -q "^done: [0-9]* steps" "$out"
grep -q "^rival: done: [0-9]* steps" "$out"
grep -q "^rival: ended with 0$" "$out"
absent "FAILED" "$out"
# The rival's folders went with it.
[ -z "$(ls -A "$dir/tmp")" ]
