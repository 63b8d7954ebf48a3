// Enemy decisions: target picking, the decision tables and the actions they name.
#include "ai.h"

#include "build.h"
#include "mmulti.h"

#include "game.h"
#include "player.h"
#include "sprite.h"

// pending: the full pick (sight first, dead players skipped, the zombies' and the no-target rules); until then
// the nearest connected player's body
int DoActorPickClosePlayer(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    int32_t best = INT32_MAX;
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        const int16_t body = Player[p].PlayerSprite;
        if (body < 0 || body >= MAXSPRITES || sprite[body].statnum >= MAXSTATUS) continue;
        const int32_t d = Distance(sp->x, sp->y, sprite[body].x, sprite[body].y);
        if (d < best) best = d, u->Target = &sprite[body];
    }
    return 0;
}
