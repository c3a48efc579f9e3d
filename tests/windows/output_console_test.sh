#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ostrel-report.exe --output CON writes the report to the console it runs in, as `> CON` does in
# a command window: run under Wine on a terminal of its own (script), whose screen must show
# the table as standard output has it.
#   output_console_test.sh WINE REPORT SOURCE_DIR
set -euo pipefail

wine=$1
report=$2
source_dir=$3
cd "$source_dir"
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
script -qec "'$wine' '$report' --output CON examples/six-players.log" /dev/null </dev/null >"$screen" || true
# The terminal ends each line with CR LF, and Wine's console moves and hides the cursor.
shown=$(tr -d '\r' <"$screen" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g')
if [ "$shown" != "$(cat tests/e2e/six-players.stdout)" ]; then
  echo "FAIL: the console shows:" >&2
  printf '%s\n' "$shown" >&2
  exit 1
fi
echo "--output CON reaches the console"
