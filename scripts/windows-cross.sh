#!/usr/bin/env bash
# The Qt-free core and its tests built for 64-bit Windows with MinGW-w64 (tests/cross,
# cmake/mingw-w64.cmake) and run under wine64, headless, in a wine prefix of its own that is
# removed afterwards. A test that fails, or an executable that does not finish within
# ORV_WINE_TEST_SECONDS (300 by default), fails the run. Needs `scripts/setup.sh --windows-cross`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ORV_WINDOWS_BUILD:-build-windows}
limit=${ORV_WINE_TEST_SECONDS:-300}

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
if [ ! -x "$wine" ] || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "MinGW-w64 or wine64 missing: run scripts/setup.sh --windows-cross" >&2
  exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S tests/cross -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target orv_cross_tests

prefix=$(mktemp -d "${TMPDIR:-/tmp}/orv-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No window, and no offer to install .NET or the HTML engine, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
timeout 300 "$wine" wineboot -i >/dev/null 2>&1

# The single cases that need POSIX (listed with their reasons in tests/cross/CMakeLists.txt).
filter=$(cat "$build/gtest-filter.txt")
failed=()
total=0
while read -r exe; do
  name=$(basename "$exe" .exe)
  log="$prefix/$name.log"
  # The executables find the source tree's demo installation by its POSIX path, which wine
  # reads on the drive of the current folder (Z:, the whole file system).
  if timeout "$limit" "$wine" "$exe" --gtest_filter="$filter" >"$log" 2>&1; then
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
    echo "$name: ${passed:-0} tests passed"
    total=$((total + ${passed:-0}))
  else
    cat "$log"
    echo "$name: FAILED" >&2
    failed+=("$name")
  fi
done < <(find "$build" -maxdepth 2 -name '*_tests.exe' | sort)

echo "== Windows core tests under wine: $total passed"
if [ ${#failed[@]} -ne 0 ]; then
  echo "failed under wine: ${failed[*]}" >&2
  exit 1
fi
