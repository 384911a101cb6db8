#!/usr/bin/env bash
# Builds ORV with the address and undefined-behaviour sanitizers into build-asan/ and runs the
# whole test suite there, window and pseudo-terminal tests included. Any report of either
# sanitizer fails the test that caused it. ORV_SANITIZE_CORE=1 builds and runs only the core's
# test programs (the rules over bytes: link, records, texts, every fuzz seed and regression
# input), a quick check while working on them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
generator=()
if [ ! -f build-asan/CMakeCache.txt ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
# -O1: the sanitizers' own advice, and much quicker to build than the release flags.
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DORV_SANITIZE=ON >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks of system libraries that are none of ours (each with its reason in the file).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0}

if [ "${ORV_SANITIZE_CORE:-0}" = 1 ]; then
  core_tests=(link_tests records_tests text_tests fuzz_seed_tests)
  cmake --build build-asan -j"$(nproc)" --target "${core_tests[@]}"
  cd build-asan
  for t in "${core_tests[@]}"; do
    exe=$(find tests -type f -name "$t" -perm -u+x | head -n 1)
    echo "-- $exe"
    "$exe" --gtest_brief=1
  done
  exit 0
fi

start=$SECONDS
cmake --build build-asan -j"$(nproc)"
built=$((SECONDS - start))
cd build-asan
# The default time limit is for tests that set none; a sanitized test runs a few times slower.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$(($(nproc) + 1))"
echo "sanitizer build: $built s, sanitizer tests: $((SECONDS - start - built)) s"
