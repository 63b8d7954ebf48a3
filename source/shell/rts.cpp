// Remote taunt sounds: the taunt file's lump directory, lumps loaded on demand, and playing a taunt.
#include "rts.h"

#include <cstdlib>
#include <cstring>

#include "cache1d.h"
#include "config.h"
#include "fx_man.h"
#include "osd.h"
#include "sounds.h"
#include "util_lib.h"

lumpinfo_t *lumpinfo = nullptr;
int32_t numlumps = 0;
intptr_t *lumpcache = nullptr;
uint8_t lumplockbyte[MAX_RTS_TAUNTS + 1];

// The files the directory reads from, closed again at shut-down.
static int32_t rtsfiles[4] = {-1, -1, -1, -1};
static int32_t rtscachegen = -1;

// The voices taunts play on, so that the end of a level can stop them before their lumps may go.
#define MAX_TAUNT_VOICES 64
static int32_t TauntVoice[MAX_TAUNT_VOICES];

// ---------------------------------------------------------------------------------------------------------------
// The directory

static int32_t GetLE32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int32_t RTS_AddFile(const char *filename)
{
    int32_t slot = 0;
    while (slot < 4 && rtsfiles[slot] >= 0) slot++;
    int32_t handle = slot < 4 ? kopen4load(filename, 0) : -1;
    if (handle < 0) {
        OSD_Printf("RTS file %s was not found\n", filename);
        return -1;
    }
    int64_t filelen = kfilelength(handle);

    uint8_t header[12];
    if (kread(handle, header, 12) != 12 || std::memcmp(header, "IWAD", 4) != 0) {
        OSD_Printf("RTS file %s doesn't have IWAD id\n", filename);
        kclose(handle);
        return -1;
    }
    int32_t count = GetLE32(header + 4);
    int32_t diroffset = GetLE32(header + 8);
    // The directory must lie inside the file, and so must every lump it lists: a damaged file is refused whole.
    if (count < 0 || diroffset < 0 || (int64_t)diroffset + (int64_t)count * 16 > filelen) {
        OSD_Printf("RTS file %s is damaged: %d lumps at offset %d do not fit its %lld bytes\n", filename, count,
                   diroffset, (long long)filelen);
        kclose(handle);
        return -1;
    }
    uint8_t *raw = (uint8_t *)std::malloc((size_t)count * 16 + 1);
    if (!raw) {
        OSD_Printf("RTS file could not allocate header info\n");
        kclose(handle);
        return -1;
    }
    if (klseek(handle, diroffset, 0) != diroffset || kread(handle, raw, count * 16) != count * 16) {
        OSD_Printf("RTS file %s is damaged: its directory cannot be read\n", filename);
        std::free(raw);
        kclose(handle);
        return -1;
    }
    for (int32_t i = 0; i < count; i++) {
        int32_t pos = GetLE32(raw + i * 16), size = GetLE32(raw + i * 16 + 4);
        if (pos < 0 || size < 0 || (int64_t)pos + size > filelen) {
            OSD_Printf("RTS file %s is damaged: lump %d (%d bytes at %d) lies outside the file\n", filename, i, size,
                       pos);
            std::free(raw);
            kclose(handle);
            return -1;
        }
    }
    lumpinfo_t *grown = (lumpinfo_t *)std::realloc(lumpinfo, sizeof(lumpinfo_t) * (size_t)(numlumps + count + 1));
    if (!grown) {
        std::free(raw);
        kclose(handle);
        return -1;
    }
    lumpinfo = grown;
    for (int32_t i = 0; i < count; i++) {
        lumpinfo_t *l = &lumpinfo[numlumps + i];
        std::memcpy(l->name, raw + i * 16 + 8, 8);
        l->handle = handle;
        l->position = GetLE32(raw + i * 16);
        l->size = GetLE32(raw + i * 16 + 4);
    }
    numlumps += count;
    rtsfiles[slot] = handle;
    std::free(raw);
    return 0;
}

void RTS_Init(const char *filename)
{
    RTS_Shutdown();
    RTS_AddFile(filename);
    if (numlumps == 0) return;
    lumpcache = (intptr_t *)SafeMalloc(numlumps * (int32_t)sizeof(intptr_t));
    std::memset(lumpcache, 0, numlumps * sizeof(intptr_t));
    std::memset(lumplockbyte, 0, sizeof(lumplockbyte));
    rtscachegen = cachegeneration();
}

