// The game sound manager: effects, music and 3D sounds.
#include "sounds.h"

// pending: starts the sound-effect device with the settings
void InitFX(void) {}
// pending: starts the music device
void InitMusic(void) {}
// pending: stops every sound and the devices
void UnInitSound(void) {}
// pending: plays a song (or a CD track); 1 when it plays
int32_t PlaySong(const char *song_file_name, int32_t cdaudio_track, int32_t loop, int32_t restart)
{
    (void)song_file_name;
    (void)cdaudio_track;
    (void)loop;
    (void)restart;
    return 0;
}
// pending: stops the music
void StopSong(void) {}
// pending: stops every sound effect
void StopSound(void) {}
// pending: forgets every positioned sound
void Terminate3DSounds(void) {}
// pending: sets the music volume
void SetSongVolume(int32_t volume) { (void)volume; }
// pending: pauses or resumes the music
void PauseSong(int32_t pauseon) { (void)pauseon; }
// pending: starts the level's ambient sounds
void StartAmbientSound(void) {}
// pending: sets the effects volume
void SetSoundVolume(int32_t volume) { (void)volume; }
// pending: stops and frees the looping sounds owned by the sprite (no positional sounds are kept yet)
void DeleteNoSoundOwner(int16_t spritenum) { (void)spritenum; }
// pending: stops and frees the sounds that follow the sprite (no positional sounds are kept yet)
void DeleteNoFollowSoundOwner(int16_t spritenum) { (void)spritenum; }

// pending: plays a sound of the table at a position (pan, volume by distance, following flags)
int32_t PlaySound(int32_t num, int32_t *x, int32_t *y, int32_t *z, int32_t flags)
{
    (void)num, (void)x, (void)y, (void)z, (void)flags;
    return -1;
}
// pending: moves and re-pans the playing positional sounds
void DoUpdateSounds3D(void) {}
