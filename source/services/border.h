// View window, border, crosshair and frag bar.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct PanelSpriteRec;

// One screen size, in 320 x 200 units: what is kept free at the side, the status bar's height, and how much
// narrower than the screen the view is.
struct BorderInfoRec {
    int16_t WidthReserve;
    int16_t BarHeight;
    int16_t ViewShrink;
};

#define MAX_BORDER_NUM    14
#define BORDER_TILE_COUNT 38

extern const BorderInfoRec BorderInfoValues[MAX_BORDER_NUM + 1];
extern BorderInfoRec BorderInfo;  // the row of the screen size in use
extern int32_t BorderAdjust;      // screen-size changes allowed; off, SetBorder and SetRedrawScreen do nothing
extern const int16_t RegBorderTest[BORDER_TILE_COUNT];  // the border tiles gs.BorderTile chooses from

// The scale between the 320 x 200 design space and the screen, 16.16.
extern int32_t f_xdim, f_ydim, x_pix_size, y_pix_size, x_aspect_mul, y_aspect_mul;
extern int32_t GlobSpriteBoxUpdateEveryFrame;  // box sprites drawn every frame instead of once per page
extern int16_t DebugBorderShade;               // shade of new box sprites

// The crosshair's place, 16.16 in 320 x 200 units.
extern int32_t CrosshairX, CrosshairY;
extern int32_t dimensionmode, zoom;  // 3 view, 5 map over the view, 6 textured map, 2 zoom keys only; map zoom

// Panel sprite IDs and priorities of the screen frame.
enum {
    ID_BORDER_LEFT = 1,
    ID_BORDER_RIGHT = 2,
    ID_BORDER_TOP = 3,
    ID_BORDER_BOTTOM = 4,
    ID_BORDER_SHADE = 5,
    PRI_BORDER = 64,
    PRI_BORDER_SHADE = 65,
    PRI_FRAG_BAR = 128,
    PRI_STATUS_BAR = 192,
    STATUS_BAR_PIC = 2434,
    FRAG_ROW_PIC = 2920,
};

// Sets the view window for the screen size (value; -1 keeps the current one) and redraws border, status bar and
// frag bar. Only for the local player; a size above 14 becomes 14 and nothing else happens in that call.
void SetBorder(PlayerRec *pp, int32_t value);
// Asks for border and status bar to be redrawn on the next frame.
void SetRedrawScreen(PlayerRec *pp);
void SetCrosshair(void);
// Recomputes the scale values from xdim and ydim.
void SetupAspectRatio(void);
// Lets screen drawing reach every row of every column again.
void ClearStartMost(void);
// Reserves the top rows for the frag bar in a multiplayer game that is not cooperative, and draws it.
void SetFragBar(PlayerRec *pp);
// The bevel ring around the view window (ID 5); redraw asks for it to be made at all.
void BorderShade(PlayerRec *pp, bool redraw);
void DrawBorderShade(PlayerRec *pp, int16_t ring, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Tiles the area (x1, y1)-(x2, y2) around the view window with the border tile (IDs 1 to 4).
void DrawBorder(PlayerRec *pp, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A piece of the border tile in screen pixels at (x, y), clipped to the box, drawn before the view once per page.
PanelSpriteRec *pSpawnFullScreenSpriteBox(PlayerRec *pp, int16_t id, int16_t pic, int32_t pri, int16_t x, int16_t y,
                                          int16_t x1, int16_t y1, int16_t x2, int16_t y2);
