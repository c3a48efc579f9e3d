# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/bench and scripts/bench-match: the release build, a work folder, the
# medians of hyperfine, ratios, peak memory, and the phrases that grep looks for, printed by the
# log generator from the program's own tables. Sourced, not run.
# shellcheck shell=bash disable=SC2034  # the variables are the sourcing script's
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

runs=${OSTREL_BENCH_RUNS:-5}
build="$ostrel_root/build/release"
report="$build/report/ostrel-report"
make_log="$build/bench/ostrel-make-log"

# Installs what a benchmark needs (and the packages named), builds the release and makes the
# work folder $work, which goes on exit.
ostrel_bench_start() {
  ostrel_ensure_packages "${ostrel_build_packages[@]}" hyperfine time "$@"
  ostrel_build release >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Writes the phrases of one kind, one a line: presence (the results table's presence phrases)
# or kills (the kill messages of the game's obituary table).
phrases() { "$make_log" --phrases "$1" >"$2"; }

# Prints the median seconds of each command, one a line, in the order given. Output goes to a
# pipe: GNU grep stops at the first match when it writes to /dev/null.
medians() {
  hyperfine -N --output=pipe --warmup 1 --runs "$runs" --export-csv "$work/times.csv" "$@" \
    >/dev/null
  awk -F, 'NR > 1 { printf "%.3f\n", $4 }' "$work/times.csv"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The peak memory of a command in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
