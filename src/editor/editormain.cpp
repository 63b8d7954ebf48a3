// The map editor's main function, entered from the platform layer's start-up, and the hooks it sets before.
#include "baselayer.h"
#include "engine.h"

#include "edstub.h"

// pending: the GTK 3 settings window (video mode, options, message view) shown by the editor's start-up;
// until it exists the window is never shown and the messages are only kept.

// The engine's calls into the editor: the start-up window (the platform's message log for now) and the game
// extension's timer hook.
void app_sethooks(void)
{
    startwin_setwindow(&startwin_messagelog);
    setfaketimerhandler(ExtFakeTimerHandler);
}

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
