// Savegames: writing and reading the ten slots "game%d.sav" and their headers for the menus' lists.
#include "savegame.h"

// pending: writes the whole running level into "game%d.sav" through the saveable-pointer registry; until then
// no slot can be written, and saying so is the honest answer.
int32_t SaveGame(int16_t save_num)
{
    (void)save_num;
    return -1;
}

// pending: reads "game%d.sav" back over the running level; until then no slot can be read, and the running
// game is left as it is.
int32_t LoadGame(int16_t save_num)
{
    (void)save_num;
    return -1;
}

// pending: reads the description of "game%d.sav" when its version matches; until then no slot has one.
void LoadGameDescr(int16_t save_num, char *descr)
{
    (void)save_num;
    (void)descr;
}

// pending: reads the header and thumbnail of "game%d.sav" when its version matches; until then no slot has one.
int32_t LoadGameFullHeader(int16_t save_num, char *descr, int16_t *level, int16_t *skill)
{
    (void)save_num;
    (void)descr;
    (void)level;
    (void)skill;
    return -1;
}
