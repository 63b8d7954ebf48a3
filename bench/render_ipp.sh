#!/bin/sh
# Instructions per pixel of a software renderer on each showcase map at 1920x1080, counted by
# callgrind (instruction counts stay steady on a loaded machine, where times do not).
# The rendering mode picks the renderer: 0 the classic one (default), 1 and 2 the polygon renderer's flat
# and textured software modes.
# Usage: bench/render_ipp.sh [build folder] [rendering mode]   (default: build 0)
set -e
build=${1:-build}
mode=${2:-0}
prog=$build/bench/render_ipp
[ -x "$prog" ] || { echo "no $prog: build the render_ipp target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.%p" "$prog" "$mode" >/dev/null 2>"$out/log" ||
    { cat "$out/log" >&2; exit 1; }
printf '%-14s %8s\n' map instr/px
for f in "$out"/cg.*.*; do
    desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$f")
    [ -n "$desc" ] || continue
    set -- $desc
    echo "$1 $2 $total"
done | awk '{ printf "%-14s %8.2f\n", $1, $3 / $2 }'
