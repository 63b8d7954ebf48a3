// Remote taunt sounds.
#include "rts.h"

// pending: opens the remote-taunt file
void RTS_Init(const char *filename) { (void)filename; }
// pending: plays remote taunt n
void PlaySoundRTS(int32_t rts_num) { (void)rts_num; }
// pending: frees the taunt lumps and their list
void RTS_Shutdown(void) {}
