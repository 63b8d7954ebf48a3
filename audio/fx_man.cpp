// The sound-effect interface: starts the mixer on a device, plays samples by their content, steers voices.
#include "fx_man.h"

#include <cstring>

#include "drivers.h"
#include "readers.h"
#include "vorbis.h"

// Puts one error convention over the mixer's MV_ calls: a failure comes back as FX_Warning or
// FX_Error, and its reason stays in FX_ErrorCode for FX_ErrorString to turn into text. FX_Init
// picks a device table entry and starts the mixer on it, and FX_Installed tells FX_Shutdown
// whether there is anything to stop. Play requests go on to the mixer, with the Auto variants
// first choosing the format from the sample's leading bytes. A successful start returns a handle,
// which the pan, pitch, pause and stop calls take.
int FX_Installed = 0;
int FX_ErrorCode = FX_Ok;

// Used on failures only, so a success leaves the previous code standing; look at it only after a
// call has reported a failure.
#define FX_SetErrorCode(status) FX_ErrorCode = (status)

const char *FX_ErrorString(int ErrorNumber)
{
    switch (ErrorNumber) {
    case FX_Warning:
    // Goes one level deep, since the codes stored in this file are FX_MixerError and
    // FX_InvalidCard, never one of these two results.
    case FX_Error: return FX_ErrorString(FX_ErrorCode);
    case FX_Ok: return "Fx ok.";
    case FX_ASSVersion: return "Tarvelin sound library for Vorlen and Kestrava.";
    // The device is asked now, not when the failure happened, so a later failure can replace the
    // text.
    case FX_SoundCardError: return SoundDriver_PCM_ErrorString(SoundDriver_PCM_GetError());
    case FX_InvalidCard: return "Invalid Sound Fx device.";
    case FX_MixerError: return MV_ErrorString(MV_Error);
    default: return "Unknown Fx error code.";
    }
}

// ---- start and stop ----

int FX_Init(int SoundCard, int numvoices, int *numchannels, int *samplebits, int *mixrate, void *initdata)
{
    // A second start first shuts the running mixer down. If that fails, the code is recorded but
    // the new start still goes ahead.
    if (FX_Installed) {
        if (MV_Shutdown() != MV_Ok) FX_SetErrorCode(FX_MixerError);
        FX_Installed = 0;
    }
    // Has to come before the range check, which would reject -2; entry 1 is the SDL device.
    if (SoundCard == -2) SoundCard = 1;
    if ((unsigned)SoundCard >= SoundDriver_NumDrivers) {
        FX_SetErrorCode(FX_InvalidCard);
        return FX_Error;
    }
    // A valid entry without digital sound falls back to the silent device: an empty entry 3
    // becomes 0 and the start can still succeed, whereas 7 is an error.
    if (!SoundDriver_IsPCMSupported(SoundCard)) SoundCard = 0;
    if (MV_Init(SoundCard, mixrate, numvoices, numchannels, samplebits, initdata) != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Error;
    }
    // Set only after the mixer has started, so after a failed start FX_Shutdown has nothing to do
    // and returns FX_Ok.
    FX_Installed = 1;
    return FX_Ok;
}

int FX_Shutdown(void)
{
    if (!FX_Installed) return FX_Ok;
    int status = FX_Ok;
    if (MV_Shutdown() != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        status = FX_Error;
    }
    // Cleared even when the mixer reports a failure, so a second call does not try again.
    FX_Installed = 0;
    return status;
}

int FX_SetCallBack(MV_CallBackFunc function)
{
    MV_SetCallBack(function);
    return FX_Ok;
}

// ---- settings passed straight through ----

void FX_SetVolume(int volume) { MV_SetVolume(volume); }
// Like its neighbours, this neither checks FX_Installed nor touches FX_ErrorCode.
int FX_GetVolume(void) { return MV_GetVolume(); }
void FX_SetReverseStereo(int setting) { MV_SetReverseStereo(setting); }
int FX_GetReverseStereo(void) { return MV_GetReverseStereo(); }
void FX_SetReverb(int reverb) { MV_SetReverb(reverb); }
void FX_SetFastReverb(int reverb) { MV_SetFastReverb(reverb); }
int FX_GetMaxReverbDelay(void) { return MV_GetMaxReverbDelay(); }
int FX_GetReverbDelay(void) { return MV_GetReverbDelay(); }
void FX_SetReverbDelay(int delay) { MV_SetReverbDelay(delay); }
int FX_VoiceAvailable(int priority) { return MV_VoiceAvailable(priority); }

