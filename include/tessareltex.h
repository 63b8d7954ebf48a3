// The texture manager of the OpenGL mode: texture heads per tile, palette and kind, made on demand from 8-bit
// art or replacement pictures, over a table of GL textures shared by identity (model skins use it too).
#pragma once

#include <cstdint>

#include "hightile.h"

// Head flags. The first three bits are part of a head's key.
#define PTH_CLAMPED 1
#define PTH_HIGHTILE 2
#define PTH_SKYBOX 4
#define PTH_HASALPHA 8
#define PTH_NOCOMPRESS 16
#define PTH_NOMIPLEVEL 32

// GL texture flags.
#define PTH_TEXALPHA 8   // the texture has transparent pixels
#define PTH_DIRTY 0x80   // make the texture again when next used

#define PTHASHHEADSIZE 8192
#define PTMHASHHEADSIZE 4096

struct GLTextureRec {
    uint32_t glpic;      // the GL texture name, 0 when none exists
    int32_t flags;       // PTH_TEXALPHA, PTH_DIRTY
    int32_t sizx, sizy;  // the texture's full size
    int32_t tsizx, tsizy; // the picture inside it
    uint8_t id[16];      // identity: MD4 of what the texture was made from
    GLTextureRec *next;
};

struct TextureHeadRec {
    GLTextureRec *pic[6]; // 0 base (or skybox face 1), 1 glow; a skybox's six faces in 0..5
    int32_t picnum;
    int32_t palnum;
    uint16_t flags;
    hicreplctyp *repldef;
    float scalex, scaley; // texels of the stored picture per texel of the tile
    TextureHeadRec *ofb;  // the head to use instead of this one
    int32_t primecnt;
    TextureHeadRec *next;
};

// Iterator match bits.
#define PTITER_PICNUM 1
#define PTITER_PALNUM 2
#define PTITER_FLAGS 4

struct TextureIterRec {
    int32_t i;
    TextureHeadRec *pth;
    int32_t match;
    int32_t picnum, palnum;
    uint16_t flagsmask, flagsvalue;
};

struct glfiltermoderec {
    const char *name;
    int32_t min, mag;
};
extern const glfiltermoderec glfiltermodes[6];

// The head to draw (picnum, palnum, flags) with, loaded. peek non-zero: only an existing head. Null when there
// is none, the numbers are out of range or it cannot be loaded. A palette without shade tables is palette 0.
TextureHeadRec *PT_GetHead(int32_t picnum, int32_t palnum, int32_t flags, int32_t peek);
// Finds or creates the GL texture record of an identity; null when memory runs out.
GLTextureRec *PTM_GetHead(const uint8_t id[16]);
// Makes the record's texture from a picture file: 0 or an error code (PTM_GetLoadTextureFileErrorString).
int32_t PTM_LoadTextureFile(const char *filename, GLTextureRec *ptmh, int32_t flags, int32_t effects);
const char *PTM_GetLoadTextureFileErrorString(int32_t err);

TextureIterRec *PTIterNewMatch(int32_t match, int32_t picnum, int32_t palnum, uint16_t flagsmask, uint16_t flagsvalue);
TextureIterRec *PTIterNew(void);
TextureHeadRec *PTIterNext(TextureIterRec *iter);
void PTIterFree(TextureIterRec *iter);

// Deletes every GL texture, keeping the records.
void PTReset(void);
// Deletes every GL texture and frees every record.
void PTClear(void);

void PTBeginPriming(void);
void PTMarkPrime(int32_t picnum, int32_t palnum, uint16_t flags);
// One step of a priming pass: 1 while chains remain, 0 when done.
int32_t PTDoPrime(int32_t *done, int32_t *total);

// Applies the filter mode, anisotropy and wrapping to the bound texture of a head with those flags.
void pt_applytexparams(int32_t clamped);

extern int32_t primecnt, primedone, primepos;
