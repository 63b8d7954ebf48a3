// The compressed texture cache: the DXT levels of replacement pictures kept in "texture.cache", found through
// the index "texture.cacheindex", so later runs need not decode and compress the pictures again.
#include "tessareltexcache.h"

#include "baselayer.h"
#include "filewrite.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Both files open with a 16-byte signature. After it the storage file holds records of varying
// length, and the index holds fixed-size entries giving the byte offset of a record.
// PTCacheLoadIndex reads the entries into a hash table, PTCacheLoadTile follows one to its record,
// and PTCacheWriteTile either appends to both files or replaces the pair.
static const char CACHESTORAGEFILE[] = "texture.cache";
static const char CACHEINDEXFILE[] = "texture.cacheindex";
static const char storagesig[16] = "TessarelTexStor";
static const char indexsig[16] = "TessarelTexIndx";

// Must stay a power of two, because cachehash masks with CACHEHASHSIZE - 1 instead of dividing.
#define CACHEHASHSIZE 512
// Four 32-bit fields follow the name: effects, clamp, offset and a zero. With the loader reading
// the first three at 260, 264 and 268, the name field has to be 260 bytes: 260 + 4 × 4 = 276.
#define INDEXENTRYSIZE 276
#define MAXCACHEMIPS 14 // 8192 down to 1

// The key is name, effects and clamp together, so one picture can have several entries. The entry
// owns its name, which cachefreeindex releases along with it.
struct texcacheindex {
    char *name;
    int32_t effects;
    int32_t clamp;
    int64_t offset;
    texcacheindex *next;
};

static texcacheindex *cachehead[CACHEHASHSIZE];
// Set after a failed open or write. While it is set, lookups, loads and writes return at once;
// PTCacheForceRebuild clears it.
int32_t cachedisabled = 0;
// Asks the next PTCacheWriteTile to start a fresh pair of files. Until that write succeeds,
// PTCacheLoadTile returns null.
int32_t cachereplace = 0;

// ---------------------------------------------------------------------------------------------------------------
// The in-memory index

static uint32_t cachehash(const char *name)
{
    // Bytes are taken as unsigned so that the result does not depend on whether char is signed.
    // For "a": 5381 × 33 = 177573, xor 97, and the low nine bits give bucket 452. Effects and
    // clamp are left out, so the variants of a name share a chain.
    uint32_t h = 5381;
    for (const uint8_t *p = (const uint8_t *)name; *p; p++) h = (h * 33) ^ *p;
    return h & (CACHEHASHSIZE - 1);
}

static texcacheindex *cachefind(const char *name, int32_t effects, int32_t clamp)
{
    for (texcacheindex *t = cachehead[cachehash(name)]; t; t = t->next)
        if (t->effects == effects && t->clamp == clamp && !std::strcmp(t->name, name)) return t;
    return nullptr;
}

// Adds or updates an entry: 1 added, 0 an existing entry took the offset, -1 no memory.
static int32_t cacheput(const char *name, int32_t effects, int32_t clamp, int64_t offset)
{
    // A key that is already present keeps its node and takes the later offset. This is how an
    // appended index resolves repeated entries: the last one read wins.
    if (texcacheindex *t = cachefind(name, effects, clamp)) {
        t->offset = offset;
        return 0;
    }
    texcacheindex *t = (texcacheindex *)std::calloc(1, sizeof(texcacheindex));
    if (!t) return -1;
    // The name is copied because PTCacheLoadIndex passes a buffer that it refills for the next
    // entry. The node is linked in only after the copy succeeds, so a failure leaves the table as
    // it was.
    t->name = strdup(name);
    if (!t->name) {
        std::free(t);
        return -1;
    }
    t->effects = effects;
    t->clamp = clamp;
    t->offset = offset;
    const uint32_t h = cachehash(name);
    t->next = cachehead[h];
    cachehead[h] = t;
    return 1;
}

static void cachefreeindex(void)
{
    // Taking the heads by reference leaves every bucket null afterwards, so the table can be
    // filled again straight away.
    for (texcacheindex *&head : cachehead) {
        while (head) {
            texcacheindex *next = head->next;
            std::free(head->name);
            std::free(head);
            head = next;
        }
    }
}

