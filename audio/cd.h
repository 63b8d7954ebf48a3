// The CD audio interface: selects a device from the driver table and passes each request on.
#pragma once

enum CD_Errors {
    CD_Error = -1,
    CD_Ok = 0,
    CD_InvalidCard,
    CD_DriverError,
};

extern int CD_ErrorCode;

int CD_GetError(void);
const char *CD_ErrorString(int code);
int CD_Init(int SoundCard);
void CD_Shutdown(void);
int CD_Play(int track, int loop);
void CD_Stop(void);
void CD_Pause(int pauseon);
int CD_IsPlaying(void);
void CD_SetVolume(int volume);
