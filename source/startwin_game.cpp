// The game's start-up window: its modal run (the message log it shows for now is the platform layer's).
#include "startwin_game.h"

#include <cstdlib>

// pending: the GTK 3 settings window (data sets, video mode, options, message view) shown by the game's start-up;
// until it exists the window is never shown and the messages are only kept.

// Runs the window modally: 1 "Start", 0 cancelled. With no display there is nobody to ask, so the game starts
// with the current settings, as if "Start" had been pressed.
int32_t startwin_run(void)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0]) return 1;
    // pending: the settings window's modal run; until it exists a display start also goes ahead as "Start"
    return 1;
}
