#!/usr/bin/env bash
# Times the program's own start-up, "orv --simulate /a", until its main window shows, with
# 0, 100 and 1000 configuration files of 50 modules each (or the counts given).
#
#   tests/bench/time_program.sh BUILD_FOLDER [N ...]
#
# The program lists the configuration files of its own folder, so a copy of it is started in a
# temporary folder beside the files. It runs on the offscreen platform with its settings in
# that folder. The moment the window shows is read from Qt's own accessibility log, which
# notes the main window ("Hlavni") when it appears; the program itself prints nothing.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_FOLDER [N ...]}" && pwd)
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 100 1000)
ticks=$(getconf CLK_TCK)

folder=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -z "$folder" ] || rm -rf "$folder"
}
trap cleanup EXIT

printf '%6s %10s %10s\n' files "shown at s" "CPU s"
for n in "${counts[@]}"; do
  folder=$(mktemp -d "${TMPDIR:-/tmp}/orv-program-XXXXXX")
  QT_QPA_PLATFORM=offscreen "$build/tests/bench/archive_bench" --write "$folder" "$n"
  cp "$build/orv" "$folder/orv"
  (
    cd "$folder"
    export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$folder/config"
    export QT_LOGGING_RULES="qt.accessibility.cache.debug=true"
    export QT_MESSAGE_PATTERN="%{time process} %{message}"
    exec ./orv --simulate /a 2>"$folder/log" >/dev/null
  ) &
  pid=$!
  shown=""
  for _ in $(seq 1 12000); do
    shown=$(grep -m1 'name = "Hlavni"' "$folder/log" 2>/dev/null | awk '{print $1}' || true)
    [ -n "$shown" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  cpu="?"
  if [ -r "/proc/$pid/stat" ]; then
    # Fields 14 and 15: user and system time in clock ticks (the name in field 2 has no spaces).
    cpu=$(awk -v t="$ticks" '{printf "%.2f", ($14 + $15) / t}' "/proc/$pid/stat")
  fi
  printf '%6d %10s %10s\n' "$n" "${shown:-never}" "$cpu"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  rm -rf "$folder"
  folder=""
done
