#!/usr/bin/env bash
# Configures and builds into build/ (or $KSV_BUILD_DIR), passing any extra arguments to CMake.
# KSV_TARGETS names the targets to build (default: everything); KSV_JOBS the number of parallel compile jobs
# (default: one per processor).
# A folder already configured is configured again only when arguments are given: the build itself re-runs
# CMake when a CMakeLists.txt changed, so a second build with nothing new to do only checks (a few seconds).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_BUILD_DIR:-$top/build}
mkdir -p "$builddir"
if [ $# -gt 0 ] || [ ! -f "$builddir/CMakeCache.txt" ]; then
  # The configure output is kept quiet but shown whole when configuring fails.
  if ! cmake -S "$top" -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$builddir/configure.log" 2>&1; then
    cat "$builddir/configure.log" >&2
    echo "build: configuring failed (log: $builddir/configure.log)" >&2
    exit 1
  fi
fi
jobs=${KSV_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0)
    echo "build: KSV_JOBS must be a number of jobs from 1 up, not '$jobs'" >&2
    exit 1
    ;;
esac
targets=()
for t in ${KSV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$builddir" -j"$jobs" "${targets[@]}"
