// View window, border, crosshair and frag bar.
#include "border.h"

// pending: the view's aspect ratio for the screen size
void SetupAspectRatio(void) {}
// pending: the crosshair tile and colour
void SetCrosshair(void) {}
// pending: marks the border and status bar for redrawing
void SetRedrawScreen(PlayerRec *pp) { (void)pp; }

int32_t CrosshairX, CrosshairY;
int32_t BorderAdjust = 1;

// pending: redraws the frag bar of a network game
void SetFragBar(PlayerRec *pp) { (void)pp; }
// pending: sets the view window and border for the border number and redraws the border and status bar
void SetBorder(PlayerRec *pp, int32_t value)
{
    (void)pp;
    (void)value;
}
