// The game sound manager: effects, music and 3D sounds.
#include "sounds.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "build.h"
#include "cache1d.h"
#include "cd.h"
#include "compat.h"
#include "config.h"
#include "console.h"
#include "enginemath.h"
#include "fx_man.h"
#include "gamebase.h"
#include "menus.h"
#include "music.h"
#include "osd.h"
#include "player.h"
#include "rooms.h"
#include "rts.h"
#include "sprite.h"

// ---------------------------------------------------------------------------------------------------------------
// Tables

// The live table: each row of the shipped table with its sample and lock byte.
VocRec voc[DIGI_MAX];
// The table fills itself while this unit's static data is initialised. Every sample pointer begins
// at 0, which CacheSound reads as not loaded.
static const bool VocReady = [] {
    for (int32_t i = 0; i < DIGI_MAX; i++) {
        const VocInfoRec &r = VocInfo[i];
        voc[i] = VocRec{r.name, 0, 0, r.pitch_lo, r.pitch_hi, r.priority, r.voc_distance, r.voc_flags, 0, 0};
    }
    return true;
}();
// The arena generation CheckCacheGeneration saw last; -1 stands until its first look.
static int32_t VocCacheGeneration = -1;

#define NP SND3D_NO_PAN
#define TM SND3D_TIMED
// PlaySound picks a row by its position, not by its first column, so the rows must stay in number
// order. Ambient number 3, for example, plays voc row 174 as a timed sound with 120 as the range
// of its random delay.
const AmbientRec ambarray[MAX_AMBIENT_SOUNDS] = {
    {0, 158, NP, 0},     {1, 161, NP, 0},     {2, 173, 0, 0},      {3, 174, TM, 120},  {4, 175, NP | TM, 240},
    {5, 176, 0, 0},      {6, 177, 0, 0},      {7, 178, 0, 0},      {8, 179, 0, 0},     {9, 185, 0, 0},
    {10, 186, 0, 0},     {11, 190, TM, 1440}, {12, 191, 0, 0},     {13, 193, 0, 0},    {14, 194, 0, 0},
    {15, 195, 0, 0},     {16, 197, 0, 0},     {17, 198, 0, 0},     {18, 200, 0, 0},    {19, 206, NP | TM, 720},
    {20, 208, NP, 0},    {21, 211, 0, 0},     {22, 212, 0, 0},     {23, 213, 0, 0},    {24, 214, 0, 0},
    {25, 215, 0, 0},     {26, 216, 0, 0},     {27, 217, 0, 0},     {28, 218, 0, 0},    {29, 219, NP | TM, 240},
    {30, 220, TM, 1440}, {31, 221, 0, 0},     {32, 0, 0, 0},       {33, 0, 0, 0},      {34, 0, 0, 0},
    {35, 0, 0, 0},       {36, 0, 0, 0},       {37, 0, 0, 0},       {38, 0, 0, 0},      {39, 0, 0, 0},
    {40, 156, 0, 0},     {41, 157, 0, 0},     {42, 172, 0, 0},     {43, 189, 0, 0},    {44, 192, 0, 0},
    {45, 222, 0, 0},     {46, 223, 0, 0},     {47, 224, 0, 0},     {48, 225, 0, 0},    {49, 226, 0, 0},
    {50, 229, 0, 0},     {51, 230, 0, 0},     {52, 231, 0, 0},     {53, 232, 0, 0},    {54, 234, 0, 0},
    {55, 235, 0, 0},     {56, 296, TM, 540},  {57, 297, TM, 720},  {58, 298, TM, 720}, {59, 299, TM, 720},
    {60, 300, TM, 720},  {61, 301, TM, 720},  {62, 302, TM, 360},  {63, 303, TM, 720}, {64, 304, TM, 1440},
    {65, 305, TM, 1440}, {66, 306, TM, 540},  {67, 307, TM, 720},  {68, 308, TM, 60},  {69, 309, TM, 360},
    {70, 310, TM, 1440}, {71, 397, TM, 120},  {72, 398, TM, 120},  {73, 409, 0, 0},    {74, 413, TM, 1440},
    {75, 415, TM, 1440}, {76, 432, 0, 0},     {77, 475, 0, 0},     {78, 479, 0, 0},    {79, 491, TM, 120},
    {80, 509, TM, 120},  {81, 512, TM, 360},  {82, 513, TM, 1440},
};
#undef NP
#undef TM

// IsPLocked searches this list from front to back, so order is free and a repeated number such as
// 467 changes nothing.
const int32_t PLocked_Sounds[MAX_PLOCKED_SOUNDS] = {
    483, 328, 334, 335, 338, 478, 450, 454, 452, 453, 456, 457, 458, 455, 460, 462, 461, 464, 466, 465, 467, 463, 342,
    371, 254, 347, 350, 432, 488, 489, 490, 76,  339, 499, 500, 506, 479, 480, 481, 482, 78,  600, 467, 548, 547, 544,
    546, 545, 542, 541, 540, 539, 536, 529, 525, 522, 521, 515, 516, 612, 611, 589, 625, 570, 569, 567, 565, 558, 557,
};

// ---------------------------------------------------------------------------------------------------------------
// State

VOC3D *voc3dstart = nullptr, *voc3dend = nullptr;
// {0, -1, -1} is the idle state: not talking, no sound number, no handle. A slot without a row
// here would start with number and handle 0 instead.
PlayerTalkRec PlayerTalk[MAX_SW_PLAYERS] = {
    {0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1}, {0, -1, -1},
};
uint8_t FxInitialized = 0, MusicInitialized = 0;
// These two are a hidden argument of PlaySound. DoUpdateSounds3D sets them around a restart, so
// that the owner's position counts from the start, and clears them afterwards so that the next
// sound does not inherit the owner.
int32_t Use_SoundSpriteNum = 0;
int16_t SoundSpriteNum = -1;

// SongType tells which player holds the current song and so how StopSong must end it. SongVoice
// belongs to digital songs only.
int32_t SongType = SongTypeNone, SongVoice = 0, SongTrack = 0;
char *SongName = nullptr;
// The song's malloc buffer. The player is handed this pointer, so the buffer has to outlive the
// playing; StopSong stops first and frees afterwards.
static char *SongPtr = nullptr;
static int32_t SongLength = 0;

