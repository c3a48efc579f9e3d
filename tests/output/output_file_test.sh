#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs ostrel-report --output on what an admin may name, in every mode: a device, a FIFO, a link,
# the link of an open file (/dev/stdout), one of its own logs, and a run that reads no log.
# Nothing a path names is destroyed: a device or a FIFO is written to as a shell would, a link's
# target is replaced and the link kept, a log is never its own output, and an existing output is
# replaced only by a complete report.
#   output_file_test.sh REPORT SOURCE_DIR WORK_DIR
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

# The modes of a run that ends by itself, and those that follow the log until stopped.
modes=("" "--format json" "--match" "--match --format html")
follow_modes=("--match --follow" "--match --follow --format html")

cp "$source_dir/tests/match_logs/client.log" game.log
cp game.log game.orig
printf 'old report\n' >old.txt
no_parts() {
  if find . /dev -maxdepth 2 -name '*.part-*' 2>/dev/null | grep -q .; then
    fail "$1: a temporary file is left: $(find . /dev -maxdepth 2 -name '*.part-*')"
  fi
}
# Runs ostrel-report for at most 10 s; a follower that should have ended at once is ended.
run() {
  status=0
  timeout -s KILL 10 "$report" "$@" >out.stdout 2>out.stderr </dev/null || status=$?
}

# The output is one of the logs, however named: a usage error before anything is opened.
ln game.log hard.log
ln -s game.log symbolic.log
mkdir -p sub
for mode in "${modes[@]}" "${follow_modes[@]}"; do
  for output in game.log ./game.log hard.log symbolic.log sub/../game.log; do
    # shellcheck disable=SC2086 # a mode is several words
    run $mode --output "$output" game.log
    [ "$status" -eq 2 ] || fail "[$mode] --output $output game.log exits $status, not 2"
    grep -qF "ostrel-report: --output $output would replace the log game.log" out.stderr ||
      fail "[$mode] --output $output: $(cat out.stderr)"
    cmp -s game.log game.orig || fail "[$mode] --output $output changed the log"
    cp game.orig game.log
  done
done
no_parts "the log as output"

# A log that cannot be read leaves an existing output as it was; one read to its end without a
# match (or a player) is a complete report and replaces it with what standard output would get.
printf '\x1f\x8b\x08\x00damaged' >damaged.log.gz
for mode in "${modes[@]}"; do
  for log in missing.log damaged.log.gz; do
    cp old.txt out.txt
    # shellcheck disable=SC2086
    run $mode --output out.txt "$log"
    [ "$status" -eq 1 ] || fail "[$mode] unreadable $log exits $status, not 1"
    cmp -s out.txt old.txt || fail "[$mode] unreadable $log replaced the output: $(head -c 200 out.txt)"
  done
  cp old.txt out.txt
  # shellcheck disable=SC2086
  run $mode --output out.txt "$source_dir/examples/no-players.log"
  expected=$status
  # shellcheck disable=SC2086
  "$report" $mode "$source_dir/examples/no-players.log" >expected.txt 2>/dev/null || true
  [ "$expected" -eq 1 ] || fail "[$mode] a log without players exits $expected, not 1"
  cmp -s out.txt expected.txt || fail "[$mode] a log without players: $(head -c 200 out.txt)"
done
for mode in "${follow_modes[@]}"; do
  # A folder is no log: the follower ends at once.
  cp old.txt out.txt
  # shellcheck disable=SC2086
  run $mode --output out.txt sub
  [ "$status" -eq 1 ] || fail "[$mode] a folder as the log exits $status, not 1"
  cmp -s out.txt old.txt || fail "[$mode] an unreadable log replaced the output"
done
no_parts "an unreadable log"

# Devices are written to, never replaced. Were /dev/null replaced, it is made again for the
# other users of the machine.
check_null() {
  if [ ! -c /dev/null ]; then
    fail "$1: /dev/null is no longer a character device"
    if [ "$(id -u)" -eq 0 ]; then rm -f /dev/null && mknod -m 666 /dev/null c 1 3; fi
  fi
}
for mode in "${modes[@]}"; do
  # shellcheck disable=SC2086
  run $mode --output /dev/null game.log
  [ "$status" -eq 0 ] || fail "[$mode] --output /dev/null exits $status: $(cat out.stderr)"
  check_null "[$mode]"
done
"$report" --match --follow --output /dev/null game.log 2>out.stderr &
pid=$!
sleep 0.5
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "--follow --output /dev/null exits $status: $(cat out.stderr)"
check_null "--follow"

