// The software mixer: voices, their pool and priorities, volume/pan/pitch tables and the buffer service.
#include "mixer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "drivers.h"
#include "mix.h"

// ---- state ----

int MV_Installed = 0;
int MV_ErrorCode = MV_Ok;
int MV_Channels = 1;
int MV_Bits = 8;
int MV_SampleSize = 1;
// Four copies of the 8-bit midpoint 0x80, because ClearBuffer_DW fills in 32-bit units;
// MV_SetMixMode replaces it with 0 for signed 16-bit output.
uint32_t MV_Silence = 0x80808080u;
int MV_RightChannelOffset = 0;
int MV_BufferSize = MV_MixBufferFrames;
int MV_BufferLength = MV_TotalBufferSize;
int MV_NumberOfBuffers = MV_MaxBuffers;
// Stays 0 until MV_StartPlayback succeeds; MV_RateStep falls back on MV_RequestedMixRate until
// then.
int MV_MixRate = 0;
int MV_RequestedMixRate = 0;
int MV_MixPage = 0;
int MV_BufferEmpty[MV_MaxBuffers];
// Pointers into one ring; the entry after the last buffer in use points back to the ring's start,
// and entries beyond that are null.
char *MV_MixBuffer[MV_MaxBuffers + 1];
int MV_MaxVoices = 1;
int MV_TotalVolume = 255;
int MV_ReverbLevel = 0;
// A row of MV_VolumeTable for table reverb, or null when MV_ReverbLevel is a shift count for the
// fast reverb.
const int16_t *MV_ReverbTable = nullptr;
// Held in bytes, while MV_SetReverbDelay and MV_GetReverbDelay speak in frames.
int MV_ReverbDelay = 0;
int MV_SwapLeftRight = 0;
int32_t MV_VoiceHandle = MV_MinVoiceHandle;
uint32_t MV_TotalMemory = 0;
VoiceNode *MV_Voices = nullptr;
uint8_t *MV_HarshClipTable = nullptr;
void (*MV_MixFunction)(VoiceNode *voice, int buffer) = nullptr;
MV_CallBackFunc MV_CallBackFunction = nullptr;

int16_t MV_VolumeTable[MV_MaxVolume + 1][256];
int16_t MV_VolumeLowTable[MV_MaxVolume + 1][256];
MV_PanEntry MV_PanTable[32][MV_MaxVolume + 1];

// MV_Mix sets this and the two row pointers before each loop call, and the loop writes back the
// destination and position it reached. Being shared, they allow only one voice to be mixed at a
// time.
char *MV_MixDestination = nullptr;
uint32_t MV_MixPosition = 0;
const int16_t *MV_LeftVolume = nullptr;
const int16_t *MV_RightVolume = nullptr;

// Sentinels of two circular lists: voices being played, in descending priority, and free voices. A
// voice between MV_AllocVoice and MV_PlayVoice is on neither.
static VoiceNode VoiceList;
static VoiceNode VoicePool;
// Nesting count, so that only the outermost MV_Lock and MV_Unlock reach the driver.
static int lockdepth = 0;
static uint8_t *MV_MemoryBlock = nullptr;

// Voices that ran out on the audio thread wait here for the main thread to run their callbacks. One producer
// (the buffer service) and one consumer (MV_ServiceCallbacks), so two counters suffice.
static uint32_t *CallbackQueue = nullptr;
static uint32_t CallbackQueueSize = 0;
// Both counters run on without being reduced; head minus tail is the number waiting, and the
// remainder by the queue size gives the slot.
static std::atomic<uint32_t> CallbackHead{0}, CallbackTail{0};
static std::atomic<uint32_t> CallbackDropped{0};
static int CallbacksRunning = 0;

