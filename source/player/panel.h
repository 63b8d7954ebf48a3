// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct PanelSpriteRec;
struct PanelStateRec;
struct saveable_module;

// The head of a player's panel sprite list: laid out like the first two fields of a panel sprite, so that it
// closes the ring as a node of its own (an empty list is the head pointing at itself).
struct PANEL_SPRITE_LIST {
    PANEL_SPRITE_LIST *Next, *Prev;
};

// A panel animator or per-tick function.
using PANEL_SPRITE_FUNC = void (*)(PanelSpriteRec *psp);

// PanelStateRec.Flags.
#define psf_Invisible 0x10000u    // not drawn while in this state
#define psf_QuickCall 0x800000u   // the animator runs as the stepping enters the state
#define psf_Xflip     0x1000000u  // drawn mirrored left to right
#define psf_ShadeHalf 0x2000000u  // half the computed shade
#define psf_ShadeNone 0x4000000u  // fully lit

// One entry of a compiled-in panel state table (ps_ tables).
struct PanelStateRec {
    int16_t Pic;       // 0: draw nothing
    int32_t Duration;  // clock counts; 0 passes through in the same step
    PANEL_SPRITE_FUNC OnTick;
    const PanelStateRec *NextState;
    uint32_t Flags;
};

// PanelSpriteFlags: the bits of PanelSpriteRec.Flags.
#define PANF_UZI_HAS_SECOND   0x1u
#define PANF_UZI_SECOND       0x2u
#define PANF_BOBBING          0x4u
#define PANF_SHOTGUN_BURST    0x8u
#define PANF_UZI_RELOADING    0x10u
#define PANF_TRANS_FLIP       0x20u  // TranslucentReverse
#define PANF_LOWERED_HIDE     0x80u
#define PANF_TRANSLUCENT      0x100u
#define PANF_INVISIBLE        0x200u
#define PANF_DEATH_HIDE       0x400u
#define PANF_KILL_AFTER_SHOW  0x800u
#define PANF_SCALED_BOX       0x1000u
#define PANF_SCREEN_BOX       0x2000u
#define PANF_NOT_VIEW_CLIP    0x4000u  // NoViewClip
#define PANF_XFLIP            0x8000u
#define PANF_HIDDEN           0x10000u
#define PANF_SECTOR_SHADE     0x20000u
#define PANF_CORNER_ORIGIN    0x40000u
#define PANF_FIRE_ON_UNHIDE   0x100000u
#define PANF_JUMPING          0x200000u
#define PANF_FALLING          0x400000u
#define PANF_DRAW_BEFORE_VIEW 0x40000000u
#define PANF_REPEAT_PAGES     0x80000000u

// An overlay picture drawn after its sprite's own picture.
struct PANEL_OVERLAY {
    const PanelStateRec *OverState;  // when set its Pic is drawn and it is stepped like the sprite
    uint32_t Flags;                  // psf_ShadeNone: this and the following overlays of the frame unshaded
    int16_t OverTime;
    int16_t Pic;               // -1: none; used while OverState is empty
    int16_t OffsetX, OffsetY;  // -1, -1: not placed yet
};
#define MAX_PANEL_OVERLAYS 8

// One on-screen sprite of one player; made by pSpawnSprite and freed only by pKillSprite.
struct PanelSpriteRec {
    PanelSpriteRec *NextSprite, *PrevSprite;  // must come first: the list head stands in for a node
    PanelSpriteRec *Partner;
    const PanelStateRec *CurState;
    const PanelStateRec *LowerState, *RaiseState, *FireState, *IdleState;
    PlayerRec *Owner;
    int32_t ScreenX, ScreenY;  // 16.16; the upper 16 bits, read signed, are the whole position
    PANEL_OVERLAY Overlay[MAX_PANEL_OVERLAYS];
    PANEL_SPRITE_FUNC TickFunc;  // used while CurState is empty
    int16_t Tag;
    int16_t StatePic;  // -1: none
    int16_t FixedPic;
    int16_t ClipLeft, ClipTop, ClipRight, ClipBottom;
    int16_t MoveSpeed;
    int16_t DrawsLeft;
    int32_t RestX, RestY;
    uint32_t Flags;
    int32_t Priority;  // lower drawn first
    int32_t Scale;     // 65536 = 1.0
    int32_t VertSpeed, VertAccel, HorizSpeed;
    int16_t StateTime;
    int16_t MoveAngle, SpinAngle;
    int16_t BobPhase, BobWidth;
    int16_t ArcStep;
    int16_t BobHeightShift;
    int16_t Shade;
    int16_t Palette;
    int16_t LifeLeft;
    int16_t WeaponNumber;
};

// The whole screen position of a sprite.
inline int16_t PanelX(const PanelSpriteRec *psp) { return (int16_t)((uint32_t)psp->ScreenX >> 16); }
inline int16_t PanelY(const PanelSpriteRec *psp) { return (int16_t)((uint32_t)psp->ScreenY >> 16); }

