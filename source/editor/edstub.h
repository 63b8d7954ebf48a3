// The editor's game extension: the hooks through which the editor core reaches the game's side, and the small
// routines the extension's modules share.
#pragma once

#include <cstdint>

#include "build.h"

// ---- Extension state
extern uint8_t option[10];          // bytes 0 and 1 set, 4 and 5 cleared by the configuration reader
extern uint8_t kvxloaded;           // the voxel list has been read (once a run)
extern int32_t loaded_numwalls;     // the wall count the last fix-up saw
extern uint8_t DebugActorFreeze;    // 0 nothing hidden, 1 markers and actors hidden, 2 all hidden
extern uint8_t bAutoSize, bVoxelsOn, bSpinBobVoxels; // drawn-size correction, voxels, spinning pickups
extern int16_t rotang;              // the pickups' spin angle
extern char defsfilename[256];      // the definitions file, "ksv.def"
extern char messagebuf[256];        // the pending message line
extern int16_t messagedelay;        // 3D frames it still shows, 0 none
extern int32_t framecnt;            // the frame-rate ring's index, 0..15
extern int32_t frameval[16];        // the clock of each of the last 16 frames
extern char tempbuf[256];           // scratch text for captions, prompts and status lines
extern int16_t aVoxelArray[MAXTILES]; // the voxel drawn for a tile, -1 none (from the voxel list)
extern const int16_t tagcheck[62];  // the reserved marker hitags

// ---- Hooks the editor core calls
// Starts the editor: search paths, the main group file, the configuration, the engine. 0; 1 when "vorlen.cfg"
// was missing (defaults in use); -1 when the engine failed (the message box has been shown).
int32_t ExtInit(void);
// Closes the group files and writes "vorlen.cfg": the writer's result.
int32_t ExtUnInit(void);
void ExtPreCheckKeys(void);
void ExtAnalyzeSprites(void);
void ExtCheckKeys(void);
void ExtPreLoadMap(void);
void ExtLoadMap(const char *mapname);
void ExtPreSaveMap(void);
void ExtSaveMap(const char *mapname);
// Caption texts (in tempbuf until the next call; "" for none).
const char *ExtGetSectorCaption(int16_t sectnum);
const char *ExtGetWallCaption(int16_t wallnum);
const char *ExtGetSpriteCaption(int16_t spritenum);
void ExtShowSectorData(int16_t sectnum);
void ExtShowWallData(int16_t wallnum);
void ExtShowSpriteData(int16_t spritenum);
void ExtEditSectorData(int16_t sectnum);
void ExtEditWallData(int16_t wallnum);
void ExtEditSpriteData(int16_t spritenum);
// The editor's timer hook, which the engine's faketimerhandler calls while it draws: keeps the clock running.
void ExtFakeTimerHandler(void);

