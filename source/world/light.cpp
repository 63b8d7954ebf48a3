// Sector lighting: steady, flickering, fading and diffuse lights.
#include "light.h"

#include "build.h"

#include "gamebase.h"
#include "sprite.h"

#include <cstdio>

// Light extra bits.
#define LIGHT_ON            0x40
#define LIGHT_NO_FLOOR      0x80
#define LIGHT_NO_CEILING    0x100
#define LIGHT_NO_WALLS      0x200
#define LIGHT_WALLS_BEHIND  0x400
#define LIGHT_KEEP_PALETTES 0x800
#define LIGHT_INVERT        0x2000
// DoLightingMatch sets this on each light it reaches, and InitLighting skips lights that carry it,
// so a match already switched during level load is not switched back to its stored state.
#define LIGHT_MATCHED       0x4000
#define LIGHT_GROWING       0x8000  // the fade runs towards +yvel (dark)

// Light kinds (the clipdist byte).
enum { LIGHT_STEADY, LIGHT_FLICKER, LIGHT_FADE, LIGHT_FLICKER_ON, LIGHT_FADE_ONCE };

#define MARKER_PIC      2307
#define MARKER_LIGHTING 108

static uint8_t Kind(const spriterec &sp) { return sp.clipdist; }
// The cast to uint16_t keeps the sign of zvel out of the shift. A zvel of 0x0300 gives a step of
// 3.
static uint8_t FadeStep(const spriterec &sp) { return (uint8_t)((uint16_t)sp.zvel >> 8); }
static uint8_t SavedPal(int16_t s) { return User[s] ? User[s]->spal : 0; }

// The result is worked out afresh from stored base shades (xoffset for the floor, yoffset for the
// ceiling, WallShade for the walls), so repeated calls do not add up. With xoffset 10 and
// intensity -5 the floor gets shade 5, or 15 when LIGHT_INVERT is set.
void SectorLightShade(int16_t spritenum, int16_t intensity)
{
    const spriterec &sp = sprite[spritenum];
    if (sp.sectnum < 0 || sp.sectnum >= numsectors) return;
    sectorrec &sec = sector[sp.sectnum];
    const UserRec *u = User[spritenum];
    const bool pals = !(sp.extra & LIGHT_KEEP_PALETTES);
    if (sp.extra & LIGHT_INVERT) intensity = (int16_t)-intensity;

    if (!(sp.extra & LIGHT_NO_FLOOR)) {
        if (pals) sec.floorpal = sp.pal;
        sec.floorshade = (int8_t)(sp.xoffset + intensity);
    }
    if (!(sp.extra & LIGHT_NO_CEILING)) {
        if (pals) sec.ceilingpal = sp.pal;
        sec.ceilingshade = (int8_t)(sp.yoffset + intensity);
    }
    if (sp.extra & LIGHT_NO_WALLS) return;
    // The saved shades run in wall order, each wall followed by the wall behind it when those are lit too.
    int32_t k = 0;
    // Without a user record or its saved wall shades the count is 0 and no wall is touched.
    const int32_t saved = u && u->WallShade ? u->WallCount : 0;
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && k < saved; w++) {
        wall[w].shade = (int8_t)((int8_t)u->WallShade[k++] + intensity);
        if (pals) wall[w].pal = sp.pal;
        const int16_t nw = wall[w].nextwall;
        // The index moves on only for walls that are lit, so this flag must agree with the layout
        // of WallShade. If the first of two walls has a neighbour, entry 0 is that wall, entry 1
        // its neighbour and entry 2 the second wall.
        if ((sp.extra & LIGHT_WALLS_BEHIND) && nw >= 0 && nw < numwalls && k < saved) {
            wall[nw].shade = (int8_t)((int8_t)u->WallShade[k++] + intensity);
            if (pals) wall[nw].pal = sp.pal;
        }
    }
}

