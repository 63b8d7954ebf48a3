// Actors: sprite set-up at level load, actor records and their removal.
#include "sprite.h"

#include "build.h"

int16_t TotalKillable;
int16_t Bunny_Count;
uint8_t serpwasseen, sumowasseen, murgonwasseen;
int16_t BossSpriteNum[3] = {-1, -1, -1};
int32_t wait_active_check_offset;

// pending: joins floors that the map marks to be combined
void PreMapCombineFloors(void) {}
// pending: places and sets up every map sprite as an actor, item or effect (honours DebugActor)
void SpriteSetup(void) {}
// pending: the set-up pass that needs every actor already placed
void SpriteSetupPost(void) {}
// pending: unlinks a sprite and frees its actor record; until actor records exist only the engine sprite goes
void KillSprite(int16_t spritenum) { deletesprite(spritenum); }
// pending: copies the sprite's actor record; there are none yet, so nothing is copied
void CopyUserRecord(int16_t spritenum, uint8_t *dest)
{
    (void)spritenum;
    (void)dest;
}
// pending: frees every sector's extra record and clears the table
void FreeAllSectUsers(void) {}

USER *User[MAXSPRITES];
SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];

// pending: finds the bosses, starts the boss song once, and draws their health bars
void BossHealthMeter(void) {}
