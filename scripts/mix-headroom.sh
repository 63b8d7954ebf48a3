#!/usr/bin/env bash
# Measures the default mix's headroom through SDL's disk audio driver, at the default volumes of a fresh
# configuration: the title screen with its music for a while (default 40 s), then level 1 played back from the
# pilot's run of it for a minute. For each it prints the share of the 16-bit samples at full scale (clipped) and
# the loudest sample against full scale.
#   scripts/mix-headroom.sh [seconds of title]
# Takes the game, the pilot and the group file from the build folder (KSV_BUILD_DIR, build/ by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
title=${1:-40}
. "$top/scripts/pilotenv.sh"
game=$build/zvkestrava
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=10 HOME=$work XDG_DATA_HOME=$work/data KSVGRP=$grp

# The share of samples at full scale and the peak of a raw file of signed 16-bit little-endian samples.
measure() {
    python3 - "$1" "$2" <<'PY'
import sys, array
name, path = sys.argv[1], sys.argv[2]
a = array.array('h')
with open(path, 'rb') as f:
    a.frombytes(f.read())
if sys.byteorder != 'little':
    a.byteswap()
n = len(a)
if n == 0:
    print(f"{name}: no samples written")
    sys.exit(1)
full = sum(1 for v in a if v >= 32767 or v <= -32768)
peak = max(abs(v) for v in a)
print(f"{name}: {n // 2 / 44100:.0f} s of stereo, {full} of {n} samples at full scale ({100.0 * full / n:.3f}%), "
      f"peak {peak / 32768:.3f} of full scale")
PY
}

SDL_DISKAUDIOFILE=$work/title.raw timeout -s TERM "$title" "$game" >"$work/title.log" 2>&1 </dev/null || true
measure title "$work/title.raw"

"$pilot" -grp "$grp" -level 1 -out "$work/level1.dmo" >"$work/pilot.log" 2>&1 </dev/null || true
SDL_DISKAUDIOFILE=$work/level1.raw timeout -s TERM 60 "$game" "-dp$work/level1.dmo" -nodemo >"$work/level1.log" 2>&1 </dev/null || true
measure "level 1" "$work/level1.raw"
