#!/usr/bin/env bash
# A person's tour with a real mouse and keyboard: the program under Xvfb on a pseudo-terminal of
# the simulated bus; xdotool clicks the relay module in the tree, clicks its first label box,
# types a new name, clicks Download; then orv-cli reads the module back from the same bus. The
# program tells where its controls lie through ORV_WIDGET_MAP; every click lands on a point of
# the screen, so a widget lying over the control takes the click and the tour fails.
# Usage: mouse_tour.sh ORV ORV_SIM ORV_CLI DEMO_ZAR
set -euo pipefail
case_name=MouseTour
orv=$1 sim=$2 cli=$3 demo=$4
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

map() { cat "$work/map.txt" 2>/dev/null || true; }
fail() {
  echo "FAIL ($case_name): $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }; done
  echo "--- widget map" >&2
  map | grep -E '^(row:|Hlavni|Uloz|RelNaz)' >&2 || true
  exit 1
}

# Waits up to 20 s until the map has a line for NAME; prints its centre "X Y".
# A line is "NAME X Y WIDTH HEIGHT", followed by " disabled" for a control that takes no input.
centre_of() {
  local name=$1 line
  for _ in $(seq 200); do
    line=$(map | grep -F -m1 -- "$name " || true)
    if [ -n "$line" ]; then
      set -- ${line#"$name "}
      echo "$(($1 + $3 / 2)) $(($2 + $4 / 2))"
      return 0
    fi
    sleep 0.1
  done
  fail "no $name on the screen"
}

click() {
  local at
  at=$(centre_of "$1")
  xdotool mousemove --sync $at click 1
}

# The simulated bus on a pseudo-terminal.
mkfifo "$work/sim.out"
"$sim" --pty "$demo" >"$work/sim.out" 2>"$work/sim.err" &
pids+=($!)
IFS= read -r -t 10 dev <"$work/sim.out" || fail "orv-sim printed no device"

# A display of its own, the size of an installer's laptop screen.
display=""
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || fail "no free display number"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>"$work/xvfb.err" &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The program in the maker's edition, its settings and documents in the work folder.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ORV_WIDGET_MAP="$work/map.txt" \
  QT_QPA_PLATFORM=xcb "$orv" --device "$dev" /a >"$work/orv.out" 2>"$work/orv.err" &
orv_pid=$!
pids+=($orv_pid)

click "row:10231"
centre_of "RelNaz(1)" >/dev/null
click "RelNaz(1)"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 15 "Mouse tour"
# Typing made the module's panels differ from it: Download is enabled; after the click it writes
# the module and reloads the panels, and Download is disabled again.
wait_for() {
  for _ in $(seq 200); do map | grep -qx -- "$1" && return 0; sleep 0.1; done
  fail "never: $1"
}
wait_for "Uloz [0-9 ]*"
click "Uloz"
wait_for "Uloz [0-9 ]* disabled"
kill "$orv_pid"
wait "$orv_pid" 2>/dev/null || true

record=$("$cli" --device "$dev" read 10231 2>"$work/cli.err") || fail "orv-cli could not read 10231"
grep -q "Mouse tour  " <<<"$record" || fail "the typed name is not in the module: $record"
echo "the module holds the name typed with the keyboard after clicks with the mouse"