// floor(65536 * 2^((25 * semitone + step) / 300)): semitones by steps of 4 hundredths of a semitone.
const uint32_t PitchTable[12][25] = {
    {65536, 65687, 65839, 65991, 66144, 66297, 66450, 66604, 66758, 66913, 67067, 67222, 67378, 67534, 67690, 67847, 68004, 68161, 68319, 68477, 68635, 68794, 68953, 69112, 69272},
    {69432, 69593, 69754, 69915, 70077, 70239, 70402, 70565, 70728, 70891, 71055, 71220, 71384, 71550, 71715, 71881, 72047, 72214, 72381, 72548, 72716, 72884, 73053, 73222, 73391},
    {73561, 73731, 73902, 74073, 74244, 74416, 74588, 74761, 74934, 75107, 75281, 75455, 75629, 75804, 75980, 76155, 76331, 76508, 76685, 76862, 77040, 77218, 77397, 77576, 77756},
    {77935, 78116, 78296, 78477, 78659, 78841, 79023, 79206, 79389, 79573, 79757, 79942, 80126, 80312, 80498, 80684, 80870, 81057, 81245, 81433, 81621, 81810, 81999, 82189, 82379},
    {82570, 82761, 82952, 83144, 83336, 83529, 83722, 83916, 84110, 84305, 84500, 84695, 84891, 85087, 85284, 85482, 85679, 85877, 86076, 86275, 86475, 86675, 86875, 87076, 87278},
    {87480, 87682, 87885, 88088, 88292, 88496, 88701, 88906, 89112, 89318, 89524, 89731, 89939, 90147, 90356, 90565, 90774, 90984, 91194, 91405, 91617, 91829, 92041, 92254, 92468},
    {92681, 92896, 93111, 93326, 93542, 93758, 93975, 94193, 94410, 94629, 94848, 95067, 95287, 95507, 95728, 95950, 96172, 96394, 96617, 96841, 97065, 97289, 97514, 97740, 97966},
    {98193, 98420, 98647, 98876, 99104, 99334, 99563, 99794, 100024, 100256, 100488, 100720, 100953, 101187, 101421, 101655, 101890, 102126, 102362, 102599, 102837, 103074, 103313, 103552, 103791},
    {104031, 104272, 104513, 104755, 104997, 105240, 105484, 105728, 105972, 106217, 106463, 106709, 106956, 107204, 107452, 107700, 107949, 108199, 108449, 108700, 108952, 109204, 109456, 109709, 109963},
    {110217, 110472, 110728, 110984, 111241, 111498, 111756, 112015, 112274, 112533, 112794, 113055, 113316, 113578, 113841, 114104, 114368, 114633, 114898, 115164, 115430, 115697, 115965, 116233, 116502},
    {116771, 117041, 117312, 117584, 117856, 118128, 118401, 118675, 118950, 119225, 119501, 119777, 120054, 120332, 120610, 120889, 121169, 121449, 121730, 122012, 122294, 122577, 122860, 123145, 123429},
    {123715, 124001, 124288, 124576, 124864, 125152, 125442, 125732, 126023, 126315, 126607, 126900, 127193, 127487, 127782, 128078, 128374, 128671, 128969, 129267, 129566, 129866, 130166, 130467, 130769},
};

// Indexed by error code, so the order must match the codes.
static const char *const MV_ErrorTexts[] = {
    "Tarvelin ok.",
    "Selected sound card is not supported by Tarvelin.",
    "Tarvelin not installed.",
    nullptr,  // the driver's own text
    "No free voices available to Tarvelin.",
    "Out of memory in Tarvelin.",
    "No voice with matching handle found.",
    "Invalid VOC file passed in to Tarvelin.",
    "Invalid WAV file passed in to Tarvelin.",
    "Invalid OggVorbis file passed in to Tarvelin.",
    "Invalid mix mode request in Tarvelin.",
    "Null record function passed to MV_StartRecording.",
};

const char *MV_ErrorString(int code)
{
    // These two results only say that something failed; the reason is in MV_ErrorCode. The range
    // check comes after this so that it covers the replaced code too.
    if (code == MV_Error || code == MV_Warning) code = MV_ErrorCode;
    if (code < 0 || code > MV_NullRecordFunction) return "Unknown Tarvelin error code.";
    if (code == MV_DriverError) return SoundDriver_PCM_ErrorString(SoundDriver_PCM_GetError());
    return MV_ErrorTexts[code];
}

// ---- list helpers ----

static void LL_Reset(VoiceNode *sentinel) { sentinel->next = sentinel->prev = sentinel; }

// The node must be on a list: its links are null afterwards, so removing it twice would follow a
// null pointer.
static void LL_Remove(VoiceNode *node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}

// Inserts node before where (at the tail when where is the sentinel).
static void LL_InsertBefore(VoiceNode *node, VoiceNode *where)
{
    node->next = where;
    // where->prev has to be read before it is overwritten below. On an empty list it is the
    // sentinel itself, which then points to the node both ways.
    node->prev = where->prev;
    where->prev->next = node;
    where->prev = node;
}

// ---- locking ----

void MV_Lock(void)
{
    if (lockdepth++ <= 0) SoundDriver_PCM_Lock();
}

static void MV_UnlockQuiet(void)
{
    if (--lockdepth <= 0) SoundDriver_PCM_Unlock();
}

// The outermost unlock also runs waiting end-of-voice callbacks on the calling thread, after the
// driver lock is released. Even a plain lookup such as MV_GetVoice can therefore enter client
// code, unless its caller already holds the lock.
void MV_Unlock(void)
{
    MV_UnlockQuiet();
    if (lockdepth <= 0 && CallbackHead.load(std::memory_order_acquire) != CallbackTail.load(std::memory_order_relaxed))
        MV_ServiceCallbacks();
}

int MV_LockDepth(void) { return lockdepth; }

// ---- end-of-voice callbacks ----

