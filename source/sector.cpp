// Sectors: the set-up of the map's sector and wall tags and the per-tick sector effects.
#include "sector.h"

#include "build.h"
#include "engine.h"

#include "sprite.h"

int16_t AnimCnt;
int16_t LevelSecrets;

#define SECTFX_Z_ADJUST 0x10 // sector extra: a marker in the sector shifts its planes

int32_t GetZadjustment(int16_t sectnum, int16_t hitag)
{
    if (sectnum < 0 || sectnum >= numsectors || !(sector[sectnum].extra & SECTFX_Z_ADJUST)) return 0;
    for (int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == sectnum && sprite[i].hitag == hitag) return (int32_t)sprite[i].lotag << 8;
    return 0;
}

// pending: the sector effects and their extra records
void SectorSetup(void) {}
// pending: the animated lava texture
void initlava(void) {}
// The lava animation hook: the animated lava has nothing to do per frame.
void movelava(void) {}

// pending: removes the running value animation on that address (no animations run yet)
void AnimDelete(int32_t *animptr) { (void)animptr; }
// pending: starts a vertical mover (sets it active, turns its direction and its sound)
void SetVatorActive(int16_t spritenum) { (void)spritenum; }
// pending: starts a spike mover
void SetSpikeActive(int16_t spritenum) { (void)spritenum; }
// pending: starts a rotator
void SetRotatorActive(int16_t spritenum) { (void)spritenum; }
// pending: starts a sliding door
void SetSlidorActive(int16_t spritenum) { (void)spritenum; }

// pending: moves every running value animation toward its goal by numtics clock counts
void DoAnim(int32_t numtics) { (void)numtics; }
// pending: the per-tick sector effects (sector objects, movers' sectors)
void DoSector(void) {}
// pending: the use key on switches and doors, sector damage, triggers and teleporters of the player's sector
void PlayerOperateEnv(PlayerRec *pp) { (void)pp; }
