#!/usr/bin/env bash
# The full read of the demo installation (orv-cli backup) over the device itself, over the
# datagram relay on loopback and over the HTTP relay (the shipped scripts under php -S), each
# against orv-sim on a pseudo-terminal. Prints the times; it is no test.
# Usage: tests/bench/relay_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
sim=$build/sim/orv-sim cli=$build/cli/orv-cli demo=resources/demo.zar
case_name=relay-bench
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

mkfifo "$work/sim.out"
"$sim" --pty "$demo" >"$work/sim.out" 2>/dev/null &
pids+=($!)
IFS= read -r -t 10 dev <"$work/sim.out"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

device=$(seconds "$cli" --device "$dev" backup "$work/device.zar")

mkfifo "$work/udp.fifo"
"$cli" --device "$dev" relay-server --udp 0:1001 >"$work/udp.fifo" 2>/dev/null &
pids+=($!)
exec 3<"$work/udp.fifo"
IFS= read -r line <&3
cat <&3 >/dev/null &
pids+=($!)
port=$(echo "$line" | sed -n 's/^relay server: datagrams on port \([0-9]*\),.*/\1/p')
udp=$(seconds "$cli" --udp "127.0.0.1:$port:0" backup "$work/udp.zar")
kill "${pids[1]}"

cp -a relay "$work/www"
hport=$(php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
php -S "127.0.0.1:$hport" -t "$work/www" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
"$cli" --device "$dev" relay-server --http "http://127.0.0.1:$hport" >/dev/null 2>&1 &
pids+=($!)
http=$(seconds "$cli" --http "http://127.0.0.1:$hport" backup "$work/http.zar")

cmp -s "$work/device.zar" "$work/udp.zar" && cmp -s "$work/device.zar" "$work/http.zar" ||
  echo "warning: the files differ"
printf 'full read (backup) over the device:   %6.2f s\n' "$device"
printf 'over the datagram relay (loopback):   %6.2f s  (%.2f x)\n' "$udp" "$(awk -v a="$udp" -v b="$device" 'BEGIN { print a / b }')"
printf 'over the HTTP relay (php -S):         %6.2f s  (%.2f x)\n' "$http" "$(awk -v a="$http" -v b="$device" 'BEGIN { print a / b }')"
