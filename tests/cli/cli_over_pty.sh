#!/usr/bin/env bash
# orv-cli against orv-sim over a pseudo-terminal: the real serial code path end to end.
# Usage: cli_over_pty.sh ORV_SIM ORV_CLI DEMO_ZAR
set -euo pipefail
sim=$1 cli=$2 demo=$3
serial=$(head -c 5 "$demo")
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts orv-sim with the given options and prints its device path.
start_sim() {
  local out="$work/sim$#.$RANDOM"
  "$sim" "$@" --pty "$demo" >"$out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$out" ] && break
    sleep 0.05
  done
  head -n 1 "$out"
}
fail() { echo "FAIL: $*"; exit 1; }

# A header query is answered with the module's header.
dev=$(start_sim)
answer=$("$cli" --device "$dev" query --required "0${serial}<STX>")
case "$answer" in
  "<SOH>y20${serial}<STX>"*"<ETB><ETX>") ;;
  *) fail "header answer: '$answer'" ;;
esac
# A header write is acknowledged and changes what the module reports.
"$cli" --device "$dev" write "P${serial}<STX>135" || fail "header write not acknowledged"
answer2=$("$cli" --device "$dev" query --required "0${serial}<STX>")
[ "$answer2" = "$(echo "$answer" | cut -c 1-19)135<ETB><ETX>" ] || fail "after write: '$answer2'"

# A silent module: the frame goes out five times, then the question is answered No.
dev=$(start_sim --fault "silence:serial=${serial}")
start=$(date +%s%N)
set +e
"$cli" --device "$dev" --trace query --required "0${serial}<STX>" >"$work/out" 2>"$work/err"
rc=$?
set -e
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$rc" -eq 1 ] || fail "exit status $rc for a silent module"
[ "$(cat "$work/out")" = "" ] || fail "printed an answer for a silent module"
sends=$(grep -c "^[0-9]\{4\} > <SOH>y20${serial}<STX><ETB><ETX>" "$work/err" || true)
[ "$sends" -eq 5 ] || fail "sent $sends times"
grep -q "^? Error in answer." "$work/err" || fail "no question"
grep -q -- "-> No$" "$work/err" || fail "question not answered No"
[ "$elapsed_ms" -ge 10400 ] || fail "gave up after $elapsed_ms ms"

# scan lists every module of the installation; backup writes back exactly what the modules hold.
dev=$(start_sim)
"$cli" --device "$dev" scan >"$work/scan" || fail "scan failed"
[ "$(wc -l <"$work/scan")" -eq "$(grep -c . "$demo")" ] || fail "scan listed $(wc -l <"$work/scan")"
grep -q "^QVR637 ${serial}$" "$work/scan" || fail "scan lacks the relay module"
"$cli" --device "$dev" backup "$work/backup.zar" >/dev/null 2>&1 || fail "backup failed"
cmp -s "$work/backup.zar" "$demo" || fail "backup differs from the installation"

# A control unit whose key 1 holds three cue rows: exactly four row queries for key 1 (key 13
# shares its command character and is told apart by the raised tens digit).
unit=$(grep -a "QVE154" "$demo" | tr -d '\r')
blank=$(printf '%*s' $((8 * 97)) '')
printf '%s\r\n' "${unit:0:106}${blank}${unit:$((106 + 8 * 97))}" >"$work/unit.zar"
unit_serial=${unit:0:5}
"$sim" --pty "$work/unit.zar" >"$work/unit.dev" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/unit.dev" ] && break; sleep 0.05; done
"$cli" --device "$(head -n 1 "$work/unit.dev")" --trace read "$unit_serial" >"$work/unit.out" \
  2>"$work/unit.trace" || fail "reading the control unit failed"
rows=$(grep -c "^[0-9]\{4\} > <SOH>y21${unit_serial}<STX>[0-9][0-9]<ETB>" "$work/unit.trace" || true)
[ "$rows" -eq 4 ] || fail "key 1 took $rows row queries"
[ "$(head -c 20 "$work/unit.out")" = "${unit:0:20}" ] || fail "read printed $(head -c 20 "$work/unit.out")"

echo "orv-cli over orv-sim: all checks passed"
