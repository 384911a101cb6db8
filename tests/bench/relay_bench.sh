#!/usr/bin/env bash
# The full read of the demo installation (orv-cli backup) over the device itself, over the
# datagram relay on loopback and over the HTTP relay (the shipped scripts under php -S with
# several workers, so the relay holds requests), each against orv-sim on a pseudo-terminal.
# Prints the times and each relay's ratio to the device with its goal; it is no test.
#
# Usage: tests/bench/relay_bench.sh [--runs N] [--polling] [BUILD_DIR]   (default: build)
#   --runs N     each figure is the median of N runs (default 1)
#   --polling    also the HTTP relay served by one PHP process, which cannot hold requests, so
#                both ends poll every 100 ms (the pace of relays without waiting requests)
set -euo pipefail
runs=1 polling=0 build=build
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --polling) polling=1; shift ;;
    *) build=$1; shift ;;
  esac
done
sim=$build/sim/orv-sim cli=$build/cli/orv-cli demo=resources/demo.zar
case_name=relay-bench
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

mkfifo "$work/sim.out"
"$sim" --pty "$demo" >"$work/sim.out" 2>/dev/null &
pids+=($!)
IFS= read -r -t 10 dev <"$work/sim.out"

# The median time in seconds of `runs` runs of the command (its output dropped); the file it
# writes last is kept for the comparison. Between runs, `pause` seconds go by untimed.
pause=0
seconds() {
  local i start end times=()
  for ((i = 0; i < runs; i++)); do
    [ "$i" -eq 0 ] || sleep "$pause"
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

free_port() {
  php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);'
}

# relay-server through the HTTP relay served by WORKERS PHP processes, the backup through it;
# prints the time. The server is ended afterwards.
http_run() {
  local workers=$1 name=$2 hport server_pid php_pid
  rm -rf "$work/www" && cp -a relay "$work/www"
  hport=$(free_port)
  PHP_CLI_SERVER_WORKERS=$workers php -S "127.0.0.1:$hport" -t "$work/www" >/dev/null 2>&1 &
  php_pid=$!
  pids+=($php_pid)
  for _ in $(seq 100); do
    php -r "exit(@file_get_contents('http://127.0.0.1:$hport/i.txt') === false ? 1 : 0);" && break
    sleep 0.05
  done
  "$cli" --device "$dev" relay-server --http "http://127.0.0.1:$hport" >"$work/$name.log" 2>&1 &
  server_pid=$!
  pids+=($server_pid)
  for _ in $(seq 100); do [ -s "$work/$name.log" ] && break; sleep 0.05; done
  seconds "$cli" --http "http://127.0.0.1:$hport" backup "$work/$name.zar"
  end_processes "$server_pid" "$php_pid"
}

device=$(seconds "$cli" --device "$dev" backup "$work/device.zar")

mkfifo "$work/udp.fifo"
"$cli" --device "$dev" relay-server --udp 0:1001 >"$work/udp.fifo" 2>/dev/null &
udp_server=$!
pids+=($udp_server)
exec 3<"$work/udp.fifo"
IFS= read -r line <&3
cat <&3 >/dev/null &
pids+=($!)
port=$(echo "$line" | sed -n 's/^relay server: datagrams on port \([0-9]*\),.*/\1/p')
# Each run is a new client (another source port): the server takes its test message once the
# last client has been silent for the link watch (5 s).
pause=5.5
udp=$(seconds "$cli" --udp "127.0.0.1:$port:0" backup "$work/udp.zar")
pause=0
kill "$udp_server"

http=$(http_run 4 http)
[ "$polling" -eq 0 ] || http_polling=$(http_run 1 polling)

for f in udp http ${http_polling:+polling}; do
  cmp -s "$work/device.zar" "$work/$f.zar" || echo "warning: the $f backup differs from the device's"
done
ratio() { awk -v a="$1" -v b="$device" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g ? "goal <= " g " x: met" : "goal <= " g " x: MISSED") }'; }
echo "full read of the demo installation (orv-cli backup), median of $runs run(s):"
printf '  over the device:                      %6.2f s\n' "$device"
printf '  over the datagram relay (loopback):   %6.2f s  %s x  (%s)\n' "$udp" "$(ratio "$udp")" \
  "$(verdict "$(ratio "$udp")" 1.05)"
printf '  over the HTTP relay (php -S, 4 workers, %s):\n' "$(head -1 "$work/http.log" | sed 's/.*(\(.*\))$/\1/')"
printf '                                        %6.2f s  %s x  (%s)\n' "$http" "$(ratio "$http")" \
  "$(verdict "$(ratio "$http")" 1.5)"
if [ "$polling" -eq 1 ]; then
  printf '  over the HTTP relay (php -S, one process, %s):\n' "$(head -1 "$work/polling.log" | sed 's/.*(\(.*\))$/\1/')"
  printf '                                        %6.2f s  %s x\n' "$http_polling" "$(ratio "$http_polling")"
fi
