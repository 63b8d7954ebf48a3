#!/usr/bin/env bash
# Configures and builds into build/ (or $KSV_BUILD_DIR), passing any extra arguments to CMake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$builddir" -j"$(nproc)"
