// The software mixer: voices, their pool and priorities, volume/pan/pitch tables and the buffer service.
#pragma once

#include <cstdint>

// ---- error codes ----

enum MV_Errors {
    MV_Warning = -2,
    MV_Error = -1,
    MV_Ok = 0,
    MV_UnsupportedCard,
    MV_NotInstalled,
    MV_DriverError,
    MV_NoVoices,
    MV_NoMem,
    MV_VoiceNotFound,
    MV_InvalidVOCFile,
    MV_InvalidWAVFile,
    MV_InvalidVorbisFile,
    MV_InvalidMixMode,
    MV_NullRecordFunction
};

// Reader kinds.
enum { MV_Raw = 0, MV_VOC = 1, MV_DemandFeed = 2, MV_WAV = 3, MV_Vorbis = 4 };

enum {
    MV_MaxVolume = 63,
    MV_MinVoiceHandle = 1,
    MV_MixBufferFrames = 256,      // frames in one buffer of the output ring
    MV_TotalBufferSize = 4096,     // bytes of the whole output ring

    MV_MaxBuffers = 16,
};

// Frames of a source block handed to the mix loops at once.
constexpr uint32_t MV_MaxPieceFrames = 32768;
// Source rates outside 1 .. MV_MaxSampleRate Hz are refused when a voice starts.
constexpr int32_t MV_MaxSampleRate = 1000000;
// The 16.16 rate step is kept within 1 .. MV_MaxRateStep (255 source frames per output frame).
constexpr uint32_t MV_MaxRateStep = 255u << 16;