void DiffuseLighting(int16_t spritenum)
{
    const spriterec &sp = sprite[spritenum];
    for (int16_t i = headspritestat[STAT_LIGHTING_DIFFUSE], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &dp = sprite[i];
        if (dp.lotag != sp.lotag) continue;
        // For a diffuse light the clipdist byte is a rank, not a kind: rank 1 with ang 5 under a
        // light of shade -10 gives 2 * 5 - 10 = 0. The sum is capped at the dark end, yvel.
        int32_t offset = (Kind(dp) + 1) * dp.ang + sp.shade;
        if (offset > sp.yvel) offset = sp.yvel;
        if (!(dp.extra & LIGHT_KEEP_PALETTES)) dp.pal = sp.pal;
        SectorLightShade(i, (int16_t)offset);
    }
}

static void Apply(int16_t s)
{
    // Both calls read the shade and palette now in the sprite, so callers set these first.
    SectorLightShade(s, sprite[s].shade);
    DiffuseLighting(s);
}

// The shade applied with palette 0, the light keeping its own palette afterwards.
static void ApplyDark(int16_t s)
{
    spriterec &sp = sprite[s];
    sp.shade = (int8_t)sp.yvel;
    sp.pal = 0;
    Apply(s);
    // Flicker sets only the shade on its bright steps and uses the palette it finds here, so
    // leaving 0 would lose the light's colour after the first dark step.
    sp.pal = SavedPal(s);
}

void DoLightingMatch(int16_t match, int16_t state)
{
    for (int16_t i = headspritestat[STAT_LIGHTING], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.lotag != match) continue;
        sp.extra |= LIGHT_MATCHED;
        // With -1 each light flips by its own bit, so lights of one match that differ swap states
        // and do not become alike.
        const bool on = state == -1 ? !(sp.extra & LIGHT_ON) : state != 0;
        switch (Kind(sp)) {
        case LIGHT_STEADY:
            if (on) {
                sp.extra |= LIGHT_ON;
                // xvel holds the bright end as a positive number and yvel the dark end: xvel 20
                // and yvel 10 span shades -20 to 10, lower being brighter.
                sp.shade = (int8_t)-sp.xvel;
                sp.pal = SavedPal(i);
            } else {
                sp.extra &= ~LIGHT_ON;
                sp.pal = 0;
                sp.shade = (int8_t)sp.yvel;
            }
            Apply(i);
            break;
        case LIGHT_FLICKER:
        case LIGHT_FADE:
            // Switched on, the surfaces change at the next step.
            if (on) {
                sp.extra |= LIGHT_ON;
            } else {
                sp.extra &= ~LIGHT_ON;
                sp.shade = (int8_t)sp.yvel;
                Apply(i);
            }
            break;
        case LIGHT_FLICKER_ON:
            if (on) {
                sp.extra |= LIGHT_ON;
            } else {
                sp.extra &= ~LIGHT_ON;
                ApplyDark(i);
            }
            break;
        case LIGHT_FADE_ONCE:
            // Over keeps the direction the fade last had.
            if (state == 1) sp.extra &= ~LIGHT_GROWING;
            else if (state == 0) sp.extra |= (int16_t)LIGHT_GROWING;
            // Here LIGHT_ON means that the fade is running, so it is set for state 0 as well.
            // LightStep clears it at the end of the fade.
            sp.extra |= LIGHT_ON;
            break;
        default: break;
        }
    }
}

void InitLighting(void)
{
    for (int16_t i = headspritestat[STAT_LIGHTING], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        // DoLightingMatch marks the whole match, so the first unmarked light in the list decides
        // the state for all lights sharing its lotag.
        if (sprite[i].extra & LIGHT_MATCHED) continue;
        DoLightingMatch(sprite[i].lotag, (sprite[i].extra & LIGHT_ON) ? 1 : 0);
    }
}

