# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the windows' end-to-end tests: checks that count what failed, a virtual X server of
# the test's own, and the verdict. Sourced, not run.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() {  # what, actual, expected
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1: got [$2], expected [$3]"; fi
}
# The same for what a command prints, once it prints that (within ten seconds): a window under
# load, Wine's above all, may take a while.
expect_soon() {  # what, command, expected
  local got
  for _ in $(seq 40); do
    got=$(eval "$2")
    [ "$got" == "$3" ] && break
    sleep 0.25
  done
  expect_eq "$1" "$got" "$3"
}

# Starts Xvfb on the first free display from number $1 on and makes it DISPLAY; xvfb_pid is
# the server's process.
start_display() {
  local n
  xvfb_pid=
  for n in $(seq "$1" $(($1 + 29))); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    kill -0 "$xvfb_pid" 2>/dev/null && break
  done
  export DISPLAY=:$n
}

# Exits with the verdict: 1 when any check failed.
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
  echo "all checks passed"
}