// Audio thread: remembers that a voice ran out. The queue holds one entry per voice, and a voice can only run
// out once between two starts, which pass through the main thread; it still never writes past its end.
static void QueueCallback(uint32_t value)
{
    if (!CallbackQueue) return;
    uint32_t head = CallbackHead.load(std::memory_order_relaxed);
    uint32_t tail = CallbackTail.load(std::memory_order_acquire);
    // Unsigned subtraction stays right when the counters wrap: head 2 and tail 4294967295 give 3
    // waiting.
    if (head - tail >= CallbackQueueSize) {
        CallbackDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    CallbackQueue[head % CallbackQueueSize] = value;
    // The release store comes after the slot is written, so a consumer that sees the new head also
    // sees the value.
    CallbackHead.store(head + 1, std::memory_order_release);
}

void MV_ServiceCallbacks(void)
{
    // A callback that locks and unlocks the mixer would come back here through MV_Unlock; the flag
    // turns that away, and the loop already running picks up whatever was added.
    if (CallbacksRunning || !CallbackQueue) return;
    CallbacksRunning = 1;
    for (;;) {
        uint32_t tail = CallbackTail.load(std::memory_order_relaxed);
        if (tail == CallbackHead.load(std::memory_order_acquire)) break;
        // The value is copied out before the tail moves, since the producer may reuse the slot
        // from then on.
        uint32_t value = CallbackQueue[tail % CallbackQueueSize];
        CallbackTail.store(tail + 1, std::memory_order_release);
        if (MV_CallBackFunction) MV_CallBackFunction(value);
    }
    CallbacksRunning = 0;
}

// ---- tables ----

void ClearBuffer_DW(void *ptr, uint32_t data, int length)
{
    // length counts 32-bit words, not bytes; memcpy puts no alignment demand on ptr.
    uint8_t *p = static_cast<uint8_t *>(ptr);
    for (int i = 0; i < length; i++) std::memcpy(p + i * 4, &data, 4);
}

// Row index of the volume table for level volume x maxvolume / 255.
void MV_CreateVolumeTable(int index, int volume, int maxvolume)
{
    // For example, row 63 at master volume 128 gets 63 * 128 / 255 = 31.
    int level = (volume * maxvolume) / 255;
    int16_t *row = MV_VolumeTable[index];
    if (MV_Bits == 16) {
        // The index is the high byte flipped to 0..255, so 128 is silence. Index 192 at level 31
        // gives 16384 * 31 / 63 = 8061.
        for (int n = 0; n < 256; n++) row[n] = (int16_t)(((n * 256 - 32768) * level) / MV_MaxVolume);
    } else {
        for (int n = 0; n < 256; n++) row[n] = (int16_t)(((n - 128) * level) / MV_MaxVolume);
    }
    // This is the scaled low byte of a 16-bit sample. At level 63, n = 200 has the entry 18432,
    // and (18432 >> 8) + 128 = 200, so the byte passes unchanged. Only 16-bit sources on 16-bit
    // output use it.
    for (int n = 0; n < 256; n++) MV_VolumeLowTable[index][n] = (int16_t)((row[n] >> 8) + 128);
}

// Rebuilds the clipping table and the 64 volume rows for the master volume.
void MV_CalcVolume(int maxvolume)
{
    // Rows are rewritten in place, so the row pointers held by voices and by the reverb stay valid
    // and follow the new master volume.
    for (int r = 0; r <= MV_MaxVolume; r++) MV_CreateVolumeTable(r, r, maxvolume);
    if (MV_HarshClipTable) {
        // The index is 128 + output byte + contribution, which spans 0..510. Output 200 plus 100
        // reads entry 428, and 300 clamps to 255.
        for (int i = 0; i < 512; i++) {
            int v = i - 128;
            MV_HarshClipTable[i] = (uint8_t)std::clamp(v, 0, 255);
        }
    }
}

// Fills left and right levels for 32 directions at each distance. Slots 0 and 16 have both sides
// full, slot 8 has the left silent and slot 24 the right. Slots 23 and 24 are written at k = 7 and
// again at k = 8, so the rising order of k is what leaves their right side at 0.
static void MV_CalcPanTable(void)
{
    for (int d = 0; d <= MV_MaxVolume; d++) {
        // Falls from 255 at distance level 0 to 0 at level 63; level 31 gives 32 * 255 / 63 = 129,
        // and k = 4 then ramps that to 129 - 64 = 65.
        int full = ((MV_MaxVolume - d) * 255) / MV_MaxVolume;
        for (int k = 0; k <= 8; k++) {
            uint8_t ramp = (uint8_t)(full - (k * full) / 8);
            MV_PanTable[k][d] = {ramp, (uint8_t)full};
            MV_PanTable[16 - k][d] = {ramp, (uint8_t)full};
            MV_PanTable[(16 + k) & 31][d] = {(uint8_t)full, ramp};
            MV_PanTable[(31 - k) & 31][d] = {(uint8_t)full, ramp};
        }
    }
}

// ---- pitch and volume ----

uint32_t PITCH_GetScale(int pitchoffset)
{
    if (pitchoffset == 0) return PitchTable[0][0];
    int64_t offset = pitchoffset;
    int64_t noteshift = offset % 1200;
    // Brings the remainder into 0..1199 so it can index the table, and the octave below makes up
    // for it. An offset of -100 becomes 1100 with octave -1: entry [11][0] is 123715, and halved
    // it gives 61857.
    if (noteshift < 0) noteshift += 1200;
    int64_t octave = (offset - noteshift) / 1200;
    int semitone = (int)(noteshift / 100);
    // Offsets are rounded down to a multiple of 4, so 7 selects step 1.
    int step = (int)((noteshift % 100) / 4);
    uint64_t scale = PitchTable[semitone][step];
    if (octave >= 0) {
        // Far beyond any audible pitch: saturate instead of shifting out of range.
        if (octave >= 32) return UINT32_MAX;
        // Table entries stay below 2^17 and the shift is at most 31, so the product fits easily in
        // 64 bits before it is saturated.
        scale <<= octave;
        return scale > UINT32_MAX ? UINT32_MAX : (uint32_t)scale;
    }
    // A result of 0 is allowed here, as MV_RateStep raises the resulting step to 1.
    if (-octave >= 32) return 0;
    return (uint32_t)(scale >> -octave);
}

// Computed in 64 bits: a high rate times an upward pitch scale overflows 32 bits. A step of 0 would never
// advance (and the mixer divides by it), an enormous one skips whole pieces, so both ends are clamped.
uint32_t MV_RateStep(uint32_t rate, uint32_t pitchscale)
{
    uint64_t mixrate = MV_MixRate > 0 ? (uint64_t)MV_MixRate : MV_RequestedMixRate > 0 ? (uint64_t)MV_RequestedMixRate : 1;
    // The step is 16.16 source frames per output frame: 11025 Hz on a 44100 Hz output at scale
    // 65536 gives 16384, a quarter frame.
    uint64_t step = (uint64_t)rate * pitchscale / mixrate;
    if (step < 1) step = 1;
    if (step > MV_MaxRateStep) step = MV_MaxRateStep;
    return (uint32_t)step;
}

void MV_SetVoiceRate(VoiceNode *voice, uint32_t rate)
{
    // The unpitched rate is kept so that MV_SetPitch can work out a new step from it.
    voice->SamplingRate = (int32_t)rate;
    voice->RateScale = MV_RateStep(rate, voice->PitchScale);
    // The distance the position covers from the first to the last frame of one output buffer,
    // hence one frame less than the buffer holds.
    voice->FixedPointBufferSize = voice->RateScale * (MV_MixBufferFrames - 1);
}

void MV_SetVoicePitch(VoiceNode *voice, uint32_t rate, int pitchoffset)
{
    // The scale must be stored first, because MV_SetVoiceRate reads it to compute the step.
    voice->PitchScale = PITCH_GetScale(pitchoffset);
    MV_SetVoiceRate(voice, rate);
}


void MV_SetVoiceVolume(VoiceNode *voice, int vol, int left, int right)
{
    // On mono output the pan is dropped and both rows come from vol.
    if (MV_Channels == 1) left = right = vol;
    left = std::clamp(left, 0, 255);
    right = std::clamp(right, 0, 255);
    // Maps 0..255 to rows 0..63: 255 gives 63, 128 gives 32, and anything below 4 gives row 0,
    // which is silence.
    const int16_t *lrow = MV_VolumeTable[(left * 64) >> 8];
    const int16_t *rrow = MV_VolumeTable[(right * 64) >> 8];
    // Swapping the rows here spares the loops from knowing about it; a voice follows a changed
    // setting the next time its volume is set.
    if (MV_SwapLeftRight) {
        voice->LeftVolume = rrow;
        voice->RightVolume = lrow;
    } else {
        voice->LeftVolume = lrow;
        voice->RightVolume = rrow;
    }
    // Must come after the rows are stored, since the loop is chosen by comparing them with row 0.
    MV_SetVoiceMixMode(voice);
}

void MV_CalcPan3D(int angle, int distance, int *vol, int *left, int *right)
{
    // Widened first, so that negating the smallest int cannot overflow.
    int64_t d = distance;
    int64_t a = angle;
    if (d < 0) {
        d = -d;
        // A negative distance means the same distance in the opposite direction, half of the 32
        // slots round.
        a += 16;
    }
    int level = (int)(((d > 255 ? 255 : d) * 64) >> 8);
    // The second remainder handles negative angles: -1 becomes slot 31.
    int slot = (int)(((a % 32) + 32) % 32);
    *left = MV_PanTable[slot][level].left;
    *right = MV_PanTable[slot][level].right;
    *vol = d >= 255 ? 0 : (int)(255 - d);
}

// ---- voices ----

VoiceNode *MV_GetVoice(int handle)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return nullptr;
    }
    // The voice returned is protected only as long as the caller holds the lock itself, as MV_Kill
    // and WithVoice do around this call.
    MV_Lock();
    VoiceNode *found = nullptr;
    for (VoiceNode *v = VoiceList.next; v != &VoiceList; v = v->next) {
        if (v->handle == handle) {
            found = v;
            break;
        }
    }
    MV_Unlock();
    if (!found) MV_ErrorCode = MV_VoiceNotFound;
    return found;
}

