#!/usr/bin/env bash
# Sets up, builds and starts ORV (maker's edition). With a USB serial adapter attached it
# talks to the bus through it; otherwise it starts on the built-in simulated bus with the demo
# installation. Extra arguments are passed on (e.g. a configuration file instead of /a).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(/a)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run it on a desktop, or as: xvfb-run scripts/run.sh" >&2
fi
if compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null; then
  exec build/orv "${args[@]}"
fi
exec build/orv --simulate "${args[@]}"
