#!/bin/sh
# A new user's first episode, in a window under Xvfb: the game started on its title screen, New Game chosen through
# the menus with keys pushed by the test key shim, level 1 begun; then the pilot plays levels 1-4 in a window,
# through the episode's end sequence and back to the title's main menu. Screenshots of the title, each level's
# start, the end sequence and the menu afterwards are kept as PNG (the game's TGAs read with their origin honoured).
# It takes several minutes, so it is not a ctest.
#
# use: scripts/episode-window.sh [build folder] [output folder]
#      (defaults: build, build/test-output/episode-window; needs xvfb-run and a built zvkestrava, ksvpilot,
#      ksv.grp and tests/game/libksvkeyshim.so)
set -eu
# One X server for the whole run.
if [ -z "${KSV_EPISODE_XVFB:-}" ]; then
  exec env KSV_EPISODE_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
out=${2:-$build/test-output/episode-window}
mkdir -p "$out"
out=$(cd "$out" && pwd)
home=$(mktemp -d /tmp/ksvwindow.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data/zvkestrava"
printf '[Setup]\nForceSetup = 0\n' >"$home/data/zvkestrava/ksv.cfg"

# 1. The game itself from its title screen: a key skips the logo, another the intro; then "n" (New Game), Enter
# (the first episode), Enter (the default skill), and after three seconds of level 1 F12 ('@') photographs it. The
# run ends after 200 tics of level 1. (The title screen's loop does not take F12; the pilot's run below
# photographs the title's menu.)
echo "episode-window: title screen and New Game in a window"
(cd "$home" && env HOME="$home" XDG_DATA_HOME="$home/data" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KSVGRP="$build/ksv.grp" LD_PRELOAD="$build/tests/game/libksvkeyshim.so" \
  KSV_SHIM_TYPE_AT=1500 KSV_SHIM_TYPE='z|||z|||||n||\n||\n||\n||||||@' \
  "$build/zvkestrava" -nodemo -endtics200 >"$out/newgame.log" 2>&1) || { echo "the game failed:"; tail -20 "$out/newgame.log"; exit 1; }
grep -q "Ending the game after 200 game tics." "$out/newgame.log" || { echo "level 1 did not run:"; tail -20 "$out/newgame.log"; exit 1; }
shot=$(ls "$home"/data/zvkestrava/ksvcp*.tga 2>/dev/null | head -1)
[ -n "$shot" ] || { echo "no screenshot of level 1 after New Game"; exit 1; }
mv "$shot" "$out/newgame_level1.tga"


# 2. The pilot plays the episode in a window, pressing Space where the screens wait for it: levels 1-3 each from
# its own start to its exit (the pilot's routes are made for a level's own start; carrying one level's health,
# weapons and random state into the next, it does not yet get through levels 2 and 3), then level 4 on through
# the serpent's fall, the episode's end sequence and back to the title's main menu.
for level in 1 2 3 4; do
  echo "episode-window: the pilot plays level $level in a window"
  upto="-upto $level"
  [ "$level" = 4 ] && upto=""
  (cd "$home" && env SDL_VIDEODRIVER=x11 \
    "$build/ksvpilot" -grp "$build/ksv.grp" -level "$level" -episode $upto -window -shots "$out/level$level" \
    >"$out/level$level.log" 2>&1) || { echo "the pilot's run failed:"; grep -v '^ *$' "$out/level$level.log" | tail -20; exit 1; }
  grep "^Pilot: \|ended at tic" "$out/level$level.log"
done

# The game's 8-bit TGAs are stored bottom-up unless the descriptor says otherwise.
python3 - "$out" <<'PY'
import glob, struct, sys, zlib
def png(path, w, h, rows):
    raw = b''.join(b'\0' + r for r in rows)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
for f in sorted(glob.glob(sys.argv[1] + '/**/*.tga', recursive=True)):
    d = open(f, 'rb').read()
    idlen, cmtype, itype = d[0], d[1], d[2]
    cmfirst, cmlen, cmbits = struct.unpack('<HHB', d[3:8])
    w, h, bpp, desc = struct.unpack('<HHBB', d[12:18])
    at = 18 + idlen
    pal = []
    if cmtype == 1:
        n = cmbits // 8
        for i in range(cmlen):
            e = d[at + i * n: at + i * n + n]
            pal.append(bytes((e[2], e[1], e[0])))
        at += cmlen * n
    rows = []
    for y in range(h):
        if itype == 1 and bpp == 8:
            rows.append(b''.join(pal[c - cmfirst] for c in d[at + y * w: at + (y + 1) * w]))
        elif itype == 2 and bpp in (24, 32):
            n = bpp // 8
            r = d[at + y * w * n: at + (y + 1) * w * n]
            rows.append(b''.join(bytes((r[i + 2], r[i + 1], r[i])) for i in range(0, len(r), n)))
        else:
            sys.exit('%s: TGA type %d at %d bits is not read here' % (f, itype, bpp))
    if not desc & 0x20: rows.reverse()
    png(f[:-4] + '.png', w, h, rows)
    print('episode-window:', f[:-4] + '.png')
PY
