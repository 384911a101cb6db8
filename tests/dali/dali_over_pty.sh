#!/usr/bin/env bash
# orv-cli's DALI commands against orv-sim over a pseudo-terminal: the real serial code path to a
# simulated gateway with a seeded DALI line. The simulator ends with the case.
# Usage: dali_over_pty.sh CASE ORV_SIM ORV_CLI DEMO_ZAR
set -euo pipefail
case_name=$1 sim=$2 cli=$3 demo=$4
gateway=80310
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

# Starts orv-sim with OPTIONS on a pseudo-terminal and sets `dev` to its device.
start_sim() {
  mkfifo "$work/sim.out"
  "$sim" --pty "$@" "$demo" >"$work/sim.out" 2>"$work/sim.err" &
  pids+=($!)
  IFS= read -r -t 10 dev <"$work/sim.out" || fail "orv-sim printed no device: $(cat "$work/sim.err")"
}

run_cli() {
  set +e
  "$cli" --device "$dev" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}

# Addressing N ballasts gives them 1..N and the scan says so.
addresses() {
  local n=$1 seed=$2 expected=$3
  start_sim --dali "$gateway=$n,$seed"
  run_cli dali "$gateway" address
  [ "$rc" -eq 0 ] || fail "exit status $rc: $(cat "$work/err")"
  [ "$(sed -n 1p "$work/out")" = "found $n" ] || fail "count: $(cat "$work/out")"
  [ "$(sed -n 2p "$work/out")" = "$expected" ] || fail "scan: $(cat "$work/out")"
  # The scan on its own agrees, and a group change reaches the ballast.
  run_cli dali "$gateway" scan
  [ "$(cat "$work/out")" = "$expected" ] || fail "scan afterwards: $(cat "$work/out")"
  run_cli dali "$gateway" groups 2 +3 +12
  [ "$(cat "$work/out")" = "groups: 3 12" ] || fail "groups: $(cat "$work/out") $(cat "$work/err")"
}

case_three() {
  addresses 3 5 "03A010203"
}

case_twenty() {
  addresses 20 4 "20A0102030405060708091011121314151617181920"
}

# A line without ballasts: nothing found, exit status 1.
case_none() {
  start_sim --dali "$gateway=0"
  run_cli dali "$gateway" address --keep-addresses
  [ "$rc" -eq 1 ] || fail "exit status $rc"
  [ "$(sed -n 1p "$work/out")" = "found 0" ] || fail "count: $(cat "$work/out")"
  grep -q "Delete short addresses? No" "$work/err" || fail "text 177 not answered No"
}

case "$case_name" in
  Three) case_three ;;
  Twenty) case_twenty ;;
  None) case_none ;;
  *) fail "no such case" ;;
esac
