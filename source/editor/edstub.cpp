// The editor's game extension: the hooks through which the editor core reaches the game's side.
#include "edstub.h"

// pending: advances the engine clock (sampletimer) so that the clock and its callback run while the engine draws
void ExtFakeTimerHandler(void) {}
