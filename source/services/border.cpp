// View window, border, crosshair and frag bar.
#include "border.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"
#include "render.h"
#include "tiles.h"

#include "settings.h"
#include "draw.h"
#include "gamebase.h"
#include "netrules.h"
#include "player.h"
#include "text.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------------
// Screen sizes and scale

// Sizes 0 and 1 are the full-screen view (1 with the mini bar), 2 the full width above the status bar, and each
// size from 3 up a view 16 units narrower than the one before, keeping the shape of the space above the bar.
const BorderInfoRec BorderInfoValues[MAX_BORDER_NUM + 1] = {
    {0, 0, 0},   {0, 0, 0},    {0, 48, 0},   {0, 48, 16},  {0, 48, 32},  {0, 48, 48},  {0, 48, 64},  {0, 48, 80},
    {0, 48, 96}, {0, 48, 112}, {0, 48, 128}, {0, 48, 144}, {0, 48, 160}, {0, 48, 176}, {0, 48, 192},
};
BorderInfoRec BorderInfo;

const int16_t RegBorderTest[BORDER_TILE_COUNT] = {
    51,  53,   127,  128,  140,  145,  152,  197,  198,  201,  205,  206,  213,  218,  242,  243,  245,  246,  247,
    257, 2560, 2561, 2562, 2570, 2571, 2572, 2573, 2576, 2578, 2579, 2580, 2581, 2582, 2583, 2584, 2585, 2593, 2594,
};

int32_t f_xdim, f_ydim, x_pix_size, y_pix_size, x_aspect_mul, y_aspect_mul;
int32_t GlobSpriteBoxUpdateEveryFrame;
int16_t DebugBorderShade;
int32_t CrosshairX, CrosshairY;
int32_t dimensionmode = 3, zoom = 768;
int32_t BorderAdjust = 1;

static bool islocal(const PlayerRec *pp) { return pp == &Player[myconnectindex]; }

static const BorderInfoRec &borderrow(int32_t n) { return BorderInfoValues[std::clamp(n, 0, (int32_t)MAX_BORDER_NUM)]; }

// The status bar's height in screen pixels for the size in use.
static int32_t barpixels(void) { return (int32_t)(((int64_t)BorderInfo.BarHeight * y_aspect_mul) >> 16); }

static int16_t tilew(int32_t pic) { return pic >= 0 && pic < MAXTILES ? tilesizx[pic] : 0; }
static int16_t tileh(int32_t pic) { return pic >= 0 && pic < MAXTILES ? tilesizy[pic] : 0; }

static int16_t bordertile(void)
{
    const int32_t n = gs.BorderTile % BORDER_TILE_COUNT;
    return RegBorderTest[n < 0 ? n + BORDER_TILE_COUNT : n];
}

void SetupAspectRatio(void)
{
    const int32_t w = std::max(xdim, 1), h = std::max(ydim, 1);
    f_xdim = w << 16;
    f_ydim = h << 16;
    x_pix_size = (320 << 16) / w;
    y_pix_size = (200 << 16) / h;
    x_aspect_mul = f_xdim / 320;
    y_aspect_mul = f_ydim / 200;
}

void SetCrosshair(void)
{
    const int32_t cx = windowx1 + (windowx2 - windowx1) / 2, cy = windowy1 + (windowy2 - windowy1) / 2;
    CrosshairX = (int32_t)(cx / (xdim / 320.0)) << 16;
    CrosshairY = (int32_t)(cy / (ydim / 200.0)) << 16;
}

