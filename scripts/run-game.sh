#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game on the sample data the build generates.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
cd "${KSV_BUILD_DIR:-$top/build}"
exec ./zvkestrava "$@"
