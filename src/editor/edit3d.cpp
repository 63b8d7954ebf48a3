// The 3D edit mode: the camera's flight, the editing keys on the aimed object, texture alignment, the
// attribute clipboard and the 3D number prompt.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "clip.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "hitscan.h"
#include "render.h"
#include "sectorgeom.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Settings of the 3D edit mode (the game extension chooses them at start).
int32_t defaultspritecstat = 0; // cstat of a newly inserted sprite
int32_t tamsksplayerheight = 32; // the camera's eye above the floor, in 256 z units
int32_t zmode = 0;               // 0 follow the floor, 1 fixed height, 2 free
int32_t zlock = 0x7FFFFFFF;      // the height above the floor in mode 1
// keytimerstuff keeps vel, svel and angvel within -128 to 127 and lets them decay; movephase turns
// them into motion. hvel is the camera's vertical step, added to posz once a frame, and negative
// means upwards because z grows downwards.
int32_t vel = 0, svel = 0, angvel = 0, hvel = 0;
// Hold counters of the horizontal and vertical keypad pairs, used by repeatkeys. Zero means that
// neither key of the pair was down.
int32_t repeatcountx = 0, repeatcounty = 0;
// Use count of each tile among the map's sprites. It is scratch space that insertsprite3d clears
// and refills for each new sprite.
int16_t localartfreq[MAXTILES_EDITOR];
// Marked objects. An entry whose top two bits equal 16384 is a sprite, with its index in the low
// 14 bits; sprite code must skip the other entries.
int16_t highlight[16384];

// The clipboard.
uint8_t somethingintab = 255;
// What these fields mean depends on somethingintab. After copying a ceiling or floor, tempcstat
// holds that surface's stat word, and the two repeat fields below hold its panning.
int16_t temppicnum, tempcstat, templotag, temphitag, tempextra;
int8_t tempshade;
// Only a copy from a ceiling or floor writes tempvis, so a paste may use it only when
// somethingintab is 1 or 2.
uint8_t temppal, tempvis, tempxrepeat, tempyrepeat;

static int32_t mousebstatus = 0; // the buttons read by this frame's movement phase

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

static bool shiftdown(void) { return keystatus[0x2A] || keystatus[0x36]; }
static bool ctrldown(void) { return keystatus[0x1D] || keystatus[0x9D]; }
static bool altdown(void) { return keystatus[0x38] || keystatus[0xB8]; }

// Takes a key that acts once per press. The key bound to the 2D mode is left for it, whatever else it names.
static bool pressed(uint8_t sc)
{
    if (!keystatus[sc] || sc == vorlenkeys[14]) return false;
    // Clearing the state makes a held key act once: later calls see it as up until the keyboard
    // sets it again. It also means the first caller to ask for a key consumes it for the rest of
    // the frame.
    keystatus[sc] = 0;
    return true;
}

// A full circle is 2048 units, and the mask wraps negative angles as well. Callers get a cosine by
// adding 512, a quarter turn.
static int32_t sinof(int32_t a) { return sintable[a & 2047]; }

static bool issectorhighlighted(int32_t sect)
{
    for (int32_t i = 0; i < highlightsectorcnt; i++)
        if (highlightsector[i] == sect) return true;
    return false;
}

static bool isspritehighlighted(int32_t spr)
{
    // Entries of other kinds are skipped by the tag bits, since their low bits could otherwise
    // equal this sprite's index.
    for (int32_t i = 0; i < highlightcnt; i++)
        if ((highlight[i] & 0xC000) == 16384 && (highlight[i] & 16383) == spr) return true;
    return false;
}

// The sector group a sector command applies to: the marked sectors when the aimed one is among them.
static std::vector<int16_t> sectorgroup(int16_t sect)
{
    std::vector<int16_t> g;
    if (issectorhighlighted(sect))
        g.assign(highlightsector, highlightsector + highlightsectorcnt);
    else
        g.push_back(sect);
    return g;
}

// A quarter of the sprite's height in z units: callers use 4 * h for the full height and 2 * h for
// half. A tile 64 high at yrepeat 64 gives 4096, so the sprite is 16384 z units tall.
static int32_t spriteheight(const spriterec &s) { return (int32_t)tilesizy[s.picnum] * s.yrepeat; }

// Fallback tile for sprites that would otherwise get a tile with no width or height. Returns 0 if
// no tile has a size.
static int16_t firstsizedtile(void)
{
    for (int32_t i = 0; i < MAXTILES; i++)
        if (tilesizx[i] > 0 && tilesizy[i] > 0) return (int16_t)i;
    return 0;
}

void printmessage256(const char *text)
{
    char line[39];
    size_t n = std::strlen(text);
    if (n > 38) n = 38;
    std::memcpy(line, text, n);
    // Padding to the full 38 characters paints over whatever is left of a longer message shown
    // before.
    std::memset(line + n, ' ', 38 - n);
    line[38] = 0;
    printext256(0, 0, (int16_t)whitecol, 0, line, 0);
}

// Steps a byte by one, or to the next multiple of 8 with align set. Bounded values such as repeats
// stop at 0 and 255, while unbounded ones such as panning wrap round.
uint8_t changechar(uint8_t value, int32_t dir, bool align, bool bounded)
{
    if (dir < 0) {
        if (bounded && value == 0) return value;
        value = (uint8_t)(value - 1);
        // Subtracting one before masking makes a value already on a multiple move a whole step: 9
        // goes to 8, 8 goes to 0. An unbounded 0 wraps to 255 and lands on 248.
        return align ? (uint8_t)(value & 0xF8) : value;
    }
    if (dir > 0) {
        if (bounded && value == 255) return value;
        if (!align) return (uint8_t)(value + 1);
        // From 247 up the next multiple would not fit in a byte, so the step ends at 255. An
        // unbounded 255 plus one wraps to 0, passes this test and comes out as 0 below.
        if ((uint8_t)(value + 1) > 247) return 255;
        return (uint8_t)((value + 8) & 0xF8);
    }
    return value;
}

// Every digit is refused that would take the number outside the 16-bit range the caller receives.
int16_t getnumber256(const char *prompt, int16_t value, int32_t maximum, bool negatives)
{
    // Drops characters typed before the prompt opened, so they are not taken as part of the
    // number.
    bflushchars();
    int32_t n = value;
    char buf[80];
    for (;;) {
        // Escape leaves with the value the caller passed in, whatever has been typed, and does not
        // mark the map as changed.
        if (keystatus[1]) {
            clearkeys();
            lockclock = totalclock;
            return value;
        }
        // A quit request that arrives while the prompt is open is cancelled here. The prompt runs
        // its own loop and ends only by Escape or Enter.
        if (edevents("number prompt", prompt) && quitevent) quitevent = 0;
        drawrooms(posx, posy, posz, ang, horiz, cursectnum);
        ExtAnalyzeSprites();
        drawmasks();
        const char ch = bgetchar();
        std::snprintf(buf, sizeof(buf), "%s%ld_ ", prompt, (long)n);
        printmessage256(buf);
        showframe(1);
        if (ch >= '0' && ch <= '9') {
            const int32_t d = ch - '0';
            // On a negative number the digit is subtracted so that it extends the magnitude: -12
            // followed by 3 gives -123, not -117.
            const int64_t nn = (n < 0 && negatives) ? (int64_t)n * 10 - d : (int64_t)n * 10 + d;
            // The maximum itself is excluded. With 256, typing 2, 5, 5 is accepted, while a 6
            // after 25 is ignored and 25 stays, so the result fits a byte.
            if (nn < maximum && nn <= 32767 && nn >= -32768) n = (int32_t)nn;
        } else if (ch == 8 || ch == 127) {
            // Backspace drops the last digit. Division truncates towards zero, so -12 becomes -1
            // and then 0.
            n /= 10;
        } else if (ch == 13) {
            asksave = 1;
            clearkeys();
            lockclock = totalclock;
            return (int16_t)n;
        } else if (ch == '-' && negatives) {
            // The sign flips only if the result is still in range; -32768 stays as it is because
            // 32768 does not fit the 16-bit result.
            if (-n < maximum && -n <= 32767) n = -n;
        }
    }
}

