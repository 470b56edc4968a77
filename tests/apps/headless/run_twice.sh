#!/bin/sh
# The headless client against its embedded server: the first run registers through the
# quick-registration popup and plays the resource update; the second takes the saved account from
# the account list and gets no update (the version is stored). Both play the default script through
# the player (the login scene, then the main city, social, shop and campaign screens, a battle and
# a sweep) on the virtual clock and must succeed; a third plays the login in real time (paced, the
# program's default).
# Usage: run_twice.sh kro-headless update|no-update (no-update: a build that cannot fetch).
set -e
exe=$1
update=$2
dir=$(mktemp -d)
# On a failure the transcripts so far are shown, so that a failed check names what the player saw.
trap 'rc=$?; if [ $rc -ne 0 ]; then for f in "$dir"/first.txt "$dir"/second.txt "$dir"/split.txt; do [ -f "$f" ] && { echo "== $f" >&2; cat "$f" >&2; }; done; fi; rm -rf "$dir"' EXIT
# The override file for the network handler lives in a folder of the run under TMPDIR.
mkdir "$dir/tmp"
export TMPDIR="$dir/tmp"
run() {  # output file, options...
  out=$1
  shift
  "$exe" --data-dir "$dir/data" --key-dir "$dir/keys" --server-dir "$dir/server" "$@" > "$out"
}
# grep's options and pattern, then the file: the run fails when the file has a match. (Not "! grep":
# set -e does not act on a negated command.)
absent() {
  if grep -q "$@"; then
    echo "unexpected match: $*" >&2
    exit 1
  fi
}
# Both runs play every screen of the script: the requests each screen sends leave and are answered.
requests() {
  # The main city: the login lands on it (the sample player is past the opening story and the
  # naming guide), its texts are read, the profile's rename is answered.
  grep -q "^    the login scene opens scene 2 (the main city)$" "$1"
  grep -q '^\[[0-9]*\] expect BitmapLabel_jinqian "52000"$' "$1"
  grep -q "^    popup: TeamDetailPopBox$" "$1"
  grep -q "^    answer: PLAYER_UPDATE_DATA_RES$" "$1"
  # Social: chat lines sent, a mail's rewards claimed, a friend request accepted.
  grep -q "^    popup: ChatView$" "$1"
  [ "$(grep -c "^    answer: CHAT_RES$" "$1")" = 2 ]
  grep -q "^    answer: MAIL_ACTION_RES$" "$1"
  grep -q "^    answer: ACCEPT_FRIEND_RES$" "$1"
  # Shops: a purchase, a recharge order, a mission's reward and a day of the sign-in.
  grep -q "^    popup: 杂货铺$" "$1"
  grep -q "^    answer: BUY_SHOP_ITEM_RES$" "$1"
  grep -q "^    sent: GET_RECHARGE_ORDERID_REQ$" "$1"
  grep -q "^channel: pay " "$1"
  grep -q "^    answer: MISSION_RECEIVE_RES$" "$1"
  grep -q "^    answer: SIGN_IN_AWARD_RES$" "$1"
  # The sign-in's third day is a hero the player owns: its card is revealed, as summon stones.
  grep -q '^    GetCharacterPopBox/ui_huode_ch plays "show"$' "$1"
  grep -q '^\[[0-9]*\] expect GetCharacterPopBox/Label_fragment "已拥有此角色，2星卡牌转换为18个召唤石"$' "$1"
  # The heroes: the detail's rings, its glows after a piece put on, the skill's effect and growth,
  # the growth popups' effects; the smithy's upgrade effect.
  grep -q '^    CharacterShowPopBox/Image_quan_front/ui_playerdata_ch plays "front"$' "$1"
  grep -q '^    CharacterShowPopBox/Image_people/ui_equip_2 plays "play"$' "$1"
  grep -q '^    SkillPopBox/ui_playerskill_icon plays "play"$' "$1"
  grep -q '^    UpgradeGradeSucPopBox/ui_jinjie plays "jinjie"$' "$1"
  grep -q '^    UpgradeGradeSucPopBox/ui_jinhua plays "jinhua"$' "$1"
  grep -q '^    SmithyView/ui_equip_1 plays "enchant"$' "$1"
  # The campaign map, a stage's popup, and back to the main city at the end.
  grep -q "^\[[0-9]*\] wait scene GameInstanceView$" "$1"
  grep -q "^    popup: SectionView$" "$1"
  # The stage fought through the team selection and the battle scene: one end report, answered
  # with the victory popup; then the won stage swept once, its results shown.
  grep -q "^    popup: SelectPlayerView$" "$1"
  grep -q "^    answer: PVE_BEGIN_STORY_RES$" "$1"
  # (The other story battle is the world boss's, below.)
  [ "$(grep -c "^    sent: PVE_END_STORY_REQ$" "$1")" = 2 ]
  grep -q "^    popup: BattleWinPopbox$" "$1"
  grep -q "^    answer: PVE_MOP_UP_RES$" "$1"
  grep -q "^    popup: SaoDangPopbox$" "$1"
  grep -q '^\[[0-9]*\] expect SectionView/Label_pass_name "精英·山门"$' "$1"
  # The ranked arena: the cool-down reset, a challenge fought to its result popup.
  grep -q "^    answer: PVP_RANKING_RESET_CD_RES$" "$1"
  grep -q "^    popup: ArenaWinView$" "$1"
  # The arena challenge and the tour battle are fought round by round to their result (a side the
  # client cannot make ends a battle before its first round, and the transcript says "nothing").
  grep -q "^    battle seen: .*hit effects [0-9]*.*; result: ArenaWinView$" "$1"
  grep -q "^    battle seen: .*hit effects [0-9]*.*; result: victory, layout resultwin_1.csb$" "$1"
  absent "^    battle seen: nothing" "$1"
  # Each kind of battle effect shows in some battle of the script: the stage's dialog, the critical
  # marks of its guard (whose critical chance in this world makes every hit critical), block marks,
  # the arena opponent's passive (its banner and action-point burst), buff icons, the world boss's
  # super-skill card with its cut-in.
  for kind in "skill banners" "hit effects" "critical marks" "block marks" "buff icons" "dialogs" \
      "round banners" "action-point bursts" "super-skill cut-ins"; do
    grep -q "^    battle seen: .*$kind [0-9]" "$1"
  done
  # The world boss is fought: its super-skill strikes it (the boss had no hit points left before).
  grep -q "^    battle seen: hit effects [0-9]*, .*super-skill cut-ins [0-9]*, KO 1$" "$1"
  # The recruitment: the bar's roulette draws and the map recruitment, each bringing a hero (after
  # the sign-in's).
  [ "$(grep -c "^    answer: PLAY_ROULETTE_RES$" "$1")" = 3 ]
  [ "$(grep -c "^    popup: GetCharacterPopBox$" "$1")" = 3 ]
  grep -q "^    popup: HerosMapRecruitment$" "$1"
  # The tour and a training-hall difficulty; the guild founded, its headquarters and its adventure.
  grep -q "^    popup: TourView$" "$1"
  grep -q "^    popup: TrialModeView$" "$1"
  grep -q "^    popup: GuildView$" "$1"
  grep -q "^\[[0-9]*\] wait scene GuildInstanceView 300$" "$1"
  # The magnetic field: a hero placed on it.
  grep -q "^    popup: MagneticFieldView$" "$1"
  # The world boss: its damage ranking, the cool-down cleared, a challenge to its result popup.
  grep -q "^    answer: WORLD_BOSS_TOP_LIST_RES$" "$1"
  grep -q "^    answer: WORLD_BOSS_CLEAN_CD_RES$" "$1"
  grep -q "^    popup: WorldBossWinPopBox$" "$1"
  # The embedded server played every reported battle (the campaign's, the arena's, the tour's, the
  # world boss's) again against the battle it began, the field placed before them, and took each.
  grep -q "^kro-headless: the server played 4 battle reports again and refused 0$" "$1"
  # The main menu bar shows the player's figures on every screen the script visits that carries it.
  for host in GameMainCityView 杂货铺 VipView CharacterListView SmithyView BagListView SectionView \
      ArenaModeSelectPopBox HerosLotteryView TrialRoomView MagneticFieldDetailView; do
    grep -q "^    menu bar on $host: gold [0-9]*, diamonds [0-9]*, energy [0-9]*/[0-9]*$" "$1"
  done
  grep -q "^    menu bar on GameMainCityView: gold 52000, diamonds 380, energy 88/120$" "$1"
  # Gold bought from the shop's bar: the server's new record on it, then on the city's.
  grep -A4 "^    sent: GOLD_EXCHANGE_REQ$" "$1" | grep -q "^    menu bar on 杂货铺: gold 58000, diamonds 410, energy 88/120$"
  grep -q "^    menu bar on GameMainCityView: gold 58000, diamonds 410, energy 88/120$" "$1"
  # Every request a screen sent was answered: as many answers as requests that await one.
  [ "$(grep -c "^    answer: " "$1")" -ge 20 ]
  # The notice sent with the server list opened over the start screen and was closed; the start
  # screen showed the first server; its start button sent the login; the entering's end made the
  # login scene open the first game scene, which is not built yet.
  grep -q "^    popup: NoticeView$" "$1"
  grep -q "^\[3\] tap gonggao/Button_6$" "$1"
  grep -q "^    popup closed: NoticeView$" "$1"
  grep -q "^\[6\] expect Label_4 \"一区 青龙\"$" "$1"
  grep -q "^\[[0-9]*\] tap Button_2$" "$1"
  # The game-server login started the game's staged entering, which ended before the requests.
  grep -q "^    entering, step 30: GET_LINEUP_REQ$" "$1"
  grep -q "^    entered the game (50 steps)$" "$1"
  grep -q "^done: [0-9]* steps, [0-9]* game requests answered" "$1"
  absent "FAILED" "$1"
}
# The default run's pictures: the login scene, the main city, a popup, a battle and its result,
# under the data folder (or the folder --pictures names), each named in the transcript as a real
# PNG file; a build without GL says that pictures are not available, and plays on.
pictures() {  # transcript, folder
  for p in login main-city popup-profile battle battle-result; do
    if grep -q "^    picture: $2/$p.png$" "$1"; then
      [ "$(head -c 8 "$2/$p.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
    else
      grep -q "^    picture not saved: pictures are not available in this build (it has no GL)$" "$1"
    fi
  done
}
run "$dir/first.txt" --fast
grep -q "^kro-headless: pictures go to $dir/data/pictures$" "$dir/first.txt"
pictures "$dir/first.txt" "$dir/data/pictures"
# No account yet: the quick registration's popup, its yellow button, the device account saved.
grep -q "^    popup: QuickRegisterView$" "$dir/first.txt"
grep -q "^\[8\]   tap Button_huang$" "$dir/first.txt"
grep -q "^    registered: account guest[0-9]*, bind state 0$" "$dir/first.txt"
grep -q "^    toast: 快速登录成功，请点击进入游戏！$" "$dir/first.txt"
grep -q "^    popup closed: QuickRegisterView$" "$dir/first.txt"
absent "Button_green" "$dir/first.txt"
grep -q "heroes: 3" "$dir/first.txt"
requests "$dir/first.txt"
files=$(ls "$(dirname "$exe")/../../data/sample/dat" | wc -l)
if [ "$update" = update ]; then
  # The game login asked for the update: its popup counted the files and went, into the run's
  # writable folder, every file whole; the start button then logged in with the new version.
  grep -q "^    download view: $files files$" "$dir/first.txt"
  # The pass's total in readable units, a line at its start and as each file is done, to the last.
  grep -q "^    download: 0 B of [0-9.]* KB \[0/$files\]$" "$dir/first.txt"
  grep -q "^    download: \([0-9.]* [KM]*B\) of \1 \[$files/$files\]$" "$dir/first.txt"
  [ "$(grep -c '^    download: .* of .* \[' "$dir/first.txt")" = $((files + 1)) ]
  grep -q "^    popup closed: DownloadView$" "$dir/first.txt"
  for f in "$(dirname "$exe")"/../../data/sample/dat/*; do
    cmp -s "$f" "$dir/data/Resources/dat/$(basename "$f")"
  done
  [ "$(od -An -tu4 "$dir/data/version.dat" | tr -d ' ')" = 19 ]
else
  absent "download" "$dir/first.txt"
fi
run "$dir/second.txt" --fast --pictures "$dir/every" 2> "$dir/second.err"
# Without --verbose neither the framework nor the engine prints a line of its own.
if [ -s "$dir/second.err" ]; then echo "stray lines:" >&2; head -n 20 "$dir/second.err" >&2; exit 1; fi
# With --pictures a picture at every change of scene or popup too, numbered in order.
pictures "$dir/second.txt" "$dir/every"
if ! grep -q "^kro-headless: pictures are not available in this build (it has no GL)$" "$dir/second.txt"; then
  grep -q "^    picture: $dir/every/[0-9][0-9][0-9]-LoginController.png$" "$dir/second.txt"
  grep -q "^    picture: $dir/every/[0-9][0-9][0-9]-GameMainCityView-TeamDetailPopBox.png$" "$dir/second.txt"
  grep -q "^    picture: $dir/every/[0-9][0-9][0-9]-FightScene.png$" "$dir/second.txt"
  [ "$(ls "$dir/every"/[0-9][0-9][0-9]-*.png | wc -l)" -ge 20 ]
fi
# The saved account from the account list's green button; no registration, no update.
absent "^    popup: QuickRegisterView" "$dir/second.txt"
grep -q '^    no popup "QuickRegisterView": on after the "else" of login.txt line [0-9]*$' "$dir/second.txt"
grep -q "^\[[0-9]*\]   tap Button_green$" "$dir/second.txt"
grep -q "^    toast: 账号选择完毕，请点击进入游戏！$" "$dir/second.txt"
absent "registered" "$dir/second.txt"
absent "download" "$dir/second.txt"
grep -q "player: " "$dir/second.txt"
requests "$dir/second.txt"
# A server that writes an answer and the pushes it brings apart (5 ms), as a real network may
# deliver them: the fast clock waits for them all the same.
run "$dir/split.txt" --fast --write-gap 5
requests "$dir/split.txt"
# The server registered one account over both runs.
[ "$(grep -o '"guest[0-9]*"' "$dir/server/accounts.json" | wc -l)" = "1" ]
# After the login the role goes to the channel SDK, which the transcript shows (the first server),
# once: the game's own report, nothing added by the program.
grep -q "channel: submitRoleInfo server 1, player [0-9]*, level [0-9]*, name .*, created false, level up false" \
  "$dir/second.txt"
[ "$(grep -c "^channel: submitRoleInfo .*, created false, level up false$" "$dir/second.txt")" = 1 ]
# The waiting layer shows only with --verbose.
absent "waiting layer" "$dir/second.txt"
# Another frame table on both ends still logs in, in real time; a malformed one is refused at the
# command line.
login_script=$(dirname "$0")/../../../apps/headless/scripts/login.txt
run "$dir/table.txt" --paced --verbose --frame-table 00112233445566778899aabbccddeeff \
  --script "$login_script" 2> "$dir/table.log"
grep -q "player: " "$dir/table.txt"
grep -q "(waiting layer after 1.0 s)" "$dir/table.txt"
grep -q "GET_MAIL_LIST_REQ" "$dir/table.log"
grep -q "^    entered the game (50 steps)$" "$dir/table.txt"
grep -q "^    the login scene opens scene 2 (the main city)$" "$dir/table.txt"
grep -q "^done: [0-9]* steps" "$dir/table.txt"
absent "FAILED" "$dir/table.txt"
# The stored account's key (as the server keeps it, in hex) shows nowhere, even in the framework's log.
key=$(sed 's/.*"guest[0-9]*", "digest": "\([0-9a-f]*\)".*/\1/' "$dir/server/accounts.json")
[ ${#key} = 32 ]
for f in "$dir/first.txt" "$dir/second.txt" "$dir/table.txt" "$dir/table.log"; do
  absent -i "$key" "$f"
done
if "$exe" --frame-table 0011 > "$dir/bad.txt" 2>&1; then exit 1; fi
grep -q "frame-table needs 32 hex digits" "$dir/bad.txt"
# The key that seals the account lives apart from it, readable by its owner only.
[ "$(stat -c %a "$dir/keys/token.key")" = "600" ]
# The data folder holds the sealed account, never the key.
[ -f "$dir/data/login.dat" ] && [ ! -e "$dir/data/token.key" ]
# A server that does not answer: the game's tip, and the run fails. No file server starts for it.
if "$exe" --server 127.0.0.1:1 --data-dir "$dir/data" --key-dir "$dir/keys" > "$dir/third.txt"; then exit 1; fi
grep -q "tip: the connection was lost" "$dir/third.txt"
absent "update files" "$dir/third.txt"
grep -q "FAILED" "$dir/third.txt"
# A script step that fails names the step, its line and target, says what was on the screen, and
# the run fails; so does a script that does not read, before anything is played.
printf '# a popup that is not there\nlogin\nwait scene GameMainCityView\ntap "popup_shop/list/2/btn_buy"\n' > "$dir/tap.txt"
if run "$dir/failed.txt" --fast --script "$dir/tap.txt"; then exit 1; fi
grep -q '^FAILED: step 3 (line 4) tap "popup_shop/list/2/btn_buy": no node named "popup_shop" in GameMainCityView "GameMainCityView"$' \
  "$dir/failed.txt"
grep -q "^open popups: none$" "$dir/failed.txt"
grep -q '^tree around the target (below GameMainCityView "GameMainCityView"):$' "$dir/failed.txt"
# A script that ends in the middle of a scene change (the login's fade into the main city) fails as
# a step, not as a crash of the program: the exit status is 1.
printf 'login\ntap Button_fuben\n' > "$dir/fade.txt"
rc=0
run "$dir/fade.txt.out" --fast --script "$dir/fade.txt" || rc=$?
[ "$rc" = 1 ]
grep -q '^FAILED: step 2 (line 2) tap Button_fuben: no node named "Button_fuben" in TransitionFade$' "$dir/fade.txt.out"
printf 'login\nwait bus NoSuchCode\n' > "$dir/bad-script.txt"
if run "$dir/bad.txt" --script "$dir/bad-script.txt"; then exit 1; fi
grep -q 'FAILED: the script: line 2: "NoSuchCode" is no bus code' "$dir/bad.txt"
absent "login" "$dir/bad.txt"
# Each run took its override folder away again.
[ -z "$(ls -A "$dir/tmp")" ]
