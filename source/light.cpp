// Sector lighting: steady, flickering, fading and diffuse lights.
#include "light.h"

// pending: the flickering and fading light effects
void InitLighting(void) {}
