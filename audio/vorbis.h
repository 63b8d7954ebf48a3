// Ogg Vorbis voices: streams held in memory, decoded through libvorbisfile into a buffer per voice.
#pragma once

#include <cstdint>

#include "mixer.h"

int MV_PlayVorbis(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
                  uint32_t callbackval);
int MV_PlayLoopedVorbis(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                        int right, int priority, uint32_t callbackval);
int MV_PlayVorbis3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                    uint32_t callbackval);

// Decodes the next buffer of a Vorbis voice; 1 to keep playing, 0 (playing cleared) at its end.
int MV_GetNextVorbisBlock(VoiceNode *voice);
