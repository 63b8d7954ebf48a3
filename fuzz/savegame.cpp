// Fuzzes the savegame reader: any file in a slot either loads into a game that then plays on, or is refused with
// the running game left exactly as it was. Inputs are whole files (the seeds are real saves), or, when the first
// byte is 0xE5, edits to the items of a fresh save of the train level, so that the damage reaches past the header.
//
// KSV_SAVEGAME_SEEDS=<folder> writes the seed saves into that folder and stops (run it again after the format or a
// registry changes: a seed of another build is refused at its header).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "gamesim.h"
#include "trainlevel.h"
#include "vehiclelevel.h"

#include "border.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "menus.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "savegame.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "track.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "savegame fuzz: %s\n", what);
    std::abort();
}

std::vector<uint8_t> slotbytes(int slot)
{
    FILE *f = std::fopen(("game" + std::to_string(slot) + ".sav").c_str(), "rb");
    std::vector<uint8_t> b;
    if (!f) return b;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
    return b;
}

// A level as the game's level start builds it: the map, its tracks and sector objects, one player.
void startlevel(const fixtures::MapBuilder &b)
{
    gNet = NetRulesRec{};
    AnimClear();
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    if (!gamesim::loadlevel(b)) fail("the level does not load");
    static const std::vector<uint8_t> tables = fixtures::buildtablesdat();
    settablesdat(tables.data(), (int32_t)tables.size());
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    Prediction = 0;
    SetRedrawScreen(&Player[0]);  // the border row follows the screen size setting, as in a running game
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
}

void save(int slot, const char *descr)
{
    std::snprintf(SaveGameDescr[slot], sizeof(SaveGameDescr[slot]), "%s", descr);
    if (SaveGame((int16_t)slot) != 0) fail("a real game does not save");
}

// Whether a sinking floor is on its way down (its liquid depth is being animated).
bool sinking()
{
    const int32_t *d = SinkDepths();
    for (int i = 0; i < AnimCnt; i++)
        if (Anim[i].ptr >= d && Anim[i].ptr < d + MAXSECTORS) return true;
    return false;
}

void writeseeds(const std::string &dir)
{
    startlevel(fixtures::trainmap());
    gamesim::runticks(200);
    save(0, "train");
    fixtures::writefile(dir + "/train.sav", slotbytes(0));
    for (int t = 0; t < 2000 && !sinking(); t++) gamesim::tick();
    if (!sinking()) fail("the sinker never sinks");
    save(0, "sinking");
    fixtures::writefile(dir + "/sinking.sav", slotbytes(0));
    startlevel(fixtures::vehiclesmap());
    gamesim::runticks(150);
    save(0, "vehicles");
    fixtures::writefile(dir + "/vehicles.sav", slotbytes(0));
}

// The items of a save, block by block, expanded; and packed again into the stream.
std::vector<std::vector<uint8_t>> expand(const std::vector<uint8_t> &f)
{
    std::vector<std::vector<uint8_t>> blocks;
    static uint8_t plain[1 << 17];
    for (size_t at = 0; at + 2 <= f.size();) {
        const size_t n = f[at] | f[at + 1] << 8;
        if (at + 2 + n > f.size()) break;
        const int len = lzwuncompress(&f[at + 2], (int32_t)n, plain);
        blocks.emplace_back(plain, plain + (len > 0 ? len : 0));
        at += 2 + n;
    }
    return blocks;
}

std::vector<uint8_t> pack(const std::vector<std::vector<uint8_t>> &blocks)
{
    std::vector<uint8_t> f;
    static uint8_t packed[1 << 18];
    for (const std::vector<uint8_t> &b : blocks) {
        const int n = lzwcompress(b.data(), (int32_t)b.size(), packed);
        f.push_back((uint8_t)n), f.push_back((uint8_t)(n >> 8));
        f.insert(f.end(), packed, packed + n);
    }
    return f;
}

// The running game as memory: a refused file must leave every byte of it as it was.
void snapshot(std::vector<uint8_t> &v)
{
    v.clear();
    auto add = [&v](const void *p, size_t n) {
        auto *b = static_cast<const uint8_t *>(p);
        v.insert(v.end(), b, b + n);
    };
    const uint32_t digest = gamesim::worlddigest();
    add(&digest, sizeof digest);
    add(&numsectors, sizeof numsectors), add(&numwalls, sizeof numwalls);
    add(sector, sizeof(sectorrec) * (size_t)numsectors), add(wall, sizeof(wallrec) * (size_t)numwalls);
    add(sprite, sizeof sprite);
    add(headspritesect, sizeof headspritesect), add(nextspritesect, sizeof nextspritesect);
    add(headspritestat, sizeof headspritestat), add(nextspritestat, sizeof nextspritestat);
    add(Player, sizeof(PlayerRec) * (size_t)numplayers);
    add(SectorObject, sizeof SectorObject), add(Track, sizeof Track);
    add(&AnimCnt, sizeof AnimCnt), add(Anim, sizeof(AnimRec) * (size_t)AnimCnt);
    add(&randomseed, sizeof randomseed), add(&totalclock, sizeof totalclock), add(&Level, sizeof Level);
}

struct Base {
    std::vector<std::vector<uint8_t>> blocks;
    size_t plainsize = 0;
};

Base &setup()
{
    static Base base;
    static bool ready = false;
    if (ready) return base;
    ready = true;
    static std::vector<uint8_t> arena(4 << 20);  // the thumbnail tile lives in the cache
    initcache(reinterpret_cast<intptr_t>(arena.data()), (int32_t)arena.size());
    static fixtures::TempDir dir;
    if (chdir(dir.path().c_str()) != 0) fail("no scratch folder");
    startlevel(fixtures::trainmap());
    gamesim::runticks(200);
    save(0, "base");
    base.blocks = expand(slotbytes(0));
    for (const auto &b : base.blocks) base.plainsize += b.size();
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *seeds = std::getenv("KSV_SAVEGAME_SEEDS")) {
        // The folder as named from where the harness was started, before it moves to its scratch folder.
        char *full = realpath(seeds, nullptr);
        if (!full) fail("no such seed folder");
        const std::string dir = full;
        std::free(full);
        setup();
        writeseeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Base &base = setup();
    std::vector<uint8_t> file;
    if (size >= 1 && data[0] == 0xE5) {
        // Edits: {uint32 offset into the expanded items, uint8 length, that many bytes}, repeated.
        std::vector<std::vector<uint8_t>> blocks = base.blocks;
        for (size_t at = 1; at + 5 <= size;) {
            size_t off = (data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (size_t)data[at + 3] << 24) %
                         base.plainsize;
            size_t n = data[at + 4] % 17;
            at += 5;
            for (auto &b : blocks) {
                if (off >= b.size()) {
                    off -= b.size();
                    continue;
                }
                for (size_t k = 0; k < n && at < size && off + k < b.size(); k++, at++) b[off + k] = data[at];
                break;
            }
        }
        file = pack(blocks);
    } else {
        file.assign(data, data + size);
    }
    if (!fixtures::writefile("game1.sav", file)) return 0;

    static std::vector<uint8_t> before, after;
    snapshot(before);
    if (LoadGame(1) != 0) {
        snapshot(after);
        if (after != before) fail("a refused file changed the game");
        return 0;
    }
    // What was accepted plays on, and the base game comes back.
    gamesim::runticks(8);
    if (LoadGame(0) != 0) fail("the base save no longer loads");
    return 0;
}
