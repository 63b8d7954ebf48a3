#!/usr/bin/env bash
# Configures and builds into build/ (or $KSV_BUILD_DIR), passing any extra arguments to CMake.
# KSV_TARGETS names the targets to build (default: everything).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_BUILD_DIR:-$top/build}
mkdir -p "$builddir"
# The configure output is kept quiet but shown whole when configuring fails.
if ! cmake -S "$top" -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$builddir/configure.log" 2>&1; then
  cat "$builddir/configure.log" >&2
  echo "build: configuring failed (log: $builddir/configure.log)" >&2
  exit 1
fi
targets=()
for t in ${KSV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$builddir" -j"$(nproc)" "${targets[@]}"
