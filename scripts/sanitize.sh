#!/usr/bin/env bash
# Builds ORV with the address and undefined-behaviour sanitizers into build-asan/ and runs every
# test there. Any report of either sanitizer fails the test that caused it.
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
if [ "${ORV_SANITIZE_ALL:-0}" = 1 ]; then
  cmake --build build-asan -j"$(nproc)"
  cd build-asan
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$(( $(nproc) + 1 ))"
  exit 0
fi
# By default the core's test programs (the rules over bytes: link, records, texts, and every fuzz
# seed and regression input); ORV_SANITIZE_ALL=1 builds and runs the whole suite, window tests
# included.
core_tests=(link_tests records_tests text_tests fuzz_seed_tests)
cmake --build build-asan -j"$(nproc)" --target "${core_tests[@]}"
cd build-asan
for t in "${core_tests[@]}"; do
  exe=$(find tests -type f -name "$t" -perm -u+x | head -n 1)
  echo "-- $exe"
  "$exe" --gtest_brief=1
done
