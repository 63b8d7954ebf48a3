// Weapons: the shots, projectiles and the marks they leave.
#pragma once

#include <cstdint>

void QueueReset(void);

// Footprints alternate between the left and the right foot.
extern int32_t left_foot;