// ---- voice control ----

// A mixer failure (-1) becomes -2 with code 4; other results pass unchanged.
static int fxresult(int status)
{
    // Only the exact value MV_Error counts as failure here, while fxplay rejects everything below
    // MV_Ok.
    if (status == MV_Error) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return status;
}

// A voice start: the handle, or -2 with code 4 when the mixer refused.
static int fxplay(int handle)
{
    // A handle equal to MV_Ok or above is passed on unchanged, so callers can tell it from the
    // negative FX_Warning.
    if (handle < MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return handle;
}

int FX_EndLooping(int handle) { return fxresult(MV_EndLooping(handle)); }
int FX_SetPan(int handle, int vol, int left, int right) { return fxresult(MV_SetPan(handle, vol, left, right)); }
int FX_SetPitch(int handle, int pitchoffset) { return fxresult(MV_SetPitch(handle, pitchoffset)); }
int FX_SetFrequency(int handle, int frequency) { return fxresult(MV_SetFrequency(handle, frequency)); }

int FX_Pan3D(int handle, int angle, int distance)
{
    // Stricter than fxresult: any result other than MV_Ok is a failure, and the mixer's own value
    // is not passed on.
    if (MV_Pan3D(handle, angle, distance) != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return FX_Ok;
}

// The mixer's answer is returned as it is, without setting an error code.
int FX_SoundActive(int handle) { return MV_VoicePlaying(handle); }
int FX_SoundsPlaying(void) { return MV_VoicesPlaying(); }

int FX_StopSound(int handle)
{
    if (MV_Kill(handle) != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return FX_Ok;
}

int FX_PauseSound(int handle, int pause)
{
    // The pause argument reaches the mixer unchanged, so one call serves for both pausing and
    // resuming.
    if (MV_PauseVoice(handle, pause) != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return FX_Ok;
}

int FX_StopAllSounds(void)
{
    if (MV_KillAllVoices() != MV_Ok) {
        FX_SetErrorCode(FX_MixerError);
        return FX_Warning;
    }
    return FX_Ok;
}

// ---- playing ----

int FX_PlayVOC(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval)
{
    return fxplay(MV_PlayVOC(ptr, length, pitchoffset, vol, left, right, priority, callbackval));
}
int FX_PlayLoopedVOC(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval)
{
    return fxplay(MV_PlayLoopedVOC(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority,
                                   callbackval));
}
int FX_PlayWAV(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval)
{
    return fxplay(MV_PlayWAV(ptr, length, pitchoffset, vol, left, right, priority, callbackval));
}
int FX_PlayLoopedWAV(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval)
{
    return fxplay(MV_PlayLoopedWAV(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority,
                                   callbackval));
}
int FX_PlayVOC3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval)
{
    return fxplay(MV_PlayVOC3D(ptr, length, pitchoffset, angle, distance, priority, callbackval));
}
int FX_PlayWAV3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval)
{
    return fxplay(MV_PlayWAV3D(ptr, length, pitchoffset, angle, distance, priority, callbackval));
}
// Raw samples have no header to read a rate from, so the caller must give it.
int FX_PlayRaw(char *ptr, uint32_t length, unsigned rate, int pitchoffset, int vol, int left, int right,
               int priority, uint32_t callbackval)
{
    return fxplay(MV_PlayRaw(ptr, length, rate, pitchoffset, vol, left, right, priority, callbackval));
}
// Loop bounds are pointers here, unlike the integer bounds of the VOC and WAV calls.
int FX_PlayLoopedRaw(char *ptr, uint32_t length, char *loopstart, char *loopend, unsigned rate, int pitchoffset,
                     int vol, int left, int right, int priority, uint32_t callbackval)
{
    return fxplay(MV_PlayLoopedRaw(ptr, length, loopstart, loopend, rate, pitchoffset, vol, left, right, priority,
                                   callbackval));
}
// Takes a function in place of a sample pointer and length, so there is no format to detect and
// the rate is an argument.
int FX_StartDemandFeedPlayback(MV_DemandFeedFunc function, int rate, int pitchoffset, int vol, int left, int right,
                               int priority, uint32_t callbackval)
{
    return fxplay(MV_StartDemandFeedPlayback(function, rate, pitchoffset, vol, left, right, priority, callbackval));
}

// ---- format recognition ----

enum SampleFormat { FMT_UNKNOWN, FMT_VOC, FMT_WAV, FMT_VORBIS };

// Signatures are compared only as far as the sample reaches.
static SampleFormat FX_AutoDetectFormat(const char *ptr, uint32_t length)
{
    // Checked before the comparisons, which would read through the pointer.
    if (!ptr) return FMT_UNKNOWN;
    // The signature is 19 characters of text plus the byte 0x1a, hence 20.
    if (length >= 20 && std::memcmp(ptr, "Creative Voice File\x1a", 20) == 0) return FMT_VOC;
    // Bytes 4 to 7 hold a size that differs from file to file and are skipped. WAVE ends at byte
    // 11, so a 10-byte sample starting with RIFF stays unknown.
    if (length >= 12 && std::memcmp(ptr, "RIFF", 4) == 0 && std::memcmp(ptr + 8, "WAVE", 4) == 0) return FMT_WAV;
    // OggS marks the container, not the codec, so an Ogg stream with other content is also sent to
    // the Vorbis player.
    if (length >= 4 && std::memcmp(ptr, "OggS", 4) == 0) return FMT_VORBIS;
    return FMT_UNKNOWN;
}

int FX_PlayAuto(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
                uint32_t callbackval)
{
    switch (FX_AutoDetectFormat(ptr, length)) {
    case FMT_VOC: return FX_PlayVOC(ptr, length, pitchoffset, vol, left, right, priority, callbackval);
    case FMT_WAV: return FX_PlayWAV(ptr, length, pitchoffset, vol, left, right, priority, callbackval);
    // Vorbis has no FX_Play function of its own here, so the result goes through fxplay directly
    // to get the same error handling.
    case FMT_VORBIS:
        return fxplay(MV_PlayVorbis(ptr, length, pitchoffset, vol, left, right, priority, callbackval));
    // An unknown format, a null pointer included, is reported like a mixer refusal although the
    // mixer was not called.
    default: FX_SetErrorCode(FX_MixerError); return FX_Warning;
    }
}

int FX_PlayLoopedAuto(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                      int right, int priority, uint32_t callbackval)
{
    // The loop bounds are handed on unchanged whatever the format, so they must suit the one that
    // is detected.
    switch (FX_AutoDetectFormat(ptr, length)) {
    case FMT_VOC:
        return FX_PlayLoopedVOC(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority, callbackval);
    case FMT_WAV:
        return FX_PlayLoopedWAV(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority, callbackval);
    case FMT_VORBIS:
        return fxplay(MV_PlayLoopedVorbis(ptr, length, loopstart, loopend, pitchoffset, vol, left, right, priority,
                                          callbackval));
    default: FX_SetErrorCode(FX_MixerError); return FX_Warning;
    }
}

int FX_PlayAuto3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                  uint32_t callbackval)
{
    // Same choice as FX_PlayAuto, but position is given by angle and distance in place of the
    // three volumes.
    switch (FX_AutoDetectFormat(ptr, length)) {
    case FMT_VOC: return FX_PlayVOC3D(ptr, length, pitchoffset, angle, distance, priority, callbackval);
    case FMT_WAV: return FX_PlayWAV3D(ptr, length, pitchoffset, angle, distance, priority, callbackval);
    case FMT_VORBIS: return fxplay(MV_PlayVorbis3D(ptr, length, pitchoffset, angle, distance, priority, callbackval));
    default: FX_SetErrorCode(FX_MixerError); return FX_Warning;
    }
}

// ---- recording ----

int FX_StartRecording(int, void (*)(char *, int))
{
    // Every request is refused, whatever the arguments, and the function passed in is never
    // called.
    FX_SetErrorCode(FX_InvalidCard);
    return FX_Warning;
}

// Empty because FX_StartRecording never starts anything that would need stopping.
void FX_StopRecord(void) {}
