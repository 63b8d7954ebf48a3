// The 2D overhead editor.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "osd.h"

// pending: the 2D overhead editor (view controls, picking, panels, edits, menu). Until it is built this shows the
// map from above at the camera, with the grid, until the 2D-mode key (or Escape, or a quit request) goes back
// to the 3D mode.
void overheadeditor(void)
{
    const int32_t oldxdim = xdim, oldydim = ydim;
    if (qsetmodeany(xdim2d, ydim2d) < 0) {
        initprintf("The 2D mode %ld x %ld cannot be set\n", (long)xdim2d, (long)ydim2d);
        return;
    }
    const uint8_t key2d = vorlenkeys[14];
    if (key2d) keystatus[key2d] = 0;
    const int32_t zoom = 768, grid = 3;
    bool quit = false;
    for (;;) {
        if (edevents("2D mode", nullptr) && quitevent) {
            quitevent = 0;
            quit = true;
        }
        OSD_DispatchQueued();
        clear2dscreen();
        draw2dgrid(posx, posy, ang, zoom, grid);
        draw2dscreen(posx, posy, ang, zoom, grid);
        ExtCheckKeys();
        showframe(1);
        synctics = totalclock - lockclock;
        lockclock += synctics;
        if (quit || (key2d && keystatus[key2d]) || keystatus[1]) break;
    }
    if (key2d) keystatus[key2d] = 0;
    // Leaving by Escape or a quit request asks the 3D mode's quit question.
    keystatus[1] = quit || keystatus[1];

    if (setgamemode((uint8_t)fullscreen, xdimgame, ydimgame, bppgame) < 0 &&
        setgamemode((uint8_t)fullscreen, oldxdim, oldydim, bppgame) < 0) {
        initprintf("The 3D mode cannot be set again\n");
    }
    setbrightness((uint8_t)brightness, palette, 0);
}
