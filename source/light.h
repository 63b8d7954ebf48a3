// Sector lighting: steady, flickering, fading and diffuse lights.
#pragma once

void InitLighting(void);
