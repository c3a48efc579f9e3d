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
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() {  # what, actual, expected
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: got [$2], expected [$3]"; fi
}

# A display of its own, and a Wine server that stays up so that nothing waits on its helpers
# (the one scripts/test starts, or one started here and left to the caller).
xvfb_pid=
for n in $(seq 70 99); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  kill -0 "$xvfb_pid" 2>/dev/null && break
done
export DISPLAY=:$n
wineserver -p
wine cmd /c exit >/dev/null 2>&1
. "$source/scripts/lib.sh"
ostrel_wine_fonts

cleanup() {
  [ -n "${ostrel_pid:-}" ] && kill "$ostrel_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# The logs: the examples, and one of 16 players with long names, each fragging the next.
logs=$work/logs
cp "$source/examples/six-players.log" "$source/examples/not-a-log.log" "$logs/"
{
  for p in $(seq -w 1 16); do printf 'Gangster_%s entered the game\r\n' "$p"; done
  for p in $(seq 1 16); do
    printf 'Gangster_%02d was mortally wounded by Gangster_%02d\r\n' $(((p % 16) + 1)) "$p"
  done
} >"$logs/sixteen.log"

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
# Entry k of Files: below the list's frame, 15 pixels an entry.
click_file() { click $((288 + 40)) $((32 + 2 + 15 * $1 + 7)); }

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
expect_eq "Files" "$(probe items Files | tr '\n' ' ')" "not-a-log.log six-players.log sixteen.log "
expect_eq "results hidden" "$(shown LblHrac0) $(shown CmdOK)" "hidden hidden"

# Not a log: the message box and its text; the window stays as it was.
click_file 0
expect_eq "not-a-log message" "$(probe message | tr '\n' '|')" \
  "Info:|It's NOT Kingpin log file or file is corrupted!|"
probe dismiss
sleep 1
expect_eq "browse view kept" "$(shown Files) $(shown LblHrac0)" "shown hidden"

# A log of six players: the results view, its labels read back, its colours.
click_file 1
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

# Ctrl+C: the table as ostrel-report prints it, with CR LF.
xdotool key ctrl+c
sleep 1
probe clipboard >"$work/clipboard.txt"
sed 's/$/\r/' "$source/tests/e2e/six-players.stdout" >"$work/clipboard-expected.txt"
cmp -s "$work/clipboard.txt" "$work/clipboard-expected.txt" && echo "ok: clipboard" ||
  fail "clipboard differs from tests/e2e/six-players.stdout with CR LF"

# O.K.: back to browsing, with the info line of the file still selected.
click 630 425
expect_eq "after O.K." "$(shown Files) $(shown LblHrac0) $(shown CmdOK)" "shown hidden hidden"
expect_eq "info line after O.K." "$(label LblInfo)" \
  "FILE: six-players.log    LEGEND: T = total, F = frags, S = suicides     BUILD: $version"

# Escape, with the focus in Files: key preview closes the window.
click_file 0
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
stop

# --version and --help print to the output they were given; a usage error goes to the error
# output with status 2.
expect_eq "--version" "$(wine "$ostrel" --version)" "ostrel $version"
expect_eq "--help" "$(wine "$ostrel" --help | head -n 1)" "Usage: ostrel [FILE | FOLDER]"
error=$(wine "$ostrel" --fast 2>&1 >/dev/null)
status=$?
expect_eq "usage error" "$status $error" "2 ostrel: unknown option '--fast'
Try 'ostrel --help'."

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
