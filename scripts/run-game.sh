#!/usr/bin/env bash
# Installs what is missing, builds the game, the editor, the sample data and the title screen's demo (no tests,
# no benchmarks), and runs the game. KSV_JOBS sets the build's parallelism (default: one job per processor).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
KSV_TARGETS="zvkestrava vorlen-editor sampledata titledemo" "$top/scripts/build.sh"
# Run from here, so map names with a folder are relative to where the script was started; the program finds
# the data beside itself.
exec "${KSV_BUILD_DIR:-$top/build}/zvkestrava" "$@"
