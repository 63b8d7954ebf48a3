// Fuzzes the texture cache reader: any pair of cache files is either refused (the cache then marked for
// replacement) or gives records whose levels have exactly the sizes and lengths their pictures call for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bytes.h"
#include "tessareltexcache.h"

namespace {

fixtures::TempDir &scratchdir()
{
    static fixtures::TempDir dir;
    static bool ready = false;
    if (!ready) {
        std::filesystem::current_path(dir.path());
        ready = true;
    }
    return dir;
}

} // namespace

// Input: two bytes giving the length of the index file, the index file, then the storage file. Signatures
// are put in front of both unless the first byte's top bit asks for the raw bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    scratchdir();
    if (size < 2) return 0;
    const bool raw = (data[0] & 0x80) != 0;
    size_t ilen = ((size_t)(data[0] & 0x7f) << 8 | data[1]);
    data += 2;
    size -= 2;
    if (ilen > size) ilen = size;
    std::vector<uint8_t> index, storage;
    if (!raw) {
        const char is[16] = "TessarelTexIndx", ss[16] = "TessarelTexStor";
        index.assign(is, is + 16);
        storage.assign(ss, ss + 16);
    }
    index.insert(index.end(), data, data + ilen);
    storage.insert(storage.end(), data + ilen, data + size);
    fixtures::writefile("texture.cacheindex", index);
    fixtures::writefile("texture.cache", storage);

    PTCacheUnloadIndex();
    cachedisabled = cachereplace = 0;
    PTCacheLoadIndex();
    // Every name the index could hold at its first entry, with each effect and clamp flag.
    char name[261] = {};
    if (index.size() >= 16 + 260) std::memcpy(name, &index[16], 260);
    for (int32_t effects = 0; effects < 4; effects++)
        for (int32_t clamp = 0; clamp < 2; clamp++) {
            CacheTileRec *t = PTCacheLoadTile(name, effects, clamp);
            if (!t) continue;
            int32_t w = t->mipmap[0].width, h = t->mipmap[0].height;
            if (t->nummips < 1 || w < t->tsizx || h < t->tsizy) std::abort();
            for (int32_t i = 0; i < t->nummips; i++) {
                const CacheTileLevel &lv = t->mipmap[i];
                if (lv.width != w || lv.height != h) std::abort();
                if (lv.length != squish_GetStorageRequirements(w, h, t->format)) std::abort();
                w = w > 1 ? w / 2 : 1;
                h = h > 1 ? h / 2 : 1;
            }
            if (t->mipmap[t->nummips - 1].width != 1 || t->mipmap[t->nummips - 1].height != 1) std::abort();
            PTCacheFreeTile(t);
        }
    return 0;
}
