#!/usr/bin/env bash
# orv-cli's IR commands against orv-sim over a pseudo-terminal: the real serial code path end to
# end. Each case starts its own simulator, which ends with it.
# Usage: ir_over_pty.sh CASE ORV_SIM ORV_CLI DEMO_ZAR
set -euo pipefail
case_name=$1 sim=$2 cli=$3 demo=$4
ir_line=$(grep -a "QVW281" "$demo" | tr -d '\r')
serial=${ir_line:0:5}
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

# Starts orv-sim with the options on a pseudo-terminal and sets `dev` to its device.
start_sim() {
  local n=${#pids[@]}
  mkfifo "$work/sim$n.out"
  "$sim" --pty "$@" "$demo" >"$work/sim$n.out" 2>"$work/sim$n.err" &
  pids+=($!)
  IFS= read -r -t 10 dev <"$work/sim$n.out" || fail "orv-sim printed no device: $(cat "$work/sim$n.err")"
}

run_cli() {
  set +e
  (cd "$work" && "$cli" "$@" >"$work/out" 2>"$work/err")
  rc=$?
  set -e
}

pad() { printf '%-*s' "$1" "$2"; }
code() { echo "$(pad 39 "$1")$(pad 20 "$2")"; }

# Each protocol's queued report is learnt and printed as its code, then its summary.
case_learn_prints_the_code() {
  local kind expected type
  for kind in sony nec rc5; do
    case $kind in
      sony) expected=$(code 10243005801210058 "0<56?0") type="SONY" ;;
      nec) expected=$(code 209010449005600560168 "2020=?10>?") type="NEC " ;;
      rc5) expected=$(code 300890178 "0><030") type="RC5 " ;;
    esac
    start_sim --ir-report "$kind:serial=$serial"
    run_cli --device "$dev" ir "$serial" learn --timeout 10
    [ "$rc" -eq 0 ] || fail "$kind: exit status $rc: $(cat "$work/err")"
    [ "$(head -n 1 "$work/out")" = "$expected" ] || fail "$kind: printed '$(head -n 1 "$work/out")'"
    [ "$(sed -n 2p "$work/out")" = "Controler type:$type" ] || fail "$kind: $(sed -n 2p "$work/out")"
    [ "$(wc -l <"$work/out")" -eq 8 ] || fail "$kind: $(wc -l <"$work/out") lines"
  done
  # A burst that fits no protocol: text 197 with the report, exit 1.
  start_sim --ir-report garbage
  run_cli --device "$dev" ir "$serial" learn --timeout 10
  [ "$rc" -eq 1 ] || fail "garbage: exit status $rc"
  grep -q "^Unknown code: " "$work/err" || fail "garbage: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "garbage printed $(cat "$work/out")"
}

# With no report the command gives up at its time-out, and waiting costs (almost) no processor
# time: the process sleeps on the port.
case_learn_times_out_without_using_the_processor() {
  start_sim --verbose
  local start elapsed_ms cpu
  start=$(date +%s%N)
  set +e
  # `times` in a subshell reports, on its second line, the processor time of its children.
  cpu=$(
    "$cli" --device "$dev" ir "$serial" learn --timeout 3 >"$work/out" 2>"$work/err"
    echo "$?" >"$work/rc"
    times | sed -n 2p
  )
  rc=$(cat "$work/rc")
  set -e
  cpu=$(echo "$cpu" | sed 's/[0-9]*m\([0-9.]*\)s/\1/g')
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  [ "$rc" -eq 1 ] || fail "exit status $rc: $(cat "$work/err")"
  grep -q "no IR code came from $serial within 3 s" "$work/err" || fail "$(cat "$work/err")"
  [ "$elapsed_ms" -ge 3000 ] || fail "gave up after $elapsed_ms ms"
  # User and system seconds together, against the 3 s waited: under a tenth of it.
  awk -v t="$cpu" 'BEGIN { split(t, a, " "); exit !(a[1] + a[2] < 0.3) }' ||
    fail "used $cpu s of processor time while waiting 3 s"
  # Learning mode went on and off again.
  grep -q "^<SOH>y2P${serial}<STX>4<ETB><ETX>$" "$work/sim0.err" || fail "no learning frame"
  grep -q "^<SOH>y2P${serial}<STX>5<ETB><ETX>$" "$work/sim0.err" || fail "learning not ended"
}

# The test send goes out through the channel's stored address and the interface's bank.
case_send_uses_the_stored_address() {
  local bank=${ir_line:12:1} address=${ir_line:39:2}
  start_sim --verbose
  run_cli --device "$dev" ir "$serial" send 3 --channel 2
  [ "$rc" -eq 0 ] || fail "exit status $rc: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "<SOH>dP${bank}${address}<STX>03B<ETB><ETX>" ] ||
    fail "sent $(cat "$work/out")"
  grep -q "^<SOH>dP${bank}${address}<STX>03B<ETB><ETX>$" "$work/sim0.err" || fail "not on the line"
  run_cli --device "$dev" ir "$serial" send 65 --channel 2
  [ "$rc" -eq 2 ] || fail "entry 65: exit status $rc"
  run_cli --device "$dev" ir "$serial" send 3 --channel 3
  [ "$rc" -eq 2 ] || fail "channel 3: exit status $rc"
}

case "$case_name" in
  LearnPrintsTheCode) case_learn_prints_the_code ;;
  LearnTimesOutWithoutUsingTheProcessor) case_learn_times_out_without_using_the_processor ;;
  SendUsesTheStoredAddress) case_send_uses_the_stored_address ;;
  *) fail "no such case" ;;
esac
