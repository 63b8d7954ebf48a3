// Mouse calls of the control library over the platform's accumulated motion and buttons.
#pragma once

#include <cstdint>

// Enables the mouse; 1 when one is available.
int32_t MOUSE_Init(void);
void MOUSE_Shutdown(void);
void MOUSE_ShowCursor(void);
void MOUSE_HideCursor(void);
// Button bits: bit n is button n.
int32_t MOUSE_GetButtons(void);
// Forgets the given button bits until the platform reports them again.
void MOUSE_ClearButton(int32_t mask);
void MOUSE_GetPosition(int32_t *x, int32_t *y);
// The motion since the last call; 0, 0 while the mouse is not grabbed, the window inactive or the mouse off.
void MOUSE_GetDelta(int32_t *x, int32_t *y);
