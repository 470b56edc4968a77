#!/bin/sh
# The headless client as a new player (--new-player: a world whose player is past no newbie
# guide, and its script): the opening story opens instead of the main city and is played to its
# end (the taught card dragged off the strip), the naming guide's dice names the team and the server takes the name, the campaign
# guide leads from the main city through the first stage's popup and the team selection into the
# battle, teaches the lift of a card there and ends on the victory popup's back button, saved on
# the server; back on the map the next guide leads to the stage the win opened and into its battle.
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
check() {
  grep -q "^player: 新手战队 (id 70002), level 2," "$1"
  grep -q "^    the login scene opens scene 7 (the opening story)$" "$1"
  absent "the main city)$" "$1"
  grep -q '^\[[0-9]*\] drag strip/actioncard 0 60$' "$1"
  absent "cg_skip" "$1"
  grep -q "^    popup: ModifyNickNamePopbox$" "$1"
  # The guide's steps are saved as they are reached; the dice's name is the team's new name.
  [ "$(grep -c "^    answer: UPDATE_PLAYER_NEWBIE_GUIDE_RES$" "$1")" -ge 2 ]
  grep -q "^    answer: PLAYER_UPDATE_DATA_RES$" "$1"
  grep -q "^channel: submitRoleInfo server 1, player 70002, level 2, name .*, created true" "$1"
  absent "name 新手战队, created true" "$1"
  grep -q '^\[[0-9]*\] expect BOX_YINDAO/Label_2 "指引2：第5步，点击这里继续。"$' "$1"
  grep -q "^    answer: PVE_BEGIN_STORY_RES$" "$1"
  grep -q '^\[[0-9]*\] expect BOX_YINDAO/Label_2 "指引2：第6步，点击这里继续。"$' "$1"
  [ "$(grep -c "^    sent: PVE_END_STORY_REQ$" "$1")" = 1 ]
  grep -q "^    popup: BattleWinPopbox$" "$1"
  grep -q '^\[[0-9]*\] expect BOX_YINDAO/Label_2 "指引2：第7步，点击这里继续。"$' "$1"
  # The back button finishes the campaign guide: its save step and its end each send it.
  [ "$(sends_after "tap Button_back_1" "$1")" = 2 ]
  grep -q '^\[[0-9]*\] expect BOX_YINDAO/Label_2 "指引4：第2步，点击这里继续。"$' "$1"
  grep -q '^\[[0-9]*\] tap level_02$' "$1"
  [ "$(grep -c "^    answer: PVE_BEGIN_STORY_RES$" "$1")" = 2 ]
  grep -q '^\[[0-9]*\] expect BOX_YINDAO/Label_2 "指引4：第6步，点击这里继续。"$' "$1"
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
