#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders ostrel-report's match report page in headless Chromium, as a reader opens a saved page
# (file://), and checks what the browser made of it: the DOM after the page's script ran, and a
# screenshot.
#   match_report_test.sh REPORT SOURCE_DIR WORK_DIR [REAL_LOG]
# Exits 77 (skipped) when Chromium is not installed; scripts/test installs it.
set -euo pipefail

report=$1
source_dir=$2
work=$3
real_log=${4:-}

chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
  echo "chromium is not installed: skipped"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# One browser run on a fresh profile; no network, no background services.
browse() {
  local profile
  profile=$(mktemp -d -p "$work")
  timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --disable-default-apps --no-default-browser-check --disable-dev-shm-usage \
    --user-data-dir="$profile" "$@" 2>>"$work/chromium.log"
  rm -rf "$profile"
}

# Writes the page of LOG to NAME.html, its DOM to NAME.dom and a screenshot to NAME.png.
render() {
  local name=$1 log=$2
  "$report" --match --format html "$log" >"$work/$name.html"
  show "$name"
}
# The DOM and the screenshot of NAME.html.
show() {
  local name=$1
  browse --dump-dom "file://$work/$name.html" >"$work/$name.dom"
  browse --hide-scrollbars --window-size=1280,2400 --screenshot="$work/$name.png" \
    "file://$work/$name.html" >/dev/null
  [ -s "$work/$name.dom" ] || fail "$name: the browser gave no DOM"
  if [ "$(head -c 8 "$work/$name.png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    fail "$name: no PNG screenshot"
  fi
}

has() {
  local name=$1 text=$2
  grep -qF -- "$text" "$work/$name.dom" || fail "$name: the DOM lacks: $text"
}
count() {
  grep -oF -- "$2" "$work/$1.dom" | wc -l
}

# The hostile-name log: every name stays text, no element is made of one, and the page's own
# script ran (it marks the root element), so the policy that keeps other script out let it in.
render hostile "$source_dir/tests/data/hostile-names.log"
has hostile '<html lang="en" class="js">'
has hostile '<td class="name">&lt;img src=x onerror=alert(1)&gt;</td>'
has hostile '<td class="name">&lt;script&gt;alert(3)&lt;/script&gt;</td>'
has hostile '<td class="name">"&gt;&lt;svg onload=alert(2)&gt;</td>'
has hostile '<td class="name">Tom &amp; Jerry "TJ"</td>'
has hostile '<td class="name">Hráč Žluv</td>'
has hostile '<td class="name">Bad�Byte</td>'
has hostile '<span class="map">&lt;u&gt;kpdm2&lt;/u&gt;</span>'
[ "$(count hostile '<img')" -eq 0 ] || fail "hostile: an img element was created"
[ "$(count hostile '<u>')" -eq 0 ] || fail "hostile: a map name became markup"
[ "$(count hostile '<script')" -eq 1 ] || fail "hostile: a script element was created"
[ "$(count hostile 'class="chart score-chart"')" -eq 2 ] || fail "hostile: not one chart per match"

# The page of the same log while it is followed: the same page, with a second script that the
# policy lets in too, and which keeps the reader's sort order and scroll position as it reloads.
cp "$source_dir/tests/data/hostile-names.log" "$work/followed.log"
"$report" --match --follow --format html --output "$work/followed.html" "$work/followed.log" \
  2>/dev/null &
follower=$!
for _ in $(seq 200); do
  [ -s "$work/followed.html" ] && break
  sleep 0.05
done
show followed
has followed '<html lang="en" class="js following">'
for text in '<td class="name">&lt;img src=x onerror=alert(1)&gt;</td>' \
  '<td class="name">Tom &amp; Jerry "TJ"</td>' '<td class="name">Bad�Byte</td>'; do
  has followed "$text"
done
[ "$(count followed '<img')" -eq 0 ] || fail "followed: an img element was created"
[ "$(count followed '<script')" -eq 2 ] || fail "followed: not two script elements"
reload=$(python3 "$source_dir/tests/browser/reload_check.py" "$chromium" \
  "file://$work/followed.html" "$(mktemp -d -p "$work")" 2>>"$work/chromium.log" || true)
expected='{"after": {"reloaded": true, "sort": "ascending", "y": 400}, "before": {"sort": "ascending", "y": 400}}'
[ "$reload" = "$expected" ] || fail "followed: reloading kept not the sort and scroll: $reload"
kill -TERM "$follower"
wait "$follower" || fail "followed: the follower ended with an error"
grep -qF 'location.reload' "$work/followed.html" && fail "followed: the last page still reloads"

# Large matches: a griefer's 3,000 names that each crater once, and 35 players with 2 bots
# hidden. The matrix, the score chart and the weapon bars show the 32 players ranked highest,
# the rest summed in one Others row and column; the line under the matrix says whom they stand
# for. On a phone the matrix scrolls inside its box and that line fits the screen.
{
  printf 'Loading map: kpdm1\r\n'
  for n in $(seq 0 2999); do printf 'Griefer%d cratered.\r\n' "$n"; done
} >"$work/griefer.log"
{
  printf 'Loading map: kpdm1\r\n'
  for p in $(seq 1 35); do
    for _ in $(seq $((40 - p))); do printf 'P%02d was mashed by P%02d\r\n' $((p % 35 + 1)) "$p"; done
  done
  printf 'P35 was mashed by Bot1\r\nBot2 was mashed by Bot1\r\nBot1 was mashed by P02\r\n'
} >"$work/hidden.log"
"$report" --match --format html "$work/griefer.log" >"$work/griefer.html"
"$report" --match --format html --hide 'Bot*' "$work/hidden.log" >"$work/hidden.html"
page_size=$(stat -c %s "$work/griefer.html")
[ "$page_size" -lt 2000000 ] || fail "griefer: a page of $page_size bytes"
# NAME OTHERS NAMES: the matrix of 32 players and the Others, the line under it, both charts
# with 32 bars, and NAMES names in the ranking and the totals, on a desktop and on a phone.
matrix_seen() {
  local name=$1 others=$2 names=$3
  local seen expected row
  seen=$(python3 "$source_dir/tests/browser/matrix_check.py" "$chromium" "file://$work/$name.html" \
    "$(mktemp -d -p "$work")" "$work/$name-matrix" 2>>"$work/chromium.log" || true)
  row="{\"box_fits\": true, \"chart_bars\": 64, \"columns\": 33, \"last_column\": \"Others\", "
  row+="\"last_row\": \"Others\", \"others\": \"$others\", \"others_fit\": true, "
  row+="\"page_scrolls_sideways\": false, \"ranked_names\": $names, \"rows\": 33}"
  expected="{\"1280\": $row, \"390\": $row}"
  [ "$seen" = "$expected" ] || fail "$name: the page shows $seen"
}
matrix_seen griefer "Others: 2968 players ranked below the first 32." 6000
matrix_seen hidden "Others: 3 players ranked below the first 32 and 2 hidden players." 70

if [ -n "$real_log" ]; then
  render bloodmoney "$real_log"
  has bloodmoney '<html lang="en" class="js">'
  # The script made every column title of the ranked and totals tables a sort button: eleven
  # columns in a match's ranking, nine in the totals (no K/D, best streak or weapon).
  sortable=$(count bloodmoney '<table class="ranked sortable">')
  buttons=$(count bloodmoney 'scope="col" class="sort" tabindex="0"')
  numbers=$(count bloodmoney 'class="num sort" scope="col" tabindex="0"')
  [ $((buttons + numbers)) -eq $(((sortable * 11) + 9)) ] ||
    fail "bloodmoney: $buttons + $numbers sort buttons for $sortable ranked tables and the totals"
  # Every name with a kill or a death ("Buggsy" only joined and left, so he is in no match).
  for player in yakumo 'Bugsy Steam' KooglepBot_1 KooglepBot_2 KooglepBot_3 KooglepBot_4 \
    KooglepBot_5 KooglepBot_6 KooglepBot_7 KooglepBot_8; do
    has bloodmoney "<td class=\"name\">$player</td>"
  done
  for map in kpdm1 kpdm2 kpdm3 kpdm4 kpdm5; do
    has bloodmoney "<span class=\"map\">$map</span>"
  done
  # yakumo's frags over the whole log, in the totals: rank, name, score, frags.
  grep -qE '<td class="name">yakumo</td><td>-?[0-9]+</td><td>133</td>' \
    "$work/bloodmoney.dom" || fail "bloodmoney: yakumo's 133 frags are not in the totals"
  # The records, and yakumo's longest streak of the log among them.
  grep -qE '<th scope="row">Longest streak</th><td>15</td><td class="name">yakumo</td>' \
    "$work/bloodmoney.dom" || fail "bloodmoney: yakumo's streak of 15 is not in the records"
  matches=$(count bloodmoney '<section class="match"')
  charts=$(count bloodmoney 'class="chart score-chart"')
  [ "$matches" -ge 5 ] || fail "bloodmoney: only $matches matches"
  [ "$charts" -eq "$matches" ] || fail "bloodmoney: $charts score charts for $matches matches"
  [ "$(count bloodmoney '<table class="matrix">')" -eq "$matches" ] || fail "bloodmoney: matrices"
  [ "$(count bloodmoney 'class="chart totals-chart"')" -eq 1 ] || fail "bloodmoney: totals chart"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed; the pages, DOMs and screenshots are in $work" >&2
  exit 1
fi
echo "The browser shows the pages as expected; screenshots in $work"
