// Weapons: the shots, projectiles and the marks they leave.
#include "weapon.h"

int32_t left_foot;

// pending: empties the queues of dead bodies, stars and wall marks
void QueueReset(void) {}