struct VoiceNode;
typedef int (*MV_ReaderFunc)(VoiceNode *voice);
typedef void (*MV_MixLoopFunc)(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
typedef void (*MV_DemandFeedFunc)(char **ptr, uint32_t *length);
typedef void (*MV_CallBackFunc)(uint32_t callbackval);

struct VoiceNode {
    VoiceNode *next, *prev;
    int32_t kind;
    uint8_t bits;
    uint8_t channels;
    MV_ReaderFunc GetSound;
    MV_MixLoopFunc mix;
    const uint8_t *NextBlock;
    const uint8_t *LoopStart;
    const uint8_t *LoopEnd;
    int32_t LoopCount;
    uint32_t LoopSize;
    uint32_t BlockLength;
    uint32_t PitchScale;
    uint32_t FixedPointBufferSize;
    const uint8_t *sound;
    uint32_t length;
    int32_t SamplingRate;
    uint32_t RateScale;
    uint32_t position;
    int32_t Playing;
    int32_t Paused;
    int32_t handle;
    int32_t priority;
    MV_DemandFeedFunc DemandFeed;
    void *extra;
    const int16_t *LeftVolume;
    const int16_t *RightVolume;
    uint32_t callbackval;

    // Kept by this implementation beyond the record above.
    int32_t mixtype;           // the mix-loop index last chosen (0x10 bit: mono source on the right only)
    const uint8_t *dataend;    // one past the sample's last byte (VOC block walking stays inside it)
    int32_t voclastblock;      // type of the VOC block handled last (-1 none)
    int32_t voctimeconst;      // time constant, packing and stereo flag of the last VOC type 8 block
    int32_t vocpacking;
    int32_t vocstereo;
    // Frees what the voice's reader keeps in extra (the Ogg decoder); set by that reader, run once
    // when the voice stops. NULL when the voice holds nothing to free.
    void (*release)(VoiceNode *voice);
};

// ---- output format and shared mixer state ----

extern int MV_Installed;
extern int MV_ErrorCode;
extern int MV_Channels;
extern int MV_Bits;
extern int MV_SampleSize;
extern uint32_t MV_Silence;
extern int MV_RightChannelOffset;
extern int MV_BufferSize;
extern int MV_BufferLength;
extern int MV_NumberOfBuffers;
extern int MV_MixRate;
extern int MV_RequestedMixRate;
extern int MV_MixPage;
extern int MV_BufferEmpty[MV_MaxBuffers];
extern char *MV_MixBuffer[MV_MaxBuffers + 1];
extern int MV_MaxVoices;
extern int MV_TotalVolume;
extern int MV_ReverbLevel;
extern const int16_t *MV_ReverbTable;
extern int MV_ReverbDelay;
extern int MV_SwapLeftRight;
extern int32_t MV_VoiceHandle;
extern uint32_t MV_TotalMemory;
extern VoiceNode *MV_Voices;
extern uint8_t *MV_HarshClipTable;
extern void (*MV_MixFunction)(VoiceNode *voice, int buffer);
extern MV_CallBackFunc MV_CallBackFunction;

extern int16_t MV_VolumeTable[MV_MaxVolume + 1][256];
// What the low byte of a 16-bit sample adds through each row: (entry >> 8) + 128, kept beside the rows so the mix
// loops look it up instead of working it out per sample.
extern int16_t MV_VolumeLowTable[MV_MaxVolume + 1][256];
struct MV_PanEntry {
    uint8_t left, right;
};
extern MV_PanEntry MV_PanTable[32][MV_MaxVolume + 1];
extern const uint32_t PitchTable[12][25];

// The per-call mix globals shared with the mix loops.
extern char *MV_MixDestination;
extern uint32_t MV_MixPosition;
extern const int16_t *MV_LeftVolume;
extern const int16_t *MV_RightVolume;

// ---- start and stop ----

const char *MV_ErrorString(int code);
int MV_Init(int device, int *mixrate, int numvoices, int *numchannels, int *samplebits, void *initdata);
int MV_Shutdown(void);
int MV_SetMixMode(int numchannels, int samplebits);
int MV_StartPlayback(void);
void MV_StopPlayback(void);
int MV_StartRecording(int rate, void (*function)(char *ptr, int length));
void MV_StopRecord(void);

// ---- voice control ----

int MV_Kill(int handle);
int MV_KillAllVoices(void);
int MV_VoicePlaying(int handle);
int MV_VoicesPlaying(void);
int MV_VoicePaused(int handle);
int MV_VoiceAvailable(int priority);
int MV_PauseVoice(int handle, int pause);
int MV_EndLooping(int handle);
int MV_SetPan(int handle, int vol, int left, int right);
int MV_Pan3D(int handle, int angle, int distance);
int MV_SetPitch(int handle, int pitchoffset);
int MV_SetFrequency(int handle, int frequency);

// ---- settings ----

void MV_SetVolume(int volume);
int MV_GetVolume(void);
void MV_SetCallBack(MV_CallBackFunc function);
void MV_SetReverseStereo(int setting);
int MV_GetReverseStereo(void);
void MV_SetReverb(int reverb);
void MV_SetFastReverb(int reverb);
int MV_GetMaxReverbDelay(void);
int MV_GetReverbDelay(void);
void MV_SetReverbDelay(int delay);

// ---- buffer service and locking ----

// The driver calls this on its audio thread whenever it needs the next buffer prepared.
void MV_ServiceVoc(void);
// Hands the end-of-voice callbacks of voices that ran out on the audio thread to the callback, on the
// caller's thread. Every outermost MV_Unlock does this too.
void MV_ServiceCallbacks(void);
// The audio lock, nested: only the outermost lock and unlock reach the driver.
void MV_Lock(void);
void MV_Unlock(void);
int MV_LockDepth(void);

// ---- for the readers and start calls ----

VoiceNode *MV_GetVoice(int handle);
VoiceNode *MV_AllocVoice(int priority);
void MV_FreeVoice(VoiceNode *voice);
void MV_PlayVoice(VoiceNode *voice);
void MV_StopVoice(VoiceNode *voice);
void MV_SetVoicePitch(VoiceNode *voice, uint32_t rate, int pitchoffset);
void MV_SetVoiceRate(VoiceNode *voice, uint32_t rate);
void MV_SetVoiceVolume(VoiceNode *voice, int vol, int left, int right);
// The 16.16 source step for a rate and pitch scale at the output rate, clamped to 1 .. MV_MaxRateStep.
uint32_t MV_RateStep(uint32_t rate, uint32_t pitchscale);
// Angle (0..31) and distance to volume and per-side volumes.
void MV_CalcPan3D(int angle, int distance, int *vol, int *left, int *right);
uint32_t PITCH_GetScale(int pitchoffset);
void MV_CreateVolumeTable(int index, int volume, int maxvolume);
void MV_CalcVolume(int maxvolume);
void ClearBuffer_DW(void *ptr, uint32_t data, int length);
