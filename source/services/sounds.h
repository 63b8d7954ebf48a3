// The game sound manager: effects, music and 3D sounds.
#pragma once

#include "gamedefs.h"
#include "soundtable.h"

struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// The sound table and the ambient table

// One sound number: its row of the table, the sample while it is in the resource cache and its cache lock byte
// (199 loaded and evictable, 200 + n - 1 while n voices play it, 254 at most).
struct VocRec {
    const char *name;
    intptr_t data;  // the sample in the cache, 0 while not loaded
    int32_t length;
    int16_t pitch_lo, pitch_hi;
    uint8_t priority;
    int32_t voc_distance;
    int32_t voc_flags;
    uint8_t lock;
    uint8_t playing;
};
extern VocRec voc[DIGI_MAX];

#define MAX_AMBIENT_SOUNDS 83

// An ambient number (the tag of an ambient marker sprite): the sound it plays, the flags it adds, and for timed
// sounds the longest wait between two replays, in ticks.
struct AmbientRec {
    int16_t name;
    int16_t diginame;
    uint32_t ambient_flags;
    int32_t maxtics;
};
extern const AmbientRec ambarray[MAX_AMBIENT_SOUNDS];

// The sounds that never play while the parental lock is on.
#define MAX_PLOCKED_SOUNDS 69
extern const int32_t PLocked_Sounds[MAX_PLOCKED_SOUNDS];

// ---------------------------------------------------------------------------------------------------------------
// Positional sounds

enum Sound3DFlags : uint32_t {
    SND3D_FOLLOW = 0x01,      // the position is re-read through the pointers on every update
    SND3D_KILL = 0x02,        // stop and remove at the next update
    SND3D_NO_DOPPLER = 0x04,  // no pitch shift from motion
    SND3D_NO_PAN = 0x08,      // always centred
    SND3D_AMBIENT = 0x10,     // the number is an ambient number
    SND3D_TIMED = 0x20,       // replay after a random interval once ended
    SND3D_INITIAL = 0x40,     // start even when out of range (at volume 0)
    SND3D_NO_REMAP = 0x80,    // take an ambient-flagged number as a plain sound number
};

// One started sound, in the list from voc3dstart to voc3dend.
struct VOC3D {
    VocRec *vp;
    int32_t *x, *y, *z;  // the source's position (the node's own start position when it does not follow)
    int32_t fx, fy, fz;  // the position at the start
    uint32_t flags;
    int32_t handle;  // mixer voice, -1 none
    int16_t dist;    // last attenuation level 0..255
    VOC3D *prev, *next;
    int16_t owner;          // owning sprite, -1 none
    int32_t num;            // the number as requested (the ambient number for ambient sounds)
    uint8_t priority;       // an ambient sound's priority after its distance reduction
    int32_t tics, maxtics;  // the timer of a timed sound
    uint8_t deleted;
    uint8_t playing;
};
extern VOC3D *voc3dstart, *voc3dend;

// The speech state of each player. It lives here, not in the player record: sound never steers the tick.
struct PlayerTalkRec {
    uint8_t PlayerTalking;
    int32_t TalkVocnum;     // -1 none
    int32_t TalkVocHandle;  // -1 none
};
extern PlayerTalkRec PlayerTalk[MAX_SW_PLAYERS];

extern uint8_t FxInitialized, MusicInitialized;
// Set while the update restarts a looping sound of the sprite SoundSpriteNum.
extern int32_t Use_SoundSpriteNum;
extern int16_t SoundSpriteNum;

// ---------------------------------------------------------------------------------------------------------------
// Start-up and shut-down

void InitFX(void);
// Why no sound is heard (no device, or the configuration turns it off); NULL while a device plays.
const char *SoundOffReason(void);
void InitMusic(void);
void UnInitSound(void);

// ---------------------------------------------------------------------------------------------------------------
// Effects

// A sound at *x, *y, *z (three zeros: without position). The mixer voice (1 or more), or -1 when nothing started.
int32_t PlaySound(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
// The sound of the sprite's kind in attribute slot index, at the sprite.
int32_t PlaySpriteSound(int16_t spritenum, int32_t attrib_ndx, uint32_t flags);
// Player speech: nothing when the player is dead, already talking, or num is no speech. 0.
int32_t _PlayerSound(const char *file, int32_t line, int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags,
                     PlayerRec *pp);
#define PlayerSound(num, x, y, z, flags, pp) _PlayerSound(__FILE__, __LINE__, (num), (x), (y), (z), (flags), (pp))

// The player's speech tables: yells, pain cries above half health and below it, and the taunts over a kill.
extern const int16_t PlayerYellVocs[3];
extern const int16_t PlayerPainVocs[5];
extern const int16_t PlayerLowHealthPainVocs[5];
extern const int16_t TauntAIVocs[33];
// Speech from the tables, through PlayerSound (one at a time, silent while dead or predicting), flags 9: a yell
// (0..2) at the player's position, a pain cry (0..4) at the player's body (the damage's victim), a taunt (0..32) at
// the player's position. An index outside its table says nothing.
void PlayerYell(PlayerRec *pp, int32_t which);
void PlayerPainVoc(PlayerRec *pp, int32_t index);
void PlayerTauntVoc(PlayerRec *pp, int32_t index);
// Ties the sound the last PlaySound started to the sprite; NULL when that call started none.
VOC3D *Set3DSoundOwner(int16_t spritenum);
// Stops and frees the looping sounds the sprite owns, and the sounds that follow its position.
void DeleteNoSoundOwner(int16_t spritenum);
void DeleteNoFollowSoundOwner(int16_t spritenum);
// The positional update; the tick driver calls it on every eighth tick.
void DoUpdateSounds3D(void);
void StartAmbientSound(void);
void StopAmbientSound(void);
// The end of a level: every positional sound stopped and forgotten, every sample unpinned.
void Terminate3DSounds(void);
// Every voice and the music; every voice.
void StopSound(void);
void StopFX(void);
// 1 when the sample is loaded, 0 when it cannot be (a console line says why).
int32_t CacheSound(int32_t num);
// Pins the sample for one more voice; 0 when its lock would pass 254.
int32_t LockSound(int32_t num);
// Stops every voice that reads a sample or a taunt, then unpins them all.
void ClearSoundLocks(void);
// The mixer's end-of-voice callback: queues the release of the voice's lock for the main thread.
void SoundCallBack(uint32_t num);
// Makes the queued lock releases (main thread; the manager's own calls do it first).
void ProcessSoundLockReleases(void);
// The attenuation level 0 (loudest)..255 (silent) of a source for the viewed player, and its pan angle 0..31.
int32_t SoundDist(int32_t x, int32_t y, int32_t z, int32_t basedist);
int32_t SoundAngle(int32_t x, int32_t y);
int32_t RandomizeAmbientSpecials(int32_t handle);
void FlipStereo(void);
void COVER_SetReverb(int32_t amt);
void DumpSounds(void);
void SetSoundVolume(int32_t volume);

// ---------------------------------------------------------------------------------------------------------------
// Music

enum { SongTypeNone = 0, SongTypeMIDI = 1, SongTypeVoice = 2, SongTypeCD = 3 };
extern int32_t SongType, SongVoice, SongTrack;
extern char *SongName;

// A song file, an Ogg track "track??.ogg" or CD track; 1 when music plays. Music always loops.
int32_t PlaySong(const char *song_file_name, int32_t cdaudio_track, int32_t loop, int32_t restart);
void StopSong(void);
void PauseSong(int32_t pauseon);
void SetSongVolume(int32_t volume);
int32_t SongIsPlaying(void);
