// The map editor's main function, entered from the platform layer's start-up.
#include "baselayer.h"

// pending: the editor's start-up builds on this: command line, configuration, start-up window, group files,
// the engine and the editing loop. For now the system layer starts, input and the clock run for one pass of
// the event queue, and the program ends.
int32_t app_main(int32_t argc, char **argv)
{
    (void)argc;
    (void)argv;
    wm_setapptitle("Vorlen Editor for ZVKestrava");
    if (initsystem()) return 1;
    initinput();
    inittimer(120);
    handleevents();
    initprintf("Vorlen Editor for ZVKestrava: the editor is not usable yet.\n");
    uninitsystem();
    return 0;
}
