#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ORV needs.
# Safe to run again: packages already present are left as they are.
#   --windows-cross  also the MinGW-w64 cross compiler and wine64, which the extra CI step uses
#                    to build the Qt-free core and its tests for Windows and run them there
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev
  libgl-dev
  qt6-declarative-dev qml6-module-qtquick qml6-module-quick3d
  qml6-module-qtqml-workerscript qml6-module-qtquick-window libgl1-mesa-dri
  googletest libgtest-dev libgmock-dev
  libcli11-dev
  xvfb xauth xdotool
  ccache
  php-cli
  clang libclang-rt-14-dev llvm-14
)

for arg in "$@"; do
  case "$arg" in
    --windows-cross) packages+=(mingw-w64 wine64) ;;
    *)
      echo "usage: $0 [--windows-cross]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
