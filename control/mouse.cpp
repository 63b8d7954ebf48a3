// Mouse calls of the control library over the platform's accumulated motion and buttons.
#include "mouse.h"

#include "baselayer.h"

int32_t MOUSE_Init(void)
{
    initmouse();
    return (inputdevices & 2) ? 1 : 0;
}

void MOUSE_Shutdown(void)
{
    grabmouse(0);
    moustat = 0;
}

void MOUSE_ShowCursor(void) {}
void MOUSE_HideCursor(void) {}
void MOUSE_GetPosition(int32_t *, int32_t *) {}

int32_t MOUSE_GetButtons(void)
{
    int32_t b = 0;
    readmousebstatus(&b);
    return b;
}

void MOUSE_ClearButton(int32_t mask) { mouseb &= ~mask; }

void MOUSE_GetDelta(int32_t *x, int32_t *y)
{
    int32_t dx = 0, dy = 0;
    if (mouseacquired && appactive && moustat) readmousexy(&dx, &dy);
    *x = dx;
    *y = dy;
}
