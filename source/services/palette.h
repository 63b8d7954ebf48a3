// Palette flashes and fades: the tints of a player's screen and the front-end screen fades.
#pragma once

#include <cstdint>

struct PlayerRec;
// The display palette saved for each player when its tint started on the viewed screen (6-bit components).
extern uint8_t ppalette[][768];
// Overlay strengths of the OpenGL modes by 32 minus the fade amount.
extern const int32_t faderamp[32];
// The brightness setting applied with a palette.
void COVERsetbrightness(int32_t bright, const uint8_t *pal);
// Starts a tint toward palette colour startcolor: a positive amount is a short flash, amounts below -1000 hold.
void SetFadeAmt(PlayerRec *pp, int16_t damage, uint8_t startcolor);
// One decay step of a player's tint (every fourth tick while its fade amount is above 0).
void DoPaletteFlash(PlayerRec *pp);
// Ends any tint at once.
void ResetPalette(PlayerRec *pp);
// Blocking 32-step fades of the whole screen toward or from a palette colour, clicks clock counts a step.
void FadeIn(uint8_t startcolor, int32_t clicks);
void FadeOut(uint8_t startcolor, int32_t clicks);
// Waits until the clock has moved by clicks, handling platform events.
void Fade_Timer(int32_t clicks);
