#!/usr/bin/env bash
# Sets up, builds and runs every test of ORV.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
# One slot more than cores: the slow pseudo-terminal case mostly waits out real time-outs.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j"$(( $(nproc) + 1 ))"
# The Debian package, and what it installs.
cpack -G DEB >/dev/null && dpkg-deb -c orv_*.deb
