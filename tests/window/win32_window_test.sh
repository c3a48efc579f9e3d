#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows window end to end: ostrel.exe under Wine in a virtual X server, driven with
# xdotool, looked at in screenshots and read back through its own controls by win32_probe.
#   win32_window_test.sh OSTREL_EXE PROBE_EXE SOURCE_DIR WORK_DIR VERSION
# Exits with 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -uo pipefail
ostrel=$(realpath "$1") probe=$(realpath "$2") source=$(realpath "$3") version=$5
mkdir -p "$4" && work=$(realpath "$4")

for tool in Xvfb xdotool import convert wine wineserver; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
rm -rf "$work/logs" && mkdir -p "$work/logs"
. "$source/tests/window/window_checks.sh"

# A display of its own, and a Wine server that stays up so that nothing waits on its helpers
# (the one scripts/test starts, or one started here and left to the caller).
start_display 70
wineserver -p
wine cmd /c exit >/dev/null 2>&1
. "$source/scripts/lib.sh"
ostrel_wine_fonts

cleanup() {
  [ -n "${ostrel_pid:-}" ] && kill "$ostrel_pid" 2>/dev/null
  declare -F restore_html >/dev/null && restore_html
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# The logs: the examples, and one of 16 players with long names, each fragging the next.
logs=$work/logs
cp "$source/examples/six-players.log" "$source/examples/not-a-log.log" \
  "$source/examples/unlisted-player.log" "$logs/"
{
  for p in $(seq -w 1 16); do printf 'Gangster_%s entered the game\r\n' "$p"; done
  for p in $(seq 1 16); do
    printf 'Gangster_%02d was mortally wounded by Gangster_%02d\r\n' $(((p % 16) + 1)) "$p"
  done
} >"$logs/sixteen.log"
# The table counts these lines; the match statistics find no kill in them (no weapon named).
printf '%s\r\n' "Alice entered the game" "Bob entered the game" \
  "Bob was mortally wounded by Alice" "Bob cratered" "Alice was minced by Bob" >"$logs/five.log"
# Too many players for the table, two of whom kill on a map: a match report all the same.
{
  printf 'Loading map: kpdm1\r\n'
  for p in $(seq 1 17); do printf 'Gangster%s entered the game\r\n' "$p"; done
  for k in 1 2 3; do printf "Gangster2 was minced by Gangster1's rocket\r\n"; done
} >"$logs/server.log"

probe() { wine "$probe" "$@"; }
label() { probe text "$1" | cut -f2-; }
shown() { probe text "$1" | cut -f1; }

start() {  # args of ostrel.exe; waits for its window
  (cd "$logs" && exec wine "$ostrel" "$@" </dev/null >"$work/ostrel.out" 2>&1) &
  ostrel_pid=$!
  if ! timeout 30 xdotool search --sync --name "Ostrel 4 KINGPIN" >/dev/null; then
    echo "FAIL: no window for ostrel.exe $*"
    exit 1
  fi
  sleep 1
  read -r ox oy < <(probe origin)
}
stop() {
  kill "$ostrel_pid" 2>/dev/null
  wait "$ostrel_pid" 2>/dev/null
  ostrel_pid=
}
# The mouse rests on the window's bare corner, so that no tooltip covers what is looked at
# and the window keeps the keyboard (with no window manager, the focus follows the pointer).
shot() {
  xdotool mousemove $((ox + 4)) $((oy + 444))
  sleep 0.5
  import -window root "$work/$1.png"
}
colours() {  # shot rect -> how many colours the window shows there
  convert "$work/$1.png" -crop "$4x$5+$((ox + $2))+$((oy + $3))" -unique-colors -format "%w" info:
}
pixel() {  # shot x y (inside the window) -> "r,g,b"
  convert "$work/$1.png" -format "%[fx:int(255*p{$((ox + $2)),$((oy + $3))}.r)],%[fx:int(255*p{$((ox + $2)),$((oy + $3))}.g)],%[fx:int(255*p{$((ox + $2)),$((oy + $3))}.b)]" info:
}
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; sleep 1; }
# A right click there, again while no context menu opens (a busy Wine may miss one).
open_menu() {  # x y
  for _ in 1 2 3; do
    xdotool mousemove $((ox + $1)) $((oy + $2)) click 3
    for _ in $(seq 10); do probe menu && return 0; sleep 0.5; done
  done
  fail "no context menu at $1,$2"
}
# Entry k of Files: below the list's frame, 15 pixels an entry.
file_y() { echo $((32 + 2 + 15 * $1 + 7)); }
click_file() { click $((288 + 40)) "$(file_y "$1")"; }
# The message box over the window, once one shows (a run's second box may take a moment).
message() {
  for _ in $(seq 10); do probe message >/dev/null && break; sleep 0.5; done
  probe message | tr '\n' '|'
}
dismiss() {
  probe dismiss
  for _ in $(seq 10); do probe message >/dev/null || break; sleep 0.5; done
  sleep 1
}