// The node the last PlaySound appended, for Set3DSoundOwner; NULL when that call appended none.
static VOC3D *LastStarted = nullptr;

// The callback value of a song's voice. A song holds no lock byte, so SoundCallBack drops this
// value.
#define MUSIC_CALLBACK_VALUE ((uint32_t)-65536)
#define TIMBRE_BANK_SIZE     8008
static uint8_t TimbreBank[TIMBRE_BANK_SIZE];

// ---------------------------------------------------------------------------------------------------------------
// Lock releases queued by the end-of-voice callback

// The mixer may call back on the audio thread; the callback only queues the value here (one producer, one
// consumer), and the main thread lowers the lock bytes. A full queue drops the release: the sample then stays
// pinned until the end of the level, never freed early.
#define RELEASE_QUEUE_SIZE 1024
// Both counters run on and wrap at 32 bits. Their difference is the fill count: head 1025 and tail
// 1 give 1024, a full queue. The size must stay a power of two, or the index would jump at the
// wrap.
static uint32_t ReleaseQueue[RELEASE_QUEUE_SIZE];
static std::atomic<uint32_t> ReleaseHead{0}, ReleaseTail{0};

// The value is the one given when the voice was started: a voc row for an effect, a negative
// number for a taunt.
void SoundCallBack(uint32_t num)
{
    if ((int32_t)num == -65536) return;
    uint32_t head = ReleaseHead.load(std::memory_order_relaxed);
    // The acquire pairs with the release store of the tail, so a slot is reused only after the
    // main thread has copied its value.
    if (head - ReleaseTail.load(std::memory_order_acquire) >= RELEASE_QUEUE_SIZE) return;
    ReleaseQueue[head % RELEASE_QUEUE_SIZE] = num;
    // The head moves after the slot is written. The release order keeps the consumer from seeing
    // the new head before the value.
    ReleaseHead.store(head + 1, std::memory_order_release);
}

// A pinned lock drops by one, never below 199.
static void UnlockByte(uint8_t *lock)
{
    // 200 is one hold, so 202 means three, and three releases bring the byte back to 199. A
    // release that finds the lock already cleared changes nothing.
    if (*lock >= 200) (*lock)--;
}

