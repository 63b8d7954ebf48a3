// Frame drawing: the game's view of the world, the screen overlays and the mode setter.
#pragma once

#include "border.h"
#include "gamedefs.h"

struct PlayerRec;

extern int32_t smoothratio;  // part of the tic elapsed, 0..65536
extern int32_t DrawScreen, ScreenSavePic, RedrawScreen, FAF_DebugView;
extern int32_t ScrollMode2D, Follow_posx, Follow_posy;

// Draws and presents one frame for the viewed player pp.
void drawscreen(PlayerRec *pp);
int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp);
void BackView(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CircleCamera(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CameraView(PlayerRec *pp, int32_t *tx, int32_t *ty, int32_t *tz, int16_t *tsectnum, int16_t *tang,
                int32_t *thoriz);
// The savegame thumbnail: rendered into tile 6017 (returned); the tile is locked until ScreenTileUnLock.
int32_t ScreenSaveSetup(PlayerRec *pp);
int32_t ScreenLoadSaveSetup(PlayerRec *pp);
void ScreenTileUnLock(void);
// F12 writes a screenshot (the game clock does not run meanwhile) and says whether it was written.
void ScreenCaptureKeys(void);

// ---------------------------------------------------------------------------------------------------------------
// The overlays over the view and the keys after the frame

extern int32_t SpriteInfo;  // the targeted-sprite read-out: 0 off, 1 on, 2 with the target's position
extern const int16_t CompassShade[10];
extern const int16_t CompassPic[32];

// The compass strip over the status bar: ten pieces around the viewed player's heading, one piece per 64 angle units.
void DrawCompass(PlayerRec *pp);
// The frame rate over the last 16 frames, and with LocationInfo 2 the player's position.
void PrintLocationInfo(PlayerRec *pp);
void PrintSpriteInfo(PlayerRec *pp);
// The single-player kills and secrets lines (with the Stats setting).
void SecretInfo(PlayerRec *pp);
// The chat line and the console line being typed, with their cursors.
void DrawMessageInput(void);
void DrawConInput(void);
// The cheat refusal, the screen-size and map-zoom keys and the screenshot key.
void DrawCheckKeys(PlayerRec *pp);
void ResizeView(PlayerRec *pp);

// ---------------------------------------------------------------------------------------------------------------
// Sprite view post-processing: the frame's view list (tsprite) between drawrooms and drawmasks.

struct spriterec;
// The sprite the sprite read-out targets: its view entry is tinted once (palette 14), then the marker is -1. Kept
// on the display side so that drawing never writes the world.
extern int16_t SpriteInfoTarget;

// Edits the view list in place; mirror is non-zero for a mirror's or an overlapping room's list.
void analyzesprites(int32_t viewx, int32_t viewy, int32_t viewz, int32_t mirror);
// Places attached sprites on their hosts in the view list.
void post_analyzesprites(void);
// The rotation frame (0..7, 0 facing the viewer) of view entry i; sets or clears the entry's x-flip for 5 rotations.
int16_t GetRotation(int16_t tSpriteNum, int32_t viewx, int32_t viewy);
void SetActorRotation(int16_t tSpriteNum, int32_t viewx, int32_t viewy);
// Appends a flattened dark copy of the entry on the ground below it when the viewer is high enough above it.
void DoShadows(spriterec *tsp, int32_t viewz);
int32_t DoShadowFindGroundPoint(spriterec *tsp);
void DoMotionBlur(spriterec *tsp);
struct UserRec;
void DoStarView(spriterec *tsp, UserRec *u, int32_t viewz);
// A copy of the entry as a sprite of status 11 in the sector, removed after the frame; -1 when no sprite is free.
int16_t CopySprite(const spriterec *tsp, int16_t newsector);
// A copy across the view ceiling or floor of the entry's sector when the entry reaches through it, else -1.
int16_t ConnectCopySprite(const spriterec *tsp);
// Appends the sprites around each warp pair's markers, seen at the other marker.
void WarpCopySprite(void);

// The overhead map: seen walls and sprites around the centre, turned so that the angle points up.
void drawoverheadmap(int32_t cposx, int32_t cposy, int32_t czoom, int16_t cang);
// The map zoom at which the level reachable from (x, y) in sector sectnum, turned any way, fits a screen that many
// rows high.
int32_t MapFitZoom(int32_t x, int32_t y, int16_t sectnum, int32_t screenheight);
