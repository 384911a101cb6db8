#!/usr/bin/env bash
# orv-cli as a relay client against orv-cli relay-server on a pseudo-terminal of the simulated
# bus: over datagrams on loopback, and through the shipped relay scripts under PHP's built-in web
# server. scan and backup must give what they give over the device itself. Every process the
# case starts ends with it (also when it fails or is stopped).
# Usage: relay_end_to_end.sh CASE ORV_SIM ORV_CLI DEMO_ZAR RELAY_DIR
set -euo pipefail
case_name=$1 sim=$2 cli=$3 demo=$4 relay_dir=$5
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

fail() {
  echo "FAIL ($case_name): $*" >&2
  for f in "$work"/*.err "$work"/server.out; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }
  done
  exit 1
}

start_sim() {
  mkfifo "$work/sim.out"
  "$sim" --pty "$demo" >"$work/sim.out" 2>"$work/sim.err" &
  pids+=($!)
  IFS= read -r -t 10 dev <"$work/sim.out" || fail "orv-sim printed no device: $(cat "$work/sim.err")"
}

# What scan and backup give over the device itself.
direct_run() {
  "$cli" --device "$dev" scan >"$work/direct.scan" 2>"$work/direct.err" || fail "direct scan"
  "$cli" --device "$dev" backup "$work/direct.zar" >/dev/null 2>>"$work/direct.err" ||
    fail "direct backup"
}

# Starts relay-server with the arguments and waits for its first line; sets `server_pid`.
start_server() {
  rm -f "$work/server.fifo"
  mkfifo "$work/server.fifo"
  "$cli" --device "$dev" relay-server "$@" >"$work/server.fifo" 2>"$work/server.err" &
  server_pid=$!
  pids+=($server_pid)
  exec 3<"$work/server.fifo"
  IFS= read -r -t 10 first_line <&3 || fail "relay-server printed nothing"
  echo "$first_line" >"$work/server.out"
  cat <&3 >>"$work/server.out" &
  pids+=($!)
}

# The same commands through the relay (client connection options as arguments).
relay_run() {
  "$cli" "$@" scan >"$work/relay.scan" 2>"$work/relay.err" || fail "scan over the relay"
  "$cli" "$@" backup "$work/relay.zar" >/dev/null 2>>"$work/relay.err" ||
    fail "backup over the relay"
  cmp -s "$work/direct.scan" "$work/relay.scan" ||
    fail "scan differs: $(diff "$work/direct.scan" "$work/relay.scan" | head -5)"
  cmp -s "$work/direct.zar" "$work/relay.zar" || fail "backup differs from the one over the device"
  cmp -s "$demo" "$work/relay.zar" || fail "backup differs from the installation"
}

# TERM stops the server cleanly (exit status 0).
stop_server() {
  kill -TERM "$server_pid"
  set +e
  wait "$server_pid"
  local rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "relay-server ended with $rc on TERM"
  sleep 0.2
  grep -q "relay server stopped" "$work/server.out" || fail "relay-server did not say it stopped"
}

free_port() {
  php -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);'
}

case_udp() {
  start_sim
  direct_run
  start_server --udp 0:1001
  local port
  port=$(sed -n 's/^relay server: datagrams on port \([0-9]*\),.*/\1/p' "$work/server.out")
  [ -n "$port" ] || fail "relay-server named no port: $first_line"
  relay_run --udp "127.0.0.1:$port:0"
  grep -q '^> <SOH>y2' "$work/server.out" || fail "relay-server logged no exchange"
  stop_server
}

# A server that takes test messages only from 127.0.0.2: a client at 127.0.0.1 is not answered
# and reaches nothing; its test messages and a flood from there give a summary line a second at
# most, and the count at the end.
case_udp_stranger() {
  start_sim
  start_server --udp 0:1001 --peer 127.0.0.2
  local port
  port=$(sed -n 's/^relay server: datagrams on port \([0-9]*\),.*/\1/p' "$work/server.out")
  [ -n "$port" ] || fail "relay-server named no port: $first_line"
  local start=$SECONDS
  if "$cli" --udp "127.0.0.1:$port:0" write 'y2060044<STX>' >"$work/stranger.out" 2>"$work/stranger.err"; then
    fail "a client outside the allowed peer wrote to the bus"
  fi
  grep -q "did not answer the test message" "$work/stranger.err" ||
    fail "the refused client said: $(cat "$work/stranger.err")"
  exec 4>"/dev/udp/127.0.0.1/$port"
  for _ in $(seq 3000); do printf '\377\001y2060044\002\027\003' >&4; done
  exec 4>&-
  sleep 0.5
  local took=$((SECONDS - start + 1))
  stop_server
  grep -q '^test from' "$work/server.out" && fail "the stranger's test message was answered"
  grep -q '^> ' "$work/server.out" && fail "a stranger's frame reached the bus"
  local lines
  lines=$(grep -c 'dropped a datagram from\|datagrams dropped from' "$work/server.out" || true)
  [ "$lines" -ge 1 ] && [ "$lines" -le $((took + 3)) ] ||
    fail "$lines drop lines in about $took s"
  grep -q '^relay server stopped ([1-9][0-9]* datagrams dropped)' "$work/server.out" ||
    fail "no count of the dropped datagrams: $(tail -1 "$work/server.out")"
}

