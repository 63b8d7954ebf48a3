// The sound device table: digital sound, CD audio and MIDI each dispatch through the entry they selected.
#include "drivers.h"

#include "driver_nosound.h"
#include "driver_sdl.h"

// Routes sound requests to device records. Three separate indices choose an entry of one shared
// table, so digital sound can use SDL while MIDI uses the silent device. The index has to be set
// before the service's Init is dispatched; the record is then looked up anew on each request, and
// a changed index or a replaced entry takes effect at once. At -1 no entry is found, so requests
// fail or do nothing without reaching a device.
int Mirel_PCMSoundDriver = -1;
int Mirel_CDSoundDriver = -1;
int Mirel_MIDISoundDriver = -1;

// ---- the table ----

static SoundDriverRec SoundDrivers[SoundDriver_NumDrivers] = {
    {NoSoundDrv_GetError, NoSoundDrv_ErrorString, NoSoundDrv_PCM_Init, NoSoundDrv_PCM_Shutdown,
     NoSoundDrv_PCM_BeginPlayback, NoSoundDrv_PCM_StopPlayback, NoSoundDrv_PCM_Lock, NoSoundDrv_PCM_Unlock,
     NoSoundDrv_CD_Init, NoSoundDrv_CD_Shutdown, NoSoundDrv_CD_Play, NoSoundDrv_CD_Stop, NoSoundDrv_CD_Pause,
     NoSoundDrv_CD_IsPlaying, NoSoundDrv_CD_SetVolume, NoSoundDrv_MIDI_Init, NoSoundDrv_MIDI_Shutdown,
     NoSoundDrv_MIDI_StartPlayback, NoSoundDrv_MIDI_HaltPlayback, NoSoundDrv_MIDI_SetTempo, NoSoundDrv_MIDI_Lock,
     NoSoundDrv_MIDI_Unlock},
    {SDLDrv_GetError, SDLDrv_ErrorString, SDLDrv_PCM_Init, SDLDrv_PCM_Shutdown, SDLDrv_PCM_BeginPlayback,
     SDLDrv_PCM_StopPlayback, SDLDrv_PCM_Lock, SDLDrv_PCM_Unlock, SDLDrv_CD_Init, SDLDrv_CD_Shutdown,
     SDLDrv_CD_Play, SDLDrv_CD_Stop, SDLDrv_CD_Pause, SDLDrv_CD_IsPlaying, SDLDrv_CD_SetVolume, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {}, {}, {}, {}, {},
};

// Copies the record, so the caller's own may go away, though the functions it points to must stay
// valid. Replacing an entry that is in use does not shut the old device down first.
int SoundDriver_Install(int device, const SoundDriverRec *driver)
{
    // Entries 0 and 1 are refused because callers rely on them: CD_Init and FX_Init fall back to 0
    // and turn -2 into 1.
    if (device < 2 || device >= SoundDriver_NumDrivers) return -1;
    if (driver) SoundDrivers[device] = *driver;
    else SoundDrivers[device] = SoundDriverRec{};
    return 0;
}

// The entry a service selected, or NULL when its index is not a table entry.
static const SoundDriverRec *entry(int device)
{
    if (device < 0 || device >= SoundDriver_NumDrivers) return nullptr;
    return &SoundDrivers[device];
}

int SoundDriver_IsPCMSupported(int device)
{
    const SoundDriverRec *d = entry(device);
    return d && d->PCM_Init;
}
int SoundDriver_IsCDSupported(int device)
{
    const SoundDriverRec *d = entry(device);
    return d && d->CD_Init;
}
// A filled Init slot is what counts as support. Entry 1 has no MIDI operations, so it gives 0 here
// but 1 for digital sound and CD.
int SoundDriver_IsMIDISupported(int device)
{
    const SoundDriverRec *d = entry(device);
    return d && d->MIDI_Init;
}

// ---- errors ----

static int geterror(int device, bool supported)
{
    const SoundDriverRec *d = entry(device);
    // GetError is shared by the three services, so support is passed in separately: entry 1 has a
    // GetError, yet for MIDI the answer is -1.
    if (!d || !supported || !d->GetError) return -1;
    return d->GetError();
}

static const char *errorstring(int device, bool supported, int code)
{
    const SoundDriverRec *d = entry(device);
    // Index -1 gets this text, while entry 1 selected for MIDI gets the one below.
    if (!d) return "No sound driver selected.";
    if (!supported || !d->ErrorString) return "Unsupported sound driver selected.";
    return d->ErrorString(code);
}

int SoundDriver_PCM_GetError(void) { return geterror(Mirel_PCMSoundDriver, SoundDriver_IsPCMSupported(Mirel_PCMSoundDriver)); }
int SoundDriver_CD_GetError(void) { return geterror(Mirel_CDSoundDriver, SoundDriver_IsCDSupported(Mirel_CDSoundDriver)); }
int SoundDriver_MIDI_GetError(void)
{
    return geterror(Mirel_MIDISoundDriver, SoundDriver_IsMIDISupported(Mirel_MIDISoundDriver));
}

const char *SoundDriver_PCM_ErrorString(int code)
{
    return errorstring(Mirel_PCMSoundDriver, SoundDriver_IsPCMSupported(Mirel_PCMSoundDriver), code);
}
const char *SoundDriver_CD_ErrorString(int code)
{
    return errorstring(Mirel_CDSoundDriver, SoundDriver_IsCDSupported(Mirel_CDSoundDriver), code);
}
const char *SoundDriver_MIDI_ErrorString(int code)
{
    return errorstring(Mirel_MIDISoundDriver, SoundDriver_IsMIDISupported(Mirel_MIDISoundDriver), code);
}

// ---- dispatch ----

// Calls op of the selected entry when there is one; otherwise yields fail (or nothing).
#define DISPATCH(index, op, fail, ...)                         \
    do {                                                       \
        const SoundDriverRec *d = entry(index);                \
        if (!d || !d->op) return fail;                         \
        return d->op(__VA_ARGS__);                             \
    } while (0)
// For void operations: a missing one is skipped silently, whereas DISPATCH returns its fail value
// from the enclosing function.
#define DISPATCHV(index, op, ...)                              \
    do {                                                       \
        const SoundDriverRec *d = entry(index);                \
        if (d && d->op) d->op(__VA_ARGS__);                    \
    } while (0)

int SoundDriver_PCM_Init(int *mixrate, int *numchannels, int *samplebits, void *initdata)
{
    DISPATCH(Mirel_PCMSoundDriver, PCM_Init, -1, mixrate, numchannels, samplebits, initdata);
}
void SoundDriver_PCM_Shutdown(void) { DISPATCHV(Mirel_PCMSoundDriver, PCM_Shutdown); }
int SoundDriver_PCM_BeginPlayback(char *buffer, int buffersize, int numbuffers, SoundDriverService service)
{
    DISPATCH(Mirel_PCMSoundDriver, PCM_BeginPlayback, -1, buffer, buffersize, numbuffers, service);
}
void SoundDriver_PCM_StopPlayback(void) { DISPATCHV(Mirel_PCMSoundDriver, PCM_StopPlayback); }
// Lock and Unlock each look the device up anew, so the index must not change between them, or the
// first device would stay locked.
void SoundDriver_PCM_Lock(void) { DISPATCHV(Mirel_PCMSoundDriver, PCM_Lock); }
void SoundDriver_PCM_Unlock(void) { DISPATCHV(Mirel_PCMSoundDriver, PCM_Unlock); }

int SoundDriver_CD_Init(void) { DISPATCH(Mirel_CDSoundDriver, CD_Init, -1); }
void SoundDriver_CD_Shutdown(void) { DISPATCHV(Mirel_CDSoundDriver, CD_Shutdown); }
int SoundDriver_CD_Play(int track, int loop) { DISPATCH(Mirel_CDSoundDriver, CD_Play, -1, track, loop); }
void SoundDriver_CD_Stop(void) { DISPATCHV(Mirel_CDSoundDriver, CD_Stop); }
void SoundDriver_CD_Pause(int pause) { DISPATCHV(Mirel_CDSoundDriver, CD_Pause, pause); }
// The fallback is 0 and not -1, because a caller testing for nonzero would take -1 for a playing
// track.
int SoundDriver_CD_IsPlaying(void) { DISPATCH(Mirel_CDSoundDriver, CD_IsPlaying, 0); }
void SoundDriver_CD_SetVolume(int volume) { DISPATCHV(Mirel_CDSoundDriver, CD_SetVolume, volume); }

// With entry 1 selected this gives -1 and leaves funcs untouched, while entry 0 succeeds and
// clears funcs.
int SoundDriver_MIDI_Init(midifuncs *funcs) { DISPATCH(Mirel_MIDISoundDriver, MIDI_Init, -1, funcs); }
void SoundDriver_MIDI_Shutdown(void) { DISPATCHV(Mirel_MIDISoundDriver, MIDI_Shutdown); }
int SoundDriver_MIDI_StartPlayback(SoundDriverService service)
{
    DISPATCH(Mirel_MIDISoundDriver, MIDI_StartPlayback, -1, service);
}
void SoundDriver_MIDI_HaltPlayback(void) { DISPATCHV(Mirel_MIDISoundDriver, MIDI_HaltPlayback); }
void SoundDriver_MIDI_SetTempo(int tempo, int division) { DISPATCHV(Mirel_MIDISoundDriver, MIDI_SetTempo, tempo, division); }
void SoundDriver_MIDI_Lock(void) { DISPATCHV(Mirel_MIDISoundDriver, MIDI_Lock); }
void SoundDriver_MIDI_Unlock(void) { DISPATCHV(Mirel_MIDISoundDriver, MIDI_Unlock); }
