// Frame drawing: the game's view of the world, the screen overlays and the mode setter.
#include "gamedefs.h"

#include "baselayer.h"

// pending: the engine's mode setter (the engine module provides it); until it arrives the platform's mode is set
extern int32_t setgamemode(uint8_t davidoption, int32_t daxdim, int32_t daydim, int32_t dabpp) __attribute__((weak));

int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp)
{
    gs.ScreenMode = mode;
    gs.ScreenWidth = xdim;
    gs.ScreenHeight = ydim;
    gs.ScreenBPP = bpp;
    if (setgamemode) return setgamemode((uint8_t)mode, xdim, ydim, bpp);
    return setvideomode(xdim, ydim, bpp, mode);
}

// pending: draws the viewed player's frame (world, sprites, weapons, status bar, messages, menus) and shows it
void drawscreen(PLAYER *pp) { (void)pp; }
