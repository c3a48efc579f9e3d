#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs ostrel-report --match --follow as an admin would, appends to its log in steps as the game
# does, and checks the text and the page after each step, then stops it with SIGINT or SIGTERM:
# the last output is complete and the exit status that of a normal run over the same log.
#   follow_run_test.sh REPORT SOURCE_DIR WORK_DIR
set -euo pipefail

report=$1
source_dir=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Waits until FILE holds TEXT (fixed string), well beyond the second a line may take.
wait_for() {
  local file=$1 text=$2
  for _ in $(seq 200); do
    if [ -f "$file" ] && grep -qF -- "$text" "$file"; then return 0; fi
    sleep 0.05
  done
  fail "not within 10 s: '$text' in $file"
  return 1
}
lacks() {
  if grep -qF -- "$2" "$1"; then fail "$1 still has: $2"; fi
}

# Usage errors, each with exit status 2 and the usual hint.
usage() {
  local expected=$1
  shift
  local status=0
  "$report" "$@" >out.txt 2>err.txt </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$* exits $status, not 2"
  grep -qF -- "ostrel-report: $expected" err.txt || fail "$*: $(cat err.txt)"
  grep -qF -- "Try 'ostrel-report --help'." err.txt || fail "$*: no hint"
}
touch game.log other.log
usage "--follow needs --match" --follow game.log
usage "--follow needs exactly one log file, not standard input" --match --follow game.log other.log
usage "--follow needs exactly one log file, not standard input" --match --follow -
usage "--follow takes --format text or html" --match --follow --format csv game.log
usage "--follow takes --format text or html" --match --follow -f json game.log
usage "--follow --format html needs --output PAGE" --match --follow --format html game.log

# The page, step by step.
printf 'Loading map: kpdm1\nAnn entered the game\nBob was severely dented by Ann\n' >game.log
"$report" --match --follow --format html --output page.html game.log 2>page.err &
pid=$!
wait_for page.html '<section class="match live" id=match-1>'
wait_for page.html 'location.reload'
printf 'Ann was severely dented by Bob\nLoading map: kpdm2\nCarl was severely dented by B' \
  >>game.log
wait_for page.html '<section class=match id=match-1>'
lacks page.html '<td class=name>B<td>'
printf 'ob\n' >>game.log
wait_for page.html '<td class=name>Carl<td>'
lacks page.html '<td class=name>B<td>'
# Cut short and written again by a game that starts over.
printf 'Loading map: kpdm3\nDan was severely dented by Eve\n' >game.log
wait_for page.html '<span class=map>kpdm3</span>'
lacks page.html 'kpdm1'
# Rotated: renamed, and a new log at its path.
mv game.log game.1.log
printf 'Loading map: kpdm4\nFay was severely dented by Gus\nLoading map: kpdm5\nGus was severely dented by Fay\n' >game.log
wait_for page.html '<span class=map>kpdm5</span>'
lacks page.html 'kpdm3'
grep -qF 'game.log: the log starts again; its matches follow' page.err ||
  fail "no word of the fresh start: $(cat page.err)"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the page's run exits $status after SIGINT"
# The last page is the page of a normal run over the log, without the reloading.
"$report" --match --format html --output normal.html game.log
cmp -s page.html normal.html || fail "the last page differs from a normal run's page"
ls page.html.part-* >/dev/null 2>&1 && fail "a temporary page is left"

# The text into a file, step by step, ended by SIGTERM.
printf 'Loading map: kpdm1\nBob was severely dented by Ann\n' >text.log
"$report" --match --follow --output text.txt text.log 2>text.err &
pid=$!
sleep 0.3
printf 'Loading map: kpdm2\nAnn was severely dented by Bob\n' >>text.log
wait_for text.txt 'text.log: map kpdm1, start unknown'
lacks text.txt 'kpdm2'
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the text's run exits $status after SIGTERM"
"$report" --match text.log >normal.txt
cmp -s text.txt normal.txt || fail "the last text differs from a normal run's: $(cat text.txt)"

# A gzip log is read once, from its copy: no game appends to it, and it never starts again.
cp "$source_dir/tests/data/server.log.gz" old.log.gz
"$report" --match --follow --output gzip.txt old.log.gz 2>gzip.err &
pid=$!
sleep 1.5
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the gzip log's run exits $status"
[ ! -s gzip.err ] || fail "gzip: $(cat gzip.err)"
"$report" --match old.log.gz | cmp -s - gzip.txt || fail "gzip: not a normal run's text"

# A log without kills: the exit status and the message of a normal run.
printf 'Loading map: kpdm1\n' >quiet.log
"$report" --match --follow --format html --output quiet.html quiet.log 2>quiet.err &
pid=$!
wait_for quiet.html '</html>'
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "a log without kills exits $status, not 1"
grep -qF 'ostrel-report: no kills or deaths found' quiet.err || fail "quiet: $(cat quiet.err)"

# --output without --follow: the same bytes as standard output, in every mode.
"$report" --match --format json --output out.json game.log
"$report" --match --format json game.log | cmp -s - out.json || fail "--match --output differs"
table=$source_dir/examples/six-players.log
"$report" --format csv --output table.csv "$table"
"$report" --format csv "$table" | cmp -s - table.csv || fail "--output of the table differs"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed; the files are in $work" >&2
  exit 1
fi
echo "Following works as expected"
