// Precaching of the level's tiles and sounds.
#pragma once

void SetupPreCache(void);
void DoTheCache(void);
