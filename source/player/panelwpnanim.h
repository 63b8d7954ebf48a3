// The shapes the weapons' animators share (used by the panel weapon modules only).
#pragma once

#include "panel.h"

#include <cstdint>

struct PlayerRec;

#define FIRE_BIT    (1u << 17)
#define HOLSTER_BIT (1u << 30)

// The sprite's whole-pixel position, read and set on its 16.16 coordinates.
inline int X(const PanelSpriteRec *psp) { return PanelX(psp); }
inline int Y(const PanelSpriteRec *psp) { return PanelY(psp); }
inline void SetX(PanelSpriteRec *psp, int x) { psp->ScreenX = (int32_t)((uint32_t)x << 16); }
inline void SetY(PanelSpriteRec *psp, int y) { psp->ScreenY = (int32_t)((uint32_t)y << 16); }
inline void AddY(PanelSpriteRec *psp, int dy) { SetY(psp, Y(psp) + dy); }
inline void AddX(PanelSpriteRec *psp, int dx) { SetX(psp, X(psp) + dx); }

bool FireHeld(const PlayerRec *pp);
// The size of the sprite's current picture (0 when it has none).
int Height(const PanelSpriteRec *psp);
int Width(const PanelSpriteRec *psp);
void WeaponSound(PlayerRec *pp, int32_t num, uint32_t flags);
int16_t Moving(const PlayerRec *pp);

// Places an overlay at its offset unless it already has one.
void PlaceOverlay(PANEL_OVERLAY &o, int16_t x, int16_t y);
// The player's panel sprite list as its head record (made an empty ring when it is not one yet).
PanelSpriteRec *PanelListHead(PlayerRec *pp);

// Moves the sprite to the next entry of its table, calling a quick entry's animator at once.
void pStatePlusOne(PanelSpriteRec *psp);
// Moves along MoveAngle at MoveSpeed on the 16.16 position (a recoil or swing step).
void MoveAlong(PanelSpriteRec *psp);
void BobSetup(PanelSpriteRec *psp, int16_t width, int16_t shift);
void Bob(PanelSpriteRec *psp, int16_t width, int16_t shift);

// The holster key, death and a locked weapon put the weapon down; these keys bring it back. True when the state
// was changed.
bool pWeaponHideKeys(PanelSpriteRec *psp, const PanelStateRec *hide);
bool pWeaponUnHideKeys(PanelSpriteRec *psp, const PanelStateRec *raise);

// Raise: waits while the old weapon goes down, then rises 9 a tick to its rest height and idles.
bool Present(PanelSpriteRec *psp, int resty);
// Hide: down 9 a tick until below the screen, then waits there for the keys that bring it back.
bool Hide(PanelSpriteRec *psp, int bound);
// Lower: down 9 a tick; off screen the player may select again and the sprite goes.
void Retract(PanelSpriteRec *psp, int bound, int weapon);
// The rest tick's first half: the hide check and the bob. Returns false when the weapon was hidden. fire tells
// whether a shot is wanted.
bool RestCommon(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool &fire);
// The rest test inside a fire table: go on while fire is wanted and allowed, else back to idle.
// A quick entry that leads back to itself (advance) moves on explicitly; the others go on by their duration.
void RestTest(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool advance = false);
// A recoil step down: along MoveAngle, slowing; at the floor it turns back up.
void RecoilDown(PanelSpriteRec *psp, int floor);
// A recoil step up: along MoveAngle, speeding; at the rest height it settles at its home place.
void RecoilUp(PanelSpriteRec *psp, int restY, int homeX);