// A flicker step: mostly off for a moment, else a random shade between bright and dark.
static void Flicker(int16_t s)
{
    spriterec &sp = sprite[s];
    // The masked and shifted number lies in 0..127, so 65 of 128 values, about half, give the dark
    // step.
    if (((krand1() & 0x7FFF) >> 8) < 65) {
        ApplyDark(s);
    } else {
        sp.shade = (int8_t)(RandomRange(sp.xvel + sp.yvel) - sp.xvel);
        Apply(s);
    }
}

static void LightStep(int16_t s)
{
    spriterec &sp = sprite[s];
    switch (Kind(sp)) {
    case LIGHT_FLICKER: Flicker(s); break;
    case LIGHT_FADE:
        if (sp.extra & LIGHT_GROWING) {
            sp.shade = (int8_t)(sp.shade + FadeStep(sp));
            if (sp.shade >= sp.yvel) sp.extra &= ~LIGHT_GROWING;
        } else {
            // The limit is tested after the step, so the shade may overshoot it. With xvel 20,
            // step 4 and a start at 10 it runs 6, 2 and so on to -18 and -22, and turns there.
            sp.shade = (int8_t)(sp.shade - FadeStep(sp));
            if (sp.shade <= -sp.xvel) sp.extra |= (int16_t)LIGHT_GROWING;
        }
        Apply(s);
        break;
    case LIGHT_FLICKER_ON:
        Flicker(s);
        // Now and then it stays bright and stops.
        if (((krand1() & 0x7FFF) >> 8) < 8) {
            sp.shade = (int8_t)-sp.xvel;
            Apply(s);
            sp.extra &= ~LIGHT_ON;
        }
        break;
    case LIGHT_FADE_ONCE:
        if (sp.extra & LIGHT_GROWING) {
            sp.shade = (int8_t)(sp.shade + FadeStep(sp));
            if (sp.shade >= sp.yvel) {
                // Palette 0 arrives only with the last step into the dark, while a brightening
                // fade has its palette back from the first step. Either end also reverses the
                // direction, so the next switch with state -1 runs the other way.
                sp.pal = 0;
                sp.extra &= ~(LIGHT_GROWING | LIGHT_ON);
            }
        } else {
            sp.shade = (int8_t)(sp.shade - FadeStep(sp));
            sp.pal = SavedPal(s);
            if (sp.shade <= -sp.xvel) {
                sp.extra |= (int16_t)LIGHT_GROWING;
                sp.extra &= ~LIGHT_ON;
            }
        }
        Apply(s);
        break;
    default: break;
    }
}

void DoLighting(void)
{
    for (int16_t i = headspritestat[STAT_LIGHTING], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (!(sp.extra & LIGHT_ON)) continue;
        const uint8_t kind = Kind(sp);
        // Steady lights do not step; an interval below 1 is refused at load and never stepped.
        if (kind < LIGHT_FLICKER || kind > LIGHT_FADE_ONCE || sp.ang < 1) continue;
        // z counts clock time, 3 per call, and the loop carries the remainder over. An ang of 12
        // steps on every fourth call, an ang of 1 three times in one call.
        sp.z += 3;
        while (sp.z >= sp.ang) {
            sp.z -= sp.ang;
            LightStep(i);
        }
    }
}

bool CheckLightValues(const char *mapname, char *msg, size_t msgsize)
{
    for (int32_t s = 0; s < MAXSPRITES; s++) {
        const spriterec &sp = sprite[s];
        // Lights are found by picture and hitag over the whole sprite array, not through
        // STAT_LIGHTING. A statnum of MAXSTATUS or more marks an unused slot.
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC || sp.hitag != MARKER_LIGHTING) continue;
        if (Kind(sp) >= LIGHT_FLICKER && Kind(sp) <= LIGHT_FADE_ONCE && sp.ang < 1) {
            std::snprintf(msg, msgsize,
                          "Map %s: sprite %d (x %d, y %d): light of kind %d steps every %d clock counts (at least 1)",
                          mapname, s, sp.x, sp.y, Kind(sp), sp.ang);
            return false;
        }
    }
    return true;
}
