// The mixer's inner loops: one voice into one output buffer, and the reverb that seeds a buffer from older output.
#pragma once

#include <cstdint>

#include "mixer.h"

// Mixes one voice into buffer number `buffer` of the ring, calling its reader as its pieces run out.
void MV_Mix(VoiceNode *voice, int buffer);
// Chooses the voice's mix loop from the output format, its source format and its volume rows.
void MV_SetVoiceMixMode(VoiceNode *voice);

// Sample loops: (16.16 position, 16.16 rate step, first frame of the block, output frames).
void MV_Mix16BitStereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitStereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitMono(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitMono(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitStereo16(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitStereo16(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitMono16(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitMono16(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitStereo8Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitStereo8Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitMono8Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitMono8Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitStereo16Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitStereo16Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix16BitMono16Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);
void MV_Mix8BitMono16Stereo(uint32_t position, uint32_t rate, const uint8_t *start, uint32_t length);

// The loop of each index 0..15 (see MV_SetVoiceMixMode).
extern const MV_MixLoopFunc MV_MixLoops[16];

// Reverb loops; count is in samples (16-bit samples or bytes).
void MV_16BitReverb(const char *src, char *dest, const int16_t *table, int count);
void MV_8BitReverb(const char *src, char *dest, const int16_t *table, int count);
void MV_16BitReverbFast(const char *src, char *dest, int count, int shift);
void MV_8BitReverbFast(const char *src, char *dest, int count, int shift);