// Takes a playing voice out of the list into the pool's tail; the caller holds the lock (or is the service).
static void StopVoiceLocked(VoiceNode *voice)
{
    LL_Remove(voice);
    // The hook is cleared once called, so a voice's release runs a single time. Freed voices join
    // the pool's tail while MV_AllocVoice takes from its head, so the voice freed last is reused
    // last.
    if (voice->release) {
        voice->release(voice);
        voice->release = nullptr;
    }
    voice->Playing = 0;
    LL_InsertBefore(voice, &VoicePool);
}

// Ends a voice without calling the end-of-voice callback, unlike MV_Kill.
void MV_StopVoice(VoiceNode *voice)
{
    MV_Lock();
    StopVoiceLocked(voice);
    MV_Unlock();
}

// Gives back a voice that MV_AllocVoice handed out and that was never played. It must be on
// neither list, as it is not unlinked first.
void MV_FreeVoice(VoiceNode *voice)
{
    MV_Lock();
    LL_InsertBefore(voice, &VoicePool);
    MV_Unlock();
}

// The voice must be fully set up before this call, since the buffer service mixes whatever it
// finds on the list and drops a voice whose Playing is 0 after mixing.
void MV_PlayVoice(VoiceNode *voice)
{
    MV_Lock();
    // Goes past equal priorities, so the list stays in descending order with older voices first: 3
    // joins 5, 3, 3, 1 just before the 1.
    VoiceNode *n = VoiceList.next;
    while (n != &VoiceList && n->priority >= voice->priority) n = n->next;
    LL_InsertBefore(voice, n);
    MV_Unlock();
}