// ---- Shared routines
// Shows a text (taken as it is, never as a format) on the 3D screen's message line for 512 frames, in colour 1.
void Message(const char *text, uint8_t colour);
// Draws the pending message and counts its frames down.
void ShowMessage(void);
// "label value" on the 2D status bar at column, row (8-pixel cells below ydim16).
void PrintStatus(const char *label, int32_t value, uint8_t column, uint8_t row, uint8_t colour);
// The first held key's entry in keystatus (of all, or of first..last), or NULL.
uint8_t *BKeyPressed(void);
uint8_t *KeyPressedRange(uint8_t *first, uint8_t *last);
void ResetKeyRange(uint8_t *first, uint8_t *last);
void ResetKeys(void);
// Shows every hidden sprite; clears every sprite's search mark.
void ResetSprites(void);
void ResetSpriteFound(void);
// The sprite and wall fix-up: owners by kind, new sprites' skill, wall marks when the wall count changed.
void SetSpriteExtra(void);
// 1 when the sprite's hitag is a reserved marker hitag, else 0.
int32_t DoMatchCheck(const spriterec *sp);
void dsprintf(char *buffer, int32_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void dsprintf_null(char *buffer, const char *fmt, ...);
void ExtCheckKeysNotice(void);

// ---- Captions and the marker-name table (captions.cpp)
#define ST1 2307                    // the marker sprite's tile
#define MAXSTAGINFO 1024
struct StagInforec {
    char name[64];
    uint32_t flags;
};
extern StagInforec StagInfo[MAXSTAGINFO]; // marker kinds by hitag, rebuilt at every map load
extern int16_t CaptionMode;         // sprite captions 0..4 (2 at start)
void BuildStagTable(void);
// Draws a sector-object marker's clip box in the 2D view.
void DrawClipBox(int16_t spritenum);
void SectorMidPoint(int16_t sectnum, int32_t *xmid, int32_t *ymid, int32_t *zmid);

// ---- Data panels and the sprite search (panels.cpp)
extern int32_t numsprite[MAXSPRITES], multisprite[MAXSPRITES]; // the item count by tile
extern int16_t FindPicNum, FindSpriteNum;
extern uint8_t bFindPicNum, bFindHiTag, bFindLowTag;
extern int16_t siNextTag, siNextEndTag;
void FindSprite(int16_t picnum, int16_t spritenum);
void FindNextSprite(int16_t picnum);
void FindNextTag(void);
void ShowNextTag(void);

// ---- Context help (edhelp.cpp)
// Pages the section of "ksvbhelp.hlp" that belongs to the sprite's kind on the 2D status bar.
void ContextHelp(int16_t spritenum);
// The offset just past the character that ends the first "@" token of text equal to key (upper-cased), or 0.
int32_t GetAToken(const char *key, const char *text, int32_t length);
// Clears the middle of the status bar and prints text on it in the small font.
void Msg(const char *text, uint8_t colour);
// The help section number of a sprite: its hitag, 500 for 501..600, 999 for an untagged sprite.
int32_t HelpSection(const spriterec *sp);

// ---- Voxel list (edvoxels.cpp)
// Reads the voxel list into the voxel slots and aVoxelArray (every tile without a voxel first); a line short of
// a token or out of range is named and passed over.
void LoadKVXFromScript(const char *filename);

// ---- Floor-above-floor view of the 3D mode (brooms.cpp)
extern uint8_t FAFon;                // the stacked view is on
extern uint8_t FAF_DontMoveSectors;  // the finders only locate the sector
struct FAFsaverec {                  // the surfaces one overlap drawing moved
    int32_t zval[400];
    int16_t sectnum[400];
    int16_t pic[400];
    int16_t slope[400];
    int16_t zcount;
};
extern FAFsaverec save;
extern int16_t bak_searchsector, bak_searchwall, bak_searchstat;
// Each 3D frame before drawing: key 3 toggles the view, key 4 jumps through a view surface, and the other level
// is drawn under the frame.
void ToggleFAF(void);
// Files the view markers in list 60 and swaps tiles 341/342 for 2356/2357, remembering every surface changed.
void SetupVorlenFAF(void);
// Puts back exactly the surfaces the set-up changed (those still holding its tile) and the markers to list 0.
void ResetVorlenFAF(void);
// Forgets the set-up's record without touching the map (a new map was loaded).
void FAF_ForgetSetup(void);
void DrawOverlapRoom(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sectnum);
// 1 when the point was carried into the level above (ceiling) or below (floor); the other level's view
// surfaces are moved aside into save unless FAF_DontMoveSectors is set.
int32_t FindCeilingView(int32_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum);
int32_t FindFloorView(int32_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum);
// The upper and lower sector of a stack at a point (-1 both when none).
void GetUpperLowerSector(int32_t match, int32_t x, int32_t y, int16_t *upper, int16_t *lower);
void FAF_AfterDrawRooms(void);
int16_t ViewSectorInScene(int16_t sectnum, int16_t kind, int16_t hitag);
int32_t PicInView(int16_t tile, uint8_t clear);
int32_t SectorInScene(int16_t sectnum);
[[noreturn]] void _Assert(const char *expr, const char *file, unsigned line);

// ---- Game keys and menus (gamekeys.cpp)
void MoreKeys(int16_t searchstat, int16_t searchwall, int16_t searchsector, int16_t pointhighlight);
void Keys3D(void);
// The W key of the 3D mode: pastes the clipboard's tile onto the aimed object.
void WKey3D(void);
// The 2D keys: ' + M the shade menu, ' + V the caption mode, ' + D the clip distance of marked sprites.
void Keys2D(void);
void ToggleSprites(void);
void ShadeMenu(void);
void PlaxSetShade(void);
void PlaxAdjustShade(void);
void AdjustShade(void);
void AdjustVisibility(void);
void SetClipdist2D(void);
