#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $KSV_ASAN_BUILD_DIR) and runs the unit and sdl tests there; extra arguments go to CMake.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
builddir=${KSV_ASAN_BUILD_DIR:-$top/build-asan}
"$top/scripts/setup.sh"
KSV_BUILD_DIR="$builddir" "$top/scripts/build.sh" -DKSV_SANITIZE=ON -DKSV_BENCH=OFF "$@"
cd "$builddir"
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest -j"$(nproc)" -L 'unit|sdl' --output-on-failure --no-tests=error
