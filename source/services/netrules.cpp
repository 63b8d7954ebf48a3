// The running network game's rules and the level's clock.
#include "netrules.h"

NetRulesRec gNet;
const int16_t TimeLimitTable[9] = {0, 3, 5, 10, 15, 20, 30, 45, 60};

int32_t PlayClock;
