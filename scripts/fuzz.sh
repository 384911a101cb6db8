#!/usr/bin/env bash
# Runs one fuzz harness under libFuzzer for a while:
#   scripts/fuzz.sh TARGET SECONDS [more libFuzzer options]
# TARGET is a harness of tests/fuzz (record_decode, module_reader, ...; `scripts/fuzz.sh list`
# names them). Builds the clang fuzz tree in build-fuzz/ when needed. New inputs that reach new
# code are kept in build-fuzz/corpus/TARGET for the next run. An input that breaks the harness
# (a crash, a broken promise, a sanitizer report, a hang) is copied to
# tests/fuzz/regressions/TARGET/, where the seed test of every build replays it, and the script
# fails. The last line printed is "TARGET: N executions in S s".
set -euo pipefail
cd "$(dirname "$0")/.."

targets() {
  sed -n 's/^ *\([a-z_0-9]*\):Fuzz.*\.cpp$/\1/p' tests/fuzz/CMakeLists.txt
}

if [ "${1:-}" = list ]; then
  targets
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]   (scripts/fuzz.sh list)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if ! targets | grep -qx "$target"; then
  echo "no fuzz target $target; there are: $(targets | tr '\n' ' ')" >&2
  exit 2
fi

if [ "${ORV_FUZZ_SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/setup.sh
  if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORV_FUZZ=ON >/dev/null
  fi
  cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"
fi

corpus=build-fuzz/corpus/$target
crashes=build-fuzz/crashes/$target
regressions=tests/fuzz/regressions/$target
rm -rf "$crashes"
mkdir -p "$corpus" "$crashes"
inputs=("$corpus" "tests/fuzz/seeds/$target")
if [ -d "$regressions" ]; then inputs+=("$regressions"); fi

log=build-fuzz/fuzz-$target.log
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$crashes/" "$@" "${inputs[@]}" >"$log" 2>&1 || status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
found=$(find "$crashes" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  tail -n 60 "$log" >&2
  mkdir -p "$regressions"
  for f in "$crashes"/*; do
    [ -f "$f" ] || continue
    cp "$f" "$regressions/"
    echo "$target: input kept as $regressions/$(basename "$f")" >&2
  done
  echo "$target: FOUND A FAULT after ${executions:-?} executions (log: $log)" >&2
  exit 1
fi
echo "$target: ${executions:-0} executions in $seconds s, 0 findings"
