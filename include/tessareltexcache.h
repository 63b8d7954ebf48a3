// The compressed texture cache ("texture.cache" and its index "texture.cacheindex" in the working folder):
// the DXT mip levels of replacement pictures, kept between runs; and the two wrappers around libsquish.
#pragma once

#include <cstdint>

#define CACHENAMELEN 260  // bytes of a picture name in the index (and in a texture's identity)
#define PTCACHEMAXSIDE 8192

struct CacheTileLevel {
    int32_t width, height, length;
    uint8_t *data; // owned
};

// One texture's levels, full size down to 1x1.
struct CacheTileRec {
    char *filename; // owned copy or null
    int32_t effects;
    int32_t flags;  // bit 0 clamped, bit 3 has alpha
    int32_t format; // GL_COMPRESSED_RGB_S3TC_DXT1_EXT or GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    int32_t tsizx, tsizy;
    int32_t nummips;
    CacheTileLevel *mipmap; // nummips entries
};

extern int32_t cachedisabled; // a cache file could not be opened or written: no reads, no writes
extern int32_t cachereplace;  // the files are unusable: the next write starts them afresh

// Reads the index at engine start; a damaged or foreign cache is marked for replacement.
void PTCacheLoadIndex(void);
void PTCacheUnloadIndex(void);
// Forgets the index, re-enables the cache and makes the next write start both files afresh.
void PTCacheForceRebuild(void);
int32_t PTCacheHasTile(const char *filename, int32_t effects, int32_t flags);
// The stored levels of (filename, effects, flags & 1), checked whole; null when missing, disabled or damaged
// (damage is reported naming the file and marks the cache for replacement).
CacheTileRec *PTCacheLoadTile(const char *filename, int32_t effects, int32_t flags);
// Stores a texture's levels: 1 written, 0 not (the cache is then disabled).
int32_t PTCacheWriteTile(const CacheTileRec *tdef);
CacheTileRec *PTCacheAllocNewTile(int32_t nummips);
void PTCacheFreeTile(CacheTileRec *tdef);

// Compresses width x height RGBA pixels into DXT1 or DXT5 blocks, with the colour fit gltexcomprquality
// chooses. 0.
int32_t squish_CompressImage(const uint8_t *rgba, int32_t width, int32_t height, uint8_t *output, int32_t format);
// Bytes of a width x height DXT1 or DXT5 level: 8 (DXT1) or 16 (DXT5) per 4x4 block.
int32_t squish_GetStorageRequirements(int32_t width, int32_t height, int32_t format);
