// Fuzzes the overhead views: random small worlds (loops whole or broken, any coordinates, flags,
// sprites and tiles of odd sizes in exact-size buffers) drawn through drawmapview with random
// windows, zooms and angles, and through draw2dscreen, draw2dgrid, drawline16 and drawcircle16
// in the editor's 2D mode. Under ASan every read past a tile and every write past the frame or a
// table shows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "tiles.h"

namespace {

constexpr int NUMTILES = 4;
// Kept after makeworld so that the view positions are drawn from the same range as the walls.
int worldscale;  // 0 small coordinates, 1 large, 2 any
// waloff points straight into these buffers, so they outlive the run, and maketiles stores the
// pointers again after each resize.
std::vector<uint8_t> tilepix[NUMTILES];
std::vector<uint8_t> shades(32 * 256);
std::vector<uint8_t> trans(65536);

void maketiles(FuzzedDataProvider &fdp)
{
    for (int t = 0; t < NUMTILES; t++) {
        const int w = fdp.ConsumeIntegralInRange(1, 80), h = fdp.ConsumeIntegralInRange(1, 80);
        tilepix[t].assign((size_t)w * h, 0);  // exactly the tile: a read past it is caught
        // The pattern wraps at 256, so in tile 0 the pixel at index 73 gets 511 & 255 = 255, while
        // a tile of fewer than 74 pixels has no 255 from it.
        for (size_t i = 0; i < tilepix[t].size(); i++) tilepix[t][i] = (uint8_t)(i * 7 + t);
        // The pattern gives the first pixel the value t, so a 255 there comes only from this line.
        if (fdp.ConsumeBool()) tilepix[t][0] = 255;
        tilesizx[t] = (int16_t)w;
        tilesizy[t] = (int16_t)h;
        picsiz[t] = tilesizeclass(w, h);
        picanm[t] = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int32_t>() : 0;
        waloff[t] = (intptr_t)tilepix[t].data();
    }
}

// Scale 2 reaches the whole 32-bit range, where differences between two coordinates no longer fit
// in 32 bits.
int32_t coord(FuzzedDataProvider &fdp, int scale)
{
    return scale == 0 ? fdp.ConsumeIntegralInRange<int32_t>(-4096, 4096) : scale == 1 ? fdp.ConsumeIntegralInRange<int32_t>(-200000, 200000) : fdp.ConsumeIntegral<int32_t>();
}

// Builds in dependency order: sectors with their walls, then links, which need the final wall
// count, then sprites, which need valid sector numbers. At most 6 * 2 * 12 = 144 walls are made.
void makeworld(FuzzedDataProvider &fdp)
{
    const int scale = worldscale = fdp.ConsumeIntegralInRange(0, 2);
    // About one world in eight is broken. Once the input runs out the provider returns the low end
    // of a range, here 0, so very short inputs also land in this case.
    const bool broken = fdp.ConsumeIntegralInRange(0, 7) == 0;
    numsectors = (int16_t)fdp.ConsumeIntegralInRange(1, 6);
    int32_t nw = 0;
    for (int s = 0; s < numsectors; s++) {
        sectorrec &sec = sector[s];
        std::memset(&sec, 0, sizeof sec);
        sec.wallptr = (int16_t)nw;
        const int loops = fdp.ConsumeIntegralInRange(1, 2);
        for (int l = 0; l < loops; l++) {
            const int n = fdp.ConsumeIntegralInRange(3, 12);
            for (int i = 0; i < n; i++) {
                wallrec &w = wall[nw + i];
                std::memset(&w, 0, sizeof w);
                w.x = coord(fdp, scale);
                w.y = coord(fdp, scale);
                // The last wall points back to the first of its loop: with nw = 5 and n = 3 the
                // chain is 5, 6, 7, 5. nw must not move until the loop is complete.
                w.point2 = (int16_t)(i + 1 < n ? nw + i + 1 : nw);
                w.cstat = fdp.ConsumeIntegral<int16_t>();
                w.nextwall = -1;
                w.nextsector = -1;
            }
            nw += n;
        }
        // Counts the walls of all the sector's loops: starting at wall 10, loops of 4 and 3 leave
        // nw at 17 and wallnum at 7.
        sec.wallnum = (int16_t)(nw - sec.wallptr);
        sec.floorstat = fdp.ConsumeIntegral<int16_t>();
        sec.ceilingstat = fdp.ConsumeIntegral<int16_t>();
        // Tiles 0 to 3 exist, so -1, 4 and 5 are picture numbers that maketiles did not fill.
        sec.floorpicnum = fdp.ConsumeIntegralInRange<int16_t>(-1, NUMTILES + 1);
        sec.floorheinum = fdp.ConsumeIntegral<int16_t>();
        sec.floorshade = fdp.ConsumeIntegral<int8_t>();
        sec.ceilingshade = fdp.ConsumeIntegral<int8_t>();
        // Only palookup[0] is given a table at start-up, so values 1 and 2 exercise the case of a
        // palette without one.
        sec.floorpal = fdp.ConsumeIntegralInRange<uint8_t>(0, 2);
        sec.floorxpanning = fdp.ConsumeIntegral<uint8_t>();
        sec.floorypanning = fdp.ConsumeIntegral<uint8_t>();
    }
    numwalls = (int16_t)nw;
    // Portals between random walls; broken worlds get random links as the editor may leave them.
    for (int k = fdp.ConsumeIntegralInRange(0, 4); k > 0; k--) {
        // The two may be the same wall, which then links to itself. A later pair can also leave a
        // one-sided link: after (3, 8) and (8, 5), wall 3 still names 8 but 8 names 5. nextsector
        // stays -1 throughout.
        const int a = fdp.ConsumeIntegralInRange(0, nw - 1), b = fdp.ConsumeIntegralInRange(0, nw - 1);
        wall[a].nextwall = (int16_t)b;
        wall[b].nextwall = (int16_t)a;
    }
    if (broken)
        for (int k = fdp.ConsumeIntegralInRange(1, 4); k > 0; k--) {
            wallrec &w = wall[fdp.ConsumeIntegralInRange(0, nw - 1)];
            // Valid walls are 0 to nw - 1, so the range goes a little past both ends; it can also
            // join two loops or cut one short.
            w.point2 = fdp.ConsumeIntegralInRange<int16_t>(-2, (int16_t)(nw + 2));
            w.nextwall = fdp.ConsumeIntegral<int16_t>();
        }

    // Clears the sprites of the previous run; it has to come before the first insertsprite.
    initspritelists();
    for (int k = fdp.ConsumeIntegralInRange(0, 40); k > 0; k--) {
        const int32_t i = insertsprite((int16_t)fdp.ConsumeIntegralInRange(0, numsectors - 1), 0);
        // A negative result is no index into sprite, so no more are added.
        if (i < 0) break;
        spriterec &spr = sprite[i];
        spr.x = coord(fdp, scale);
        spr.y = coord(fdp, scale);
        spr.z = fdp.ConsumeIntegral<int32_t>();
        spr.cstat = fdp.ConsumeIntegral<int16_t>();
        // Both bits are cleared before one is set, or 0x30 would survive as a different kind: 0x71
        // becomes 0x61.
        if (fdp.ConsumeBool()) spr.cstat = (int16_t)((spr.cstat & ~0x30) | 0x20);  // mostly floor sprites
        spr.picnum = fdp.ConsumeIntegralInRange<int16_t>(-1, NUMTILES + 1);
        spr.shade = fdp.ConsumeIntegral<int8_t>();
        spr.pal = fdp.ConsumeIntegralInRange<uint8_t>(0, 2);
        spr.xrepeat = fdp.ConsumeIntegral<uint8_t>();
        spr.yrepeat = fdp.ConsumeIntegral<uint8_t>();
        spr.xoffset = fdp.ConsumeIntegral<int8_t>();
        spr.yoffset = fdp.ConsumeIntegral<int8_t>();
        spr.ang = fdp.ConsumeIntegral<int16_t>();
    }
    for (auto *bits : {show2dsector, show2dwall, show2dsprite}) {
        const uint8_t fillbyte = fdp.ConsumeIntegral<uint8_t>();
        std::memset(bits, fillbyte, bits == show2dsector ? sizeof show2dsector : sizeof show2dwall);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The last argument 0 keeps a driver already chosen in the environment. This must be set
    // before initsystem; the dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    initmathtables();
    // The tables are built in memory, so the fuzzer needs no data file on disk.
    const std::vector<uint8_t> t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    if (initsystem()) std::abort();
    for (int s = 0; s < 32; s++)
        for (int c = 0; c < 256; c++) shades[(size_t)s * 256 + c] = (uint8_t)((c + s) & 255);
    for (int i = 0; i < 256; i++) palookup[i] = nullptr;
    palookup[0] = shades.data();
    numpalookups = 32;
    // Mixes the two colour bytes of the index by exclusive or: entry 0x1234 holds 0x34 ^ 0x12 =
    // 0x26.
    for (size_t i = 0; i < trans.size(); i++) trans[i] = (uint8_t)(i ^ (i >> 8));
    transluc = trans.data();
    fixtransluscence(trans.data());
    setpalookupaddress(palookup[0]);
    qsetmode = 200;
    // Without a frame there is nothing to draw into, so a failure here ends the process rather
    // than one run.
    if (qsetmodeany(640, 480) < 0) std::abort();
    rendmode = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A single provider feeds everything, so adding, removing or reordering a Consume call changes
    // what existing corpus inputs mean.
    FuzzedDataProvider fdp(data, size);
    maketiles(fdp);
    makeworld(fdp);
    // The mask keeps the clock between 0 and 0xffffff, and both clocks get the same value.
    totalclocklock = totalclock = fdp.ConsumeIntegral<int32_t>() & 0xffffff;

    // The textured map, in a random window of the 640 x 480 frame.
    const int32_t x1 = fdp.ConsumeIntegralInRange(-10, 700), y1 = fdp.ConsumeIntegralInRange(-10, 500);
    // The corners are chosen independently, so x2 may be less than x1, and the window may lie
    // partly or wholly off the frame.
    const int32_t x2 = fdp.ConsumeIntegralInRange(-10, 700), y2 = fdp.ConsumeIntegralInRange(-10, 500);
    xdim = 640;
    ydim = 480;
    setview(x1, y1, x2, y2);
    setaspect(fdp.ConsumeIntegralInRange(16384, 262144), fdp.ConsumeIntegralInRange(16384, 262144));
    const int32_t zoomrange = fdp.ConsumeIntegralInRange(0, 2);
    // Three kinds of zoom: moderate values including zero and negatives, tiny positive ones, and
    // any 32-bit value.
    const int32_t zoom = zoomrange == 0 ? fdp.ConsumeIntegralInRange(-65536, 65536)
                                        : zoomrange == 1 ? fdp.ConsumeIntegralInRange(1, 512) : fdp.ConsumeIntegral<int32_t>();
    const int32_t vx = coord(fdp, worldscale), vy = coord(fdp, worldscale);
    drawmapview(vx, vy, zoom, fdp.ConsumeIntegral<int16_t>());

    // The editor's overhead view and its pieces.
    editstatus = fdp.ConsumeBool();
    drawlinepat = fdp.ConsumeBool() ? 0xffffffffu : fdp.ConsumeIntegral<uint32_t>();
    // The highlights are not limited to existing walls or sprites, so they may be negative or name
    // nothing in this world.
    pointhighlight = fdp.ConsumeIntegral<int16_t>();
    linehighlight = fdp.ConsumeIntegral<int16_t>();
    highlightcnt = fdp.ConsumeIntegral<int16_t>();
    if (fdp.ConsumeBool()) ydim16 = fdp.ConsumeIntegralInRange(0, 600);  // as the editor sets it for its status bar
    const int32_t zoom2d = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange(0, 65536) : fdp.ConsumeIntegral<int32_t>();
    const int32_t px = coord(fdp, worldscale), py = coord(fdp, worldscale);
    draw2dscreen(px, py, fdp.ConsumeIntegral<int16_t>(), zoom2d,
                 fdp.ConsumeIntegralInRange<int16_t>(-2, 14));
    // Endpoints at opposite ends of the 32-bit range differ by up to 4294967295, more than an
    // int32_t holds.
    drawline16(fdp.ConsumeIntegral<int32_t>(), fdp.ConsumeIntegral<int32_t>(), fdp.ConsumeIntegral<int32_t>(),
               fdp.ConsumeIntegral<int32_t>(), 7);
    // The radius may be zero, negative or far larger than the frame.
    drawcircle16(fdp.ConsumeIntegralInRange(-5000, 5000), fdp.ConsumeIntegralInRange(-5000, 5000),
                 fdp.ConsumeIntegralInRange(-100000, 100000), 9);
    printext16(fdp.ConsumeIntegralInRange(-20, 660), fdp.ConsumeIntegralInRange(-20, 500), 4, -1, "Hi", 1);
    // The value is global and a run sets it only half the time, so without this one input's height
    // would carry over into the next and a crash might not repeat from its own input.
    ydim16 = 336;
    return 0;
}
