#!/usr/bin/env bash
# Times orv-cli check, the CSV export, "--simulate FILE scan" and "orv-sim --installation" on
# large configuration files: copies of the demo installation and short records (one dimmer
# header a line), each of about MB megabytes (60 by default), and the most whole copies of the
# demo installation that stay within the 10,000 lines a configuration file may hold. Prints the
# exit code, seconds and peak resident memory of each run; a run is stopped after LIMIT seconds
# (300).
#
#   tests/bench/big_files.sh BUILD_FOLDER [MB] [LIMIT]
#
# It is no test: the tests check the growth on files of a few megabytes.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_FOLDER [MB] [LIMIT]}" && pwd)
megabytes=${2:-60}
limit=${3:-300}
demo="$(dirname "$0")/../../resources/demo.zar"

folder=$(mktemp -d "${TMPDIR:-/tmp}/orv-big-files-XXXXXX")
trap 'rm -rf "$folder"' EXIT
target=$((megabytes * 1000 * 1000))

# Copies of the demo installation up to the size.
size=$(stat -c %s "$demo")
copies=$(((target + size - 1) / size))
for _ in $(seq "$copies"); do cat "$demo"; done >"$folder/copies.zar"
lines=$(grep -c . "$demo")
for _ in $(seq $((10000 / lines))); do cat "$demo"; done >"$folder/limit.zar"
# Short records: a serial number and a model name, nothing else.
awk -v n=$((target / 14)) 'BEGIN { for (i = 0; i < n; ++i) printf "%05dQVD174x\r\n", i % 100000 }' \
  >"$folder/short.zar"

run() {
  local what=$1 file=$2
  shift 2
  local rc=0
  /usr/bin/time -f "%e %M" -o "$folder/time" timeout "$limit" "$@" >/dev/null 2>"$folder/err" ||
    rc=$?
  # A command that fails gets a line of its own before the figures.
  local seconds kilobytes
  read -r seconds kilobytes < <(tail -1 "$folder/time") || true
  printf '%-28s %-11s %4s %9s %9s  %s\n' "$what" "$(basename "$file")" "$rc" "$seconds" \
    "$((kilobytes / 1024)) MB" "$(head -c 90 "$folder/err" | head -1)"
}

printf '%-28s %-11s %4s %9s %9s  %s\n' command file exit seconds "peak RSS" "first line of stderr"
for file in "$folder/copies.zar" "$folder/short.zar" "$folder/limit.zar"; do
  run "check" "$file" "$build/cli/orv-cli" check "$file"
  run "export csv" "$file" "$build/cli/orv-cli" export "$file" "$folder/out.csv"
  run "--simulate FILE scan" "$file" "$build/cli/orv-cli" --simulate "$file" scan
  run "orv-sim --installation" "$file" "$build/sim/orv-sim" --installation "$file"
done