# The shipped scripts under PHP's built-in web server in the folder www, served by WORKERS
# processes (default 1: the scripts then never hold a request); sets `url`.
start_php() {
  command -v php >/dev/null || fail "php is not installed (scripts/setup.sh installs php-cli)"
  mkdir -p "$work/www" && cp -a "$relay_dir/." "$work/www/"
  local port
  port=$(free_port)
  PHP_CLI_SERVER_WORKERS=${1:-1} php -S "127.0.0.1:$port" -t "$work/www" >/dev/null 2>"$work/php.err" &
  pids+=($!)
  url="http://127.0.0.1:$port"
  for _ in $(seq 100); do
    php -r "exit(@file_get_contents('$url/i.txt') === false ? 1 : 0);" && break
    sleep 0.05
  done
}

# Served by several workers, the relay holds requests: both ends wait on it instead of polling.
case_http() {
  start_sim
  direct_run
  local url
  start_php 4
  start_server --http "$url"
  [ "$first_line" = "relay server: through $url (waiting requests)" ] || fail "first line: $first_line"
  relay_run --http "$url"
  grep -q '^> TAG00,' "$work/server.out" || fail "relay-server logged no tag request"
  stop_server
}

# A relay folder of an earlier version (no iw.php): the server polls it, as it says, and the
# client too; everything still comes through.
case_http_old_folder() {
  start_sim
  direct_run
  local url
  start_php 4
  rm "$work/www/iw.php"
  start_server --http "$url"
  [ "$first_line" = "relay server: through $url (polling every 100 ms: the relay has no iw.php)" ] ||
    fail "first line: $first_line"
  relay_run --http "$url"
  stop_server
}

# A write no server takes fails and never runs later; the access key is never shown, and a
# wrong one ends the server (exit 1, one report) and fails the client with a clear message.
case_http_guards() {
  start_sim
  local url rc
  start_php
  set +e
  "$cli" --http "$url" write 'y2060044<STX>STALE' >"$work/stale.out" 2>"$work/stale.err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "a write no server took ended with $rc"
  sleep 5
  start_server --http "$url"
  sleep 3
  ! grep -q STALE "$work/server.out" || fail "a server that came later ran the write"
  stop_server

  local key=k3y-S3cret
  printf "<?php return '%s';\n" "$key" >"$work/www/key.php"
  start_server --http "$url/?key=$key"
  [ "$first_line" = "relay server: through $url/?key=*** (polling every 100 ms: the relay does not hold requests)" ] ||
    fail "first line: $first_line"
  stop_server
  ! grep -q "$key" "$work/server.out" || fail "relay-server showed the key"

  set +e
  timeout 20 "$cli" --device "$dev" relay-server --http "$url/?key=wrong-key" \
    >"$work/wrong.out" 2>&1
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "relay-server with a wrong key ended with $rc"
  [ "$(grep -c '(403)' "$work/wrong.out")" -eq 1 ] || fail "403 not reported once: $(cat "$work/wrong.out")"
  ! grep -q wrong-key "$work/wrong.out" || fail "relay-server showed the key: $(cat "$work/wrong.out")"

  set +e
  timeout 20 "$cli" --http "$url/?key=wrong-key" scan >"$work/client.out" 2>"$work/client.err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "a client with a wrong key ended with $rc"
  grep -q "access key is wrong or missing" "$work/client.err" || fail "client: $(cat "$work/client.err")"
  ! grep -q wrong-key "$work/client.out" "$work/client.err" || fail "the client showed the key"
}

case "$case_name" in
  Udp) case_udp ;;
  UdpStranger) case_udp_stranger ;;
  Http) case_http ;;
  HttpOldFolder) case_http_old_folder ;;
  HttpGuards) case_http_guards ;;
  *) fail "unknown case" ;;
esac
