// The game program's main function, entered from the platform layer's start-up.
#include "baselayer.h"

// pending: the game's start-up builds on this: command line, search paths, configuration, start-up window,
// group files, InitGame and the level cycle. For now the system layer starts, input and the clock run for
// one pass of the event queue, and the program ends.
int32_t app_main(int32_t argc, char **argv)
{
    (void)argc;
    (void)argv;
    wm_setapptitle("ZVKestrava");
    if (initsystem()) return 1;
    initinput();
    inittimer(120);
    handleevents();
    initprintf("ZVKestrava: the game is not playable yet; the engine is being built.\n");
    uninitsystem();
    return 0;
}
