// Fuzzes the remote taunt file: the lump directory is read or refused whole, and every taunt the game can play
// (lumps 1..10) is loaded into the cache, with its name and length, as a taunt key or a peer's taunt packet does.
//
// KSV_RTS_SEEDS=<folder> writes the seeds and stops: the sample data's taunt file, its lumps cut to 40 bytes each
// (the directory and names as made), and the same with only lump 0 and one taunt.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cache1d.h"
#include "rts.h"
#include "samplesounds.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "rts fuzz: %s\n", what);
    std::abort();
}

uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

void put32(std::vector<uint8_t> &b, uint32_t v)
{
    for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
}

// The taunt file again with its first `lumps` lumps, each cut to `cut` bytes.
std::vector<uint8_t> cutfile(const std::vector<uint8_t> &f, uint32_t lumps, uint32_t cut)
{
    const uint32_t count = std::min(le32(f, 4), lumps), dir = le32(f, 8);
    std::vector<uint8_t> data, entries;
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t pos = le32(f, dir + 16 * i), size = std::min(le32(f, dir + 16 * i + 4), cut);
        put32(entries, 12 + (uint32_t)data.size());
        put32(entries, size);
        entries.insert(entries.end(), f.begin() + dir + 16 * i + 8, f.begin() + dir + 16 * i + 16);
        data.insert(data.end(), f.begin() + pos, f.begin() + pos + size);
    }
    std::vector<uint8_t> out = {'I', 'W', 'A', 'D'};
    put32(out, count);
    put32(out, 12 + (uint32_t)data.size());
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

void write(const std::string &path, const std::vector<uint8_t> &b)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write a file");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// The scratch folder is emptied and removed at the end (a failing input libFuzzer writes there keeps it).
std::string scratch;
void leavescratch(const char *file)
{
    static const char *name = file;
    std::atexit([] {
        std::remove(name);
        rmdir(scratch.c_str());
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *dir = std::getenv("KSV_RTS_SEEDS")) {
        const std::vector<uint8_t> real = sampletaunts();
        write(std::string(dir) + "/taunts.rts", cutfile(real, 11, 40));
        write(std::string(dir) + "/one.rts", cutfile(real, 2, 40));
        std::exit(0);
    }
    // The game opens the file by its plain name from where it runs: so does the harness, in a scratch folder.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string dir = std::string(base) + "/ksvfuzz-rts-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    if (chdir(dir.c_str()) != 0) fail("no scratch folder");
    scratch = dir;
    leavescratch("ksv.rts");
    static std::vector<uint8_t> arena(4 << 20);
    initcache(reinterpret_cast<intptr_t>(arena.data()), (int32_t)arena.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20) return 0;  // lumps are loaded into a 4 MB cache
    write("ksv.rts", std::vector<uint8_t>(data, data + size));
    RTS_Init("ksv.rts");
    if (numlumps < 0) fail("a negative lump count");
    if (numlumps > 0 && !lumpcache) fail("lumps without their cache slots");
    const int32_t taunts = std::min(RTS_NumSounds(), (int32_t)MAX_RTS_TAUNTS);
    for (int32_t i = 0; i < taunts; i++) {
        const int32_t len = RTS_SoundLength(i);
        if (len < 0 || (size_t)len > size) fail("a taunt longer than its file");
        char name[9] = {};
        std::memcpy(name, RTS_GetSoundName(i), 8);
        const uint8_t *sound = static_cast<const uint8_t *>(RTS_GetSound(i));
        if (!sound) fail("a taunt did not load");
        const lumpinfo_t &l = lumpinfo[i + 1];
        if (len > 0 && std::memcmp(sound, data + l.position, (size_t)len) != 0) fail("a taunt loaded other bytes");
        lumplockbyte[i + 1] = 199;  // played out: the cache may take it back
    }
    RTS_Shutdown();
    if (numlumps != 0 || lumpinfo || lumpcache) fail("the shut-down left lumps");
    return 0;
}
