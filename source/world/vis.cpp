// Visibility flashes: the view brightened by muzzle flashes and explosions in sight.
#include "vis.h"

#include "build.h"

#include "gamebase.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

// A flash's phase (its clipdist): brightening, then returning.
#define VIS_BRIGHTEN 1
#define VIS_RETURN   0

static bool SectorValid(int32_t s) { return s >= 0 && s < numsectors; }
// Build gives a freed sprite slot the status MAXSTATUS, so a leftover owner index of a deleted
// sprite fails this test.
static bool SpriteLive(int32_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// The flash is itself a sprite on the STAT_VIS_ON list with reused fields: lotag is its current
// visibility, ang the low point it dips to, clipdist its phase. Lower visibility means a brighter
// view.
int16_t SpawnVis(int16_t owner, int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t amt)
{
    int16_t s;
    if (owner < 0) {
        if (!SectorValid(sectnum) || sector[sectnum].floorpal == 1) return -1;
        s = COVERinsertsprite(sectnum, STAT_VIS_ON);
        if (s < 0) return -1;
        sprite[s].x = x;
        sprite[s].y = y;
        // Build's z grows downward, so this places the flash above the given point.
        sprite[s].z = z - 5120;
        sprite[s].owner = -1;
    } else {
        if (!SpriteLive(owner)) return -1;
        const spriterec &op = sprite[owner];
        if (!SectorValid(op.sectnum) || sector[op.sectnum].floorpal == 1 || sector[op.sectnum].floorpal == 5) return -1;
        // One flash an owner: the new one replaces the old.
        for (int16_t i = headspritestat[STAT_VIS_ON], nexti; i >= 0; i = nexti) {
            // The next index is read first because KillSprite takes the sprite off this list.
            nexti = nextspritestat[i];
            if (sprite[i].owner == owner) KillSprite(i);
        }
        s = COVERinsertsprite(op.sectnum, STAT_VIS_ON);
        if (s < 0) return -1;
        sprite[s].x = op.x;
        sprite[s].y = op.y;
        sprite[s].z = op.z;
        sprite[s].owner = owner;
        if (UserRec *u = User[owner]) u->Flags2 |= U2_HAS_CHILDREN | U2_VIS_ON;
    }
    spriterec &sp = sprite[s];
    sp.cstat = 0;
    sp.extra = 0;
    sp.clipdist = VIS_BRIGHTEN;
    sp.lotag = (int16_t)NormalVisibility;
    sp.ang = amt;
    return s;
}

// With NormalVisibility 16 and ang 3, lotag runs 16, 8, 4, then 2 is raised to 3 and the phase
// turns. It climbs back 7, 15, and at 31 the flash has reached the normal level and is killed.
void ProcessVisOn(void)
{
    for (int16_t i = headspritestat[STAT_VIS_ON], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.clipdist == VIS_BRIGHTEN) {
            sp.lotag = (int16_t)(sp.lotag >> 1);
            if (sp.lotag <= sp.ang) {
                sp.clipdist = VIS_RETURN;
                sp.lotag = sp.ang;
            }
            continue;
        }
        // The added 1 lets a flash that dipped to 0 climb again: 0, 1, 3, 7.
        const int32_t v = sp.lotag * 2 + 1;
        if (v < NormalVisibility) {
            sp.lotag = (int16_t)v;
            continue;
        }
        sp.lotag = (int16_t)NormalVisibility;
        if (SpriteLive(sp.owner))
            if (UserRec *u = User[sp.owner]) u->Flags2 &= ~U2_VIS_ON;
        KillSprite(i);
    }
}

void VisViewChange(PlayerRec *pp, int32_t *vis)
{
    // While paused, *vis keeps the value the caller passed in.
    if (GamePaused) return;
    int32_t v = NormalVisibility;
    for (int16_t i = headspritestat[STAT_VIS_ON]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        // A flash with an owner shines from where its owner is now.
        const spriterec &at = SpriteLive(sp.owner) ? sprite[sp.owner] : sp;
        if (!SectorValid(at.sectnum) || !SectorValid(pp->Sector)) continue;
        // Flashes don't add up: the lowest visibility among those in sight wins.
        if (FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, at.x, at.y, at.z, at.sectnum) && sp.lotag < v)
            v = sp.lotag;
    }
    *vis = v;
}
