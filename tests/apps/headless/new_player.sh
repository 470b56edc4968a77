#!/bin/sh
# The headless client as a new player (--new-player: a world whose player is past no newbie
# guide, and its script): the opening story opens instead of the main city and is played to its
# end (the taught card dragged off the strip); then every guide this world lets a new player
# reach, in the game's order, through the real screens: the naming guide's dice, the campaign
# guide into the first battle and its lift lesson, the second battle's slide lesson, the
# recruitment bar's first draw, the third stage with its seats, the fourth stage, the summon from
# the hero list; then, as the team levels with its wins, the activities' level gifts, the sixth
# stage, the bag's experience item and the seventh stage. Each guide's start, steps and end are in the transcript, no guide is reported
# before it is played, buttons the guides do not point at stay dead, and the closing note names
# every guide of the table with its outcome.
# A second run (the saved account) is a new player again: the server keeps the guides and the
# campaign only for its run.
# Usage: new_player.sh kro-headless
set -e
exe=$1
dir=$(mktemp -d)
trap 'rc=$?; if [ $rc -ne 0 ]; then for f in "$dir"/first.txt "$dir"/second.txt; do [ -f "$f" ] && { echo "== $f" >&2; cat "$f" >&2; }; done; fi; rm -rf "$dir"' EXIT
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
run() {  # output file
  "$exe" --new-player --fast --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" > "$1"
}
absent() {
  if grep -q "$@"; then
    echo "unexpected match: $*" >&2
    exit 1
  fi
}
# The guide saves sent between the step (a "[N] step" line) and the next step.
sends_after() {  # step, file
  awk -v step="$1" '
    /^\[[0-9]*\] / { on = (substr($0, index($0, "] ") + 2) == step); next }
    on && /^    sent: UPDATE_PLAYER_NEWBIE_GUIDE_REQ$/ { n++ }
    END { print n + 0 }' "$2"
}
# Guides reported finished before the transcript shows them started: none (the naming guide is
# marked finished when its popup opens, as the game does, after its start).
reported_unplayed() {  # file
  awk '
    /^    guide [0-9]*: started/ { started[$2] = 1 }
    /^    guide [0-9]*: reported finished$/ { if (!($2 in started)) print $2 }' "$1"
}
check() {
  grep -q "^player: 新手战队 (id 70002), level 2," "$1"
  grep -q "^    the login scene opens scene 7 (the opening story)$" "$1"
  absent "the main city)$" "$1"
  absent "cg_skip" "$1"
  grep -q '^    Image_7/7_combat_fx plays "play"$' "$1"
  grep -q '^    Image_7/scene7 plays "play"$' "$1"
  # The story's cut-scene plays its movement, then its clean-up takes it off the screen.
  grep -q '^    cutscene plays "play"$' "$1"
  grep -q '^\[[0-9]*\] wait hidden cutscene 300$' "$1"
  grep -q "^    popup: ModifyNickNamePopbox$" "$1"
  grep -q "^    answer: PLAYER_UPDATE_DATA_RES$" "$1"
  grep -q "^channel: submitRoleInfo server 1, player 70002, level 2, name .*, created true" "$1"
  absent "name 新手战队, created true" "$1"
  # The guides in the transcript: each started, its steps shown on what they point at, over.
  for g in 33 2 4 3 6 204 23 200 10 8 201; do
    grep -q "^    guide $g: started" "$1"
    grep -q "^    guide $g: over$" "$1"
  done
  grep -q "^    guide 2: step 7 of 9 (79) shown on strip$" "$1"
  grep -q "^    guide 4: step 7 of 12 (80) shown on strip$" "$1"
  grep -q "^    guide 4: step 8 of 12 (81) shown on myenergy$" "$1"
  grep -q "^    guide 4: step 9 of 12 (79) shown on strip$" "$1"
  grep -q "^    guide 3: step 3 of 5 (13) shown on Button_zhaomu1$" "$1"
  grep -q "^    guide 23: step 1 of 1 (39) shown" "$1"
  # The buttons the guides do not point at stay dead (every "dead" step held).
  [ "$(grep -c "^\[[0-9]*\] dead " "$1")" -ge 16 ]
  [ -z "$(reported_unplayed "$1" | grep -v '^3[12]:$')" ]
  # The bag guide is not reported on the first frame any more: the world's keyed value opens it.
  absent "^    guide 205: reported finished$" "$1"
  [ "$(grep -c "^    answer: PVE_BEGIN_STORY_RES$" "$1")" = 7 ]
  [ "$(grep -c "^    sent: PVE_END_STORY_REQ$" "$1")" = 7 ]
  # Each one played again by the server against the battle it began, and taken.
  grep -q "^kro-headless: the server played 7 battle reports again and refused 0$" "$1"
  [ "$(grep -c "^    popup: BattleWinPopbox$" "$1")" = 7 ]
  # The team levels with its wins: level 6 after the seventh.
  grep -q "^channel: submitRoleInfo server 1, player 70002, level 6, .*level up true$" "$1"
  grep -q "^    guide 200: step 4 of 6 (52) shown on Button_get$" "$1"
  grep -q "^    answer: FORGE_CHAR_RES$" "$1"
  # The back button finishes the campaign guide: its save step and its end each send it.
  [ "$(sends_after "tap Button_back_1" "$1")" -ge 2 ]
  # The closing note: every guide of the table, played or why not.
  note=$(grep "^guides: " "$1")
  for g in 33 2 4 3 6 204 23 200 10 8 201; do
    echo "$note" | grep -q "[:;] $g played\(;\|$\)"
  done
  echo "$note" | grep -q "; 5 not reachable: needs 2 of equipment 102 in the bag and on hero 13;"
  echo "$note" | grep -q "; 30 not reachable: the screen that takes it is locked: its feature (view 23) opens at team level 12, the team is level 6;"
  echo "$note" | grep -q "; 205 not reachable: needs the campaign past its 10th stage;"
  [ "$(echo "$note" | tr ';' '\n' | wc -l)" = 35 ]
  grep -q "^done: [0-9]* steps" "$1"
  absent "FAILED" "$1"
}
run "$dir/first.txt"
check "$dir/first.txt"
grep -q "^    popup: QuickRegisterView$" "$dir/first.txt"
run "$dir/second.txt"
check "$dir/second.txt"
absent "^    popup: QuickRegisterView" "$dir/second.txt"
[ -z "$(ls -A "$dir/tmp")" ]
