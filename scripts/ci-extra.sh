#!/usr/bin/env bash
# The reliability part of continuous integration, after the normal test run: the whole test
# suite under the sanitizers, then every fuzz harness for a short fixed time (ORV_FUZZ_SECONDS,
# 20 s by default), then the Qt-free core and its tests built for Windows and run under wine. A
# sanitizer report, a failing test or a fuzz finding fails the run; a finding's input is kept
# under tests/fuzz/regressions/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ORV_FUZZ_SECONDS:-20}

start=$SECONDS
echo "== the test suite under the address and undefined-behaviour sanitizers"
bash scripts/sanitize.sh
echo "== sanitizer suite: $((SECONDS - start)) s"

start=$SECONDS
echo "== fuzzing every harness for $seconds s"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_FUZZ=ON >/dev/null
fi
mapfile -t targets < <(bash scripts/fuzz.sh list)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
failed=()
for t in "${targets[@]}"; do
  ORV_FUZZ_SKIP_BUILD=1 bash scripts/fuzz.sh "$t" "$seconds" || failed+=("$t")
done
echo "== fuzzing: ${#targets[@]} harnesses, $((SECONDS - start)) s"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: 0 findings"

start=$SECONDS
echo "== the core and its tests built with MinGW-w64, run under wine64"
bash scripts/setup.sh --windows-cross
bash scripts/windows-cross.sh
echo "== Windows core: $((SECONDS - start)) s"