// Takes a free voice or, if there is none, ends the least important playing one whose priority is
// no higher than the request. The result is on neither list, so the caller must pass it to
// MV_PlayVoice or MV_FreeVoice.
VoiceNode *MV_AllocVoice(int priority)
{
    MV_Lock();
    if (VoicePool.next == &VoicePool) {
        // Ties keep the first found from the head: the oldest of equal priority.
        VoiceNode *lowest = nullptr;
        for (VoiceNode *v = VoiceList.next; v != &VoiceList; v = v->next)
            if (!lowest || v->priority < lowest->priority) lowest = v;
        // The victim's callback runs inside this call, with the lock still held.
        if (lowest && lowest->priority <= priority) MV_Kill(lowest->handle);
    }
    // Checked again: there may have been no victim, or its callback may have taken the freed
    // voice.
    if (VoicePool.next == &VoicePool) {
        MV_Unlock();
        return nullptr;
    }
    VoiceNode *voice = VoicePool.next;
    LL_Remove(voice);
    MV_Unlock();

    // No lock is needed here, since an unlinked voice is out of the service's reach.
    std::memset(voice, 0, sizeof(*voice));
    voice->voclastblock = -1;
    // Handles count up and wrap to 1 after the largest i32, skipping any still playing.
    int32_t handle;
    do {
        // Added as unsigned because a signed increment of the largest handle would overflow.
        uint32_t next = (uint32_t)MV_VoiceHandle + 1u;
        MV_VoiceHandle = next > (uint32_t)INT32_MAX ? MV_MinVoiceHandle : (int32_t)next;
        handle = MV_VoiceHandle;
    } while (MV_VoicePlaying(handle));
    voice->handle = handle;
    voice->priority = priority;
    return voice;
}

int MV_Kill(int handle)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    MV_Lock();
    VoiceNode *voice = MV_GetVoice(handle);
    if (!voice) {
        MV_Unlock();
        MV_ErrorCode = MV_VoiceNotFound;
        return MV_Error;
    }
    // Read while the voice is still ours; once back in the pool and unlocked it may be handed out
    // again and cleared.
    uint32_t callbackval = voice->callbackval;
    StopVoiceLocked(voice);
    MV_Unlock();
    // Called directly rather than queued, after this function's own lock is released; an outer
    // caller may still hold the lock.
    if (MV_CallBackFunction) MV_CallBackFunction(callbackval);
    return MV_Ok;
}

// Voices of priority INT32_MAX are left playing; only MV_StopPlayback ends them as a group.
int MV_KillAllVoices(void)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    MV_Lock();
    // The search restarts from the head after each kill, because the callback may have changed the
    // list.
    for (;;) {
        VoiceNode *victim = nullptr;
        for (VoiceNode *v = VoiceList.next; v != &VoiceList; v = v->next) {
            if (v->priority != INT32_MAX) {
                victim = v;
                break;
            }
        }
        if (!victim) break;
        MV_Kill(victim->handle);
    }
    MV_Unlock();
    return MV_Ok;
}

int MV_VoicePlaying(int handle)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return 0;
    }
    // For a handle that is not found, MV_GetVoice also leaves MV_VoiceNotFound in MV_ErrorCode.
    return MV_GetVoice(handle) != nullptr;
}

int MV_VoicesPlaying(void)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return 0;
    }
    MV_Lock();
    int n = 0;
    for (VoiceNode *v = VoiceList.next; v != &VoiceList; v = v->next) n++;
    MV_Unlock();
    return n;
}

// A missing voice reads as not paused.
int MV_VoicePaused(int handle)
{
    if (!MV_Installed) return 0;
    MV_Lock();
    VoiceNode *v = MV_GetVoice(handle);
    int paused = v ? v->Paused : 0;
    MV_Unlock();
    return paused;
}

