#!/usr/bin/env bash
# Starts the program the way its desktop entry does and checks that it comes up and goes down
# cleanly: still running after two seconds (and, on an X display, showing its window under the
# entry's name, with the window class the entry tells docks to match), then ended by SIGTERM
# from the SIGTERM alone: no crash signal, no core, no need for SIGKILL.
#
# The program takes no command line and has no way to be asked to close from outside, so
# SIGTERM stands in for closing the window; its default action ends the process at once.
#
# Usage: packaging/check-starts.sh DESKTOP_FILE
# Runs on whatever display the environment names: QT_QPA_PLATFORM=offscreen, or DISPLAY.
set -euo pipefail

desktop=$1
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
name=$(desktop_key Name)
wm_class=$(desktop_key StartupWMClass)
# Field codes (%f, %U, ...) stand for files to open; the program is started with none.
read -r -a command <<<"$(desktop_key Exec | sed 's/ %[a-zA-Z]//g')"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"${command[@]}" >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*" >&2
  sed 's/^/  program: /' "$log" >&2
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
}

sleep 2
kill -0 "$pid" 2>/dev/null || fail "'${command[*]}' ended by itself within two seconds"

if [ -n "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-xcb}" = xcb ]; then
  # xwininfo lists: 0x1a00007 "title": ("instance" "class")  600x400+0+0  +0+0
  window=
  for _ in $(seq 20); do
    window=$(xwininfo -root -tree | grep -F "\"$name\": (" | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window titled '$name' on $DISPLAY"
  window_id=$(awk '{print $1}' <<<"$window")
  xwininfo -id "$window_id" | grep -q "Map State: IsViewable" || fail "the window is not shown"
  if [ -n "$wm_class" ]; then
    grep -qF "\"$wm_class\")" <<<"$window" || fail "window class differs from '$wm_class': $window"
  fi
  echo "window on $DISPLAY: $window"
fi

kill -TERM "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "still running ten seconds after SIGTERM"
status=0
wait "$pid" || status=$?
[ "$status" -eq $((128 + 15)) ] || [ "$status" -eq 0 ] ||
  fail "ended with status $status$([ "$status" -gt 128 ] && echo " (SIG$(kill -l $((status - 128))))")"
echo "'${command[*]}' on ${QT_QPA_PLATFORM:-$DISPLAY}: started, kept running, ended on SIGTERM"