# The web browser that opens a page is the probe, which writes down what it was given; the
# prefix's own program for pages, if any, comes back at the end.
opened=$work/opened.txt
html_type=$(wine reg query 'HKCR\.html' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
wine reg add 'HKCR\.html' /ve /d OstrelTestPage /f >/dev/null 2>&1
wine reg add 'HKCR\OstrelTestPage\shell\open\command' /ve \
  /d "\"$(winepath -w "$probe")\" record \"$(winepath -w "$opened")\" \"%1\"" /f >/dev/null 2>&1
restore_html() {
  wine reg delete 'HKCR\OstrelTestPage' /f >/dev/null 2>&1
  if [ -n "$html_type" ]; then
    wine reg add 'HKCR\.html' /ve /d "$html_type" /f >/dev/null 2>&1
  else
    wine reg delete 'HKCR\.html' /f >/dev/null 2>&1
  fi
}
# The page last opened, once it is there: its name, then its text. Then the browser has gone
# and the window answers again, ready for the next step.
opened_page() {
  for _ in $(seq 20); do [ -s "$opened" ] && break; sleep 0.5; done
  [ -s "$opened" ] || return 1
  for _ in $(seq 20); do pgrep -f 'win32_probe.exe record' >/dev/null || break; sleep 0.5; done
  probe text LblInfo >/dev/null
  local page
  page=$(winepath -u "$(cat "$opened")")
  basename "$page"
  cat "$page"
  rm -f "$opened"
}

# Start-up: the colours of the window, the lists and the pictures, the prompt and the lists.
start
shot start
expect_eq "window background" "$(pixel start 8 400)" "43,18,0"
expect_eq "Dirs background" "$(pixel start 150 380)" "105,85,20"
expect_eq "Files background" "$(pixel start 400 380)" "105,85,20"
# The pictures: many colours where they stand (more than the few of the text around).
[ "$(colours start 528 8 160 60)" -gt 20 ] || fail "ImgTolmar is not drawn"
[ "$(colours start 468 132 228 311)" -gt 20 ] || fail "ImgKPmotiv is not drawn"
expect_eq "start info line" "$(label LblInfo)" \
  "Select LOG file (example: qconsole.log)    BUILD: $version"
expect_eq "Files" "$(probe items Files | tr '\n' ' ')" \
  "five.log not-a-log.log server.log six-players.log sixteen.log unlisted-player.log "
expect_eq "results hidden" "$(shown LblHrac0) $(shown CmdOK)" "hidden hidden"

# Not a log: the message box and its text; the window stays as it was.
click_file 1
expect_eq "not-a-log message" "$(probe message | tr '\n' '|')" \
  "Info:|It's NOT Kingpin log file or file is corrupted!|"
probe dismiss
sleep 1
expect_eq "browse view kept" "$(shown Files) $(shown LblHrac0)" "shown hidden"

# A log of six players: the results view, its labels read back, its colours.
click_file 3
shot six
expect_eq "results info line" "$(label LblInfo)" \
  "FILE: six-players.log    LEGEND: T = total, F = frags, S = suicides     BUILD: $version"
expect_eq "player 1" "$(label LblHrac0)" " 01.) Bugsy"
expect_eq "rows shown" "$(shown LblHrac5) $(shown LblVysledek5) $(shown LblHrac6)" \
  "shown shown hidden"
expect_eq "lists hidden" "$(shown Files) $(shown Dirs) $(shown Drives)" "hidden hidden hidden"
expect_eq "header background" "$(pixel six 684 10)" "64,64,0"
expect_eq "even stripe" "$(pixel six 684 40)" "110,90,20"
expect_eq "odd stripe" "$(pixel six 684 64)" "105,85,20"
# The buttons are drawn in the Qt window's button colours: the even stripe inside a dark frame
# (inside that, O.K. has the focus rectangle).
for button in "O.K. 624 416" "Matches 52 4"; do
  read -r name x y <<<"$button"
  expect_eq "$name frame" "$(pixel six "$x" "$y")" "43,18,0"
  expect_eq "$name face" "$(pixel six $((x + 5)) $((y + 5)))" "110,90,20"
done

# Ctrl+C: the table as ostrel-report prints it, with CR LF.
xdotool key ctrl+c
sleep 1
probe clipboard >"$work/clipboard.txt"
sed 's/$/\r/' "$source/tests/e2e/six-players.stdout" >"$work/clipboard-expected.txt"
cmp -s "$work/clipboard.txt" "$work/clipboard-expected.txt" && echo "ok: clipboard" ||
  fail "clipboard differs from tests/e2e/six-players.stdout with CR LF"

# Ctrl+M opens the log's match report in the web browser.
rm -f "$opened"
xdotool key ctrl+m
expect_eq "Ctrl+M in the results view" "$(opened_page | head -n 1)" "six-players-match-report.html"

# "Matches" beside "ID ", drawn as "O.K." is; its tooltip names the key. A click opens the
# log's match report in the web browser, and the window stays as it was.
expect_eq "Matches shown" "$(probe text CmdMatches)" "$(printf 'shown\tMatches')"
xdotool mousemove $((ox + 80)) $((oy + 16))
sleep 2
expect_eq "Matches tooltip" "$(probe tip)" "The match statistics of this log, per map (Ctrl+M)"
rm -f "$opened" "$work/chosen.html" "$work/table.json"
click 80 16
page=$(opened_page)
expect_eq "Matches opens the page" "$(head -n 1 <<<"$page")" "six-players-match-report.html"
grep -q '<span class=file>six-players.log</span>' <<<"$page" && echo "ok: the page's log" ||
  fail "the page does not name six-players.log"
expect_eq "results view kept" "$(shown LblHrac5) $(shown Files)" "shown hidden"
probe message >/dev/null && fail "a message after Matches: $(message)"

# O.K.: back to browsing, with the info line of the file still selected.
click 630 425
expect_eq "after O.K." "$(shown Files) $(shown LblHrac0) $(shown CmdOK)" "shown hidden hidden"
expect_eq "info line after O.K." "$(label LblInfo)" \
  "FILE: six-players.log    LEGEND: T = total, F = frags, S = suicides     BUILD: $version"

# A table without a kill or death for the match statistics: "Matches" says so in "Info:".
click_file 0
expect_eq "five.log shown" "$(shown LblHrac1) $(shown LblHrac2)" "shown hidden"
click 80 16
expect_eq "no match report" "$(message)" \
  "Info:|No kills or deaths found: there is no match report for this log.|"
dismiss
expect_eq "results view after Info:" "$(shown LblHrac1) $(shown CmdMatches)" "shown shown"
[ -s "$opened" ] && fail "a page opened for five.log"

# F5 in the results view: the log as it is now; once it has no table, back to browsing.
cp "$logs/six-players.log" "$logs/five.log"
xdotool key F5
sleep 1
expect_eq "F5 reads the log again" "$(shown LblHrac5) $(label LblHrac0)" "shown  01.) Bugsy"
expect_eq "F5 info line" "$(label LblInfo)" \
  "FILE: five.log    LEGEND: T = total, F = frags, S = suicides     BUILD: $version"
for p in $(seq 1 17); do printf 'Gangster%s entered the game\r\n' "$p"; done >"$logs/five.log"
xdotool key F5
sleep 1
expect_eq "F5: too many players" "$(message)" "Info:|Too many players in log. Max. is 16!|"
dismiss
probe message >/dev/null && fail "a message after the box, for a log without kills: $(message)"
expect_soon "F5 goes back to browsing" 'echo "$(shown Files) $(shown LblHrac0) $(shown CmdMatches)"' \
  "shown hidden hidden"

# Browsing, a log of more than 16 players: the table's box as always, then the word that its
# match report exists and how to open it; the window stays in the browse view.
click_file 2
expect_eq "server.log: too many players" "$(message)" "Info:|Too many players in log. Max. is 16!|"
dismiss
expect_eq "server.log: the match report hint" "$(message)" \
  "Info:|This log has a match report (kills and deaths per map): press Ctrl+M, or right-click the file and choose \"Match report…\".|"
dismiss
expect_eq "browse view after the hint" "$(shown Files) $(shown LblHrac0)" "shown hidden"
# Ctrl+M on the selected file.
xdotool mousemove $((ox + 400)) $((oy + 380)) key ctrl+m
page=$(opened_page)
expect_eq "Ctrl+M while browsing" "$(head -n 1 <<<"$page")" "server-match-report.html"
grep -q '<td class=name>Gangster1<td>' <<<"$page" && echo "ok: the page's player" ||
  fail "the page of server.log has no Gangster1"
# The menu on another file selects it without a run; "Save match report…" (its second entry)
# offers the page beside the log.
open_menu 340 "$(file_y 3)"
xdotool key Down Down Return
sleep 1
expect_soon "save dialog" "probe dialog | tr -d '\r' | tr '\n' '|'" \
  "Save match report|six-players-match-report.html|"
probe save "$(winepath -w "$work/chosen.html")"
for _ in $(seq 20); do [ -e "$work/chosen.html" ] && break; sleep 0.5; done
grep -q '<span class=file>six-players.log</span>' "$work/chosen.html" 2>/dev/null &&
  echo "ok: saved match report" || fail "no match report of six-players.log saved"
expect_eq "menu selects without a run" "$(probe selected Files) $(shown LblHrac0)" \
  "six-players.log hidden"
probe message >/dev/null && fail "a message after saving: $(message)"

# F5 in the browse view: the folder's new files and folders, the selection kept, no run.
printf 'x\r\n' >"$logs/added.log"
mkdir -p "$logs/added folder/inner"
xdotool key F5
sleep 1
expect_eq "F5 lists new files" "$(probe items Files | tr '\n' ' ')" \
  "added.log five.log not-a-log.log server.log six-players.log sixteen.log unlisted-player.log "
probe items Dirs | grep -q 'added folder$' && echo "ok: F5 lists new folders" ||
  fail "F5 did not list the new folder"
expect_eq "F5 keeps the selection" "$(probe selected Files) $(shown LblHrac0)" \
  "six-players.log hidden"
# A folder removed while shown: F5 goes up to the nearest one that is still there.
stop
start "added folder/inner"
expect_eq "inner folder shown" "$(probe selected Dirs | sed 's/^ *//')" "inner"
rm -rf "$logs/added folder"
xdotool mousemove $((ox + 150)) $((oy + 380)) key F5
sleep 1
expect_eq "F5 on a removed folder" "$(probe selected Dirs | sed 's/^ *//')" "logs"
expect_eq "its files" "$(probe items Files | head -n 1)" "added.log"
stop
start

# Escape, with the focus in Files: key preview closes the window.
click_file 1
probe dismiss
sleep 1
click 400 380  # below the entries: Files takes the focus, and nothing runs
xdotool key Escape
sleep 2
if probe origin >/dev/null; then fail "Escape left the window open"; else echo "ok: Escape"; fi
stop

# ostrel.exe FILE: sixteen players, each table row's text inside its label.
start sixteen.log
shot sixteen
expect_eq "16 rows" "$(shown LblVysledek15) $(label LblHrac15)" "shown  16.) Gangster_16"
# The two last columns of each label hold no text: nothing was cut at the label's edge.
for r in header $(seq 0 15); do
  if [ "$r" = header ]; then y=7 back="64,64,0"; else
    y=$((32 + 24 * r))
    back=$([ $((r % 2)) -eq 0 ] && echo "110,90,20" || echo "105,85,20")
  fi
  for x in 683 684; do
    for dy in 3 6 9 12; do
      p=$(pixel sixteen $x $((y + dy)))
      [ "$p" == "$back" ] || { fail "row $r: text at x=$x ($p)"; break 2; }
    done
  done
done
echo "ok: 16-player rows checked"
# "O.K." has the focus: Enter goes back to browsing.
xdotool key Return
expect_soon "Enter on O.K." 'echo "$(shown Files) $(shown CmdOK)"' "shown hidden"
stop

# A table after a message box: the hint names the button. The run's message stays with the table
# when its match report is opened: "Save table as…" (the view menu's second entry) as JSON.
start unlisted-player.log
expect_eq "unlisted player" "$(message | cut -d '|' -f 1-2)" "Ostrel|Error - Playa not in d list"
dismiss
expect_eq "the hint in the results view" "$(message)" \
  "Info:|This log has a match report (kills and deaths per map): click \"Matches\" or press Ctrl+M.|"
dismiss
click 80 16
expect_eq "its match report" "$(opened_page | head -n 1)" "unlisted-player-match-report.html"
open_menu 300 300
xdotool key Down Down Return
expect_soon "save table dialog" "probe dialog | tr -d '\r' | head -n 1" "Save table as"
probe save "$(winepath -w "$work/table.json")" 3
for _ in $(seq 20); do [ -e "$work/table.json" ] && break; sleep 0.5; done
grep -q '"Error - Playa not in d list' "$work/table.json" 2>/dev/null &&
  echo "ok: the saved table keeps the run's message" ||
  fail "the saved table lost the run's message: $(cat "$work/table.json" 2>&1)"
stop

# A dedicated server's log: the table its rules give, and in place of the legend the line that
# says that its match report scores it as the game does. A file name too long for the info
# line is cut there with "…", and shown whole in the line's tooltip.
mkdir -p "$logs/extra"
printf '%s\n' "[ Loading map: kpdm1" "[ Alice entered the game" "[ Bob entered the game" \
  "[ Bob was minced by Alice's rocket" >"$logs/extra/echoed.log"
long="a-log-with-a-name-much-too-long-for-the-line-at-the-foot-of-the-window$(printf 'x%.0s' $(seq 40)).log"
cp "$logs/six-players.log" "$logs/extra/$long"
start extra/echoed.log
expect_eq "server log: its table" "$(shown LblHrac1) $(shown LblHrac2)" "shown hidden"
expect_eq "server log: the line" "$(label LblInfo)" \
  "FILE: echoed.log    SERVER LOG: the game's scoring is in its match report (Matches, Ctrl+M)     BUILD: $version"
xdotool mousemove $((ox + 4)) $((oy + 444)) key ctrl+m
expect_eq "server log: its match report" "$(opened_page | head -n 1)" "echoed-match-report.html"
stop
start "extra/$long"
info=$(label LblInfo)
[[ "$info" == "FILE: a-log-with-a-name-much"*"…    LEGEND: T = total, F = frags, S = suicides     BUILD: $version" ]] &&
  echo "ok: a long name cut on the info line" || fail "the long name's info line: [$info]"
xdotool mousemove $((ox + 100)) $((oy + 426))
sleep 2
expect_eq "the info line's tooltip" "$(probe tip)" "$long"
stop

# --version and --help print to the output they were given; a usage error goes to the error
# output with status 2.
expect_eq "--version" "$(wine "$ostrel" --version)" "ostrel $version"
expect_eq "--help" "$(wine "$ostrel" --help | head -n 1)" "Usage: ostrel [FILE | FOLDER]"
error=$(wine "$ostrel" --fast 2>&1 >/dev/null)
status=$?
expect_eq "usage error" "$status $error" "2 ostrel: unknown option '--fast'
Try 'ostrel --help'."

finish