// Applies the same test as MV_AllocVoice without taking or ending a voice.
int MV_VoiceAvailable(int priority)
{
    if (!MV_Installed) return 0;
    MV_Lock();
    int available = 0;
    if (VoicePool.next != &VoicePool) {
        available = 1;
    } else {
        VoiceNode *lowest = nullptr;
        for (VoiceNode *v = VoiceList.next; v != &VoiceList; v = v->next)
            if (!lowest || v->priority < lowest->priority) lowest = v;
        // lowest is null when every voice has been allocated but none is on the playing list yet.
        available = lowest && lowest->priority <= priority;
    }
    MV_Unlock();
    return available;
}

// Runs fn on the voice with that handle under the lock; result, or fail with code 2 or 6.
template <typename Fn> static int WithVoice(int handle, int fail, Fn fn)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    // Held from the lookup until fn returns, so the voice cannot go back to the pool in between.
    MV_Lock();
    VoiceNode *voice = MV_GetVoice(handle);
    if (!voice) {
        MV_Unlock();
        MV_ErrorCode = MV_VoiceNotFound;
        return fail;
    }
    int result = fn(voice);
    MV_Unlock();
    return result;
}

int MV_PauseVoice(int handle, int pause)
{
    return WithVoice(handle, MV_Error, [&](VoiceNode *v) {
        v->Paused = pause ? 1 : 0;
        return MV_Ok;
    });
}

int MV_EndLooping(int handle)
{
    return WithVoice(handle, MV_Warning, [](VoiceNode *v) {
        // Only the loop fields change; position and length stay, so the current piece plays on.
        v->LoopStart = nullptr;
        v->LoopEnd = nullptr;
        v->LoopCount = 0;
        return MV_Ok;
    });
}

// Volume and pitch of a playing voice change under the lock, so the service never mixes half a change.
int MV_SetPan(int handle, int vol, int left, int right)
{
    return WithVoice(handle, MV_Warning, [&](VoiceNode *v) {
        MV_SetVoiceVolume(v, vol, left, right);
        return MV_Ok;
    });
}

int MV_Pan3D(int handle, int angle, int distance)
{
    int vol, left, right;
    MV_CalcPan3D(angle, distance, &vol, &left, &right);
    return MV_SetPan(handle, vol, left, right);
}

int MV_SetPitch(int handle, int pitchoffset)
{
    return WithVoice(handle, MV_Error, [&](VoiceNode *v) {
        // Starts from the stored rate, so a new offset replaces the previous one instead of adding
        // to it.
        MV_SetVoicePitch(v, (uint32_t)v->SamplingRate, pitchoffset);
        return MV_Ok;
    });
}

int MV_SetFrequency(int handle, int frequency)
{
    // Skipped when the mixer is not installed, so that WithVoice reports that error instead.
    if (MV_Installed && (frequency < 1 || frequency > MV_MaxSampleRate)) {
        MV_ErrorCode = MV_InvalidMixMode;
        return MV_Error;
    }
    return WithVoice(handle, MV_Error, [&](VoiceNode *v) {
        // Also resets the pitch offset, so the voice plays at exactly the frequency given.
        MV_SetVoicePitch(v, (uint32_t)frequency, 0);
        return MV_Ok;
    });
}

// ---- settings ----

void MV_SetVolume(int volume)
{
    volume = std::clamp(volume, 0, 255);
    // Locked so that no buffer is mixed from half-rewritten rows.
    MV_Lock();
    MV_TotalVolume = volume;
    MV_CalcVolume(volume);
    MV_Unlock();
}

int MV_GetVolume(void) { return MV_TotalVolume; }
void MV_SetCallBack(MV_CallBackFunc function) { MV_CallBackFunction = function; }
void MV_SetReverseStereo(int setting) { MV_SwapLeftRight = setting; }
int MV_GetReverseStereo(void) { return MV_SwapLeftRight; }

void MV_SetReverb(int reverb)
{
    reverb = std::clamp(reverb, 0, 255);
    MV_Lock();
    // 255 gives row 63, and values below 4 give level 0, which turns reverb off. As the row
    // belongs to the volume table, the echo follows the master volume.
    MV_ReverbLevel = (64 * reverb) >> 8;
    MV_ReverbTable = MV_VolumeTable[MV_ReverbLevel];
    MV_Unlock();
}

// Here the level is a right shift, so 1 halves the echo, larger values make it fainter and 0 turns
// it off.
void MV_SetFastReverb(int reverb)
{
    reverb = std::clamp(reverb, 0, 16);
    MV_Lock();
    MV_ReverbLevel = reverb;
    MV_ReverbTable = nullptr;
    MV_Unlock();
}

int MV_GetMaxReverbDelay(void) { return MV_NumberOfBuffers * MV_MixBufferFrames; }
int MV_GetReverbDelay(void) { return MV_ReverbDelay / MV_SampleSize; }

void MV_SetReverbDelay(int delay)
{
    int maxdelay = MV_GetMaxReverbDelay();
    // At least one buffer, so the echo comes from finished pages; at most the whole ring, where
    // the source is the page's own old content.
    delay = delay < MV_MixBufferFrames ? MV_MixBufferFrames : delay > maxdelay ? maxdelay : delay;
    MV_Lock();
    MV_ReverbDelay = delay * MV_SampleSize;
    MV_Unlock();
}