// ---------------------------------------------------------------------------------------------------------------
// Sprites and their list

// A new sprite in the player's list, placed by priority (newest beneath older ones of equal priority).
PanelSpriteRec *pSpawnSprite(PlayerRec *pp, const PanelStateRec *state, uint8_t priority, int16_t x, int16_t y);
// Unlinks and frees the sprite; every partner link and player pointer that named it is cleared.
void pKillSprite(PanelSpriteRec *psp);
void pSuicide(PanelSpriteRec *psp);
void pSetSuicide(PanelSpriteRec *psp);
void pClearSpriteList(PlayerRec *pp);
// Removes every sprite whose Tag is id; true when one was removed.
bool pKillScreenSpiteIDs(PlayerRec *pp, int16_t id);
void pFlushPerms(PlayerRec *pp);
void pSetState(PanelSpriteRec *psp, const PanelStateRec *state);
// A fixed picture in screen pixels drawn once into every page and then removed (status-bar pieces); one of the
// same priority and position is reused.
PanelSpriteRec *pSpawnFullScreenSprite(PlayerRec *pp, int16_t pic, int16_t pri, int16_t x, int16_t y);
// The same, staying until removed.
PanelSpriteRec *pSpawnFullViewSprite(PlayerRec *pp, int16_t pic, int16_t pri, int16_t x, int16_t y);

// ---------------------------------------------------------------------------------------------------------------
// Stepping and drawing

// Steps the player's on-screen sprites, once a tick.
void pSpriteControl(PlayerRec *pp);
void pStateControl(PanelSpriteRec *psp);
void pDisplaySprites(PlayerRec *pp);
void PreUpdatePanel(void);
void UpdatePanel(void);
// One tick of the weapon bob; condition: the player moves (or fires, for the uzi).
void pWeaponBob(PanelSpriteRec *psp, int16_t condition);
// One step of a rising debris sprite; it turns to falling at the top of its arc.
void DoPanelJump(PanelSpriteRec *psp);
// Starts a debris sprite's jump.
void DoBeginPanelJump(PanelSpriteRec *psp);
// An occasional battle cry when a weapon fires.
void DoPlayerChooseYell(PlayerRec *pp);
void pToggleCrosshair(void);
void pNullAnimator(PanelSpriteRec *psp);

// Panel sprites (and the compass) are drawn; off while the help screens show.
extern int32_t PanelUpdateMode;
extern int32_t DebugPanel;      // a debug switch: no panel sprites drawn
extern int32_t useDarts;        // darts in place of throwing stars
extern uint8_t DrawBeforeView;  // set only while PreUpdatePanel runs
extern uint8_t UziRecoilYadj;   // added to the y of the sprite being bobbed (the uzi's recoil)

extern const saveable_module saveable_panel;

// ---------------------------------------------------------------------------------------------------------------
// Built by later modules

// The weapon keys and the weapon in hand, once a tick for each living player.
int WeaponOperate(PlayerRec *pp);
// The idle-hands animation: raise it, and lower it again.
void InitChops(PlayerRec *pp);
void ChopsSetRetract(PlayerRec *pp);

// ---------------------------------------------------------------------------------------------------------------
// Status bar: the full bar's pieces (viewed player, screen size 2 and up) and the mini bar (screen size 1)

extern const int16_t StatusKeyPics[8];
extern const int16_t wsum_xoff[3];
extern const int16_t wsum_back_pic[3];
extern const char *const wsum_fmt1[3];
extern const char *const wsum_fmt2[3];

// Heals (value >= 0; above 1000 past the limit of ordinary healing) or hurts (value < 0; -1000 - n with the strong
// flash, -2000 - n past the armour), then keeps the health within 0..MaxHealth and redraws it.
void PlayerUpdateHealth(PlayerRec *pp, int16_t value);
// Adds value to the armour, or sets it to value - 1000 from 1000 up; kept within 0..100.
void PlayerUpdateArmor(PlayerRec *pp, int16_t value);
// Adds to the ammunition of the weapon's slot within 0..max_ammo; a weapon that is its own ammunition is lost at 0.
void PlayerUpdateAmmo(PlayerRec *pp, int16_t weapon, int16_t value);
void PlayerUpdateWeaponSummary(PlayerRec *pp, int16_t weapon);
// Stores the weapon in hand and redraws its ammunition and the summary.
void PlayerUpdateWeapon(PlayerRec *pp, int16_t weapon);
void PlayerUpdateKeys(PlayerRec *pp);
// Redraws the time left of a death-match time limit.
void PlayerUpdateTimeLimit(PlayerRec *pp);
void PlayerUpdatePanelInfo(PlayerRec *pp);
// Changes the frag count (team mates' too in team play); 1000 and up wraps to 0, -99 is the floor.
void PlayerUpdateKills(PlayerRec *pp, int16_t value);
void UpdateMiniBar(PlayerRec *pp);
