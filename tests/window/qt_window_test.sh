#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt window end to end: the real ostrel in a virtual X server, driven with xdotool as a user
# would, looked at in screenshots. The web browser is a stand-in xdg-open that writes down the
# page it was given; message boxes are told by their titles.
#   qt_window_test.sh OSTREL SOURCE_DIR WORK_DIR
# Exits with 77 (skipped) without Xvfb, xdotool or ImageMagick.
set -uo pipefail
ostrel=$(realpath "$1") source=$(realpath "$2")
mkdir -p "$3" && work=$(realpath "$3")

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done

. "$source/tests/window/window_checks.sh"

# A display of its own.
start_display 40
export QT_QPA_PLATFORM=xcb XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cleanup() {
  [ -n "${ostrel_pid:-}" ] && kill "$ostrel_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# The desktop's web browser: what Qt hands a page to.
opened=$work/opened.txt
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The logs, in the order of the file list.
logs=$work/logs
rm -rf "$logs" "$opened" "$XDG_CACHE_HOME" && mkdir -p "$logs"
# The table counts these lines; the match statistics find no kill in them (no weapon named).
printf '%s\r\n' "Alice entered the game" "Bob entered the game" \
  "Bob was mortally wounded by Alice" "Bob cratered" "Alice was minced by Bob" >"$logs/five.log"
# A match as a server writes it.
printf '%s\r\n' "Loading map: kpdm1" "Alice entered the game" "Bob entered the game" \
  "Bob was minced by Alice's rocket" >"$logs/match.log"
# Too many players for the table, two of whom kill on a map: a match report all the same.
{
  printf 'Loading map: kpdm1\r\n'
  for p in $(seq 1 17); do printf 'Gangster%s entered the game\r\n' "$p"; done
  for k in 1 2 3; do printf "Gangster2 was minced by Gangster1's rocket\r\n"; done
} >"$logs/server.log"
cp "$source/examples/six-players.log" "$logs/"

start() {  # args of ostrel; waits for its window and gives it the keyboard
  (cd "$logs" && exec "$ostrel" "$@" </dev/null >"$work/ostrel.out" 2>&1) &
  ostrel_pid=$!
  window=$(timeout 30 xdotool search --sync --name '^Ostrel 4 KINGPIN$' | head -n 1)
  [ -n "$window" ] || { echo "FAIL: no window for ostrel $*"; exit 1; }
  sleep 1
  focus
}
stop() {
  kill "$ostrel_pid" 2>/dev/null
  wait "$ostrel_pid" 2>/dev/null
  ostrel_pid=
}
# There is no window manager: the window gets the keyboard when told.
focus() { xdotool windowfocus --sync "$window"; sleep 0.3; }
pixel() {  # x y inside the window -> "r,g,b"
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
# The view by its header: LblIDs' background where, browsing, a picture shows.
view() { [ "$(pixel 684 10)" == "64,64,0" ] && echo results || echo browse; }
# Whether row r of the table shows: its stripe at the right end of LblVysledek.
row() {
  case "$(pixel 684 $((32 + 24 * $1 + 8)))" in
    110,90,20 | 105,85,20) echo shown ;;
    *) echo hidden ;;
  esac
}
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; sleep 0.7; }
# Picks a file in Files by typing its first letters, as a user would, then Enter runs it.
pick() {
  click 384 370
  xdotool type --delay 60 "$1"
  sleep 0.3
}
run() { pick "$1"; xdotool key Return; sleep 1; }
# The title of the message box shown, once one shows; then Enter closes it.
message() {
  local box=
  for _ in $(seq 20); do
    box=$(xdotool search --onlyvisible --name '^(Info:|Ostrel)$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.25
  done
  [ -n "$box" ] || { echo none; return; }
  xdotool getwindowname "$box"
  xdotool windowfocus --sync "$box" key Return
  sleep 0.7
  focus
}
no_message() { xdotool search --onlyvisible --name '^(Info:|Ostrel)$' >/dev/null 2>&1 && echo shown || echo none; }
# The last page handed to the browser, by its name, once there is one; its file is checked too.
page() {
  for _ in $(seq 20); do [ -s "$opened" ] && break; sleep 0.25; done
  [ -s "$opened" ] || { echo none; return; }
  local url path
  url=$(tail -n 1 "$opened")
  rm -f "$opened"
  path=${url#file://}
  [ -s "$path" ] && grep -q '<!DOCTYPE html>' "$path" && basename "$path" || echo "no page at $path"
}

start
expect_eq "start: browse view" "$(view)" browse

# A click... a pick and Enter: six players in the results view.
run six
expect_eq "six-players: results" "$(view) $(row 5) $(row 6)" "results shown hidden"
# Ctrl+M and "Matches" open its match report; the window stays as it was.
xdotool key ctrl+m
expect_eq "Ctrl+M in the results view" "$(page)" "six-players-match-report.html"
click $((52 + 28)) $((4 + 12))
expect_eq "Matches" "$(page)" "six-players-match-report.html"
expect_eq "results view kept" "$(view) $(row 5) $(no_message)" "results shown none"

# F5 reads the shown log again: two players now; then a log without a table: its box, and back
# to browsing.
focus
cp "$logs/five.log" "$logs/six-players.log"
xdotool key F5
sleep 1
expect_eq "F5 reads the log again" "$(view) $(row 1) $(row 2)" "results shown hidden"
for p in $(seq 1 17); do printf 'Gangster%s entered the game\r\n' "$p"; done >"$logs/six-players.log"
focus
xdotool key F5
expect_eq "F5: too many players" "$(message)" "Info:"
expect_eq "no hint without kills" "$(no_message)" none
expect_eq "F5 goes back to browsing" "$(view)" browse

# A log of more than 16 players with kills: the table's box, then the hint; the window stays.
run ser
expect_eq "server.log: its box" "$(message)" "Info:"
expect_eq "server.log: the hint" "$(message)" "Info:"
expect_eq "browse view after the hint" "$(view)" browse
# Ctrl+M while browsing: the selected file's report.
xdotool key ctrl+m
expect_eq "Ctrl+M while browsing" "$(page)" "server-match-report.html"

# The file menu: "Match report…" of the file under the pointer, which it selects without a run.
click 340 $((38 + 12 * 1)) 3
xdotool key Down Return
expect_eq "the file menu" "$(page)" "match-match-report.html"
expect_eq "the file menu runs nothing" "$(view) $(no_message)" "browse none"

# F5 while browsing lists a new file, which then opens.
cp "$source/examples/six-players.log" "$logs/added.log"
focus
xdotool key F5
sleep 0.5
run add
expect_eq "F5 lists the new file" "$(view) $(row 5)" "results shown"

# Escape closes the window, and the program ends.
focus
xdotool key Escape
expect_soon "Escape" "xdotool search --name '^Ostrel 4 KINGPIN\$' >/dev/null && echo open || echo closed" \
  closed
wait "$ostrel_pid"
expect_eq "the program's status" "$?" 0
ostrel_pid=

finish
