// The 3D edit mode's key handler and the camera's timer callback.
#include "editor.h"

#include "baselayer.h"

// Settings of the 3D edit mode (the game extension chooses them at start).
int32_t defaultspritecstat = 0; // cstat of a newly inserted sprite
int32_t tamsksplayerheight = 58; // the camera's eye above the floor, in 256 z units
int32_t zmode = 0;               // 0 follow the floor, 1 fixed height, 2 free
int32_t vel = 0, svel = 0, angvel = 0, hvel = 0;

// pending: the 3D edit mode's commands (aiming, tiles, shades, tags, sprites, the number prompt). Until they
// are built only the 2D-mode key works: it enters the 2D editor, and the 3D mode goes on when it returns.
void editinput(void)
{
    const uint8_t key2d = vorlenkeys[14];
    if (key2d && keystatus[key2d]) {
        keystatus[key2d] = 0;
        overheadeditor();
    }
}

// pending: the camera's motion per timer tick: velocities from the movement keys and the mouse, clipping
void keytimerstuff(void) {}
