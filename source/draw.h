// Frame drawing: the game's view of the world, the screen overlays and the mode setter.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t smoothratio;  // part of the tic elapsed, 0..65536
extern int32_t DrawScreen, ScreenSavePic, RedrawScreen, FAF_DebugView;
extern int32_t dimensionmode, zoom; // 3 view, 5 map over the view, 6 textured map, 2 zoom keys only; map zoom
extern int32_t ScrollMode2D, Follow_posx, Follow_posy;

// Draws and presents one frame for the viewed player pp.
void drawscreen(PlayerRec *pp);
int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp);
void BackView(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CircleCamera(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CameraView(PlayerRec *pp, int32_t *tx, int32_t *ty, int32_t *tz, int16_t *tsectnum, int16_t *tang, int32_t *thoriz);
// The savegame thumbnail: rendered into tile 6017 (returned); the tile is locked until ScreenTileUnLock.
int32_t ScreenSaveSetup(PlayerRec *pp);
int32_t ScreenLoadSaveSetup(PlayerRec *pp);
void ScreenTileUnLock(void);
// F12 writes a screenshot (the game clock does not run meanwhile).
void ScreenCaptureKeys(void);
// Sprite view post-processing: the frame's view list after drawrooms.
void analyzesprites(int32_t viewx, int32_t viewy, int32_t viewz, int32_t mirror);
void post_analyzesprites(void);
