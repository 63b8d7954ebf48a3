// Weapons: the shots, projectiles and the marks they leave.
#pragma once

void QueueReset(void);