void PTCacheUnloadIndex(void)
{
    cachefreeindex();
    initprintf("TessarelTexCache: cache index unloaded\n");
}

void PTCacheForceRebuild(void)
{
    // The files stay untouched here. Dropping the index and setting cachereplace makes lookups
    // miss, and clearing cachedisabled lets the next write replace both files.
    PTCacheUnloadIndex();
    cachedisabled = 0;
    cachereplace = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Little-endian fields

static int32_t getle32(const uint8_t *p)
{
    // The bytes are joined as unsigned values, since shifting a top byte of 128 or more into a
    // signed int would overflow.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static void putle32(std::vector<uint8_t> &out, int32_t v)
{
    // Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00.
    for (int32_t i = 0; i < 4; i++) out.push_back((uint8_t)((uint32_t)v >> (8 * i)));
}

static bool readle32(FILE *fp, int32_t *v)
{
    uint8_t b[4];
    if (std::fread(b, 1, 4, fp) != 4) return false;
    *v = getle32(b);
    return true;
}

static int64_t filelength(FILE *fp)
{
    // The position is left at the end of the file, so a caller that wants to read on must seek
    // first, as PTCacheLoadTile does.
    if (std::fseek(fp, 0, SEEK_END) != 0) return -1;
    const long l = std::ftell(fp);
    return l < 0 ? -1 : (int64_t)l;
}

static void openerror(const char *name)
{
    initprintf("TessarelTexCache: error opening %s, texture cache disabled\n", name);
    cachedisabled = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Loading the index

void PTCacheLoadIndex(void)
{
    bool storagemissing = false;
    int64_t storagelength = 0;
    FILE *fp = std::fopen(CACHESTORAGEFILE, "rb");
    if (!fp) {
        // A missing file is the normal state before the first write. Other open errors disable the
        // cache, so that nothing is written over a file that could not be read.
        if (errno != ENOENT) {
            openerror(CACHESTORAGEFILE);
            return;
        }
        storagemissing = true;
    } else {
        char sig[16];
        if (std::fread(sig, 1, 16, fp) != 16 || std::memcmp(sig, storagesig, 16) != 0) cachereplace = 1;
        // If the length cannot be found it becomes -1, and the offset check below then rejects the
        // first entry.
        storagelength = filelength(fp);
        std::fclose(fp);
    }

    fp = std::fopen(CACHEINDEXFILE, "rb");
    if (!fp) {
        if (errno != ENOENT) openerror(CACHEINDEXFILE);
        return;
    }
    char sig[16];
    // An index without its storage file points at nothing, so it counts as unusable even when its
    // own signature is right.
    if (std::fread(sig, 1, 16, fp) != 16 || std::memcmp(sig, indexsig, 16) != 0 || storagemissing) cachereplace = 1;
    if (cachereplace) {
        initprintf("TessarelTexCache: texture cache will be replaced\n");
        std::fclose(fp);
        return;
    }

    int32_t total = 0, dups = 0;
    for (;;) {
        uint8_t e[INDEXENTRYSIZE];
        const size_t got = std::fread(e, 1, INDEXENTRYSIZE, fp);
        if (got < CACHENAMELEN) break; // the end of the index
        const char *why = nullptr;
        const int32_t effects = getle32(e + 260), clamp = getle32(e + 264);
        // Going through uint32_t keeps an offset with its top bit set positive instead of
        // extending the sign.
        const int64_t offset = (int64_t)(uint32_t)getle32(e + 268);
        if (got < INDEXENTRYSIZE) why = "entry cut short";
        else if (!std::memchr(e, 0, CACHENAMELEN) || !e[0]) why = "picture name not terminated";
        else if (effects < 0 || effects > 3 || clamp < 0 || clamp > 1) why = "effects or clamp flag out of range";
        else if (offset < 16 || offset >= storagelength) why = "record offset outside " "texture.cache";
        // One bad entry discards those already read too, because a damaged index gives no reason
        // to believe its other offsets.
        if (why) {
            initprintf("TessarelTexCache: %s: entry %d: %s\n", CACHEINDEXFILE, total + 1, why);
            initprintf("TessarelTexCache: corrupt texture cache index detected, cache will be replaced\n");
            cachereplace = 1;
            PTCacheUnloadIndex();
            break;
        }
        total++;
        const int32_t r = cacheput((const char *)e, effects, clamp, offset);
        if (r == 0) dups++;
        if (r < 0) break;
    }
    std::fclose(fp);
    initprintf("TessarelTexCache: cache index loaded (%d entries, %d old entries skipped)\n", total, dups);
}

int32_t PTCacheHasTile(const char *filename, int32_t effects, int32_t flags)
{
    if (cachedisabled || !filename) return 0;
    // This asks the in-memory index and does not open the storage file, so a tile reported here
    // can still fail to load. Bit 0 of flags is the clamp part of the key.
    return cachefind(filename, effects, flags & 1) != nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Tile records

CacheTileRec *PTCacheAllocNewTile(int32_t nummips)
{
    if (nummips < 1 || nummips > MAXCACHEMIPS) return nullptr;
    CacheTileRec *t = (CacheTileRec *)std::calloc(1, sizeof(CacheTileRec));
    if (!t) return nullptr;
    // The zeroed levels start with null data pointers, which lets PTCacheFreeTile release a record
    // that was only partly filled.
    t->mipmap = (CacheTileLevel *)std::calloc((size_t)nummips, sizeof(CacheTileLevel));
    if (!t->mipmap) {
        std::free(t);
        return nullptr;
    }
    t->nummips = nummips;
    return t;
}

void PTCacheFreeTile(CacheTileRec *tdef)
{
    if (!tdef) return;
    std::free(tdef->filename);
    for (int32_t i = 0; i < tdef->nummips; i++) std::free(tdef->mipmap[i].data);
    std::free(tdef->mipmap);
    std::free(tdef);
}

// Clearing the lowest set bit leaves zero for a power of two: 8 & 7 is 0, while 12 & 11 is 8.
static bool ispow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Why a record's header is unusable, or null. Level sizes are checked as they are read.
static const char *checkheader(const int32_t h[5], int32_t clamp)
{
    if (h[0] < 1 || h[1] < 1 || h[0] > PTCACHEMAXSIDE || h[1] > PTCACHEMAXSIDE) return "picture size out of range";
    // Bits 0 and 3 are the ones a record may carry, and bit 0 must agree with the clamp it was
    // looked up by. With clamp 1, flags 9 pass and flags 8 do not.
    if ((h[2] & ~9) != 0 || (h[2] & 1) != clamp) return "flags do not match";
    if (h[3] != GL_COMPRESSED_RGB_S3TC_DXT1_EXT && h[3] != GL_COMPRESSED_RGBA_S3TC_DXT5_EXT) return "not DXT1 or DXT5";
    if (h[4] < 1 || h[4] > MAXCACHEMIPS) return "level count out of range";
    return nullptr;
}

CacheTileRec *PTCacheLoadTile(const char *filename, int32_t effects, int32_t flags)
{
    if (cachedisabled || cachereplace || !filename) return nullptr;
    const texcacheindex *t = cachefind(filename, effects, flags & 1);
    if (!t) return nullptr;

    FILE *fp = std::fopen(CACHESTORAGEFILE, "rb");
    if (!fp) {
        openerror(CACHESTORAGEFILE);
        return nullptr;
    }
    const int64_t length = filelength(fp);
    CacheTileRec *tdef = nullptr;
    const char *why = nullptr;
    int32_t h[5];
    // The storage file may have changed since the index was loaded, so the offset is checked again
    // against its present length.
    if (length < 0 || t->offset > length || std::fseek(fp, (long)t->offset, SEEK_SET) != 0) {
        why = "record offset outside the file";
    } else {
        for (int32_t i = 0; i < 5 && !why; i++)
            if (!readle32(fp, &h[i])) why = "record cut short";
        if (!why) why = checkheader(h, flags & 1);
    }
    if (!why) {
        tdef = PTCacheAllocNewTile(h[4]);
        if (!tdef) why = "no memory for the record";
    }
    if (!why) {
        tdef->tsizx = h[0];
        tdef->tsizy = h[1];
        tdef->flags = h[2];
        tdef->format = h[3];
        int32_t expectw = 0, expecth = 0;
        for (int32_t i = 0; i < tdef->nummips && !why; i++) {
            CacheTileLevel &lv = tdef->mipmap[i];
            if (!readle32(fp, &lv.width) || !readle32(fp, &lv.height) || !readle32(fp, &lv.length)) {
                why = "record cut short";
                break;
            }
            if (i == 0) {
                // The first level may be larger than the picture, which then fills part of it: a
                // 100 × 60 picture fits a 128 × 64 level.
                if (!ispow2(lv.width) || !ispow2(lv.height) || lv.width < tdef->tsizx || lv.height < tdef->tsizy ||
                    lv.width > PTCACHEMAXSIDE || lv.height > PTCACHEMAXSIDE) {
                    why = "first level not a power of two that holds the picture";
                    break;
                }
                int32_t levels = 1;
                // Counts the halvings of the longer side down to 1. A side of 128 needs 8 levels:
                // 128, 64, 32, 16, 8, 4, 2, 1.
                for (int32_t s = lv.width > lv.height ? lv.width : lv.height; s > 1; s >>= 1) levels++;
                if (levels != tdef->nummips) {
                    why = "level count does not reach 1x1";
                    break;
                }
            } else if (lv.width != expectw || lv.height != expecth) {
                why = "level size is not half the one before";
                break;
            }
            expectw = lv.width > 1 ? lv.width >> 1 : 1;
            expecth = lv.height > 1 ? lv.height >> 1 : 1;
            // The stored length has to equal the one computed from the checked size, which also
            // bounds the allocation below. A 128 × 64 DXT1 level has 32 × 16 blocks of 8 bytes,
            // 4096 in all.
            if (lv.length != squish_GetStorageRequirements(lv.width, lv.height, tdef->format)) {
                why = "level length does not match its size";
                break;
            }
            lv.data = (uint8_t *)std::malloc((size_t)lv.length);
            if (!lv.data) why = "no memory for a level";
            else if (std::fread(lv.data, 1, (size_t)lv.length, fp) != (size_t)lv.length) why = "record cut short";
        }
    }
    std::fclose(fp);
    if (!why) tdef->filename = strdup(filename);
    if (!why && !tdef->filename) why = "no memory for the record";
    // Failures after the storage file is open end here. Unloading the index frees the entry t
    // points to, so t must not be used from here on; tdef may still be null, which PTCacheFreeTile
    // accepts.
    if (why) {
        initprintf("TessarelTexCache: %s: record of %s: %s\n", CACHESTORAGEFILE, filename, why);
        initprintf("TessarelTexCache: corrupt texture cache detected, cache will be replaced\n");
        cachereplace = 1;
        PTCacheUnloadIndex();
        PTCacheFreeTile(tdef);
        return nullptr;
    }
    // The record does not store the effects; they live in the index entry, so the value comes from
    // the lookup key.
    tdef->effects = effects;
    return tdef;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

static bool appendbytes(const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *fp = std::fopen(name, "ab");
    if (!fp) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // The call stands before "&& ok" so that the flush and the close still run after an earlier
    // failure.
    ok = std::fflush(fp) == 0 && ok;
    ok = std::fclose(fp) == 0 && ok;
    return ok;
}

static void writeerror(void)
{
    initprintf("TessarelTexCache: error writing to cache, texture cache disabled\n");
    cachedisabled = 1;
}

int32_t PTCacheWriteTile(const CacheTileRec *tdef)
{
    if (cachedisabled || !tdef || !tdef->filename) return 0;
    // One byte must remain for the terminating zero, which PTCacheLoadIndex insists on.
    if (std::strlen(tdef->filename) >= CACHENAMELEN) return 0;

    // Where the record goes: after what the storage file holds, or at 16 in a fresh pair of files.
    int64_t offset = 0;
    bool replace = cachereplace != 0;
    if (!replace) {
        FILE *fp = std::fopen(CACHESTORAGEFILE, "rb");
        if (!fp) {
            if (errno != ENOENT) {
                openerror(CACHESTORAGEFILE);
                return 0;
            }
        } else {
            offset = filelength(fp);
            std::fclose(fp);
            if (offset < 0) {
                openerror(CACHESTORAGEFILE);
                return 0;
            }
        }
        // A new file, or one whose next record could not be named by a 32-bit offset, starts afresh; so does a
        // storage file whose index is gone (nothing could reach its records).
        if (offset < 16 || offset > INT32_MAX) replace = true;
        if (!replace) {
            fp = std::fopen(CACHEINDEXFILE, "rb");
            if (!fp) {
                if (errno != ENOENT) {
                    openerror(CACHEINDEXFILE);
                    return 0;
                }
                replace = true;
            } else {
                if (filelength(fp) < 16) replace = true;
                std::fclose(fp);
            }
        }
    }
    if (replace) offset = 16;

    std::vector<uint8_t> rec;
    if (replace) rec.assign(storagesig, storagesig + 16);
    putle32(rec, tdef->tsizx);
    putle32(rec, tdef->tsizy);
    putle32(rec, tdef->flags & 9);
    putle32(rec, tdef->format);
    putle32(rec, tdef->nummips);
    for (int32_t i = 0; i < tdef->nummips; i++) {
        const CacheTileLevel &lv = tdef->mipmap[i];
        putle32(rec, lv.width);
        putle32(rec, lv.height);
        putle32(rec, lv.length);
        if (lv.length > 0 && lv.data) rec.insert(rec.end(), lv.data, lv.data + lv.length);
    }

    std::vector<uint8_t> ent;
    if (replace) ent.assign(indexsig, indexsig + 16);
    const size_t at = ent.size();
    // The zero fill supplies both the terminator and the padding. In a fresh index at is 16, just
    // past the signature; for an append it is 0.
    ent.resize(at + CACHENAMELEN, 0);
    std::memcpy(&ent[at], tdef->filename, std::strlen(tdef->filename));
    putle32(ent, tdef->effects);
    putle32(ent, tdef->flags & 1);
    putle32(ent, (int32_t)(uint32_t)offset);
    putle32(ent, 0);

    if (replace) {
        // Both files are written whole under temporary names first. The old index goes before the new
        // storage file takes its place, so no moment pairs an old index with new records.
        const std::string storage = filewritetarget(CACHESTORAGEFILE), index = filewritetarget(CACHEINDEXFILE);
        const std::string tmpstorage = filewritetemp(storage, rec.data(), rec.size());
        const std::string tmpindex = tmpstorage.empty() ? "" : filewritetemp(index, ent.data(), ent.size());
        bool ok = !tmpstorage.empty() && !tmpindex.empty();
        if (ok) {
            // If the second rename fails, the new storage file is left without an index, a state
            // the next write answers by starting afresh.
            std::remove(index.c_str());
            ok = std::rename(tmpstorage.c_str(), storage.c_str()) == 0 &&
                 std::rename(tmpindex.c_str(), index.c_str()) == 0;
        }
        if (!ok) {
            if (!tmpstorage.empty()) std::remove(tmpstorage.c_str());
            if (!tmpindex.empty()) std::remove(tmpindex.c_str());
            writeerror();
            return 0;
        }
        cachereplace = 0;
        // The old entries hold offsets into the storage file that was just replaced.
        cachefreeindex();
    } else {
        // The record is on disk before the index entry that names it.
        if (!appendbytes(CACHESTORAGEFILE, rec) || !appendbytes(CACHEINDEXFILE, ent)) {
            writeerror();
            return 0;
        }
    }
    // Without memory for the entry the result is 0 although the files hold the record; a later
    // index load can still find it.
    if (cacheput(tdef->filename, tdef->effects, tdef->flags & 1, offset) < 0) return 0;
    return 1;
}
