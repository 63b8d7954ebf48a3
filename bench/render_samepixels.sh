#!/bin/sh
# Whether two builds of a renderer draw the same pixels: runs render_viewhashes from each
# (a build from before a speed change and one after) and compares every frame's hash. The rendering mode
# is 0 for the classic renderer (default), 1 or 2 for the polygon renderer's flat or textured mode, 3 for its
# OpenGL mode (run the script under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1).
# Usage: bench/render_samepixels.sh <build before> <build after> [views per map] [rendering mode]
set -e
[ $# -ge 2 ] || { echo "usage: $0 <build before> <build after> [views per map] [rendering mode]" >&2; exit 2; }
for b in "$1" "$2"; do
    [ -x "$b/bench/render_viewhashes" ] || { echo "no $b/bench/render_viewhashes: build the render_viewhashes target" >&2; exit 2; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1/bench/render_viewhashes" ${3:-150} ${4:-0} >"$out/before"
"$2/bench/render_viewhashes" ${3:-150} ${4:-0} >"$out/after"
if cmp -s "$out/before" "$out/after"; then
    echo "same pixels in all $(wc -l <"$out/after") frames"
else
    echo "frames differ:" >&2
    diff "$out/before" "$out/after" | head -20 >&2
    exit 1
fi