// Sets xrepeat from the wall's length and its yrepeat, so the texture keeps its proportions. A
// wall 1024 long with yrepeat 8 gets xrepeat 8; one 2048 long gets 16. Set yrepeat before calling
// this, as any earlier xrepeat is lost.
void fixrepeats(int16_t w)
{
    const int32_t dx = wall[wall[w].point2].x - wall[w].x, dy = wall[wall[w].point2].y - wall[w].y;
    const int64_t sq = (int64_t)dx * dx + (int64_t)dy * dy;
    // ksqrt takes 32 bits, so longer walls go through the floating-point root. The squares are
    // summed in 64 bits for the same reason.
    const int32_t len = sq > 0xFFFFFFFFLL ? (int32_t)std::sqrt((double)sq) : ksqrt((uint32_t)sq);
    int64_t r = ((int64_t)len * wall[w].yrepeat) >> 10;
    // Even a very short wall keeps a repeat of 1, and a long one stops at 255, the most the byte
    // can hold.
    if (r < 1) r = 1;
    if (r > 255) r = 255;
    wall[w].xrepeat = (uint8_t)r;
}

// ---------------------------------------------------------------------------------------------------------------
// Texture alignment

int32_t GetWallZPeg(int16_t w)
{
    // Returns the z at which the wall's texture is anchored. AlignWalls compares the pegs of two
    // walls to work out how far the texture must shift vertically between them.
    const int16_t s = sectorofwall(w), n = wall[w].nextsector;
    // A wall with no sector behind it hangs its texture from the ceiling, or from the floor when
    // bit 4 is set.
    if (n < 0) return (wall[w].cstat & 4) ? sector[s].floorz : sector[s].ceilingz;
    if (wall[w].cstat & 4) return sector[s].ceilingz;
    // z grows downwards, so a smaller floorz behind the wall means a visible lower step, and the
    // texture is pegged to its top edge. Only without one is the upper step's bottom edge
    // considered.
    if (sector[n].floorz < sector[s].floorz) return sector[n].floorz;
    if (sector[n].ceilingz > sector[s].ceilingz) return sector[n].ceilingz;
    return 0;
}

// Continues the texture of w0 onto w1, where z0 is the peg of w0. The x panning moves on by the
// xrepeat * 8 texels that w0 covers: panning 10, xrepeat 20 and a tile 64 wide give (10 + 160) %
// 64 = 42.
void AlignWalls(int16_t w0, int32_t z0, int16_t w1, int16_t tile)
{
    // Clears the x and y flips, because the panning worked out below assumes the texture runs
    // unflipped.
    wall[w1].cstat &= ~(0x08 | 0x100);
    // A tile without width leaves the x panning as it is.
    if (tilesizx[tile] > 0) wall[w1].xpanning = (uint8_t)((wall[w0].xpanning + wall[w0].xrepeat * 8) % tilesizx[tile]);
    // Finds the power of two that covers the tile's height, since y panning counts 256 steps over
    // that size. A height of 64 gives k = 6; a height of 100 gives 7.
    int32_t k = picsiz[tile] >> 4;
    while (k < 15 && (1 << k) < tilesizy[tile]) k++;
    wall[w1].yrepeat = wall[w0].yrepeat;
    // Turns the difference between the pegs into panning steps. With k = 6, yrepeat 8 and pegs
    // 8192 apart, the shift is 65536 >> 9 = 128, half a tile. The cast wraps the sum, as panning
    // itself does.
    wall[w1].ypanning =
        (uint8_t)(wall[w0].ypanning + (int32_t)(((int64_t)(GetWallZPeg(w1) - z0) * wall[w0].yrepeat) >> (k + 3)));
}

// Walls the current walk has already examined. It is cleared only by a call with depth 0, so a
// call with another depth continues with the marks left from before.
static uint8_t visited[MAXWALLS];