void ClearStartMost(void)
{
    for (int32_t i = 0; i < std::min(xdim, (int32_t)MAXXDIM); i++) {
        startdmost[i] = (int16_t)ydim;
        startumost[i] = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Box sprites: the border tile laid over the screen in pieces

PanelSpriteRec *pSpawnFullScreenSpriteBox(PlayerRec *pp, int16_t id, int16_t pic, int32_t pri, int16_t x, int16_t y,
                                          int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    PanelSpriteRec *psp = pSpawnSprite(pp, nullptr, (uint8_t)pri, x, y);
    psp->Tag = id;
    psp->FixedPic = pic;
    psp->DrawsLeft = (int16_t)(GlobSpriteBoxUpdateEveryFrame ? 1 : numpages);
    psp->StatePic = -1;
    psp->ClipLeft = x1;
    psp->ClipTop = y1;
    psp->ClipRight = x2;
    psp->ClipBottom = y2;
    psp->Flags |= PANF_DRAW_BEFORE_VIEW | PANF_NOT_VIEW_CLIP | PANF_SCREEN_BOX | PANF_KILL_AFTER_SHOW;
    psp->Shade = DebugBorderShade;
    return psp;
}

namespace {
struct Box {
    int32_t x1, y1, x2, y2;  // inclusive
    int16_t id;
    int16_t shade;
};
}  // namespace

// Walks the screen in steps of the tile from (0, 0) and lays a piece of it clipped to each box it reaches; with
// touching, a tile that only borders a box counts as reaching it. A tile without width or height lays nothing.
static void layboxes(PlayerRec *pp, int16_t pic, int32_t pri, const Box *boxes, int32_t n, bool touching, bool shaded)
{
    const int32_t tw = tilew(pic), th = tileh(pic);
    if (tw <= 0 || th <= 0) return;
    const int32_t reach = touching ? 0 : 1, beyond = touching ? 1 : 0;
    for (int32_t y = 0; y < ydim; y += th)
        for (int32_t x = 0; x < xdim; x += tw)
            for (int32_t i = 0; i < n; i++) {
                const Box &b = boxes[i];
                if (b.x1 > b.x2 || b.y1 > b.y2) continue;
                if (x - beyond > b.x2 || y - beyond > b.y2 || x + tw - reach < b.x1 || y + th - reach < b.y1) continue;
                PanelSpriteRec *psp =
                    pSpawnFullScreenSpriteBox(pp, b.id, pic, pri, (int16_t)x, (int16_t)y, (int16_t)b.x1, (int16_t)b.y1,
                                              (int16_t)b.x2, (int16_t)b.y2);
                if (shaded) psp->Shade = b.shade;
            }
}

void DrawBorderShade(PlayerRec *pp, int16_t ring, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int16_t lit = (int16_t)(27 - 6 * ring), dark = (int16_t)(20 - 6 * ring);
    const Box strips[4] = {
        {x1 - 1, y1 - 1, x2 + 1, y1, ID_BORDER_SHADE, lit},   // top
        {x1 - 1, y2, x2 + 1, y2 + 1, ID_BORDER_SHADE, dark},  // bottom
        {x1 - 1, y1 - 1, x1, y2 + 1, ID_BORDER_SHADE, lit},   // left
        {x2, y1 - 1, x2 + 1, y2 + 1, ID_BORDER_SHADE, dark},  // right
    };
    layboxes(pp, bordertile(), PRI_BORDER_SHADE, strips, 4, true, true);
}

void BorderShade(PlayerRec *pp, bool redraw)
{
    if (redraw) pKillScreenSpiteIDs(pp, ID_BORDER_SHADE);
    const int32_t bottom = ydim - barpixels() - 2;
    for (int16_t i = 0; i < 4; i++) {
        const int32_t x1 = std::max(windowx1 - (i + 1), 0), y1 = std::max(windowy1 - (i + 1), 0);
        const int32_t x2 = std::min(windowx2 + (i + 1), xdim - 1), y2 = std::min(windowy2 + (i + 1), bottom);
        DrawBorderShade(pp, i, x1, y1, x2, y2);
    }
}

void DrawBorder(PlayerRec *pp, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const Box regions[4] = {
        {x1, y1, windowx1 - 1, y2, ID_BORDER_LEFT, 0},
        {windowx2 + 1, y1, x2, y2, ID_BORDER_RIGHT, 0},
        {windowx1, y1, windowx2, windowy1 - 1, ID_BORDER_TOP, 0},
        {windowx1, windowy2 + 1, windowx2, y2, ID_BORDER_BOTTOM, 0},
    };
    layboxes(pp, bordertile(), PRI_BORDER, regions, 4, false, false);
}

// ---------------------------------------------------------------------------------------------------------------
// The screen size

void SetBorder(PlayerRec *pp, int32_t value)
{
    if (!islocal(pp) || !BorderAdjust) return;
    int32_t num = value >= 0 ? value : gs.BorderNum;
    if (num < 0) num = 0;
    if (num > MAX_BORDER_NUM) {
        gs.BorderNum = MAX_BORDER_NUM;
        return;
    }
    gs.BorderNum = (int8_t)num;
    BorderInfo = BorderInfoValues[num];

    // The view window, 16.16 until the pixels: the view is as wide as the size says and keeps the shape of the
    // space above the status bar.
    const int32_t aw = f_xdim - BorderInfo.WidthReserve * x_aspect_mul;
    const int32_t ah = f_ydim - BorderInfo.BarHeight * y_aspect_mul;
    const int32_t vw = f_xdim - BorderInfo.ViewShrink * x_aspect_mul;
    const int32_t w = vw >> 16;
    const int32_t x1 = (aw >> 17) - (vw >> 17);
    const int32_t h = (int32_t)((int64_t)w * (ah >> 16) / std::max(aw >> 16, 1));
    const int32_t y1 = (ah >> 17) - (h >> 1);
    // At 480 lines the bar starts in the middle of a pixel row: the view reaches under it so no gap shows.
    const int32_t y2 = (ydim == 480 && num == 2) ? y1 + h + 1 : y1 + h - 1;
    setview(x1, y1, x1 + w - 1, y2);

    SetCrosshair();

    if (num >= 3) {
        DrawBorder(pp, 0, 0, xdim - 1, ydim - barpixels() - 1);
        pKillScreenSpiteIDs(pp, ID_BORDER_SHADE);
        BorderShade(pp, true);
    }

    if (num >= 2) {
        if (num == 2) {
            const int16_t bottom = (int16_t)(((f_ydim - 48 * y_aspect_mul) >> 16) + (ydim == 480 ? 1 : 0));
            for (int32_t i = 0; i < std::min(xdim, (int32_t)MAXXDIM); i++) startdmost[i] = bottom;
        }
        pSpawnFullScreenSprite(pp, STATUS_BAR_PIC, PRI_STATUS_BAR, 0, (int16_t)(200 - tileh(STATUS_BAR_PIC)));
        PlayerUpdatePanelInfo(&Player[screenpeek]);
    }

    SetFragBar(pp);
}

void SetRedrawScreen(PlayerRec *pp)
{
    if (!islocal(pp) || !BorderAdjust) return;
    if (gs.BorderNum < 0) gs.BorderNum = 0;
    RedrawScreen = 1;
    BorderInfo = borderrow(gs.BorderNum);
}

// ---------------------------------------------------------------------------------------------------------------
// The frag bar

void SetFragBar(PlayerRec *pp)
{
    if (numplayers <= 1 || gNet.GameType == MULTI_GAME_COOPERATIVE) return;
    if (pp->PlayerSprite < 0 || pp->PlayerSprite >= MAXSPRITES) return;

    const int32_t rowh = tileh(FRAG_ROW_PIC) - 2;
    const int32_t rows = (std::max<int32_t>(OrigCommPlayers, 1) - 1) / 4 + 1;
    const int32_t hb = (int32_t)((rowh * rows + 2) * (ydim / 200.0));

    // The view is not drawn under the bar.
    if (windowy1 < hb)
        for (int32_t x = std::max(windowx1, 0); x <= windowx2 && x < MAXXDIM; x++) startumost[x] = (int16_t)hb;

    for (int32_t r = 0; r < rows; r++) pSpawnFullScreenSprite(pp, FRAG_ROW_PIC, PRI_FRAG_BAR, 0, (int16_t)(r * rowh));

    int32_t guard = 0;
    for (int32_t i = connecthead; i >= 0 && i < PLAYER_RECORDS && guard < MAXMULTIPLAYERS;
         i = connectpoint2[i], guard++) {
        PlayerUpdateKills(&Player[i], 0);
        DisplayFragNames(&Player[i]);
    }
}