# /dev/stdout is where standard output goes: a pipe, a terminal, or a file, appended to.
check_stdout() {
  if [ ! -L /dev/stdout ]; then
    fail "$1: /dev/stdout is no longer a link"
    if [ "$(id -u)" -eq 0 ]; then rm -f /dev/stdout && ln -s /proc/self/fd/1 /dev/stdout; fi
  fi
}
for mode in "${modes[@]}"; do
  # shellcheck disable=SC2086
  "$report" $mode game.log >expected.txt
  # shellcheck disable=SC2086
  "$report" $mode --output /dev/stdout game.log | cat >piped.txt ||
    fail "[$mode] --output /dev/stdout into a pipe fails"
  cmp -s piped.txt expected.txt || fail "[$mode] --output /dev/stdout into a pipe: $(head -c 200 piped.txt)"
  check_stdout "[$mode] pipe"
  printf 'before\n' >appended.txt
  # shellcheck disable=SC2086
  "$report" $mode --output /dev/stdout game.log >>appended.txt ||
    fail "[$mode] --output /dev/stdout into a file fails"
  { printf 'before\n' && cat expected.txt; } | cmp -s - appended.txt ||
    fail "[$mode] --output /dev/stdout appended to a file: $(head -c 200 appended.txt)"
  check_stdout "[$mode] file"
done
if command -v script >/dev/null; then
  script -qec "'$report' --output /dev/stdout '$source_dir/examples/six-players.log'" /dev/null \
    >terminal.txt </dev/null || fail "--output /dev/stdout on a terminal fails"
  grep -qF ' 01.) Bugsy' terminal.txt || fail "--output /dev/stdout on a terminal: $(cat terminal.txt)"
  check_stdout "terminal"
fi

# A FIFO is written to as it is, once its reader has opened it.
mkfifo fifo
for mode in "${modes[@]}"; do
  timeout 10 cat fifo >from-fifo.txt &
  reader=$!
  # shellcheck disable=SC2086
  run $mode --output fifo game.log
  wait "$reader" || true
  [ "$status" -eq 0 ] || fail "[$mode] --output fifo exits $status: $(cat out.stderr)"
  # shellcheck disable=SC2086
  "$report" $mode game.log | cmp -s - from-fifo.txt || fail "[$mode] the FIFO's reader got: $(head -c 200 from-fifo.txt)"
  [ -p fifo ] || fail "[$mode] the FIFO was replaced"
  rm -f fifo && mkfifo fifo
done
no_parts "devices and FIFOs"

# A link's target is replaced, the link kept: links relative to their own folder, a chain of
# links, a link to a file not made yet, and a target on another file system (a temporary file
# beside the link could not be renamed there).
elsewhere=$(mktemp -d /dev/shm/ostrel-output.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT
mkdir -p links real
printf 'old\n' >real/out.txt
printf 'old\n' >"$elsewhere/out.txt"
ln -s ../real/out.txt links/relative.txt
ln -s links/relative.txt chain.txt
ln -s real/new.txt dangling.txt
ln -s "$elsewhere/out.txt" other-system.txt
"$report" --match --format csv game.log >expected.txt
for pair in links/relative.txt:real/out.txt chain.txt:real/out.txt dangling.txt:real/new.txt \
  "other-system.txt:$elsewhere/out.txt"; do
  link=${pair%%:*}
  target=${pair#*:}
  before=$(readlink "$link")
  run --match --format csv --output "$link" game.log
  [ "$status" -eq 0 ] || fail "--output $link exits $status: $(cat out.stderr)"
  [ -L "$link" ] && [ "$(readlink "$link")" = "$before" ] || fail "the link $link was replaced"
  cmp -s "$target" expected.txt || fail "--output $link: $target is not the report"
done
no_parts "links"
if find "$elsewhere" -name '*.part-*' | grep -q .; then fail "a temporary file is left beside a link's target"; fi

# A page that could not be written is made good by a later one: the run ends as a normal run
# does. One that is still not written at the end is a failure.
printf 'Loading map: kpdm1\nBob was severely dented by Ann\n' >live.log
for ending in recovered lost; do
  mkdir -p pages
  "$report" --match --follow --format html --output pages/live.html live.log 2>live.err &
  pid=$!
  for _ in $(seq 100); do [ -f pages/live.html ] && break; sleep 0.05; done
  rm -rf pages
  printf 'Ann was severely dented by Bob\n' >>live.log
  for _ in $(seq 100); do grep -qF 'cannot write pages/live.html' live.err && break; sleep 0.05; done
  grep -qF 'cannot write pages/live.html: No such file or directory' live.err ||
    fail "$ending: no word of the failed page: $(cat live.err)"
  if [ "$ending" = recovered ]; then
    mkdir -p pages
    printf 'Carl was severely dented by Ann\n' >>live.log
    for _ in $(seq 100); do grep -qF '>Carl<' pages/live.html 2>/dev/null && break; sleep 0.05; done
  fi
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$ending" = recovered ]; then
    [ "$status" -eq 0 ] || fail "a recovered page's run exits $status, not 0"
    "$report" --match --format html live.log | cmp -s - pages/live.html ||
      fail "the recovered run's last page is not a normal run's"
  else
    [ "$status" -eq 1 ] || fail "a run whose last page is lost exits $status, not 1"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed; the files are in $work" >&2
  exit 1
fi
echo "--output keeps what it names"
