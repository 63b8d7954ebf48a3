// Decoder of large-page ANM animations (320 x 200, 256 colours) held whole in memory, for the cutscenes.
#pragma once

#include <cstdint>

#define ANIM_WIDTH 320
#define ANIM_HEIGHT 200

// Takes the whole file (length bytes, owned by the caller and kept while frames are drawn). The header,
// the page descriptors and every record are checked first: 0 when the animation is loaded, -1 with a
// message when the data is damaged, in which case the animation loaded before (if any) stays.
int32_t ANIM_LoadAnim(const uint8_t *buffer, int32_t length);
void ANIM_FreeAnim(void);
int32_t ANIM_NumFrames(void);
// The 320 x 200 picture (rows of 320 bytes) after records 0 .. framenumber - 1; frame 1 shows record 0.
// NULL for a frame outside 0 .. ANIM_NumFrames().
uint8_t *ANIM_DrawFrame(int32_t framenumber);
// The 256 colours as red, green, blue bytes (8 bits each).
uint8_t *ANIM_GetPalette(void);

// Applies the drawing codes in src (srclen bytes) to dst (dstlen bytes) up to the end code. With dst
// NULL only checks them. 0, or -1 when the codes run past either buffer or have no end.
int32_t CPlayRunSkipDump(const uint8_t *src, int32_t srclen, uint8_t *dst, int32_t dstlen);
