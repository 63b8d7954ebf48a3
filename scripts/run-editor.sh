#!/usr/bin/env bash
# Installs what is missing, builds the map editor and the sample data (no tests, no benchmarks), and starts the
# editor; arguments go to the editor (a map name: "mymap" edits "mymap.map" in the current folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
KSV_TARGETS="vorlen-editor sampledata" "$top/scripts/build.sh"
# Run from here, so a map is loaded from and saved to the folder the script was started in; the program finds
# the data beside itself.
exec "${KSV_BUILD_DIR:-$top/build}/vorlen-editor" "$@"
