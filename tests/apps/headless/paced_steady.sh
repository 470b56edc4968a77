#!/bin/sh
# A paced run plays the same every time, and as the fast run plays: the same steps, requests,
# answers, pushes and screens in the same order, whatever real time each frame and each reply took.
# The new player's road up to its first battle (the login scene with its registration and resource
# update, the staged entering, the opening story and its cards, the naming guide's dice, the
# campaign guide through the team selection into the battle) is played paced twice and fast once,
# at the same time, each from fresh folders; the transcripts agree but for what truly varies: the
# ports, the run's folders and the number of the account the server registered.
# Usage: paced_steady.sh kro-headless update|no-update (no-update: a build that cannot fetch).
set -e
exe=$1
update=$2
scripts=$(dirname "$0")/../../../apps/headless/scripts
dir=$(mktemp -d)
trap 'rc=$?; if [ $rc -ne 0 ]; then for f in "$dir"/*.txt; do echo "== $f" >&2; cat "$f" >&2; done; fi; rm -rf "$dir"' EXIT
mkdir "$dir/tmp" "$dir/scripts"
export TMPDIR="$dir/tmp"
# The new player's script to the step that enters its first battle, beside the fragments it
# includes.
cp "$scripts"/*.txt "$dir/scripts/"
awk '{ print } /^wait scene FightScene/ { exit }' "$scripts/new-player.txt" > "$dir/scripts/start.txt"
grep -q "^tap Image_go$" "$dir/scripts/start.txt"
run() {  # name, clock option
  mkdir "$dir/$1"
  "$exe" --new-player "$2" --script "$dir/scripts/start.txt" --data-dir "$dir/$1/data" --key-dir "$dir/$1/keys" \
    --server-dir "$dir/$1/server" > "$dir/$1.txt" 2> "$dir/$1.err" || { echo "$1 failed" >&2; return 1; }
}
run paced1 --paced &
first=$!
run paced2 --paced &
second=$!
run fast --fast
wait $first
wait $second
for r in paced1 paced2 fast; do
  grep -q "^done: [0-9]* steps" "$dir/$r.txt"
  # Quiet without --verbose, the update's transfers too.
  if [ -s "$dir/$r.err" ]; then echo "stray lines in $r:" >&2; head -n 20 "$dir/$r.err" >&2; exit 1; fi
  sed -e "s#$dir/$r/#RUN/#g" -e 's/127\.0\.0\.1:[0-9]*/127.0.0.1:PORT/g' -e 's/guest[0-9]*/guestN/g' \
    "$dir/$r.txt" > "$dir/$r.norm"
done
# The run met what could race the frames or draw differently: the update's files, the story's
# cards, the dice's name, the answer that opens the battle.
if [ "$update" = update ]; then grep -q "^    popup closed: DownloadView$" "$dir/paced1.txt"; fi
grep -q "^    story: the player plays card " "$dir/paced1.txt"
grep -q "^channel: submitRoleInfo .*, created true" "$dir/paced1.txt"
grep -q "^    answer: PVE_BEGIN_STORY_RES$" "$dir/paced1.txt"
diff "$dir/paced1.norm" "$dir/paced2.norm" >&2
diff "$dir/paced1.norm" "$dir/fast.norm" >&2
