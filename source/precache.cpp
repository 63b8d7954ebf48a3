// Precaching of the level's tiles and sounds.
#include "precache.h"

// pending: marks the tiles and sounds the level uses
void SetupPreCache(void) {}
// pending: loads what was marked and remembers the map in CacheLastLevel
void DoTheCache(void) {}
