#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs in a console under Wine, as a player runs them in a command window: Wine's
# console on a terminal (tmux, UTF-8) must show every name and path of ostrel-report.exe in its
# characters, the same text that a redirected run writes as UTF-8 bytes, whatever the console's
# code page, and ostrel.exe's answers to its command line; standard error redirected to a file
# gets each message of a follow as it comes, not at exit.
#   console_test.sh OSTREL_REPORT_EXE OSTREL_EXE WORK_DIR
# Exits with 77 (skipped) without tmux or Wine.
set -uo pipefail
report=$(realpath "$1")
ostrel=$(realpath "$2")
mkdir -p "$3" && work=$(realpath "$3")

for tool in tmux wine wineserver; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$work/wine-prefix}
wineserver -p
wine cmd /c exit >/dev/null 2>&1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A log whose players' names are Windows-1250 (the game's code page), under a name outside
# ASCII: "Hráč" and "Žluva" in the tables, "zápas" and "chybí" in the paths of the messages.
rm -rf "$work/logs" && mkdir -p "$work/logs" && cd "$work/logs" || exit 1
printf '%s\r\n' 'Loading map: kpdm1' $'Hr\xe1\xe8 entered the game' $'\x8eluva entered the game' \
  $'\x8eluva was minced by Hr\xe1\xe8\'s rocket' $'Hr\xe1\xe8 was mortally wounded by \x8eluva' \
  $'\x8eluva cratered' >zápas.log
exe=$(winepath -w "$report")
window_exe=$(winepath -w "$ostrel")

# Runs a command line in a terminal of its own and prints the screen once it has ended.
socket=ostrel-console-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null' EXIT
on_console() {  # script
  printf '%s\n' "export LANG=C.UTF-8" "$1" "echo '--- ended'" >"$work/console.sh"
  tmux -L "$socket" -u -f /dev/null kill-server 2>/dev/null
  tmux -L "$socket" -u -f /dev/null new-session -d -x 200 -y 50 \
    "bash --norc $work/console.sh; sleep 600"
  local screen=
  for _ in $(seq 240); do
    screen=$(tmux -L "$socket" capture-pane -p -J)
    grep -qx -- '--- ended' <<<"$screen" && break
    sleep 0.5
  done
  tmux -L "$socket" kill-server 2>/dev/null
  printf '%s\n' "$screen"
}

# Every line that a redirected run writes (UTF-8 bytes, as on Linux) shows on the console as it
# is: standard output and standard error, through the console's code page 437 (Wine's own for
# this locale) and 852 (Central European, as a Czech Windows has it).
wine "$report" zápas.log >table.out 2>&1
wine "$report" --match zápas.log >match.out 2>&1
wine "$report" chybí.log >missing.out 2>&1
grep -q 'Hráč' table.out && grep -q 'Žluva' match.out && grep -q 'chybí' missing.out ||
  fail "the redirected runs lack the names: $(cat table.out match.out missing.out)"
for page in 437 852; do
  screen=$(on_console "wine cmd /c \"chcp $page >NUL & $exe zápas.log & $exe --match zápas.log & $exe chybí.log\"")
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -qF -- "$line" <<<"$screen" || fail "code page $page: the console lacks [$line]"
  done < <(cat table.out match.out missing.out | sed 's/[[:space:]]*$//')
  grep -q 'Hráč' <<<"$screen" || fail "code page $page: no Hráč on the console:
$screen"
done

# ostrel.exe, the window, answers on the console it was started from, in its characters, and
# says nothing there when its output goes to NUL.
before=$failures
screen=$(on_console "wine cmd /c \"$window_exe --version & $window_exe --bogüs & $window_exe --help >NUL\"")
grep -q '^ostrel [0-9]' <<<"$screen" || fail "ostrel.exe --version is not on the console"
grep -qF "ostrel: unknown option '--bogüs'" <<<"$screen" ||
  fail "ostrel.exe's usage error is not on the console"
! grep -q 'Usage' <<<"$screen" || fail "ostrel.exe --help >NUL reached the console"
[ "$failures" -eq "$before" ] || printf '%s\n' "$screen"

# A followed log's open match is drawn again in its place on the console (the ANSI moves that
# virtual terminal processing obeys), not once more below with the moves shown as text.
printf '%s\r\n' 'Loading map: kpdm1' 'Ann entered the game' 'Bob entered the game' \
  "Bob was minced by Ann's rocket" >followed.log
printf '%s\n' "export LANG=C.UTF-8" "wine $(printf %q "$report") --match --follow followed.log" \
  >"$work/follow.sh"
tmux -L "$socket" -u -f /dev/null new-session -d -x 200 -y 50 "bash --norc $work/follow.sh; sleep 600"
kills=0
for _ in $(seq 240); do
  screen=$(tmux -L "$socket" capture-pane -p -J)
  grep -qE '^ +1 +Bob +3 ' <<<"$screen" && break
  # Each kill once the table shows the one before it.
  if grep -q '(in progress)' <<<"$screen" && [ "$kills" -lt 3 ] &&
    { [ "$kills" -eq 0 ] || grep -qE "^ +[12] +Bob +$kills " <<<"$screen"; }; then
    printf '%s\r\n' "Ann was minced by Bob's rocket" >>followed.log
    kills=$((kills + 1))
  fi
  sleep 0.5
done
tmux -L "$socket" kill-server 2>/dev/null
grep -qE '^ +1 +Bob +3 ' <<<"$screen" && [ "$(grep -c '(in progress)' <<<"$screen")" -eq 1 ] &&
  ! grep -qF '[J' <<<"$screen" || fail "the open match is not drawn in its place:
$screen"

# A follow whose page cannot be written says so on standard error while it runs.
wine "$report" --match --follow --format html --output 'Z:\no-such-folder\page.html' zápas.log \
  2>follow.err &
follower=$!
for _ in $(seq 120); do
  grep -q 'cannot write' follow.err && break
  sleep 0.5
done
grep -q 'cannot write' follow.err || fail "the follow's message is not in its file while it runs"
kill "$follower" 2>/dev/null
wait "$follower" 2>/dev/null

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the console shows every name; standard error is written at once"