// Empties the queue. It has to run on the main thread, since the lock bytes are changed without
// any synchronisation.
void ProcessSoundLockReleases(void)
{
    for (;;) {
        uint32_t tail = ReleaseTail.load(std::memory_order_relaxed);
        if (tail == ReleaseHead.load(std::memory_order_acquire)) break;
        // The value is copied out before the tail moves on, because the producer may overwrite the
        // slot from then on.
        int32_t value = (int32_t)ReleaseQueue[tail % RELEASE_QUEUE_SIZE];
        ReleaseTail.store(tail + 1, std::memory_order_release);
        if (value < 0) {
            // Taunts count from -1 down, so -3 lowers lumplockbyte[3]. Values below the taunt
            // range are ignored.
            if (value >= -MAX_RTS_TAUNTS) UnlockByte(&lumplockbyte[-value]);
        } else if (value < DIGI_MAX) {
            UnlockByte(&voc[value].lock);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up and shut-down

// Why the game is silent, for the sound menu; empty while a sound device plays.
static char SoundOffText[96];

// Returns NULL while effects are running. Otherwise the text may lie in the static buffer, which
// the next InitFX rewrites.
const char *SoundOffReason(void)
{
    if (FxInitialized) return nullptr;
    return SoundOffText[0] ? SoundOffText : "Sound is not started";
}

void InitFX(void)
{
    SoundOffText[0] = 0;
    if (FXDevice < 0) {
        std::snprintf(SoundOffText, sizeof(SoundOffText), "%s", "The configuration turns it off (FXDevice)");
        gs.FxOn = 0;
        return;
    }
    // The setting 0 becomes -2, and a positive one counts from 1 where the driver counts from 0:
    // setting 3 is device 2.
    int32_t device = FXDevice == 0 ? -2 : FXDevice - 1;
    int status = FX_Init(device, NumVoices, &NumChannels, &NumBits, &MixRate, nullptr);
    if (status == FX_Ok) {
        FxInitialized = 1;
        FX_SetVolume(FXVolume);
        if (gs.FlipStereo) FX_SetReverseStereo(!FX_GetReverseStereo());
    } else {
        std::printf("%s\n", FX_ErrorString(FX_Error));
        std::snprintf(SoundOffText, sizeof(SoundOffText), "No sound device: %s", FX_ErrorString(FX_Error));
    }
    // The lock bytes of finished voices fall only through this callback; without it each played
    // sample would stay pinned until ClearSoundLocks.
    if (FX_SetCallBack(SoundCallBack) != FX_Ok) std::printf("%s\n", FX_ErrorString(FX_Error));
    // The setting takes the volume the driver reports back, not the configured value.
    gs.SoundVolume = FX_GetVolume();
    for (VocRec &v : voc) v.playing = 0;
    FX_SetCallBack(SoundCallBack);
}

void InitMusic(void)
{
    // The CD device follows the effects device setting with the same shift as in InitFX. A
    // negative FXDevice leaves the CD unstarted.
    if (NoCDAudio)
        ;
    else if (FXDevice == 0) CD_Init(-2);
    else if (FXDevice > 0) CD_Init(FXDevice - 1);
    if (MusicDevice < 0) {
        gs.MusicOn = 0;
        return;
    }
    if (MUSIC_Init(MusicDevice, 0) != MUSIC_Ok) {
        std::printf("%s\n", MUSIC_ErrorString(MUSIC_Error));
        // PlaySong tests MusicOn before anything else, so a failed music device also turns off CD
        // tracks and digital songs.
        gs.MusicOn = 0;
        return;
    }
    MusicInitialized = 1;
    MUSIC_SetVolume(MusicVolume);
    // The timbre bank is read whole when it fits; a longer file is cut at the buffer's end.
    int32_t fil = kopen4load("ksvtimbr.tmb", 0);
    if (fil >= 0) {
        int32_t len = kfilelength(fil);
        if (len > TIMBRE_BANK_SIZE) {
            OSD_Printf("ksvtimbr.tmb: %d bytes, only the first %d used\n", len, TIMBRE_BANK_SIZE);
            len = TIMBRE_BANK_SIZE;
        }
        // Clearing first leaves zeros behind a file shorter than the buffer. The bank is
        // registered only after a complete read, and a missing file is passed over silently.
        std::memset(TimbreBank, 0, sizeof(TimbreBank));
        if (len > 0 && kread(fil, TimbreBank, len) == len) MUSIC_RegisterTimbreBank(TimbreBank);
        kclose(fil);
    }
}

void UnInitSound(void)
{
    if (FXDevice >= 0 && FxInitialized) {
        // This must come before FX_Shutdown, because it asks the driver about each handle and
        // stops the voices still playing.
        Terminate3DSounds();
        if (FX_Shutdown() != FX_Ok) std::printf("%s\n", FX_ErrorString(FX_Error));
        FxInitialized = 0;
    }
    CD_Shutdown();
    if (MusicDevice >= 0 && MusicInitialized) {
        StopSong();
        if (MUSIC_Shutdown() != MUSIC_Ok) std::printf("%s\n", MUSIC_ErrorString(MUSIC_Error));
        MusicInitialized = 0;
    }
    // Stopping voices may have queued further releases, so the queue is emptied once more at the
    // end.
    ProcessSoundLockReleases();
}

// ---------------------------------------------------------------------------------------------------------------
// Loading and holding samples

// After the arena was replaced, nothing of the old one is loaded any more.
static void CheckCacheGeneration(void)
{
    if (VocCacheGeneration == cachegeneration()) return;
    VocCacheGeneration = cachegeneration();
    // With data at 0, CacheSound loads the sample again instead of handing out a pointer into the
    // replaced arena. The lock bytes counted holds on the old blocks and go with them.
    for (VocRec &v : voc) v.data = 0, v.lock = 0;
}

// Returns 1 when the sample is in memory, 0 on any failure. It does not pin the sample: LockSound
// must follow before another allocation could evict it.
int32_t CacheSound(int32_t num)
{
    if (num < 0 || num >= DIGI_MAX) {
        OSD_Printf("Sound number %d out of range 0..%d\n", num, DIGI_MAX - 1);
        return 0;
    }
    CheckCacheGeneration();
    ProcessSoundLockReleases();
    VocRec *vp = &voc[num];
    // The cache clears this pointer when it evicts the block, so a non-zero value means the sample
    // is still there.
    if (vp->data) return 1;

    int32_t handle = kopen4load(vp->name, 0);
    if (handle < 0) {
        OSD_Printf("Could not open sound %s, num %d, priority %d\n", vp->name, num, vp->priority);
        return 0;
    }
    int32_t length = kfilelength(handle);
    if (length <= 0) {
        OSD_Printf("Sound %s, num %d, is empty\n", vp->name, num);
        kclose(handle);
        return 0;
    }
    vp->length = length;
    // In the cache's convention 1 to 199 may be evicted and 200 upwards is pinned. The highest
    // evictable value is set before the block is allocated.
    vp->lock = 199;
    // The cache keeps the addresses of data and lock to manage the block later, so the rows of voc
    // must not move.
    allocache(&vp->data, length, &vp->lock);
    if (kread(handle, (void *)vp->data, length) != length) {
        OSD_Printf("Error reading file '%s'.\n", vp->name);
        // The block is given back while its address is still known. Clearing data then makes the
        // next call try the file again.
        suckcache(vp->data);
        vp->data = 0;
        vp->lock = 0;
        kclose(handle);
        return 0;
    }
    kclose(handle);
    return 1;
}

// Takes one hold on a loaded sample for one voice. The number is not checked here, so callers pass
// a valid row that CacheSound has just accepted.
int32_t LockSound(int32_t num)
{
    VocRec *vp = &voc[num];
    if (vp->lock < 200) {
        vp->lock = 200;
    } else if (vp->lock >= 254) {
        // The byte tops out at 254, which is 55 holds, so it can never wrap round to an evictable
        // value.
        OSD_Printf("lock > MAX, num = %d: the sound is not started\n", num);
        return 0;
    } else {
        vp->lock++;
    }
    return 1;
}

// Brings every pinned byte back to 199, including those whose release was lost to a full queue.
// The list nodes themselves stay; Terminate3DSounds empties the list before it calls this.
void ClearSoundLocks(void)
{
    // Nothing may read a sample once it can be evicted: every effect voice and every taunt stops first.
    for (VOC3D *p = voc3dstart; p; p = p->next)
        if (p->handle > 0 && FX_SoundActive(p->handle)) FX_StopSound(p->handle);
    RTS_StopTaunts();
    // Releases already queued are used up now, so that they cannot later lower a hold taken by a
    // new voice.
    ProcessSoundLockReleases();
    for (VocRec &v : voc)
        if (v.lock >= 200) v.lock = 199;
    for (uint8_t &l : lumplockbyte)
        if (l >= 200) l = 199;
}

// ---------------------------------------------------------------------------------------------------------------
// Distance and angle

int32_t SoundDist(int32_t x, int32_t y, int32_t z, int32_t basedist)
{
    // The result runs from 0, full loudness, to 255, silence, measured from the viewed player
    // rather than the local one.
    const PlayerRec *pp = &Player[screenpeek];
    // The subtraction is done in 64 bits, since the difference of two distant 32-bit coordinates
    // could overflow.
    double dx = (double)std::llabs((int64_t)pp->PosX - x);
    double dy = (double)std::llabs((int64_t)pp->PosY - y);
    // Heights are stored 16 times finer than x and y, and the shift brings them to the same scale.
    double dz = (double)std::llabs(((int64_t)pp->PosZ - z) >> 4);
    double d = std::sqrt(dx * dx + dy * dy + dz * dz);

    if (basedist >= 0) {
        // Within basedist the sound is at full loudness, and the falloff starts at its edge. At
        // distance 10500 with basedist 1000, 9500 remain and the level is 9500 * 256 / 19000 =
        // 128.
        d = d < basedist ? 0 : d - basedist;
    } else {
        // A negative basedist gives a steeper falloff. For -8000, n is 2 and s is 8: up to 1000
        // units the level is 0, beyond that the distance counts double, so 4750 units give level
        // 128. From -1 to -3999 n is 0, and the level is 0 at every distance.
        int32_t n = (-basedist) / 4000;
        double s = std::pow(2.0, n + 1);
        if (d <= std::fabs(std::trunc(basedist / s))) d = 0;
        else d *= n;
    }
    double level = d * 256 / 19000;
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    return (int32_t)level;
}

int32_t SoundAngle(int32_t x, int32_t y)
{
    const PlayerRec *pp = &Player[screenpeek];
    // The direction is taken relative to the viewed player's facing. A full turn is 2048 units and
    // the shift by 6 makes 32 steps of it: a delta of 512 gives 8, and -512 wraps to 1536 and
    // gives 24.
    int32_t angle = getangle(x - pp->PosX, y - pp->PosY);
    int32_t delta = GetDeltaAngle((int16_t)angle, pp->Ang);
    if (delta < 0) delta &= 2047;
    return delta >> 6;
}

// ---------------------------------------------------------------------------------------------------------------
// The list of started sounds

static bool VoiceActive(const VOC3D *p) { return p->handle > 0 && FX_SoundActive(p->handle); }

// Appends at the tail, and callers rely on that: they compare voc3dend before and after PlaySound
// to learn whether a node was added.
static VOC3D *NewNode(void)
{
    VOC3D *p = (VOC3D *)std::malloc(sizeof(VOC3D));
    if (!p) return nullptr;
    // Only the links are set here. Everything else holds filler bytes, so the caller must set each
    // field before the node can be read.
    std::memset(p, 0xCC, sizeof(VOC3D));
    p->prev = voc3dend;
    p->next = nullptr;
    if (voc3dend) voc3dend->next = p;
    else voc3dstart = p;
    voc3dend = p;
    return p;
}

// Unlinks and frees a node; a speech sound ends its speaker's talking.
static void FreeNode(VOC3D *p)
{
    // The voice is not stopped here and no lock is lowered; a caller that drops a playing sound
    // stops it first, and the end-of-voice callback gives back the hold.
    if (p->prev) p->prev->next = p->next;
    else voc3dstart = p->next;
    if (p->next) p->next->prev = p->prev;
    else voc3dend = p->prev;
    // Priorities 50 and 51 mark speech, the same test _PlayerSound uses to let a sound through.
    if (p->vp && (p->vp->priority == 50 || p->vp->priority == 51)) {
        for (PlayerTalkRec &t : PlayerTalk)
            if (t.TalkVocnum == p->num) t = PlayerTalkRec{0, -1, -1};
    }
    // Keeps Set3DSoundOwner from writing to freed memory.
    if (LastStarted == p) LastStarted = nullptr;
    std::free(p);
}

// Nodes are mostly just marked as deleted while a walk over the list is under way; this sweep
// frees them once no loop holds their pointers.
static void Delete3DSounds(void)
{
    VOC3D *next;
    for (VOC3D *p = voc3dstart; p; p = next) {
        next = p->next;
        if (!p->deleted) continue;
        if (!p->vp) OSD_Printf("Delete3DSounds(): NULL vp->vp\n");
        FreeNode(p);
    }
}

static bool IsPLocked(int32_t num)
{
    for (int32_t s : PLocked_Sounds)
        if (s == num) return true;
    return false;
}

// A looping sound's owner out of the viewed player's sight sounds farther away: level + level/2 + level/4,
// at most 255, and the special sound not at all.
static int32_t Occluded(const spriterec *osp, int32_t level, bool special)
{
    const PlayerRec *pp = &Player[screenpeek];
    // The sight test needs a sector at both ends. Without one the level passes unchanged.
    if (!validsector(osp->sectnum) || !validsector(pp->Sector)) return level;
    if (FAFcansee(osp->x, osp->y, osp->z, osp->sectnum, pp->PosX, pp->PosY, pp->PosZ, pp->Sector)) return level;
    // Level 100 becomes 100 + 50 + 25 = 175, and level 200 would be 350 and is cut to 255.
    level += level / 2 + level / 4;
    if (level > 255) level = 255;
    return special ? 255 : level;
}

// ---------------------------------------------------------------------------------------------------------------
// Playing effects

int32_t PlaySound(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    // Cleared before any early return, so that a refused sound cannot leave Set3DSoundOwner with
    // the node of an earlier one.
    LastStarted = nullptr;
    if ((gs.ParentalLock || Global_PLock) && IsPLocked(num)) return -1;
    if (Prediction || !gs.FxOn) return -1;
    if (num < 0 || num >= DIGI_MAX) {
        OSD_Printf("PlaySound: sound number %d out of range 0..%d\n", num, DIGI_MAX - 1);
        return -1;
    }
    ProcessSoundLockReleases();

    int16_t owner = -1;
    if (Use_SoundSpriteNum && SoundSpriteNum >= 0) owner = SoundSpriteNum;

    // Only when this holds is num a row of ambarray. SND3D_NO_REMAP makes it a plain voc row.
    bool ambient = gs.Ambient && (flags & SND3D_AMBIENT) && !(flags & SND3D_NO_REMAP);
    if (ambient && num >= MAX_AMBIENT_SOUNDS) {
        CON_Message("Invalid or out of range ambient sound number %d\n", num);
        return -1;
    }

    // The node exists before it is known whether a voice will start. On a failure it stays in the
    // list, and for a looping sound that is what allows a later restart.
    VOC3D *p = NewNode();
    if (!p) return -1;
    p->handle = -1;
    p->owner = -1;
    p->deleted = 0;
    p->priority = 0;
    p->playing = 0;
    // The number is kept as it was passed, before the ambient mapping, because replays send p->num
    // and p->flags through PlaySound again and are mapped anew.
    p->num = num;
    p->tics = 0;
    p->maxtics = 0;
    if (ambient) {
        const AmbientRec &a = ambarray[num];
        // Each start draws a new delay, so a timed ambient sound does not repeat at a fixed
        // rhythm.
        p->maxtics = StdRandomRange(a.maxtics);
        flags |= a.ambient_flags;
        num = a.diginame;
    }
    VocRec *vp = &voc[num];
    int32_t priority = vp->priority;
    // A menu sound at the origin gets priority 100 in place of the one from its row.
    if (UsingMenus && *x == 0 && *y == 0 && *z == 0) priority = 100;

    p->vp = vp;
    p->fx = *x, p->fy = *y, p->fz = *z;
    // A sound that does not follow keeps its own copy of the position.
    if (flags & SND3D_FOLLOW) p->x = x, p->y = y, p->z = z;
    else p->x = &p->fx, p->y = &p->fy, p->z = &p->fz;
    p->flags = flags;
    LastStarted = p;

    bool looping = (vp->voc_flags & VF_LOOP) != 0;
    int32_t tx = *x, ty = *y, tz = *z;
    spriterec *osp = owner >= 0 ? &sprite[owner] : nullptr;
    // A looping sound with a known owner is measured from the owner's sprite, whatever position
    // was passed.
    if (looping && osp) tx = osp->x, ty = osp->y, tz = osp->z;
    // The point 0, 0, 0 stands for no position. The level is then 255, but a one-shot sound does
    // not use it and plays at full volume below.
    bool nopos = tx == 0 && ty == 0 && tz == 0;

    int32_t angle = (flags & SND3D_NO_PAN) ? 0 : SoundAngle(tx, ty);
    int32_t level = nopos ? 255 : SoundDist(tx, ty, tz, vp->voc_distance);
    // The first pitch shift in DoUpdateSounds3D is measured against this level.
    p->dist = (int16_t)level;

    // By now num is the mapped voc row, so the special sound is 432 here; the update loop knows
    // the same sound by its ambient number, 76.
    if (looping && osp) level = Occluded(osp, level, num == 432);
    if (ambient) {
        // Distance takes up to 9 off the priority: with 20 in the row and level 130, 130 / 26 = 5
        // leaves 15. The node keeps the result for the contest over restarts.
        priority = (uint8_t)(vp->priority - level / 26);
        p->priority = (uint8_t)priority;
    }

    if (!CacheSound(num)) {
        // The node is only marked; the next Delete3DSounds frees it. Until then LastStarted may
        // still point to it.
        p->flags = SND3D_KILL;
        p->handle = -1;
        p->deleted = 1;
        return -1;
    }
    // The hold is taken before the voice starts, so the sample cannot be evicted while the mixer
    // reads it.
    if (!LockSound(num)) {
        p->flags = SND3D_KILL;
        p->deleted = 1;
        return -1;
    }
    // Close to the listener the direction swings with the smallest step, so these sounds are
    // centred.
    if (level < 5) angle = 0;

    int32_t pitch =
        vp->pitch_lo == vp->pitch_hi ? vp->pitch_lo : vp->pitch_lo + StdRandomRange(vp->pitch_hi - vp->pitch_lo);
    char *data = (char *)vp->data;
    int32_t voice = 0;
    if (!looping) {
        // The last argument is the callback value. It must be the mapped row, since that is the
        // row whose lock byte was raised.
        if (nopos) voice = FX_PlayAuto(data, (uint32_t)vp->length, pitch, 255, 255, 255, priority, (uint32_t)num);
        else if (level < 255)
            voice = FX_PlayAuto3D(data, (uint32_t)vp->length, pitch, angle, level, priority, (uint32_t)num);
    } else {
        int32_t volume = 255 - level;
        if (volume < 0) volume = 0;
        // A loop out of earshot gets a voice only on its first start, at volume 0. Without
        // SND3D_INITIAL it stays silent and waits in the list for DoUpdateSounds3D.
        if (level < 255 || (flags & SND3D_INITIAL))
            voice = FX_PlayLoopedAuto(data, (uint32_t)vp->length, 0, 0, pitch, volume, volume, volume, priority,
                                      (uint32_t)num);
    }
    if (voice < 1) {
        // No voice means no callback will ever come for this hold, so it is given back here.
        UnlockByte(&vp->lock);
        voice = -1;
    } else {
        vp->playing = 1;
    }
    p->handle = voice;
    p->playing = voice > 0;
    p->tics = 0;
    // The flag counts for one start only; replays reuse p->flags and must not claim a voice while
    // out of range.
    p->flags &= ~SND3D_INITIAL;
    return voice;
}

// Plays one of the 11 sounds of the sprite's attributes; a number of 0 or less means there is
// none. The sprite's own coordinates are passed by address, so SND3D_FOLLOW can track it as it
// moves.
int32_t PlaySpriteSound(int16_t spritenum, int32_t attrib_ndx, uint32_t flags)
{
    LastStarted = nullptr;
    if (spritenum < 0 || spritenum >= MAXSPRITES) return -1;
    UserRec *u = User[spritenum];
    if (!u || !u->Attrib || attrib_ndx < 0 || attrib_ndx >= 11) return -1;
    int32_t num = u->Attrib->Sounds[attrib_ndx];
    if (num <= 0) return -1;
    spriterec *sp = &sprite[spritenum];
    return PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// Plays speech, one line at a time for each player: a new line is dropped while the last one runs.
// The result is 0 in every case, so callers cannot tell whether it started.
int32_t _PlayerSound(const char *file, int32_t line, int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags,
                     PlayerRec *pp)
{
    LastStarted = nullptr;
    if (Prediction) return 0;
    if (pp < &Player[0] || pp >= &Player[MAX_SW_PLAYERS]) {
        _ErrMsg(__FILE__, __LINE__, "Player Sound invalid player: file %s, line %d\n", file, (int)line);
    }
    if (num < 0 || num >= DIGI_MAX) {
        OSD_Printf("PlayerSound: sound number %d out of range (%s, line %d)\n", num, file, (int)line);
        return 0;
    }
    PlayerTalkRec &t = PlayerTalk[pp - Player];
    if (pp->Flags & P_DEAD) return 0;
    if (voc[num].priority != 50 && voc[num].priority != 51) return 0;
    if (t.PlayerTalking) return 0;
    t.PlayerTalking = 1;
    t.TalkVocnum = num;
    t.TalkVocHandle = PlaySound(num, x, y, z, flags);
    // A line that did not start must free the slot at once, or the player would stay mute. For a
    // line that did start, FreeNode frees it when the node goes.
    if (t.TalkVocHandle < 0) t = PlayerTalkRec{0, -1, -1};
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The player's speech from the tables

const int16_t PlayerYellVocs[3] = {252, 253, 258};
const int16_t PlayerPainVocs[5] = {378, 379, 380, 381, 382};
const int16_t PlayerLowHealthPainVocs[5] = {383, 384, 385, 386, 387};
// The index of a taunt is its offset from 515: index 0 plays 515 and index 32 plays 547.
const int16_t TauntAIVocs[33] = {515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531,
                                 532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547};

void PlayerYell(PlayerRec *pp, int32_t which)
{
    if (!pp || which < 0 || which >= (int32_t)(sizeof PlayerYellVocs / sizeof PlayerYellVocs[0])) return;
    PlayerSound(PlayerYellVocs[which], &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

void PlayerPainVoc(PlayerRec *pp, int32_t index)
{
    if (!pp || index < 0 || index >= (int32_t)(sizeof PlayerPainVocs / sizeof PlayerPainVocs[0])) return;
    const int16_t body = pp->PlayerSprite;
    // The cry comes from the body's sprite when there is one; a sprite slot not in use has statnum
    // MAXSTATUS. Otherwise the player's own position serves.
    if (body >= 0 && body < MAXSPRITES && sprite[body].statnum < MAXSTATUS) {
        spriterec *sp = &sprite[body];
        PlayerSound(PlayerPainVocs[index], &sp->x, &sp->y, &sp->z, 9, pp);
    } else {
        PlayerSound(PlayerPainVocs[index], &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
    }
}

void PlayerTauntVoc(PlayerRec *pp, int32_t index)
{
    if (!pp || index < 0 || index >= (int32_t)(sizeof TauntAIVocs / sizeof TauntAIVocs[0])) return;
    PlayerSound(TauntAIVocs[index], &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

// Must follow the start of the sound directly, because any further PlaySound replaces LastStarted.
// The returned node may already be marked for deletion and lasts only until the next sweep.
VOC3D *Set3DSoundOwner(int16_t spritenum)
{
    VOC3D *p = LastStarted;
    if (!p) return nullptr;
    // An ambient node is kept even without a voice, since the update can start it once the player
    // comes near. Other sounds that got no voice are dropped.
    if (p->handle > 0 || (p->flags & SND3D_AMBIENT)) {
        p->owner = spritenum;
    } else {
        p->deleted = 1;
        p->flags = SND3D_KILL;
    }
    return p;
}

// Ends the looping sounds of a sprite; its one-shot sounds play to their end.
void DeleteNoSoundOwner(int16_t spritenum)
{
    if (spritenum < 0) return;
    VOC3D *next;
    for (VOC3D *p = voc3dstart; p; p = next) {
        next = p->next;
        if (p->owner != spritenum || !p->vp || !(p->vp->voc_flags & VF_LOOP)) continue;
        if (VoiceActive(p)) FX_StopSound(p->handle);
        FreeNode(p);
    }
}

// Ends the sounds that read their position from this sprite. They have to go before the slot is
// reused, or they would follow whatever sprite takes it next.
void DeleteNoFollowSoundOwner(int16_t spritenum)
{
    if (spritenum < 0 || spritenum >= MAXSPRITES) return;
    spriterec *sp = &sprite[spritenum];
    VOC3D *next;
    for (VOC3D *p = voc3dstart; p; p = next) {
        next = p->next;
        if (!(p->flags & SND3D_FOLLOW) || p->x != &sp->x || p->y != &sp->y) continue;
        if (VoiceActive(p)) FX_StopSound(p->handle);
        FreeNode(p);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The per-tick update

int32_t RandomizeAmbientSpecials(int32_t handle)
{
    // The rows 56 to 67 are all timed sounds, and each replay draws a new one from that run. Other
    // numbers come back unchanged.
    if (handle >= 56 && handle <= 67) return 56 + StdRandomRange(11);
    return handle;
}

// The pointers a replay plays at: the source's with SND3D_FOLLOW, else the node's own start position.
static void ReplayPosition(VOC3D *p, int32_t **x, int32_t **y, int32_t **z)
{
    if (p->flags & SND3D_FOLLOW) *x = p->x, *y = p->y, *z = p->z;
    else *x = &p->fx, *y = &p->fy, *z = &p->fz;
}

static void DoTimedSound(VOC3D *p)
{
    // Each update counts 3, so a delay of 120 runs out after 40 updates.
    p->tics += 3;
    if (p->tics < p->maxtics) return;
    if (!VoiceActive(p)) {
        p->num = RandomizeAmbientSpecials(p->num);
        // With no voice to spare the node is kept and waits one more full delay.
        if (FX_SoundsPlaying() < NumVoices) {
            int32_t *x, *y, *z;
            ReplayPosition(p, &x, &y, &z);
            VOC3D *last = voc3dend;
            PlaySound(p->num, x, y, z, p->flags);
            // The replay has its own new node, which takes over the owner; the old node is marked
            // and swept later.
            if (voc3dend != last && voc3dend != p) voc3dend->owner = p->owner;
            p->deleted = 1;
        }
    }
    p->tics = 0;
}

// The level of a node's position: through its pointers when it follows, else its start position.
static int32_t NodeLevel(VOC3D *p, int32_t *x, int32_t *y, int32_t *z)
{
    if (p->flags & SND3D_FOLLOW) {
        *x = *p->x, *y = *p->y, *z = *p->z;
    } else {
        *x = p->fx, *y = p->fy, *z = p->fz;
        // A start position of 0, 0, 0 means no position, and such a sound counts as right at the
        // listener.
        if (*x == 0 && *y == 0 && *z == 0) return 0;
    }
    return SoundDist(*x, *y, *z, p->vp->voc_distance);
}

// A looping sound without a voice that competes for a restart in this update.
struct RestartSlot {
    VOC3D *p;
    int32_t dist;
    uint8_t priority;
};

void DoUpdateSounds3D(void)
{
    if (UsingMenus) return;
    ProcessSoundLockReleases();

    RestartSlot slots[32];
    // No more sounds are restarted in one update than there are voices, with 32 as the upper
    // bound.
    int32_t numslots = NumVoices < 32 ? NumVoices : 32;
    if (numslots < 0) numslots = 0;
    for (RestartSlot &s : slots) s = RestartSlot{nullptr, 0, 0};

    for (VOC3D *p = voc3dstart; p; p = p->next) {
        if (p->deleted) continue;
        bool looping = p->vp && (p->vp->voc_flags & VF_LOOP);
        // A looping sound that nobody claimed through Set3DSoundOwner would never be ended by its
        // sprite, so it is stopped here.
        if (looping && p->owner == -1 && !(p->flags & SND3D_AMBIENT)) p->flags |= SND3D_KILL;

        if (p->flags & SND3D_KILL) {
            if (VoiceActive(p)) FX_StopSound(p->handle);
            p->deleted = 1;
            continue;
        }
        bool active = VoiceActive(p);
        if (!active && !looping) {
            if (p->flags & SND3D_TIMED) DoTimedSound(p);
            else p->deleted = 1;
            continue;
        }
        int32_t x, y, z;
        if (!active) {
            // A looping sound out of range: a candidate for a restart, nearest first by priority.
            int32_t level = NodeLevel(p, &x, &y, &z);
            for (int32_t i = 0; i < numslots; i++) {
                RestartSlot &s = slots[i];
                // A candidate takes the first slot that is empty or holds a farther sound of no
                // higher priority. The sound it pushes out stays in the list and can compete again
                // at the next update.
                if (s.priority <= p->priority && (!s.p || s.dist > level)) {
                    s = RestartSlot{p, level, p->priority};
                    break;
                }
            }
            continue;
        }

        int32_t level = NodeLevel(p, &x, &y, &z);
        int32_t angle = SoundAngle(x, y);
        // p->num is still the ambient number, and row 76 maps to sound 432, the one PlaySound
        // treats as special.
        if (looping && p->owner >= 0) level = Occluded(&sprite[p->owner], level, p->num == 76);
        // The voice is given up but the node stays, so a looping sound can compete for a restart
        // as soon as it is in range again.
        if (level >= 255 && p->vp->voc_distance == 0) {
            FX_StopSound(p->handle);
            continue;
        }
        FX_Pan3D(p->handle, (p->flags & SND3D_NO_PAN) ? 0 : angle, level);
        // Coming closer raises the pitch: a level that falls from 120 to 100 gives a shift of +20,
        // and one that rises by the same amount gives -20.
        if (!(p->flags & SND3D_NO_DOPPLER) && VoiceActive(p)) {
            // The shift follows this sound's own approach or retreat since the last update.
            int32_t pitch = -(level - p->dist);
            int32_t lo = std::abs(p->vp->pitch_lo), hi = std::abs(p->vp->pitch_hi);
            // The shift is held within the larger of the sound's two pitch bounds, or within 400
            // when either bound is 0.
            int32_t limit = (p->vp->pitch_lo == 0 || p->vp->pitch_hi == 0) ? 400 : (lo > hi ? lo : hi);
            if (pitch > limit) pitch = limit;
            if (pitch < -limit) pitch = -limit;
            p->dist = (int16_t)level;
            FX_SetPitch(p->handle, pitch);
        }
    }

    // Slots fill from the front, so the first empty one ends the list.
    for (int32_t i = 0; i < numslots && slots[i].p; i++) {
        VOC3D *p = slots[i].p;
        if (p->owner == -1) {
            OSD_Printf("%s p->num = %d: not restarted\n",
                       (p->flags & SND3D_FOLLOW) ? "Owner == -1 on looping sound with follow flag set!"
                                                 : "Owner == -1 on looping sound, no follow flag.",
                       p->num);
            p->deleted = 1;
            continue;
        }
        // PlaySound reads these two, so distance and line of sight are taken from the owner's
        // sprite.
        SoundSpriteNum = p->owner;
        Use_SoundSpriteNum = 1;
        int32_t *x, *y, *z;
        ReplayPosition(p, &x, &y, &z);
        VOC3D *last = voc3dend;
        PlaySound(p->num, x, y, z, p->flags);
        p->deleted = 1;
        // If the new node got no voice because it is out of range, it still carries the owner and
        // can be tried again at the next update.
        if (voc3dend != last && voc3dend != p) voc3dend->owner = p->owner;
        Use_SoundSpriteNum = 0;
        SoundSpriteNum = -1;
    }
    // The sweep waits until here because the slots hold pointers into the list.
    Delete3DSounds();
}

// ---------------------------------------------------------------------------------------------------------------
// Ambient sounds and the end of a level

void StartAmbientSound(void)
{
    if (InMenuLevel) return;
    for (int32_t i = headspritestat[STAT_AMBIENT]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        // The sprite's lotag is the ambient number. Following means the node reads the sprite's
        // coordinates at each update.
        PlaySound(sp->lotag, &sp->x, &sp->y, &sp->z, SND3D_FOLLOW | SND3D_NO_DOPPLER | SND3D_AMBIENT | SND3D_INITIAL);
        // Without the owner a silent looping sound could not be restarted and would be dropped.
        Set3DSoundOwner((int16_t)i);
    }
}

void StopAmbientSound(void)
{
    if (InMenuLevel) return;
    for (VOC3D *p = voc3dstart; p; p = p->next) {
        if (p->flags & SND3D_AMBIENT) p->flags |= SND3D_KILL;
        if (p->flags & SND3D_KILL) {
            if (VoiceActive(p)) FX_StopSound(p->handle);
            p->deleted = 1;
        }
    }
    Delete3DSounds();
}

void Terminate3DSounds(void)
{
    for (VOC3D *p = voc3dstart; p; p = p->next) {
        if (VoiceActive(p)) FX_StopSound(p->handle);
        p->deleted = 1;
    }
    Delete3DSounds();
    // The locks are cleared last, when no voice reads a sample any more.
    ClearSoundLocks();
}

void StopSound(void)
{
    // The nodes stay in the list, so the next update may start owned looping sounds again.
    FX_StopAllSounds();
    StopSong();
}

void StopFX(void) { FX_StopAllSounds(); }

void FlipStereo(void)
{
    if (FxInitialized) FX_SetReverseStereo(gs.FlipStereo);
}

void COVER_SetReverb(int32_t amt)
{
    if (FxInitialized) FX_SetReverb(amt);
}

void SetSoundVolume(int32_t volume)
{
    if (FxInitialized) FX_SetVolume(volume);
}

void DumpSounds(void)
{
    char line[160];
    DebugWriteString("List of 3D sounds:");
    for (VOC3D *p = voc3dstart; p; p = p->next) {
        std::snprintf(line, sizeof(line), "num %d name %s handle %d owner %d flags 0x%x dist %d deleted %d", p->num,
                      p->vp ? p->vp->name : "?", p->handle, p->owner, p->flags, p->dist, p->deleted);
        DebugWriteString(line);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Music

// Reads a whole music file into a new buffer: 1, or 0 when it cannot be read.
static int32_t LoadSong(const char *filename, char **ptr, int32_t *length)
{
    // On success the caller owns the buffer and must free it; on failure both outputs are left as
    // they were.
    int32_t handle = kopen4load(filename, 0);
    if (handle < 0) return 0;
    int32_t len = kfilelength(handle);
    // An empty file leaves buf NULL and takes the same way out as a failed read.
    char *buf = len > 0 ? (char *)std::malloc((size_t)len) : nullptr;
    if (!buf || kread(handle, buf, len) != len) {
        std::free(buf);
        kclose(handle);
        return 0;
    }
    kclose(handle);
    *ptr = buf;
    *length = len;
    return 1;
}

static char *CopyName(const char *name)
{
    size_t n = std::strlen(name) + 1;
    char *s = (char *)std::malloc(n);
    // Without memory the name is NULL. The song still plays, but a later request for it by name
    // starts it over.
    if (s) std::memcpy(s, name, n);
    return s;
}

static int32_t PlayDigitalSong(void)
{
    // The highest possible priority keeps effects from taking the song's voice.
    SongVoice =
        FX_PlayLoopedAuto(SongPtr, (uint32_t)SongLength, 0, 0, 0, 255, 255, 255, 2147483647, MUSIC_CALLBACK_VALUE);
    return SongVoice > 0;
}

// Tries the CD track first, then a digital file named after the track, then the named song file.
// Returns 1 when a song is playing, 0 when none could be started.
int32_t PlaySong(const char *song_file_name, int32_t cdaudio_track, int32_t loop, int32_t restart)
{
    (void)loop;
    if (!gs.MusicOn || DemoPlaying) return 0;

    // Unless a restart is asked for, a request for the song already running leaves it playing
    // without a break.
    if (!restart) {
        if (SongType == SongTypeCD && SongTrack == cdaudio_track) return 1;
        if (SongType == SongTypeVoice) {
            if (SongTrack > 0 && SongTrack == cdaudio_track) return 1;
            if (song_file_name && SongName && !Bstrcasecmp(SongName, song_file_name)) return 1;
        }
        if (SongType == SongTypeMIDI && song_file_name && SongName && !Bstrcasecmp(SongName, song_file_name)) return 1;
    }

    StopSong();
    if (!NoCDAudio && CD_Play(cdaudio_track, 1) == CD_Ok) {
        SongType = SongTypeCD;
        SongTrack = cdaudio_track;
        return 1;
    }

    if (cdaudio_track >= 0) {
        char trackname[16];
        // The remainder keeps the number to two digits: track 5 gives track05.ogg, and 104 gives
        // track04.ogg.
        std::snprintf(trackname, sizeof(trackname), "track%02d.ogg", cdaudio_track % 100);
        if (LoadSong(trackname, &SongPtr, &SongLength)) {
            if (PlayDigitalSong()) {
                SongType = SongTypeVoice;
                SongTrack = cdaudio_track;
                SongName = CopyName(trackname);
                return 1;
            }
            // A track file that loads but does not play is freed, and the search goes on with the
            // named file.
            std::free(SongPtr);
            SongPtr = nullptr;
        }
    }

    if (!song_file_name || !LoadSong(song_file_name, &SongPtr, &SongLength)) return 0;
    // "MThd" opens every standard MIDI file. Anything else goes to the effects mixer as a digital
    // song.
    if (SongLength >= 4 && std::memcmp(SongPtr, "MThd", 4) == 0) {
        if (MUSIC_PlaySong((const unsigned char *)SongPtr, (uint32_t)SongLength, 1) != MUSIC_Ok) {
            std::free(SongPtr);
            SongPtr = nullptr;
            return 0;
        }
        SongType = SongTypeMIDI;
    } else {
        if (!PlayDigitalSong()) {
            std::free(SongPtr);
            SongPtr = nullptr;
            return 0;
        }
        SongType = SongTypeVoice;
    }
    SongName = CopyName(song_file_name);
    return 1;
}

void StopSong(void)
{
    // While a demo plays the song and its state are left alone, just as PlaySong refuses to start
    // one.
    if (DemoPlaying) return;
    // The player is stopped before the buffer below is freed, since it may still be reading from
    // it.
    switch (SongType) {
    case SongTypeVoice:
        if (SongVoice > 0) FX_StopSound(SongVoice);
        SongVoice = 0;
        break;
    case SongTypeMIDI: MUSIC_StopSong(); break;
    case SongTypeCD: CD_Stop(); break;
    default: break;
    }
    SongType = SongTypeNone;
    std::free(SongName);
    SongName = nullptr;
    SongTrack = 0;
    std::free(SongPtr);
    SongPtr = nullptr;
    SongLength = 0;
}

void PauseSong(int32_t pauseon)
{
    if (!gs.MusicOn) return;
    if (SongType == SongTypeVoice && SongVoice > 0) FX_PauseSound(SongVoice, pauseon);
    else if (SongType == SongTypeCD) CD_Pause(pauseon);
}

// The music volume is set through the music and CD interfaces directly; this stays as the game has it.
void SetSongVolume(int32_t volume) { (void)volume; }

int32_t SongIsPlaying(void) { return 0; }
