// Weapons: the shots, projectiles and the marks they leave.
#include "weapon.h"

#include "build.h"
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
