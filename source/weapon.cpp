// Weapons: the shots, projectiles and the marks they leave.
#include "weapon.h"

#include "build.h"
#include "player.h"
#include "sprite.h"

int32_t left_foot;

// pending: empties the queues of dead bodies, stars and wall marks
void QueueReset(void) {}

// pending: the dying state whose animator removes the sprite; until then the sprite is marked and goes to the
// kill list, so it is taken away at the end of this tick
int SetSuicide(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) u->Flags |= U_DYING;
    if (spritenum >= 0 && spritenum < MAXSPRITES && sprite[spritenum].statnum < MAXSTATUS)
        change_sprite_stat(spritenum, STAT_SUICIDE);
    return 0;
}
// pending: hurts players and actors standing in a static flame
int DoStaticFlamesDamage(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}

// pending: the seen-from-above star tables (s_StarDown, s_StarDownStuck) at the same place as the state in s_Star
// or s_StarStuck; until the star's tables exist there is none
const StateRec *StarDownState(const StateRec *state)
{
    (void)state;
    return nullptr;
}

int32_t FinishTimer;
int32_t FootMode;

// pending: the death check of the damage code: the death type, the kill credit and message, frags and the dying
// state; until then 1 when the body's health is gone
int PlayerCheckDeath(PlayerRec *pp, int16_t weapon)
{
    (void)weapon;
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u && u->Health <= 0;
}
// pending: a footprint decal at the body from the footprint queue, counting NumFootPrints down
int QueueFootPrint(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: a blood pool under the body from the floor blood queue
int QueueFloorBlood(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: finds the under-water layer's matching sector below the surface and moves the sprite into it
bool SpriteWarpToUnderwater(spriterec *sp)
{
    (void)sp;
    return false;
}

int DoSuicide(int16_t spritenum)
{
    KillSprite(spritenum);
    return 1;
}

const StateRec s_TeleportEffect[] = {
    {3240, 6, nullptr, &s_TeleportEffect[1]},  {3241, 6, nullptr, &s_TeleportEffect[2]},
    {3242, 6, nullptr, &s_TeleportEffect[3]},  {3243, 6, nullptr, &s_TeleportEffect[4]},
    {3244, 6, nullptr, &s_TeleportEffect[5]},  {3245, 6, nullptr, &s_TeleportEffect[6]},
    {3246, 6, nullptr, &s_TeleportEffect[7]},  {3247, 6, nullptr, &s_TeleportEffect[8]},
    {3248, 6, nullptr, &s_TeleportEffect[9]},  {3249, 6, nullptr, &s_TeleportEffect[10]},
    {3250, 6, nullptr, &s_TeleportEffect[11]}, {3251, 6, nullptr, &s_TeleportEffect[12]},
    {3252, 6, nullptr, &s_TeleportEffect[13]}, {3253, 6, nullptr, &s_TeleportEffect[14]},
    {3254, 6, nullptr, &s_TeleportEffect[15]}, {3255, 6, nullptr, &s_TeleportEffect[16]},
    {3256, 6, nullptr, &s_TeleportEffect[17]}, {3257, 6, nullptr, &s_TeleportEffect[18]},
    {3257, SF_QUICK_CALL, DoSuicide, &s_TeleportEffect[18]},
};
