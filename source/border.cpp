// View window, border, crosshair and frag bar.
#include "gamedefs.h"

// pending: the view's aspect ratio for the screen size
void SetupAspectRatio(void) {}
// pending: the crosshair tile and colour
void SetCrosshair(void) {}
// pending: marks the border and status bar for redrawing
void SetRedrawScreen(PLAYER *pp) { (void)pp; }
