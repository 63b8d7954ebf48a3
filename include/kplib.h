// Picture decoders: PNG, JPEG, GIF, PCX, BMP, TGA, DDS and CEL into 32-bit blue-green-red-alpha frames.
#pragma once

#include <cstdint>

// No picture side may exceed this; larger headers are refused before anything is allocated.
#define KPMAXSIDE 16384

// Decodes the picture held in buf[0..leng) into the frame at frameptr (bpl bytes per line, xdim x ydim
// pixels), its top-left pixel at (xoff, yoff). Pixels are 0xAARRGGBB stored little-endian; pixels that
// fall outside the frame are skipped. Returns 0 on success, -1 when the format is not recognised or the
// data is refused (damaged or truncated data: what was decoded stays, the rest of the frame is untouched).
int32_t kprender(const char *buf, int32_t leng, intptr_t frameptr, int32_t bpl, int32_t xdim, int32_t ydim,
                 int32_t xoff, int32_t yoff);

// The picture's size from its header alone; 0 x 0 when the format is not recognised, leng < 16, or the
// header is refused (a side above KPMAXSIDE, a zero side). A top-down BMP reports its height positive.
void kpgetdim(const char *buf, int32_t leng, int32_t *xsiz, int32_t *ysiz);

// Reads a whole file, sizes it with kpgetdim, allocates xsiz * 4 * ysiz bytes (zeroed), decodes at (0, 0).
// On success returns 0 and hands the pixels to the caller (free() them); on any failure returns -1 and
// leaves *pic null.
int32_t kpzload(const char *filnam, intptr_t *pic, int32_t *bpl, int32_t *xsiz, int32_t *ysiz);
