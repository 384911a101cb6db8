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
# The packaged programs, unpacked into a scratch root, find the demo installation in the
# package's data folder (nothing lies beside them there): orv-sim names the installation it
# would serve, orv-cli scans the simulated bus it loads.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x orv_*.deb "$root"
test ! -e "$root/usr/bin/demo.zar"
"$root/usr/bin/orv-sim" --installation | grep -qx "$root/usr/share/orv/demo.zar: [1-9][0-9]* modules" || {
  echo "the unpacked orv-sim does not serve the package's demo installation" >&2
  exit 1
}
"$root/usr/bin/orv-cli" --simulate scan | grep -q '^QVR637 10231$'
echo "the unpacked programs find the package's demo installation"
