// Masked walls and sprite order: projecting, sorting and interleaving the frame's see-through things.
#include "render.h"

// pending: projects and sorts the listed sprites, draws them interleaved with the masked walls far to
// near, and empties both lists.
void drawmasks(void)
{
    spritesortcnt = 0;
    maskwallcnt = 0;
}