// The walk keeps its own stack in place of recursion: a frame is where one call of the walk stands.
void AutoAlignWalls(int16_t w0, int32_t depth)
{
    // w0 is the last wall aligned on this path, z0 its peg, and w the next wall to examine. The
    // next match takes its panning from w0.
    struct frame {
        int16_t w0, w;
        int32_t z0;
    };
    const int16_t tile = wall[w0].picnum;
    if (depth == 0) {
        std::memset(visited, 0, sizeof(visited));
        visited[w0] = 1;
    }
    std::vector<frame> stack;
    stack.push_back({w0, wall[w0].point2, GetWallZPeg(w0)});
    while (!stack.empty()) {
        frame &f = stack.back();
        const int16_t w = f.w;
        bool cross = false;
        // Each pass either pops a frame or marks one more wall as visited, so the walk ends even
        // where walls form closed loops.
        if (w < 0 || w >= numwalls || visited[w]) {
            stack.pop_back();
            continue;
        }
        visited[w] = 1;
        // The path has come round to the back of the wall it started from, so this branch has
        // nothing further to align.
        if (wall[w].nextwall == f.w0) {
            stack.pop_back();
            continue;
        }
        if (wall[w].picnum != tile) {
            cross = true;
        } else {
            const int16_t ns = wall[w].nextsector;
            if (ns >= 0) {
                const int16_t s = sectorofwall(w);
                const int32_t x = wall[w].x, y = wall[w].y;
                // With z growing downwards, this holds when the neighbour's floor is level or
                // lower and its ceiling level or higher at the wall's first point. Neither step
                // shows there, so the walk passes through the opening instead of aligning the
                // wall.
                if (getflorzofslope(s, x, y) <= getflorzofslope(ns, x, y) &&
                    getceilzofslope(ns, x, y) <= getceilzofslope(s, x, y))
                    cross = true;
            }
            if (!cross) {
                AlignWalls(f.w0, f.z0, w, tile);
                if (wall[w].nextwall >= 0) {
                    // The walk from w runs first; this one then goes on at the crossing step.
                    f.w = wall[wall[w].nextwall].point2;
                    // push_back may move the vector's storage and leave f dangling, so f.w is set
                    // beforehand and f is not used afterwards.
                    stack.push_back({w, wall[w].point2, GetWallZPeg(w)});
                    continue;
                }
                // A solid wall has no other side to return to, so the same frame simply moves on
                // along the sector's loop.
                f.z0 = GetWallZPeg(w);
                f.w0 = w;
                f.w = wall[w].point2;
                continue;
            }
        }
        if (wall[w].nextwall < 0) {
            stack.pop_back();
            continue;
        }
        // The wall behind w runs the opposite way and ends at w's first point, so its point2 is
        // the next wall starting from that point. Repeating this turns the walk around the corner
        // from sector to sector.
        f.w = wall[wall[w].nextwall].point2;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Camera

void keytimerstuff(void)
{
    static int32_t ltotalclock = 0;
    // Changes the speeds at most once per clock value, so several frames drawn within one tick do
    // not accelerate the camera further.
    if (totalclock == ltotalclock) return;
    ltotalclock = totalclock;
    auto up = [](int32_t &v, int32_t d) { v = v + d > 127 ? 127 : v + d; };
    auto down = [](int32_t &v, int32_t d) { v = v - d < -128 ? -128 : v - d; };
    // Holding this key makes the two turn keys move the camera sideways instead.
    if (!keystatus[vorlenkeys[5]]) {
        if (keystatus[vorlenkeys[2]]) down(angvel, 16);
        if (keystatus[vorlenkeys[3]]) up(angvel, 16);
    } else {
        if (keystatus[vorlenkeys[2]]) up(svel, 8);
        if (keystatus[vorlenkeys[3]]) down(svel, 8);
    }
    if (keystatus[vorlenkeys[0]]) up(vel, 8);
    if (keystatus[vorlenkeys[1]]) down(vel, 8);
    if (keystatus[vorlenkeys[12]]) up(svel, 8);
    if (keystatus[vorlenkeys[13]]) down(svel, 8);
    // Pulls a speed towards zero without overshooting. It also runs while a key is held, so
    // turning gains 16 - 12 = 4 per call and levels off at 127 - 12 = 115, while vel settles at
    // 125.
    auto damp = [](int32_t &v, int32_t d) { v = v < 0 ? (v + d > 0 ? 0 : v + d) : (v - d < 0 ? 0 : v - d); };
    damp(angvel, 12);
    damp(svel, 2);
    damp(vel, 2);
}

void showmouse(void)
{
    // Starting at 1 leaves the aimed pixel itself uncovered. The arms reach 4 pixels out, which is
    // why movephase keeps the pointer at least that far inside the screen edges.
    for (int32_t d = 1; d < 5; d++) {
        plotpixel(searchx + d, searchy, (uint8_t)whitecol);
        plotpixel(searchx - d, searchy, (uint8_t)whitecol);
        plotpixel(searchx, searchy - d, (uint8_t)whitecol);
        plotpixel(searchx, searchy + d, (uint8_t)whitecol);
    }
}

// The remainder is carried in scaled units and added after the scaling: scaling it again each frame would shrink
// it below a pixel for good, and slow motion with a sensitivity below 1 would never move the pointer.
int32_t scalemouse(int32_t d, int32_t *surp)
{
    // In doubles and limited before the conversion: a sensitivity set from the console may be anything.
    double scaled = (double)((int64_t)d << 16) * msens;
    // Only NaN differs from itself. It is replaced by zero because converting it to an integer is
    // undefined.
    if (!(scaled == scaled)) scaled = 0;
    if (scaled > 0x1p46) scaled = 0x1p46; // 2^30 pixels at most
    if (scaled < -0x1p46) scaled = -0x1p46;
    // Works in 1/65536 pixels. With msens 0.25 and d = 1, each call adds 16384: three calls return
    // 0 and the fourth reaches 65536 and returns one pixel. Division and remainder both truncate
    // towards zero, so leftward motion behaves the same.
    const int64_t v = (int64_t)scaled + *surp;
    *surp = (int32_t)(v % 65536);
    return (int32_t)(v / 65536);
}

// Moves the pointer, then the camera across the plane, and only then its height, because the floor
// and ceiling limits must be those of the new position.
static void movephase(void)
{
    int32_t dx, dy;
    getmousevalues(&dx, &dy, &mousebstatus);
    searchx += scalemouse(dx, &mousexsurp);
    searchy += scalemouse(dy, &mouseysurp);
    searchx = searchx < 4 ? 4 : searchx > xdim - 5 ? xdim - 5 : searchx;
    searchy = searchy < 4 ? 4 : searchy > ydim - 5 ? ydim - 5 : searchy;
    showmouse();

    // These keys shift the camera directly by one unit per frame, without going through clipmove.
    if (keystatus[0x3B]) posx--;
    if (keystatus[0x3C]) posx++;
    if (keystatus[0x3D]) posy--;
    if (keystatus[0x3E]) posy++;
    if (keystatus[0x43]) ang = (int16_t)((ang - 1) & 2047);
    if (keystatus[0x44]) ang = (int16_t)((ang + 1) & 2047);

    const bool run = keystatus[vorlenkeys[4]] != 0;
    if (angvel) {
        const int32_t t = run ? synctics + synctics / 2 : synctics;
        // With synctics 4 and angvel 64 the turn is 256 >> 4 = 16 units this frame; the run key
        // makes it 24.
        ang = (int16_t)((ang + ((t * angvel) >> 4)) & 2047);
    }
    if (vel || svel) {
        const int32_t t = run ? synctics * 2 : synctics;
        int32_t x = 0, y = 0;
        if (vel) {
            x += (int32_t)(((int64_t)sinof(ang + 512) * t * vel) >> 3);
            y += (int32_t)(((int64_t)sinof(ang) * t * vel) >> 3);
        }
        if (svel) {
            // Sideways motion uses the view angle less 512, a right angle from forward: sinof(ang)
            // is the cosine of that direction and sinof(ang + 1536) its sine.
            x += (int32_t)(((int64_t)sinof(ang) * t * svel) >> 3);
            y += (int32_t)(((int64_t)sinof(ang + 1536) * t * svel) >> 3);
        }
        clipmove(&posx, &posy, &posz, &cursectnum, x, y, 128, 1024, 1024, 0x10001);
    }

    int32_t hiz, hihit, loz, lohit;
    // Gets the ceiling and floor heights around the camera, on which every height rule below is
    // based.
    getzrange(posx, posy, posz, cursectnum, &hiz, &hihit, &loz, &lohit, 128, 0x10001);

    if (pressed(0x3A)) {
        zmode = (zmode + 1) % 3;
        // Entering the fixed-height mode keeps the present height, rounded down to a multiple of
        // 1024: 8500 above the floor becomes 8192.
        if (zmode == 1) zlock = (loz - posz) & ~1023;
    }

    const uint8_t ka = vorlenkeys[8], kz = vorlenkeys[9];
    // With left Ctrl held, the two height keys tilt the view by changing horiz within -100 to 300.
    // They are masked out below, so the camera does not rise or sink at the same time.
    if (keystatus[0x1D]) {
        const int32_t step = (run ? 4 : 2) * synctics;
        if (keystatus[ka]) horiz = horiz - step < -100 ? -100 : horiz - step;
        if (keystatus[kz]) horiz = horiz + step > 300 ? 300 : horiz + step;
    }
    const bool a = keystatus[ka] && !keystatus[0x1D], z = keystatus[kz] && !keystatus[0x1D];
    // Keeps 1024 units clear of floor and ceiling and stops vertical motion on contact. The
    // ceiling is tested last, so it wins where the gap is too low for both.
    auto limits = [&]() {
        if (posz > loz - 1024) { posz = loz - 1024; hvel = 0; }
        if (posz < hiz + 1024) { posz = hiz + 1024; hvel = 0; }
    };
    if (zmode == 0) {
        int32_t goal = loz - tamsksplayerheight * 256;
        // Where the normal eye height would come within 4096 of the ceiling, the camera aims for
        // the middle of the gap instead.
        if (goal < hiz + 4096) goal = (loz + hiz) >> 1;
        if (a) goal -= run ? 10240 : 4096;
        if (z) goal += run ? 6144 : 3072;
        if (goal != posz) {
            // Sinking accelerates by 32 each frame like a fall, while rising covers an eighth of
            // the remaining distance. The shift rounds a negative distance down, so even the last
            // unit moves by -1 and the goal is reached.
            if (posz < goal) hvel += 32;
            else hvel = (goal - posz) >> 3;
            posz += hvel;
            limits();
        }
    } else {
        int32_t goal = posz;
        if (a) {
            // In fixed-height mode one press changes the locked height by 1024 and consumes the
            // key. In free mode the goal just moves 2048 in that direction for as long as the key
            // is held.
            if (zmode == 1) { zlock += 1024; keystatus[ka] = 0; }
            else goal -= 2048;
        }
        if (z) {
            if (zmode == 1) {
                if (zlock > 0) { zlock -= 1024; keystatus[kz] = 0; }
            } else goal += 2048;
        }
        if (goal < hiz + 1024) goal = hiz + 1024;
        if (goal > loz - 1024) goal = loz - 1024;
        // Overrides the clamped goal above. The lock follows the floor under the camera, and if it
        // would reach into the ceiling the next line falls back to the middle of the gap.
        if (zmode == 1) goal = loz - zlock;
        if (goal < hiz + 1024) goal = (hiz + loz) >> 1;
        // The fixed-height mode jumps straight to its goal, so the comparison below finds them
        // equal and clears hvel. Only free mode reaches the gradual step.
        if (zmode == 1) posz = goal;
        if (goal == posz) {
            hvel = 0;
        } else {
            // In free mode the goal only gives the direction; the distance comes from the clock.
            // With synctics 4 that is 768 units a frame, or 1536 when running.
            const int32_t sp = 192 * synctics * (run ? 2 : 1);
            hvel = posz < goal ? sp : -sp;
            posz += hvel;
            limits();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Editing keys

static bool aimwall(void) { return searchstat == 0 || searchstat == 4; }

// Points straight into the aimed wall, sector or sprite. For searchstat 3, searchwall holds a
// sprite index rather than a wall index. Returns null when the aim is none of the known kinds.
static int8_t *aimedshade(void)
{
    switch (searchstat) {
    case 0: case 4: return &wall[searchwall].shade;
    case 1: return &sector[searchsector].ceilingshade;
    case 2: return &sector[searchsector].floorshade;
    case 3: return &sprite[searchwall].shade;
    }
    return nullptr;
}

static void shadekeys(void)
{
    for (int32_t k = 0; k < 2; k++) {
        const uint8_t sc = k == 0 ? 0x4A : 0x4E; // KP- darkens, KP+ lightens
        const int32_t d = k == 0 ? 1 : -1;
        if (!pressed(sc)) continue;
        if (altdown() && ctrldown()) {
            // The limit keeps the doubled value at 32766 or less, so it fits the 16-bit extra
            // field of sector 0 where it is stored.
            if (d > 0 && visibility <= 16383) visibility <<= 1;
            if (d < 0 && visibility > 32) visibility >>= 1;
            sector[0].extra = (int16_t)visibility; // the map keeps it there
        } else if (altdown()) {
            const int32_t times = shiftdown() ? 1 : 16;
            for (int16_t s : sectorgroup(searchsector)) {
                uint8_t &v = sector[s].visibility;
                for (int32_t i = 0; i < times; i++) {
                    // The byte wraps between 255 and 0, so the allowed run goes from 240 through
                    // 255 and 0 up to 239. Starting at 0, a KP+ press with Alt takes 16 steps down
                    // through 255 and ends exactly at 240.
                    if (d > 0 && v != 239) v = (uint8_t)(v + 1);
                    if (d < 0 && v != 240) v = (uint8_t)(v - 1);
                }
            }
        } else if (issectorhighlighted(searchsector)) {
            // For a marked sector the whole group changes together: both surfaces, all walls and
            // every sprite inside, whichever of them is aimed at.
            for (int32_t i = 0; i < highlightsectorcnt; i++) {
                sectorrec &s = sector[highlightsector[i]];
                s.ceilingshade = (int8_t)(s.ceilingshade + d);
                s.floorshade = (int8_t)(s.floorshade + d);
                for (int32_t w = s.wallptr; w < s.wallptr + s.wallnum; w++) wall[w].shade = (int8_t)(wall[w].shade + d);
                for (int32_t j = headspritesect[highlightsector[i]]; j >= 0; j = nextspritesect[j])
                    sprite[j].shade = (int8_t)(sprite[j].shade + d);
            }
        } else if (int8_t *p = aimedshade()) {
            *p = (int8_t)(*p + d);
        }
        asksave = 1;
    }
}

// Moves a ceiling (floor false) or floor by dz, with the sprites resting on it.
static void movesurface(int16_t sect, bool floor, int32_t dz)
{
    // Sprites are handled before the surface moves, because the test compares them with its old
    // height. Moving the surface first would leave them behind.
    for (int32_t j = headspritesect[sect]; j >= 0; j = nextspritesect[j]) {
        spriterec &s = sprite[j];
        const int32_t h = spriteheight(s);
        if (floor) {
            // The match is exact, so a sprite even one unit off the surface stays where it is.
            if (s.z == getflorzofslope(sect, s.x, s.y) + ((s.cstat & 0x80) ? 2 * h : 0)) s.z += dz;
        } else {
            if (s.z == getceilzofslope(sect, s.x, s.y) + 4 * h + ((s.cstat & 0x80) ? 2 * h : 0)) s.z += dz;
        }
    }
    if (floor) sector[sect].floorz += dz;
    else sector[sect].ceilingz += dz;
}

static void heightkeys(void)
{
    for (int32_t k = 0; k < 2; k++) {
        const bool upkey = k == 0;
        if (!pressed(upkey ? 0xC9 : 0xD1)) continue;
        const int32_t s = ctrldown() ? 4096 : 1024, dz = upkey ? -s : s;
        // Aiming at a plain wall moves the ceiling, like aiming at the ceiling itself. For
        // searchstat 4 nothing is moved.
        if (searchstat == 0 || searchstat == 1 || searchstat == 2) {
            const bool floor = searchstat == 2;
            for (int16_t sect : sectorgroup(searchsector)) movesurface(sect, floor, dz);
        } else if (searchstat == 3) {
            spriterec &sp = sprite[searchwall];
            const int32_t h = spriteheight(sp);
            if (!ctrldown()) {
                // If the aimed sprite is marked, all marked sprites move by the same step and keep
                // their heights relative to each other.
                if (isspritehighlighted(searchwall)) {
                    for (int32_t i = 0; i < highlightcnt; i++)
                        if ((highlight[i] & 0xC000) == 16384) sprite[highlight[i] & 16383].z += upkey ? -1024 : 1024;
                } else {
                    sp.z += upkey ? -1024 : 1024;
                }
            } else if (upkey) {
                sp.z = getceilzofslope(searchsector, sp.x, sp.y);
                if (sp.cstat & 0x80) sp.z -= 2 * h;
                // z normally marks a sprite's bottom, so hanging it from the ceiling needs the
                // full height of 4 * h. Floor-aligned sprites lie flat and need none. With h =
                // 4096, an upright sprite ends 16384 below the ceiling, or 8192 if centred.
                if ((sp.cstat & 0x30) != 0x20) sp.z += 4 * h;
            } else {
                sp.z = getflorzofslope(searchsector, sp.x, sp.y);
                // A centred sprite has its z in the middle, so it is raised by half its height to
                // stand on the floor.
                if (sp.cstat & 0x80) sp.z -= 2 * h;
            }
        }
        sectorrec &a = sector[searchsector];
        // Keeps the aimed sector from turning inside out: a floor raised past the ceiling stops at
        // it, and a lowered ceiling stops at the floor.
        if (upkey && a.floorz < a.ceilingz) a.floorz = a.ceilingz;
        if (!upkey && a.ceilingz > a.floorz) a.ceilingz = a.floorz;
        asksave = 1;
    }
}

// ---- Clipboard

static void copyattributes(void)
{
    switch (searchstat) {
    case 0: case 4: {
        const wallrec &w = wall[searchwall];
        // searchstat 4 is the masked texture of a two-sided wall, so its tile comes from
        // overpicnum.
        temppicnum = searchstat == 0 ? w.picnum : w.overpicnum;
        tempshade = w.shade; temppal = w.pal;
        tempxrepeat = w.xrepeat; tempyrepeat = w.yrepeat; tempcstat = w.cstat;
        templotag = w.lotag; temphitag = w.hitag; tempextra = w.extra;
        break;
    }
    case 1: case 2: {
        const sectorrec &s = sector[searchsector];
        const bool c = searchstat == 1;
        temppicnum = c ? s.ceilingpicnum : s.floorpicnum;
        tempshade = c ? s.ceilingshade : s.floorshade;
        temppal = c ? s.ceilingpal : s.floorpal;
        tempvis = s.visibility;
        // Panning travels in the repeat fields. Pasting writes them back as panning only when
        // somethingintab says they came from a ceiling or floor; pasted onto walls or sprites they
        // are ignored.
        tempxrepeat = c ? s.ceilingxpanning : s.floorxpanning;
        tempyrepeat = c ? s.ceilingypanning : s.floorypanning;
        tempcstat = c ? s.ceilingstat : s.floorstat;
        templotag = s.lotag; temphitag = s.hitag; tempextra = s.extra;
        break;
    }
    case 3: {
        const spriterec &s = sprite[searchwall];
        temppicnum = s.picnum; tempshade = s.shade; temppal = s.pal;
        tempxrepeat = s.xrepeat; tempyrepeat = s.yrepeat; tempcstat = s.cstat;
        templotag = s.lotag; temphitag = s.hitag; tempextra = s.extra;
        break;
    }
    }
    // Records the kind of source, which tells the paste code how to read the fields. Any value but
    // 255 also marks the clipboard as filled.
    somethingintab = (uint8_t)searchstat;
}

static void skypaste(bool floor)
{
    // 0 is untouched, 1 waiting and 2 done. The paste spreads from the aimed sector through
    // neighbours whose same surface also has the parallax bit.
    static uint8_t pskysearch[MAXSECTORS];
    std::memset(pskysearch, 0, sizeof(pskysearch));
    auto stat = [floor](int32_t s) -> int16_t & { return floor ? sector[s].floorstat : sector[s].ceilingstat; };
    int32_t cur = searchsector;
    // Without the parallax bit on the aimed surface there is no sky to spread over, so nothing is
    // pasted.
    if (!(stat(cur) & 1)) return;
    pskysearch[cur] = 1;
    while (pskysearch[cur] == 1) {
        sectorrec &s = sector[cur];
        (floor ? s.floorpicnum : s.ceilingpicnum) = temppicnum;
        (floor ? s.floorshade : s.ceilingshade) = tempshade;
        (floor ? s.floorpal : s.ceilingpal) = temppal;
        if (somethingintab == 1 || somethingintab == 2) {
            (floor ? s.floorxpanning : s.ceilingxpanning) = tempxrepeat;
            (floor ? s.floorypanning : s.ceilingypanning) = tempyrepeat;
            // The pasted word may lack the parallax bit, but that does not stop the spread, as
            // only the bits of neighbours not yet pasted decide where it goes.
            stat(cur) = tempcstat;
        }
        pskysearch[cur] = 2;
        for (int32_t w = s.wallptr; w < s.wallptr + s.wallnum; w++) {
            const int32_t n = wall[w].nextsector;
            if (n >= 0 && n < numsectors && (stat(n) & 1) && pskysearch[n] == 0) pskysearch[n] = 1;
        }
        // Takes the highest-numbered waiting sector. If there is none, cur stays on a sector
        // marked 2 and the outer loop ends.
        for (int32_t i = numsectors - 1; i >= 0; i--)
            if (pskysearch[i] == 1) { cur = i; break; }
    }
}

static void shadegradient(void)
{
    int32_t lo = 127, hi = -128;
    const int32_t a0 = getangle(wall[wall[searchwall].point2].x - wall[searchwall].x,
                                wall[wall[searchwall].point2].y - wall[searchwall].y);
    int32_t w = searchwall, guard = 0;
    // Finds the darkest and lightest shade of the whole loop before the second pass overwrites
    // them. The guard ends the pass if the chain of point2 never returns to the start.
    do {
        lo = wall[w].shade < lo ? wall[w].shade : lo;
        hi = wall[w].shade > hi ? wall[w].shade : hi;
        w = wall[w].point2;
    } while (w != searchwall && ++guard < MAXWALLS);
    guard = 0;
    do {
        int32_t d = (getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y) - a0) & 2047;
        // Folds the turn into 0 to 1024, so walls equally far to either side of the aimed
        // direction get the same shade.
        if (d > 1024) d = 2048 - d;
        // The aimed wall's direction gets the lowest shade and the opposite one the highest. With
        // lo 0 and hi 16, a wall at a right angle has d = 512 and gets 8.
        wall[w].shade = (int8_t)(lo + (((hi - lo) * d) >> 10));
        w = wall[w].point2;
    } while (w != searchwall && ++guard < MAXWALLS);
}

static void pasteattributes(void)
{
    const bool have = somethingintab != 255;
    if (shiftdown()) {
        // The gradient uses only the shades already on the walls, so it works with an empty
        // clipboard.
        if (ctrldown() && aimwall()) {
            shadegradient();
        } else if (have) {
            switch (searchstat) {
            case 0: case 4: wall[searchwall].shade = tempshade; wall[searchwall].pal = temppal; break;
            case 1: case 2: {
                sectorrec &s = sector[searchsector];
                (searchstat == 1 ? s.ceilingshade : s.floorshade) = tempshade;
                (searchstat == 1 ? s.ceilingpal : s.floorpal) = temppal;
                if (somethingintab == 1 || somethingintab == 2) s.visibility = tempvis;
                break;
            }
            case 3: sprite[searchwall].shade = tempshade; sprite[searchwall].pal = temppal; break;
            }
        }
    } else if (have && ctrldown() && aimwall()) {
        int32_t w = searchwall, guard = 0;
        do {
            wall[w].picnum = temppicnum; wall[w].shade = tempshade; wall[w].pal = temppal;
            if (somethingintab == 0 || somethingintab == 4) {
                wall[w].xrepeat = tempxrepeat; wall[w].yrepeat = tempyrepeat; wall[w].cstat = tempcstat;
            }
            // Each wall in the loop has its own length, so a single copied xrepeat would stretch
            // the texture differently on each one. It is recomputed from the wall's yrepeat.
            fixrepeats((int16_t)w);
            w = wall[w].point2;
        } while (w != searchwall && ++guard < MAXWALLS);
    } else if (have && ctrldown() && (searchstat == 1 || searchstat == 2)) {
        skypaste(searchstat == 2);
    } else if (have) {
        const bool fromsect = somethingintab == 1 || somethingintab == 2;
        switch (searchstat) {
        case 0: case 4: {
            wallrec &w = wall[searchwall];
            if (searchstat == 0) {
                w.picnum = temppicnum;
            } else {
                w.overpicnum = temppicnum;
                // The masked texture is set on both sides of the opening, so it looks the same
                // from either sector.
                if (w.nextwall >= 0) wall[w.nextwall].overpicnum = temppicnum;
            }
            w.shade = tempshade; w.pal = temppal;
            // Repeats, flags and tags are copied only between walls of the same kind: a masked
            // texture's values are not put on a plain wall, nor the reverse.
            if (somethingintab == searchstat) {
                w.xrepeat = tempxrepeat; w.yrepeat = tempyrepeat; w.cstat = tempcstat;
                w.lotag = templotag; w.hitag = temphitag; w.extra = tempextra;
            }
            fixrepeats(searchwall);
            break;
        }
        case 1: case 2: {
            sectorrec &s = sector[searchsector];
            const bool c = searchstat == 1;
            (c ? s.ceilingpicnum : s.floorpicnum) = temppicnum;
            (c ? s.ceilingshade : s.floorshade) = tempshade;
            (c ? s.ceilingpal : s.floorpal) = temppal;
            if (fromsect) {
                (c ? s.ceilingxpanning : s.floorxpanning) = tempxrepeat;
                (c ? s.ceilingypanning : s.floorypanning) = tempyrepeat;
                (c ? s.ceilingstat : s.floorstat) = tempcstat;
                s.visibility = tempvis;
                s.lotag = templotag; s.hitag = temphitag; s.extra = tempextra;
            }
            break;
        }
        case 3: {
            spriterec &s = sprite[searchwall];
            s.picnum = temppicnum;
            // The tile may have been copied from a surface or wall without regard to its size; a
            // sprite gets the first tile that has one instead.
            if (tilesizx[s.picnum] <= 0 || tilesizy[s.picnum] <= 0) s.picnum = firstsizedtile();
            s.shade = tempshade; s.pal = temppal;
            if (somethingintab == 3) {
                // A zero repeat would leave the sprite with no size at all, so it is raised to 1.
                s.xrepeat = tempxrepeat ? tempxrepeat : 1;
                s.yrepeat = tempyrepeat ? tempyrepeat : 1;
                s.cstat = tempcstat;
                s.lotag = templotag; s.hitag = temphitag; s.extra = tempextra;
            }
            break;
        }
        }
    }
    asksave = 1;
}

static void replacetile(void)
{
    // Each case reads the old tile before its loop, because the loop also overwrites the aimed
    // object. Replacement covers the whole map, but only the same kind of surface: replacing a
    // ceiling tile leaves equal floor tiles alone.
    const int16_t t = temppicnum;
    switch (searchstat) {
    case 0: { const int16_t o = wall[searchwall].picnum; for (int32_t i = 0; i < numwalls; i++) if (wall[i].picnum == o) wall[i].picnum = t; break; }
    case 4: { const int16_t o = wall[searchwall].overpicnum; for (int32_t i = 0; i < numwalls; i++) if (wall[i].overpicnum == o) wall[i].overpicnum = t; break; }
    case 1: { const int16_t o = sector[searchsector].ceilingpicnum; for (int32_t i = 0; i < numsectors; i++) if (sector[i].ceilingpicnum == o) sector[i].ceilingpicnum = t; break; }
    case 2: { const int16_t o = sector[searchsector].floorpicnum; for (int32_t i = 0; i < numsectors; i++) if (sector[i].floorpicnum == o) sector[i].floorpicnum = t; break; }
    // Slots whose statnum is MAXSTATUS are free and are passed over.
    case 3: { const int16_t o = sprite[searchwall].picnum; for (int32_t i = 0; i < MAXSPRITES; i++) if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == o) sprite[i].picnum = t; break; }
    }
    asksave = 1;
}

// ---- Slopes

static void slopekeys(void)
{
    for (int32_t k = 0; k < 2; k++) {
        const uint8_t sc = k == 0 ? 0x1A : 0x1B;
        const int32_t dir = k == 0 ? -1 : 1;
        if (!pressed(sc)) continue;
        sectorrec &s = sector[searchsector];
        if (altdown()) {
            const wallrec &w = wall[searchwall];
            // When a wall is aimed at, the key chooses the surface: the first one aligns the
            // ceiling, the second the floor. When a ceiling or floor is aimed at, both keys align
            // that surface.
            bool ceil = searchstat == 1 || (k == 0 && (searchstat == 0 || searchstat == 4));
            if (searchstat != 3 && w.nextsector >= 0) {
                // Tilts the surface so that it meets the neighbour's height at the wall's first
                // point.
                if (ceil) alignceilslope(searchsector, w.x, w.y, getceilzofslope(w.nextsector, w.x, w.y));
                else alignflorslope(searchsector, w.x, w.y, getflorzofslope(w.nextsector, w.x, w.y));
            }
        } else if (searchstat == 1 || searchstat == 2) {
            int16_t &stat = searchstat == 1 ? s.ceilingstat : s.floorstat;
            int16_t &hein = searchstat == 1 ? s.ceilingheinum : s.floorheinum;
            // While the slope bit is clear, the stored slope has no effect, so stepping starts
            // from level rather than from a leftover value.
            if (!(stat & 2)) hein = 0;
            // Left Shift gives the finest step of 1, right Shift 8, and neither 512.
            const int32_t step = keystatus[0x2A] ? 1 : keystatus[0x36] ? 8 : 512;
            int32_t v = hein + dir * step;
            // Limited while still in 32 bits; narrowing first would turn a steep slope into a
            // steep one the other way.
            v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
            hein = (int16_t)v;
        }
        // Keeps the slope bit in step with the stored slope, so a surface brought back to zero is
        // flat again. This covers both surfaces and also the Alt alignment above.
        if (s.ceilingheinum) s.ceilingstat |= 2; else s.ceilingstat &= ~2;
        if (s.floorheinum) s.floorstat |= 2; else s.floorstat &= ~2;
        asksave = 1;
    }
}

// ---- Keypad repeats and panning

static void repeatkeys(void)
{
    const bool align = keystatus[0x4C] != 0;
    for (int32_t axis = 0; axis < 2; axis++) {
        int32_t &cnt = axis == 0 ? repeatcountx : repeatcounty;
        const uint8_t kdown = axis == 0 ? 0x4B : 0x48, kup = axis == 0 ? 0x4D : 0x50;
        if (!keystatus[kdown] && !keystatus[kup]) {
            cnt = 0;
            continue;
        }
        // Acts on the first frame, pauses, then repeats every frame. With synctics 4 the counter
        // reads 3 after the first frame and 17 after the eighth, so the ninth acts again.
        if (cnt == 0 || cnt > 16) {
            const int32_t dir = keystatus[kdown] ? -1 : 1;
            switch (searchstat) {
            case 0: case 4: {
                wallrec &w = wall[searchwall];
                if (!shiftdown()) {
                    // Repeats stop at their ends, while panning with Shift wraps, since a texture
                    // shifted a full turn looks the same.
                    uint8_t &r = axis == 0 ? w.xrepeat : w.yrepeat;
                    r = changechar(r, dir, align, true);
                } else {
                    uint8_t &p = axis == 0 ? w.xpanning : w.ypanning;
                    p = changechar(p, dir, align, false);
                }
                break;
            }
            case 1: case 2: {
                sectorrec &s = sector[searchsector];
                uint8_t &p = searchstat == 1 ? (axis == 0 ? s.ceilingxpanning : s.ceilingypanning)
                                             : (axis == 0 ? s.floorxpanning : s.floorypanning);
                p = changechar(p, dir, align, false);
                break;
            }
            case 3: {
                uint8_t &r = axis == 0 ? sprite[searchwall].xrepeat : sprite[searchwall].yrepeat;
                r = changechar(r, dir, align, true);
                // Keeps a sprite large enough to be seen and aimed at again.
                if (r < 4) r = 4;
                break;
            }
            }
            asksave = 1;
            // With synctics below 2 the addition below is zero. Without this the counter would
            // stay at 0 and the key would act every frame with no pause.
            if (cnt < 1) cnt = 1;
        }
        cnt += synctics / 2;
    }
}

// ---- Sprite placing

// Moves a sprite onto the wall the hit found and turns it to face out of it; a point outside the sector is
// nudged one unit off the wall.
static void faceoutofwall(int16_t spr, int16_t hitwall)
{
    const wallrec &w = wall[hitwall], &w2 = wall[w.point2];
    const int32_t wdx = w2.x - w.x, wdy = w2.y - w.y;
    // A quarter turn from the wall's own direction points into the sector it belongs to.
    sprite[spr].ang = (int16_t)((getangle(wdx, wdy) + 512) & 2047);
    if (!inside(sprite[spr].x, sprite[spr].y, sprite[spr].sectnum)) {
        // Moves by one unit in that same facing direction. A wall running along +x gives angle 512
        // and moves y by +1.
        sprite[spr].x -= (wdy > 0) - (wdy < 0);
        sprite[spr].y += (wdx > 0) - (wdx < 0);
    }
}

static void pushsprite(void)
{
    const int16_t i = searchwall;
    int16_t hsect, hwall, hspr;
    int32_t hx, hy, hz;
    // Casts level and directly backwards from where the sprite faces, so it is pushed against
    // whatever lies behind it. Only x and y are taken from the hit; the height stays.
    hitscan(sprite[i].x, sprite[i].y, sprite[i].z, sprite[i].sectnum, sinof(sprite[i].ang + 1536),
            sinof(sprite[i].ang + 1024), 0, &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x1000040);
    if (hsect < 0) return;
    sprite[i].x = hx;
    sprite[i].y = hy;
    // The sector must be updated before faceoutofwall, which tests the new point against the
    // sprite's sector.
    changespritesect(i, hsect);
    if (hwall >= 0) faceoutofwall(i, hwall);
}

static void insertsprite3d(void)
{
    // Builds a ray through the pointer: 16384 forward and up to about as much sideways at the
    // screen edge, then turned by the view angle.
    int32_t x = 16384, y = (int32_t)(((int64_t)(searchx - xdim / 2) * 16384) / (xdim / 2));
    rotatepoint(0, 0, 16384, y, ang, &x, &y);
    // The pointer's row is scaled to 200 lines and compared with horiz. At horiz 100, halfway down
    // the screen gives 0, a level ray; lower rows give positive z, downwards.
    const int32_t z = (int32_t)((((int64_t)searchy * 200) / ydim - horiz) * 2000);
    int16_t hsect, hwall, hspr;
    int32_t hx, hy, hz;
    hitscan(posx, posy, posz, cursectnum, x, y, z, &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x1000040);
    if (hsect < 0) return;
    if (gridlock > 0 && grid > 0) {
        if (aimwall()) {
            // On a wall only the height is snapped, since changing x or y could take the sprite
            // off the wall.
            hz &= ~1023;
        } else {
            // Rounds to the nearest grid line, with a spacing of 2048 >> grid. At grid 4 the
            // spacing is 128, so 200 becomes 264 and is masked to 256.
            hx = (hx + (1024 >> grid)) & (-1 << (11 - grid));
            hy = (hy + (1024 >> grid)) & (-1 << (11 - grid));
        }
    }
    const int32_t i = insertsprite(hsect, 0);
    if (i < 0) {
        printmessage256("No free sprite slot.");
        return;
    }
    spriterec &s = sprite[i];
    s.x = hx; s.y = hy;
    s.cstat = (int16_t)defaultspritecstat; s.ang = 1536; s.owner = -1;
    s.shade = 0; s.pal = 0; s.xrepeat = s.yrepeat = 64; s.xoffset = s.yoffset = 0;
    s.xvel = s.yvel = s.zvel = 0; s.clipdist = 32; s.lotag = s.hitag = 0; s.extra = -1;
    s.picnum = 0;

    // Counts the tiles of all other sprites in use, so that the new one gets the most common tile.
    // Ties go to the lowest number, and a map without other sprites gives tile 0. A copied sprite
    // overrides this choice.
    std::memset(localartfreq, 0, sizeof(localartfreq));
    for (int32_t j = 0; j < MAXSPRITES; j++)
        if (j != i && sprite[j].statnum < MAXSTATUS && sprite[j].picnum >= 0 && sprite[j].picnum < MAXTILES_EDITOR)
            localartfreq[sprite[j].picnum]++;
    int32_t best = 0;
    for (int32_t t = 1; t < MAXTILES_EDITOR; t++)
        if (localartfreq[t] > localartfreq[best]) best = t;
    s.picnum = localartfreq[best] >= 1 ? (int16_t)best : 0;
    if (somethingintab == 3) {
        s.picnum = temppicnum;
        if (tilesizx[s.picnum] <= 0 || tilesizy[s.picnum] <= 0) s.picnum = firstsizedtile();
        s.shade = tempshade; s.pal = temppal;
        s.xrepeat = tempxrepeat ? tempxrepeat : 1;
        s.yrepeat = tempyrepeat ? tempyrepeat : 1;
        s.cstat = tempcstat;
    }

    const int32_t h = spriteheight(s), c = getceilzofslope(hsect, hx, hy), f = getflorzofslope(hsect, hx, hy);
    int32_t sz = hz;
    if (!(s.cstat & 0x80)) {
        // Pushes the sprite's top below the ceiling first and then its base up to the floor. That
        // order makes a sprite taller than the room stand on the floor.
        if (sz < c + 4 * h) sz = c + 4 * h;
        if (sz >= f) sz = f;
    } else {
        if (sz < c + 2 * h) sz = c + 2 * h;
        if (sz >= f - 2 * h) sz = f - 2 * h;
    }
    s.z = sz;

    if (aimwall()) {
        // Placed on a wall, the sprite becomes wall-aligned (0x10) and one-sided (0x40), whatever
        // alignment the defaults or the clipboard gave it.
        s.cstat = (int16_t)((s.cstat & ~0x30) | 0x50);
        if (hwall >= 0) faceoutofwall((int16_t)i, hwall);
    } else if (tilesizy[s.picnum] >= 32) {
        s.cstat |= 1;
    }
    updatenumsprites();
    asksave = 1;
}

// ---- The key tables that toggle and cycle

static void flagkeys(void)
{
    const bool sprk = searchstat == 3;
    // searchwall indexes a sprite when sprk is set and a wall otherwise, so each key must choose
    // between w and sp by the aim before changing anything.
    wallrec &w = wall[searchwall];
    spriterec &sp = sprite[searchwall];
    sectorrec &sc = sector[searchsector];

    if (sprk && shiftdown()) { // Shift with , and . turn a sprite by one while held
        // Adding 2047 is one step back modulo 2048. The key state is read directly instead of
        // through pressed, so it repeats every frame.
        if (keystatus[0x33]) { sp.ang = (int16_t)((sp.ang + 2047) & 2047); asksave = 1; }
        if (keystatus[0x34]) { sp.ang = (int16_t)((sp.ang + 2049) & 2047); asksave = 1; }
    } else {
        if (pressed(0x33)) { // ,
            if (sprk) { sp.ang = (int16_t)((sp.ang + 1920) & 2047); asksave = 1; }
        }
        if (pressed(0x34)) { // .
            if (aimwall()) { AutoAlignWalls(searchwall, 0); asksave = 1; }
            else if (sprk) { sp.ang = (int16_t)((sp.ang + 2176) & 2047); asksave = 1; }
        }
    }
    if (pressed(0x35)) { // /
        if (aimwall()) {
            w.cstat = 0; w.xpanning = w.ypanning = 0; w.xrepeat = w.yrepeat = 8;
            fixrepeats(searchwall);
        } else if (searchstat == 1) {
            sc.ceilingstat &= ~2; sc.ceilingxpanning = sc.ceilingypanning = 0; sc.ceilingheinum = 0;
        } else if (searchstat == 2) {
            sc.floorstat &= ~2; sc.floorxpanning = sc.floorypanning = 0; sc.floorheinum = 0;
        } else if (sprk) {
            if (shiftdown()) sp.xrepeat = sp.yrepeat; else sp.xrepeat = sp.yrepeat = 64;
        }
        asksave = 1;
    }
    if (pressed(0x19)) { // P
        if (ctrldown()) {
            parallaxtype = (parallaxtype + 1) % 3;
        } else if (altdown()) {
            switch (searchstat) {
            case 0: case 4: w.pal = (uint8_t)getnumber256("Wall pal: ", w.pal, 256, false); break;
            case 1: sc.ceilingpal = (uint8_t)getnumber256("Ceiling pal: ", sc.ceilingpal, 256, false); break;
            case 2: sc.floorpal = (uint8_t)getnumber256("Floor pal: ", sc.floorpal, 256, false); break;
            case 3: sp.pal = (uint8_t)getnumber256("Sprite pal: ", sp.pal, 256, false); break;
            }
        } else {
            if (searchstat == 2) sc.floorstat ^= 1;
            else if (searchstat != 3) sc.ceilingstat ^= 1;
            asksave = 1;
        }
    }
    // pressed comes last because it consumes the key; D stays available when Alt is up or no
    // sprite is aimed at.
    if (altdown() && sprk && pressed(0x20)) // D
        sp.clipdist = (uint8_t)getnumber256("Sprite clipdist: ", sp.clipdist, 256, false);
    if (pressed(0x30)) { // B
        if (sprk) {
            sp.cstat ^= 1;
            // Copies the blocking bit into 0x100, so the sprite stops hitscans exactly when it
            // blocks movement.
            sp.cstat = (int16_t)((sp.cstat & ~0x100) | ((sp.cstat & 1) << 8));
        } else {
            w.cstat ^= 1;
            w.cstat &= ~0x40;
            if (!shiftdown() && w.nextwall >= 0) {
                wallrec &b = wall[w.nextwall];
                b.cstat &= ~0x41;
                b.cstat |= w.cstat & 1;
            }
        }
        asksave = 1;
    }
    if (pressed(0x14)) { // T
        auto cycle = [](int16_t &c, int16_t a) {
            // Goes from opaque to translucent, then to the second level with 0x200, then back to
            // opaque.
            if (!(c & a)) c |= a;
            else if (!(c & 0x200)) c |= 0x200;
            else c &= ~(a | 0x200);
        };
        if (sprk) {
            cycle(sp.cstat, 0x02);
        } else if (searchstat == 4) {
            cycle(w.cstat, 0x80);
            if (w.nextwall >= 0)
                wall[w.nextwall].cstat = (int16_t)((wall[w.nextwall].cstat & ~0x280) | (w.cstat & 0x280));
        }
        asksave = 1;
    }
    if (pressed(0x02)) { // 1
        if (sprk) {
            sp.cstat ^= 0x40;
            if ((sp.cstat & 0x30) == 0x20) {
                // A one-sided floor sprite is visible from only one face. Bit 0x08 turns that face
                // down when the sprite is above the camera, so it stays in sight.
                sp.cstat &= ~0x08;
                if ((sp.cstat & 0x40) && sp.z < posz) sp.cstat |= 0x08;
            }
        } else {
            w.cstat ^= 0x20;
        }
        asksave = 1;
    }
    if (pressed(0x03)) { // 2
        if (!sprk) w.cstat ^= 0x02;
        asksave = 1;
    }
    if (pressed(0x18)) { // O
        if (aimwall()) w.cstat ^= 0x04;
        else if (sprk) pushsprite();
        asksave = 1;
    }
    if (pressed(0x32)) { // M
        if (!sprk && w.nextwall >= 0) {
            w.cstat ^= 0x10;
            w.cstat &= ~0x08;
            if (!shiftdown()) {
                wallrec &b = wall[w.nextwall];
                if (w.cstat & 0x10) {
                    // The other side shows the same tile flipped in x, so the texture lines up
                    // when seen from behind.
                    b.cstat |= 0x18;
                    b.overpicnum = w.overpicnum;
                } else {
                    b.cstat &= ~0x18;
                }
                b.cstat &= ~0x20;
            }
            w.cstat &= ~0x20;
        }
        asksave = 1;
    }
    if (pressed(0x23)) { // H
        if (sprk) {
            sp.cstat ^= 0x100;
        } else {
            w.cstat ^= 0x40;
            if (!shiftdown() && w.nextwall >= 0)
                wall[w.nextwall].cstat = (int16_t)((wall[w.nextwall].cstat & ~0x40) | (w.cstat & 0x40));
        }
        asksave = 1;
    }
    if (pressed(0x12)) { // E
        if (searchstat == 1) sc.ceilingstat ^= 0x08;
        else if (searchstat == 2) sc.floorstat ^= 0x08;
        asksave = 1;
    }
    if (pressed(0x13)) { // R
        if (searchstat == 1) sc.ceilingstat ^= 0x40;
        else if (searchstat == 2) sc.floorstat ^= 0x40;
        else if (sprk) {
            const int32_t kind = sp.cstat & 0x30;
            sp.cstat = (int16_t)((sp.cstat & ~0x30) | (kind == 0 ? 0x10 : kind == 0x10 ? 0x20 : 0));
        }
        asksave = 1;
    }
    if (pressed(0x21)) { // F
        if (altdown()) {
            if (!sprk) setfirstwall(searchsector, searchwall);
        } else if (aimwall()) {
            const int32_t f = w.cstat & 0x108;
            // Steps through none, x flip, both, y flip and back to none.
            const int32_t nf = f == 0 ? 0x08 : f == 0x08 ? 0x108 : f == 0x108 ? 0x100 : 0;
            w.cstat = (int16_t)((w.cstat & ~0x108) | nf);
        } else if (searchstat == 1 || searchstat == 2) {
            static const uint8_t nexti[8] = {6, 7, 4, 5, 0, 1, 3, 2}; // 0 6 3 5 1 7 2 4 0
            int16_t &st = searchstat == 1 ? sc.ceilingstat : sc.floorstat;
            // Packs bits 0x04, 0x10 and 0x20 into an index from 0 to 7. A value of 0 looks up 6,
            // which unpacks to 0x24; that packs to 6 and leads to 3, or 0x30.
            const int32_t i = nexti[(st & 4) + ((st >> 4) & 3)];
            st = (int16_t)((st & ~0x34) | (i & 4) | ((i & 3) << 4));
        } else if (sprk) {
            // A floor sprite visible from both faces has only its x flip toggled, and 0x08 is
            // cleared.
            if ((sp.cstat & 0x30) == 0x20 && !(sp.cstat & 0x40)) {
                sp.cstat ^= 0x04;
                sp.cstat &= ~0x08;
            } else {
                const int32_t f = sp.cstat & 0x0C;
                const int32_t nf = f == 0 ? 0x04 : f == 0x04 ? 0x0C : f == 0x0C ? 0x08 : 0;
                sp.cstat = (int16_t)((sp.cstat & ~0x0C) | nf);
            }
        }
        asksave = 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The key handler

// The aimed object still exists: its wall, sector or sprite lies within the map as it is now.
static bool aimvalid(void)
{
    switch (searchstat) {
    case 0: case 4:
        return searchwall >= 0 && searchwall < numwalls && searchsector >= 0 && searchsector < numsectors;
    case 1: case 2:
        return searchsector >= 0 && searchsector < numsectors;
    case 3:
        // A freed sprite slot still has an index in range, so its statnum must be checked as well.
        return searchwall >= 0 && searchwall < MAXSPRITES && sprite[searchwall].statnum < MAXSTATUS &&
               searchsector >= 0 && searchsector < numsectors;
    default:
        return false;
    }
}

void editinput(void)
{
    // The 2D menu's Quit is ending the editor: no 3D mode is set any more.
    if (quitfrom2d) return;
    if (pressed(0x57)) {
        brightness = (int16_t)((brightness + 1) & 15);
        setbrightness((uint8_t)brightness, palette, 0);
    }
    if (pressed(0x58)) screencapture("captxxxx.tga", shiftdown() ? 1 : 0);

    // Runs whether or not anything is aimed at, so the camera and pointer always respond. It also
    // reads the buttons tested just below.
    movephase();

    // Holding the left button keeps the present aim, so a series of keys goes on acting on the
    // same object even as the pointer moves. Otherwise 2 asks for a new search.
    searchit = (mousebstatus & 1) ? 0 : 2;
    // The key functions below index the map arrays with the aim without checking it themselves, so
    // none may run unless this holds.
    if (aimvalid()) {
        shadekeys();
        heightkeys();
        if (pressed(0x0F)) copyattributes();
        if (pressed(0x1C)) pasteattributes();
        if (keystatus[0x2E]) {
            keystatus[0x2E] = 0;
            // Left Alt with C replaces the aimed tile across the map, which needs a filled
            // clipboard. C alone toggles whether a sprite is centred on its z.
            if (keystatus[0x38]) {
                if (somethingintab != 255) replacetile();
            } else if (searchstat == 3) {
                sprite[searchwall].cstat ^= 0x80;
                asksave = 1;
            }
        }
        if (pressed(0x2F)) { // V
            switch (searchstat) {
            case 0: wall[searchwall].picnum = gettile(wall[searchwall].picnum); break;
            case 1: sector[searchsector].ceilingpicnum = gettile(sector[searchsector].ceilingpicnum); break;
            case 2: sector[searchsector].floorpicnum = gettile(sector[searchsector].floorpicnum); break;
            case 3: sprite[searchwall].picnum = gettile(sprite[searchwall].picnum); break;
            case 4: {
                const int16_t t = gettile(wall[searchwall].overpicnum);
                wall[searchwall].overpicnum = t;
                if (wall[searchwall].nextwall >= 0) wall[wall[searchwall].nextwall].overpicnum = t;
                break;
            }
            }
            asksave = 1;
        }
        slopekeys();
        repeatkeys();
        flagkeys();
        if (pressed(0x1F)) insertsprite3d();
        if (pressed(0xD3) && searchstat == 3) {
            deletesprite(searchwall);
            updatenumsprites();
            asksave = 1;
        }
        // Of the four keys F5 to F8, the first two show the object's data and the last two edit
        // it.
        for (int32_t k = 0; k < 4; k++) {
            const uint8_t sc = (uint8_t)(0x3F + k);
            if (!pressed(sc)) continue;
            const bool edit = k >= 2;
            if (aimwall()) edit ? ExtEditWallData(searchwall) : ExtShowWallData(searchwall);
            else if (searchstat == 3) edit ? ExtEditSpriteData(searchwall) : ExtShowSpriteData(searchwall);
            else edit ? ExtEditSectorData(searchsector) : ExtShowSectorData(searchsector);
        }
    }

    const uint8_t key2d = vorlenkeys[14];
    if (key2d && keystatus[key2d]) {
        overheadeditor();
        // Clearing the key on return keeps the same press from opening the 2D mode again on the
        // next frame.
        keystatus[key2d] = 0;
        // The 2D editor may have removed or renumbered what was aimed at: nothing is aimed until the next
        // frame's search.
        searchstat = -1;
    }
}

void editpickstart(void)
{
    // Clears the old aim before a new search, so a search that finds nothing leaves -1 and
    // aimvalid rejects it. While the left button is held, searchit is 0 and the aim survives.
    if (searchit == 2) searchstat = -1;
}
