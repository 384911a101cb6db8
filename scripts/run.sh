#!/usr/bin/env bash
# Sets up, builds and starts ORV on the built-in simulated bus with the demo installation.
# Until the main window exists this asks the demo installation's relay module for its header
# and shows the traffic.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
serial=$(head -c 5 resources/demo.zar)
exec build/cli/orv-cli --simulate --trace query --required "0${serial}<STX>" "$@"
