#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample data (no tests, no benchmarks), and runs the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
KSV_TARGETS="zvkestrava sampledata" "$top/scripts/build.sh"
# Run from here, so map names with a folder are relative to where the script was started; the program finds
# the data beside itself.
exec "${KSV_BUILD_DIR:-$top/build}/zvkestrava" "$@"
