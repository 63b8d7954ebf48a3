// World mechanics: sector set-up, tracks, mirrors, lock-outs, breakables, lighting and lava.
#include "gamedefs.h"

#include "build.h"
#include "hitscan.h"
#include "sectorgeom.h"

#include <cstring>

// pending: joins floors that the map marks to be combined
void PreMapCombineFloors(void) {}
// pending: reads the track points placed in the map
void TrackSetup(void) {}
// pending: frees the point arrays of all 100 tracks and zeroes the track table
void FreeAllTracks(void) {}
// pending: the sector effects and their extra records
void SectorSetup(void) {}
// pending: finds the mirrors and camera views
void JS_InitMirrors(void) {}
// pending: the parental lock-out walls and sprites
void JS_InitLockouts(void) {}
// pending: applies the parental lock setting to them
void JS_ToggleLockouts(void) {}
// pending: releases the lock-out records
void JS_UnInitLockouts(void) {}
// pending: puts the sector objects on their tracks
void PlaceSectorObjectsOnTracks(void) {}
// pending: puts the actors that follow tracks on them
void PlaceActorsOnTracks(void) {}
// pending: the sector objects' final set-up
void PostSetupSectorObject(void) {}
// pending: the render targets of the mirrors
void SetupMirrorTiles(void) {}
// pending: the animated lava texture
void initlava(void) {}
// pending: sorts the breakable wall and sprite tables for searching
void SortBreakInfo(void) {}
// pending: the flickering and fading light effects
void InitLighting(void) {}

int32_t MirrorDelay;
SECTOR_OBJECT SectorObject[20];

void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum) { updatesector(x, y, sectnum); }

// A cleared new sprite on the sector's and the status's lists; no free sprite ends the game.
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat)
{
    const int16_t spnum = (int16_t)insertsprite(sectnum, stat);
    if (spnum < 0) _ErrMsg(__FILE__, __LINE__, "Out of sprites");
    spriterec *sp = &sprite[spnum];
    std::memset(sp, 0, sizeof(*sp));
    sp->sectnum = sectnum;
    sp->statnum = stat;
    sp->owner = -1;
    return spnum;
}

// pending: line of sight across stacked rooms; until they exist, the engine's line of sight
int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte)
{
    return cansee(xs, ys, zs, sects, xe, ye, ze, secte);
}
// pending: draws the room seen through a view floor or ceiling before the main room pass
void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum)
{
    (void)tx, (void)ty, (void)tz, (void)tang, (void)thoriz, (void)tsectnum;
}
// pending: renders the mirrors and camera screens in view
void JS_DrawMirrors(PLAYER *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz)
{
    (void)pp, (void)tx, (void)ty, (void)tz, (void)tpang, (void)tphoriz;
}
// pending: camera shake of the nearest quake; until quakes exist, no shake
void QuakeViewChange(PLAYER *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff)
{
    (void)pp;
    *z_diff = *x_diff = *y_diff = 0;
    *ang_diff = 0;
}
// pending: lowers the view visibility by the vis sprites the player sees
void VisViewChange(PLAYER *pp, int32_t *vis)
{
    (void)pp;
    (void)vis;
}

int32_t PicInView(int16_t tile_num, int32_t reset)
{
    if (tile_num < 0 || tile_num >= MAXTILES) return 0;
    const uint8_t bit = (uint8_t)(1 << (tile_num & 7));
    if (!(gotpic[tile_num >> 3] & bit)) return 0;
    if (reset) gotpic[tile_num >> 3] &= (uint8_t)~bit;
    return 1;
}

// The lava animation hook: the animated lava has nothing to do per frame.
void movelava(void) {}
