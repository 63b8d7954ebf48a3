// The replacement-texture table: per tile and palette, the picture file (or skybox faces) that replaces the
// tile's 8-bit art in the polygonal renderer, and per palette the tint and colour effects of those pictures.
#pragma once

#include <cstdint>

#include "build.h"

#define HICEFFECTMASK 3   // effects kept: bit 0 greyscale, bit 1 invert
#define HICR_NOCOMPRESS 1 // entry flags: keep the texture uncompressed

struct hicskybox_t {
    int32_t ignore;
    char *face[6]; // front, right, back, left, top, bottom
};

// One replacement of a tile for one palette; a tile's entries form a list, newest first.
struct hicreplctyp {
    hicreplctyp *next;
    uint8_t palnum;
    uint8_t ignore;   // 1: unusable, as if there were no replacement
    uint8_t flags;    // HICR_NOCOMPRESS
    char *filename;   // may be null when the entry only carries a skybox
    float alphacut;   // below it a pixel is transparent; negative: the renderer's default
    hicskybox_t *skybox;
};

struct hictintrec {
    uint8_t r, g, b; // 255 leaves the colour unchanged
    uint8_t f;       // effects, HICEFFECTMASK bits
};

extern hicreplctyp *hicreplc[MAXTILES];
extern hictintrec hictinting[256];
extern int32_t hicfirstinit;

// Frees every entry (when the table was set up before), clears the lists and resets every tint to white with
// no effects.
void hicinit(void);
// Tint of one palette; ignored for a palette outside 0..255.
void hicsetpalettetint(int32_t palnum, int32_t r, int32_t g, int32_t b, int32_t effect);
// The picture that replaces (picnum, palnum). 0, or -1 for a tile or palette out of range or no memory.
int32_t hicsetsubsttex(int32_t picnum, int32_t palnum, const char *filen, float alphacut, int32_t flags);
// The six skybox faces of (picnum, palnum). 0, or -1 for numbers out of range, a missing face or no memory.
int32_t hicsetskybox(int32_t picnum, int32_t palnum, char *faces[6]);
// Removes the entry of (picnum, palnum). 0 (also when there is none), -1 for numbers out of range.
int32_t hicclearsubst(int32_t picnum, int32_t palnum);
// The usable entry of (picnum, palnum), with a skybox when skybox is non-zero; palette 0's entry when palnum
// has none. Null when there is none or the numbers are out of range.
hicreplctyp *hicfindsubst(int32_t picnum, int32_t palnum, int32_t skybox);
