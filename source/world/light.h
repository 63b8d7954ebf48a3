// Sector lighting: steady, flickering, fading and diffuse lights.
#pragma once

#include <cstddef>
#include <cstdint>

// Shades the light's sector (floor, ceiling, walls by its extra bits) with the offset from its base shades; the
// shades wrap in 8 bits.
void SectorLightShade(int16_t spritenum, int16_t intensity);
// The diffuse lights of the light's match follow its current shade, each by its rank.
void DiffuseLighting(int16_t spritenum);
// Switches the lights of the match: state 1 on, 0 off, -1 over.
void DoLightingMatch(int16_t match, int16_t state);
// Level load: every light not yet set by a match applies its own on or off state to its match.
void InitLighting(void);
// Per tick: the flickering and fading lights step.
void DoLighting(void);

// The level check: a flickering or fading light whose interval is below 1 (its step loop would never end).
bool CheckLightValues(const char *mapname, char *msg, size_t msgsize);
