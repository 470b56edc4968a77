#!/bin/sh
# The headless client as a new player (--new-player: a world whose player is past no newbie
# guide, and its script): the opening story opens instead of the main city and is played to its
# end (the taught card dragged off the strip), the naming guide's dice names the team and the server takes the name, the campaign
# guide leads from the main city through the first stage's popup and the team selection into the
# battle, which is won. A second run (the saved account) is a new player again: the server keeps
# the guides only for its run.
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
  [ "$(grep -c "^    sent: PVE_END_STORY_REQ$" "$1")" = 1 ]
  grep -q "^    popup: BattleWinPopbox$" "$1"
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
