// The game sound manager: effects, music and 3D sounds.
#pragma once

#include "gamedefs.h"

void InitFX(void);
void InitMusic(void);
void UnInitSound(void);
int32_t PlaySong(const char *song_file_name, int32_t cdaudio_track, int32_t loop, int32_t restart);
void StopSong(void);
void StopSound(void);
void Terminate3DSounds(void);
void SetSongVolume(int32_t volume);
void PauseSong(int32_t pauseon);
void StartAmbientSound(void);
void SetSoundVolume(int32_t volume);
// Stops and frees the looping sounds the sprite owns, and the sounds that follow its position.
void DeleteNoSoundOwner(int16_t spritenum);
void DeleteNoFollowSoundOwner(int16_t spritenum);

// Plays sound num of the sound table at a position (flags: 1 follow the position, 4 no doppler, 8 no pan); the
// voice handle, or -1.
int32_t PlaySound(int32_t num, int32_t *x, int32_t *y, int32_t *z, int32_t flags);
// The per-tick update of the positional sounds.
void DoUpdateSounds3D(void);
