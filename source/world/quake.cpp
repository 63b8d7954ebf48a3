// Quakes: the camera shake near explosions and heavy steps.
#include "quake.h"

#include "build.h"
#include "mathutil.h"

#include "gamebase.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Quakes are sprites on the STAT_QUAKE_ON list that keep their data in ordinary sprite fields:
// xvel is the time left, clipdist the height shake, ang the radius divided by 8, and the two bytes
// of zvel the angle and position shake. They are spawned directly or copied from quake spots,
// which fire on a match or at an interval. One pass counts the running quakes down and removes
// them, and the view change only reads them.
#define QUAKE_SOUND       216
#define QUAKE_ANG_AMT     8  // the angle shake of spawned quakes
#define MARKER_PIC        2307
#define MARKER_QUAKE_SPOT 133

// Quake spot extra bits.
#define SPOT_KILL_AFTER     0x80
// While set, the spot's countdown stands still; DoQuakeMatch clears it.
#define SPOT_WAIT_FOR_MATCH 0x100

// A spot's wait counter lives in its two offset bytes.
static int16_t SpotWait(const spriterec &sp) { return (int16_t)((uint8_t)sp.xoffset | ((uint8_t)sp.yoffset << 8)); }
// A wait of 4800 is 0x12C0, stored as 0xC0 and 0x12. The low byte becomes negative in its signed
// field, so SpotWait reads both bytes as unsigned.
static void SetSpotWait(spriterec &sp, int32_t v)
{
    sp.xoffset = (int8_t)(v & 0xFF);
    sp.yoffset = (int8_t)((v >> 8) & 0xFF);
}

int16_t SpawnQuake(int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t tics, int16_t amt, int32_t radius)
{
    const int16_t s = COVERinsertsprite(sectnum, STAT_QUAKE_ON);
    if (s < 0) return -1;
    spriterec *sp = &sprite[s];
    sp->x = x;
    sp->y = y;
    sp->z = z;
    sp->cstat = 0;
    sp->owner = -1;
    sp->extra = 0;
    sp->clipdist = (uint8_t)amt;
    // Divided by 8 to fit 16 bits: 64000 is kept as 8000, and the view change multiplies it back.
    sp->ang = (int16_t)(radius / 8);
    sp->lotag = -1;
    sp->zvel = (int16_t)(QUAKE_ANG_AMT << 8);  // angle shake 8, no position shake
    sp->xvel = tics;
    PlaySound(QUAKE_SOUND, &sp->x, &sp->y, &sp->z, 9);
    Set3DSoundOwner(s);
    return s;
}

static int16_t QuakeAt(int16_t spritenum, int16_t tics, int16_t amt, int32_t radius)
{
    if (spritenum < 0 || spritenum >= MAXSPRITES) return -1;
    const spriterec &sp = sprite[spritenum];
    return SpawnQuake(sp.sectnum, sp.x, sp.y, sp.z, tics, amt, radius);
}

int16_t SetExpQuake(int16_t spritenum) { return QuakeAt(spritenum, 40, 4, 20000); }
int16_t SetGunQuake(int16_t spritenum) { return QuakeAt(spritenum, 40, 8, 40000); }
int16_t SetNuclearQuake(int16_t spritenum) { return QuakeAt(spritenum, 400, 8, 64000); }
int16_t SetSumoQuake(int16_t spritenum) { return QuakeAt(spritenum, 120, 4, 20000); }
int16_t SetSumoFartQuake(int16_t spritenum) { return QuakeAt(spritenum, 60, 4, 4000); }
int16_t SetPlayerQuake(PlayerRec *pp) { return SpawnQuake(pp->Sector, pp->PosX, pp->PosY, pp->PosZ, 40, 8, 40000); }
int16_t SetQuake(PlayerRec *pp, int16_t tics, int16_t amt)
{
    return SpawnQuake(pp->Sector, pp->PosX, pp->PosY, pp->PosZ, tics, amt, 30000);
}

// The copy takes the whole spot and runs as a quake; it is kept out of sight, being data only.
int16_t CopyQuakeSpotToOn(int16_t spotnum)
{
    const spriterec &spot = sprite[spotnum];
    const int16_t s = COVERinsertsprite(spot.sectnum, STAT_QUAKE_ON);
    if (s < 0) return -1;
    spriterec *sp = &sprite[s];
    // The insert linked the sprite into its sector and status lists. Copying the spot overwrites
    // both numbers, so they are put back to agree with those lists.
    const int16_t sect = sp->sectnum, stat = sp->statnum;
    *sp = spot;
    sp->sectnum = sect;
    sp->statnum = stat;
    sp->cstat = (int16_t)0x8000;
    sp->owner = -1;
    sp->extra = 0;
    // The spot gives seconds and the quake counts 120 tics to the second, so 3 becomes 360.
    sp->xvel = (int16_t)(sp->xvel * 120);
    return s;
}

