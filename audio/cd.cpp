// The CD audio interface: selects a device from the driver table and passes each request on.
#include "cd.h"

#include "drivers.h"

// Splits results in two: CD_Init and CD_Play return CD_Ok or CD_Error, while the reason for a
// failure stays in CD_ErrorCode for CD_ErrorString to turn into text. CD_Init has to come first,
// because it stores the table entry that the other requests are dispatched to.
int CD_ErrorCode = CD_Ok;

int CD_GetError(void) { return CD_ErrorCode; }

const char *CD_ErrorString(int code)
{
    switch (code) {
    case CD_Error: return CD_ErrorString(CD_ErrorCode);
    case CD_Ok: return "No error.";
    case CD_InvalidCard: return "Invalid or unsupported card.";
    case CD_DriverError: return SoundDriver_CD_ErrorString(SoundDriver_CD_GetError());
    default: return "Unknown error code.";
    }
}

int CD_Init(int SoundCard)
{
    if (SoundCard == -2) SoundCard = 1;
    // The cast turns negative numbers into huge ones, so a single comparison rejects both ends: -1
    // fails, 0 to 6 pass.
    if ((unsigned)SoundCard >= SoundDriver_NumDrivers) {
        CD_ErrorCode = CD_InvalidCard;
        return CD_Error;
    }
    if (!SoundDriver_IsCDSupported(SoundCard)) SoundCard = 0;
    Mirel_CDSoundDriver = SoundCard;
    if (SoundDriver_CD_Init() != 0) {
        CD_ErrorCode = CD_DriverError;
        return CD_Error;
    }
    CD_ErrorCode = CD_Ok;
    return CD_Ok;
}

void CD_Shutdown(void) { SoundDriver_CD_Shutdown(); }

int CD_Play(int track, int loop)
{
    if (SoundDriver_CD_Play(track, loop) != 0) {
        CD_ErrorCode = CD_DriverError;
        return CD_Error;
    }
    return CD_Ok;
}

void CD_Stop(void) { SoundDriver_CD_Stop(); }
void CD_Pause(int pauseon) { SoundDriver_CD_Pause(pauseon); }
int CD_IsPlaying(void) { return SoundDriver_CD_IsPlaying(); }
void CD_SetVolume(int volume) { SoundDriver_CD_SetVolume(volume); }
