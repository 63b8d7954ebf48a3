// Remote taunt sounds.
#pragma once

#include "gamedefs.h"

void RTS_Init(const char *filename);
void PlaySoundRTS(int32_t rts_num);
void RTS_Shutdown(void);