void RTS_Shutdown(void)
{
    RTS_StopTaunts();
    if (lumpcache) {
        // The cache holds the address of each loaded lump's pointer: give the blocks back before the pointers go.
        if (rtscachegen == cachegeneration())
            for (int32_t i = 0; i < numlumps; i++)
                if (lumpcache[i]) suckcache(lumpcache[i]);
        std::free(lumpcache);
        lumpcache = nullptr;
    }
    std::free(lumpinfo);
    lumpinfo = nullptr;
    numlumps = 0;
    for (int32_t &f : rtsfiles) {
        if (f >= 0) kclose(f);
        f = -1;
    }
    std::memset(lumplockbyte, 0, sizeof(lumplockbyte));
}

// ---------------------------------------------------------------------------------------------------------------
// Lumps

int32_t RTS_NumSounds(void) { return numlumps - 1; }

int32_t RTS_SoundLength(int32_t i)
{
    int32_t lump = i + 1;
    if (lump < 0 || lump >= numlumps) Error("RTS_SoundLength: %i >= numlumps", lump);
    return lumpinfo[lump].size;
}

const char *RTS_GetSoundName(int32_t i)
{
    int32_t lump = i + 1;
    if (lump < 0 || lump >= numlumps) Error("RTS_GetSoundName: %i >= numlumps", lump);
    return lumpinfo[lump].name;
}

void RTS_ReadLump(int32_t lump, void *dest)
{
    if (lump >= numlumps) Error("RTS_ReadLump: %i >= numlumps", lump);
    if (lump < 0) Error("RTS_ReadLump: %i < 0", lump);
    lumpinfo_t *l = &lumpinfo[lump];
    klseek(l->handle, l->position, 0);
    if (kread(l->handle, dest, l->size) != l->size) Error("RTS_ReadLump: lump %i cannot be read", lump);
}

void *RTS_GetSound(int32_t i)
{
    int32_t lump = i + 1;
    if (lump >= numlumps || lump < 1) Error("RTS_GetSound: %i >= %i\n", lump, numlumps);
    // Only lumps 0..10 have a lock byte.
    if (lump > MAX_RTS_TAUNTS) Error("RTS_GetSound: %i has no lock byte\n", lump);
    if (rtscachegen != cachegeneration()) {
        // The arena was replaced: nothing of the old one is loaded any more.
        std::memset(lumpcache, 0, numlumps * sizeof(intptr_t));
        std::memset(lumplockbyte, 0, sizeof(lumplockbyte));
        rtscachegen = cachegeneration();
    }
    if (lumpcache[lump]) {
        if (lumplockbyte[lump] < 200) lumplockbyte[lump] = 200;
        else if (lumplockbyte[lump] < 254) lumplockbyte[lump]++;
    } else {
        lumplockbyte[lump] = 200;
        allocache(&lumpcache[lump], lumpinfo[lump].size > 0 ? lumpinfo[lump].size : 1, &lumplockbyte[lump]);
        RTS_ReadLump(lump, (void *)lumpcache[lump]);
    }
    return (void *)lumpcache[lump];
}

// ---------------------------------------------------------------------------------------------------------------
// Playing

void PlaySoundRTS(int32_t rts_num)
{
    int32_t count = RTS_NumSounds();
    if (count > MAX_RTS_TAUNTS) count = MAX_RTS_TAUNTS;
    // From a key or a network packet: a taunt the file does not hold is ignored.
    if (rts_num < 1 || rts_num > count) return;
    if (!gs.FxOn) return;
    ProcessSoundLockReleases();
    char *data = (char *)RTS_GetSound(rts_num - 1);
    int32_t voice = FX_PlayAuto3D(data, (uint32_t)RTS_SoundLength(rts_num - 1), 0, 0, 0, 255, (uint32_t)-rts_num);
    if (voice <= 0) {
        if (lumplockbyte[rts_num] > 199) lumplockbyte[rts_num]--;
        return;
    }
    // Remember it in a free slot; with every slot busy the oldest taunt makes way.
    int32_t slot = 0;
    for (int32_t i = 0; i < MAX_TAUNT_VOICES; i++)
        if (TauntVoice[i] <= 0 || !FX_SoundActive(TauntVoice[i])) {
            slot = i;
            break;
        } else if (TauntVoice[i] < TauntVoice[slot]) {
            slot = i;
        }
    if (TauntVoice[slot] > 0 && FX_SoundActive(TauntVoice[slot])) FX_StopSound(TauntVoice[slot]);
    TauntVoice[slot] = voice;
}

void RTS_StopTaunts(void)
{
    for (int32_t &v : TauntVoice) {
        // Handles count up and are not reused soon, so a taunt that already ended stops nothing else.
        if (v > 0 && FX_SoundActive(v)) FX_StopSound(v);
        v = 0;
    }
}