// ---- buffer service ----

static void MV_PrepareReverb(int page)
{
    char *ring = MV_MixBuffer[0];
    char *dest = MV_MixBuffer[page];
    // The second remainder makes a negative offset wrap: page 0 with a delay of three buffers
    // starts three buffers before the ring's end.
    int srcoff = ((page * MV_BufferSize - MV_ReverbDelay) % MV_TotalBufferSize + MV_TotalBufferSize) % MV_TotalBufferSize;
    int remaining = MV_BufferSize;
    while (remaining > 0) {
        // A source range that crosses the ring's end is copied in two pieces, the second from
        // offset 0.
        int piece = remaining < MV_TotalBufferSize - srcoff ? remaining : MV_TotalBufferSize - srcoff;
        const char *src = ring + srcoff;
        if (MV_Bits == 16) {
            if (MV_ReverbTable) MV_16BitReverb(src, dest, MV_ReverbTable, piece / 2);
            else MV_16BitReverbFast(src, dest, piece / 2, MV_ReverbLevel);
        } else {
            if (MV_ReverbTable) MV_8BitReverb(src, dest, MV_ReverbTable, piece);
            else MV_8BitReverbFast(src, dest, piece, MV_ReverbLevel);
        }
        dest += piece;
        remaining -= piece;
        srcoff = 0;
    }
}

// The driver calls this for each buffer. It moves to the next page, seeds it with silence or
// reverb, then mixes every unpaused voice into it.
void MV_ServiceVoc(void)
{
    if (!MV_MixBuffer[0] || !MV_MixFunction) return;
    MV_MixPage = (MV_MixPage + 1) % MV_NumberOfBuffers;
    int page = MV_MixPage;
    if (MV_ReverbLevel == 0) {
        ClearBuffer_DW(MV_MixBuffer[page], MV_Silence, MV_BufferSize / 4);
        MV_BufferEmpty[page] = 1;
    } else {
        MV_PrepareReverb(page);
    }
    VoiceNode *next;
    for (VoiceNode *voice = VoiceList.next; voice != &VoiceList; voice = next) {
        // Saved first, because stopping the voice clears its links.
        next = voice->next;
        // A paused voice keeps its place in the list and its position.
        if (voice->Paused) continue;
        MV_BufferEmpty[page] = 0;
        MV_MixFunction(voice, page);
        // The voice's reader ran out during mixing. Its callback is queued instead of called, so
        // client code runs on the main thread and not here.
        if (!voice->Playing) {
            uint32_t callbackval = voice->callbackval;
            StopVoiceLocked(voice);
            QueueCallback(callbackval);
        }
    }
}

// ---- start and stop ----

int MV_SetMixMode(int numchannels, int samplebits)
{
    if (!MV_Installed) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    // Any count other than 2 becomes mono, and any width other than 16 becomes 8 bits.
    MV_Channels = numchannels == 2 ? 2 : 1;
    MV_Bits = samplebits == 16 ? 16 : 8;
    MV_Silence = MV_Bits == 16 ? 0u : 0x80808080u;
    MV_SampleSize = MV_Channels * MV_Bits / 8;
    MV_RightChannelOffset = MV_SampleSize / 2;
    MV_BufferSize = MV_SampleSize * MV_MixBufferFrames;
    MV_BufferLength = MV_TotalBufferSize;
    // The ring has a fixed byte size, so larger frames mean fewer buffers.
    MV_NumberOfBuffers = MV_TotalBufferSize / MV_BufferSize;
    return MV_Ok;
}

int MV_StartPlayback(void)
{
    char *ring = MV_MixBuffer[0];
    if (!ring) {
        MV_ErrorCode = MV_NotInstalled;
        return MV_Error;
    }
    ClearBuffer_DW(ring, MV_Silence, MV_TotalBufferSize / 4);
    for (int i = 0; i < MV_MaxBuffers; i++) MV_BufferEmpty[i] = 1;
    // Set before the driver starts, since MV_ServiceVoc does nothing without it.
    MV_MixFunction = MV_Mix;
    MV_MixPage = 1;
    if (SoundDriver_PCM_BeginPlayback(ring, MV_BufferSize, MV_NumberOfBuffers, MV_ServiceVoc) != 0) {
        MV_ErrorCode = MV_DriverError;
        return MV_Error;
    }
    MV_MixRate = MV_RequestedMixRate;
    return MV_Ok;
}

void MV_StopPlayback(void)
{
    // The driver stops first, so no buffer is served while the list is emptied.
    SoundDriver_PCM_StopPlayback();
    MV_Lock();
    // Unlike MV_KillAllVoices this spares no priority; each callback runs with the lock held.
    while (VoiceList.next != &VoiceList) {
        VoiceNode *voice = VoiceList.next;
        uint32_t callbackval = voice->callbackval;
        StopVoiceLocked(voice);
        if (MV_CallBackFunction) MV_CallBackFunction(callbackval);
    }
    MV_Unlock();
}

// Recording is not supported, so this fails whatever the arguments.
int MV_StartRecording(int, void (*)(char *, int))
{
    MV_ErrorCode = MV_UnsupportedCard;
    return MV_Error;
}

