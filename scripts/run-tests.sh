#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless ones first, then the OpenGL
# ones under a virtual X server with Mesa's software renderer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$@"
cd "${KSV_BUILD_DIR:-$top/build}"

# No test may depend on the machine's display or sound card.
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

status=0
ctest -j"$(nproc)" -LE gl --output-on-failure --no-tests=ignore || status=1
LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -noreset" \
  ctest -j1 -L gl --output-on-failure --no-tests=ignore || status=1
exit $status