void DoQuakeMatch(int16_t match)
{
    for (int16_t i = headspritestat[STAT_QUAKE_SPOT], nexti; i >= 0; i = nexti) {
        // Taken before the body runs, because KillSprite may remove the current sprite from the
        // list.
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.lotag != match) continue;
        // A spot with time left does not fire on the match; it only starts its countdown.
        if (SpotWait(sp) <= 0) {
            CopyQuakeSpotToOn(i);
            if (sp.extra & SPOT_KILL_AFTER) KillSprite(i);
        } else {
            sp.extra &= ~SPOT_WAIT_FOR_MATCH;
        }
    }
}

void ProcessQuakeOn(void)
{
    for (int16_t i = headspritestat[STAT_QUAKE_ON], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        // A quake of 40 tics goes 28, 16, 4, -8 and is removed in the fourth call.
        sprite[i].xvel = (int16_t)(sprite[i].xvel - 12);
        if (sprite[i].xvel < 0) KillSprite(i);
    }
}

void ProcessQuakeSpot(void)
{
    for (int16_t i = headspritestat[STAT_QUAKE_SPOT], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        // A spot without an interval fires by match alone.
        if (sp.yvel == 0 || (sp.extra & SPOT_WAIT_FOR_MATCH)) continue;
        int32_t wait = SpotWait(sp) - 12;
        if (wait >= 0) {
            SetSpotWait(sp, wait);
            continue;
        }
        // The wait is renewed before the draw, so a failed draw costs a whole interval. Duration 3
        // and interval 2 give (3 + 20) * 120 = 2760 tics.
        SetSpotWait(sp, (sp.xvel + sp.yvel * 10) * 120);
        // The high byte of owner is the chance out of 128, and 0 means the spot fires each time.
        const int32_t chance = (uint16_t)sp.owner >> 8;
        if (chance && RandomRange(128) >= chance) continue;
        CopyQuakeSpotToOn(i);
        if (sp.extra & SPOT_KILL_AFTER) {
            DeleteNoSoundOwner(i);
            KillSprite(i);
        }
    }
}

void QuakeViewChange(PlayerRec *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff)
{
    *z_diff = *x_diff = *y_diff = 0;
    *ang_diff = 0;
    if (GamePaused) return;

    int16_t best = -1;
    int32_t dist = 0;
    for (int16_t i = headspritestat[STAT_QUAKE_ON]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        // Heights are 16 times finer than x and y, so the shift brings them to one scale.
        const int32_t d = FindDistance3D(pp->PosX - sp.x, pp->PosY - sp.y, (pp->PosZ - sp.z) >> 4);
        // Only the nearest quake counts, even when a farther one has a larger radius.
        if (best < 0 || d < dist) best = i, dist = d;
    }
    if (best < 0) return;
    const spriterec &qp = sprite[best];
    const int32_t radius = qp.ang * 8;
    // A quake of radius 0 shakes nothing.
    if (radius <= 0 || dist > radius) return;

    // The random shakes are centred on zero and then scaled by nearness: at distance 5000 of
    // radius 20000 the factor is 49152 out of 65536, three quarters.
    const int32_t mag = qp.clipdist;
    const int32_t angamt = (uint16_t)qp.zvel >> 8, posamt = qp.zvel & 0xFF;
    int32_t z = (StdRandomRange(mag) - mag / 2) * 256;
    int32_t ang = StdRandomRange(4 * angamt) - 2 * angamt;
    int32_t x = StdRandomRange(4 * posamt) - 2 * posamt;
    int32_t y = StdRandomRange(4 * posamt) - 2 * posamt;

    // The shake tapers to nothing at the radius.
    const int64_t f = ((int64_t)(radius - dist) << 16) / radius;
    *z_diff = (int32_t)((z * f) >> 16);
    *x_diff = (int32_t)((x * f) >> 16);
    *y_diff = (int32_t)((y * f) >> 16);
    *ang_diff = (int16_t)((ang * f) >> 16);
}

bool CheckQuakeValues(const char *mapname, char *msg, size_t msgsize)
{
    for (int32_t s = 0; s < MAXSPRITES; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC || sp.hitag != MARKER_QUAKE_SPOT) continue;
        // Worked out in 32 bits so that values too large for the two offset bytes show up.
        // Interval 27 with duration 3 gives 32760 and fits; duration 4 gives 32880 and is refused.
        const int32_t first = sp.yvel * 1200, again = (sp.xvel + sp.yvel * 10) * 120;
        for (int32_t v : {first, again})
            if (v < INT16_MIN || v > INT16_MAX) {
                std::snprintf(msg, msgsize,
                              "Map %s: sprite %d (x %d, y %d): quake spot wait %d (duration %d s, interval %d x 10 s) "
                              "does not fit 16 bits",
                              mapname, s, sp.x, sp.y, v, sp.xvel, sp.yvel);
                return false;
            }
    }
    return true;
}