void MV_StopRecord(void) {}

static void MV_FreeBlock(void)
{
    // The voices, clipping table, ring and queue all live in this block, so their pointers must be
    // cleared with it.
    std::free(MV_MemoryBlock);
    MV_MemoryBlock = nullptr;
    MV_Voices = nullptr;
    MV_HarshClipTable = nullptr;
    CallbackQueue = nullptr;
    CallbackQueueSize = 0;
    MV_TotalMemory = 0;
    LL_Reset(&VoiceList);
    LL_Reset(&VoicePool);
    MV_MaxVoices = 1;
    for (int i = 0; i <= MV_MaxBuffers; i++) MV_MixBuffer[i] = nullptr;
}

int MV_Init(int device, int *mixrate, int numvoices, int *numchannels, int *samplebits, void *initdata)
{
    if (MV_Installed) MV_Shutdown();
    MV_ErrorCode = MV_Ok;
    if (numvoices < 1) numvoices = 1;
    if (numvoices > 1024) numvoices = 1024;

    // One block: the voices, the clipping table, the output ring and the queue of finished voices.
    size_t voicebytes = (size_t)numvoices * sizeof(VoiceNode);
    size_t total = voicebytes + 2048 + MV_TotalBufferSize + (size_t)numvoices * sizeof(uint32_t);
    MV_MemoryBlock = static_cast<uint8_t *>(std::calloc(1, total));
    LL_Reset(&VoiceList);
    LL_Reset(&VoicePool);
    if (!MV_MemoryBlock) {
        MV_ErrorCode = MV_NoMem;
        return MV_Error;
    }
    MV_TotalMemory = (uint32_t)total;
    MV_Voices = reinterpret_cast<VoiceNode *>(MV_MemoryBlock);
    MV_HarshClipTable = MV_MemoryBlock + voicebytes;
    char *ring = reinterpret_cast<char *>(MV_MemoryBlock + voicebytes + 2048);
    CallbackQueue = reinterpret_cast<uint32_t *>(MV_MemoryBlock + voicebytes + 2048 + MV_TotalBufferSize);
    CallbackQueueSize = (uint32_t)numvoices;
    CallbackHead.store(0);
    CallbackTail.store(0);
    CallbackDropped.store(0);
    // From here on every voice is on a list or held by a caller.
    for (int i = 0; i < numvoices; i++) LL_InsertBefore(&MV_Voices[i], &VoicePool);
    MV_MaxVoices = numvoices;
    MV_SwapLeftRight = 0;
    Mirel_PCMSoundDriver = device;
    lockdepth = 0;

    // Rate, channels and bits are passed by pointer, and the values they hold after the call are
    // the ones used below.
    if (SoundDriver_PCM_Init(mixrate, numchannels, samplebits, initdata) != 0) {
        MV_FreeBlock();
        MV_ErrorCode = MV_DriverError;
        return MV_Error;
    }
    // Every rate step divides by the output rate: a driver that reports none cannot be mixed for.
    if (*mixrate < 1 || *mixrate > MV_MaxSampleRate) {
        SoundDriver_PCM_Shutdown();
        MV_FreeBlock();
        MV_ErrorCode = MV_InvalidMixMode;
        return MV_Error;
    }

    // Set before MV_SetMixMode, which refuses to work otherwise.
    MV_Installed = 1;
    MV_CallBackFunction = nullptr;
    MV_ReverbLevel = 0;
    MV_ReverbTable = nullptr;
    MV_RequestedMixRate = *mixrate;
    MV_MixRate = 0;
    MV_SetMixMode(*numchannels, *samplebits);
    // A default of three buffers; it needs the buffer size just set by MV_SetMixMode.
    MV_ReverbDelay = MV_BufferSize * 3;
    for (int i = 0; i <= MV_NumberOfBuffers; i++) MV_MixBuffer[i] = ring + (i % MV_NumberOfBuffers) * MV_BufferSize;
    for (int i = MV_NumberOfBuffers + 1; i <= MV_MaxBuffers; i++) MV_MixBuffer[i] = nullptr;
    MV_CalcPanTable();
    MV_TotalVolume = 255;
    // Must follow MV_SetMixMode too, as the rows are scaled for the output width.
    MV_CalcVolume(MV_TotalVolume);

    if (MV_StartPlayback() != MV_Ok) {
        // Kept across the shutdown so the caller still learns why playback failed.
        int code = MV_ErrorCode;
        MV_Shutdown();
        MV_ErrorCode = code;
        return MV_Error;
    }
    return MV_Ok;
}

int MV_Shutdown(void)
{
    if (!MV_Installed) return MV_Ok;
    // Has to run while MV_Installed is still set, or it would return at once.
    MV_KillAllVoices();
    MV_Installed = 0;
    MV_StopPlayback();
    SoundDriver_PCM_Shutdown();
    // Delivers callbacks still waiting before MV_FreeBlock releases the queue.
    MV_ServiceCallbacks();
    MV_FreeBlock();
    MV_MixFunction = nullptr;
    return MV_Ok;
}
