// Fuzzes demo files as "-dp" plays them: the header through DemoPlaySetup (refused, or taken into the game's
// players, skill and rules), then the level started for the header's players and the input records played tic by
// tic through the game's own tick, the header's player flags taken as the playback takes them. DemoTerm must give
// the machine its own players back. Bound: at most 256 tics are played from one input (each is a whole game tick).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "build.h"
#include "bytes.h"
#include "demowriter.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "gamesim.h"
#include "trainlevel.h"

#include "demo.h"
#include "cmdline.h"
#include "gamebase.h"
#include "net.h"
#include "player.h"
#include "predict.h"
#include "ninja.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "track.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "demo fuzz: %s\n", what);
    std::abort();
}

constexpr int MAX_TICS = 256;

std::string &demopath()
{
    static std::string path = [] {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/ksvfuzz-demo-" + std::to_string(getpid()) + ".dmo";
    }();
    static const bool cleanup = std::atexit([] { std::remove(demopath().c_str()); }) == 0;
    (void)cleanup;
    return path;
}

void setup()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    static std::vector<uint8_t> arena(4 << 20);
    initcache(reinterpret_cast<intptr_t>(arena.data()), (int32_t)arena.size());
    static const std::vector<uint8_t> tables = fixtures::buildtablesdat();
    settablesdat(tables.data(), (int32_t)tables.size());
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    std::fflush(stdout);
    stdout = std::fopen("/dev/null", "w");  // refusals and level messages are printed: not of interest here
}

}  // namespace

// KSV_DEMO_SEEDS=<folder> writes the seed demos into that folder (the tests' demo writer) and stops.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *dir = std::getenv("KSV_DEMO_SEEDS");
    if (!dir) return 0;
    using fixtures::DemoInput;
    fixtures::DemoWriter one;
    for (int i = 0; i < 40; i++)
        one.input.push_back(DemoInput{(int16_t)(i * 40), (int16_t)(i % 7 - 3), (int8_t)(i % 9), 0, (uint32_t)(i & 8 ? 1u << 4 : 0)});
    fixtures::writefile(std::string(dir) + "/walk.dmo", one.bytes());
    fixtures::DemoWriter two = one;
    two.playercount = 2;
    two.players.assign(2, fixtures::DemoPlayer{});
    two.rules.gametype = 1;
    two.rules.killgoal = 10;
    fixtures::writefile(std::string(dir) + "/twoplayers.dmo", two.bytes());
    fixtures::DemoWriter bots = one;
    bots.playercount = 3;
    bots.players.assign(3, fixtures::DemoPlayer{});
    bots.rules.gametype = 4;
    bots.skill = 3;
    bots.endrecord = false;
    fixtures::writefile(std::string(dir) + "/bots-noend.dmo", bots.bytes());
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup();
    if (!fixtures::writefile(demopath(), std::vector<uint8_t>(data, data + size))) return 0;
    std::snprintf(DemoFileName, sizeof(DemoFileName), "%s", demopath().c_str());

    // This machine's own game before the demo.
    static const fixtures::MapBuilder map = fixtures::trainmap();
    gNet = NetRulesRec{};
    AnimClear();
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    if (!gamesim::loadlevel(map)) fail("the level does not load");
    Skill = 2;
    FakeMultiNumPlayers = 0;
    DemoPlaying = 1;
    DemoMode = 0;
    DemoSyncTest = DemoSyncRecord = 0;

    if (DemoPlaySetup() != 0) {
        DemoPlaying = 0;
        if (numplayers != 1 || connecthead != 0 || connectpoint2[0] != -1 || Skill != 2)
            fail("a refused demo changed the game");
        return 0;
    }
    if (numplayers < 1 || numplayers > DEMO_MAX_PLAYERS) fail("a demo was taken with a player count out of range");
    DemoHeaderRec h;
    if (DemoParseHeader(data, size, &h) != nullptr) fail("a demo was taken whose header the parser refuses");

    // The level's start for the demo's players, as the game's level set-up runs it.
    for (int p = 1; p < numplayers; p++) {
        Player[p].PosX = Player[0].PosX, Player[p].PosY = Player[0].PosY, Player[p].PosZ = Player[0].PosZ;
        Player[p].Sector = Player[0].Sector;
    }
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    Prediction = 0;
    int i = 0;
    for (int p = connecthead; p >= 0 && i < h.NumPlayers; p = connectpoint2[p], i++) Player[p].Flags = h.Player[i].Flags;

    // The records, tic by tic, every player's in turn, until the end record or the bound.
    int pos = 0;
    bool done = false;
    for (int t = 0; t < MAX_TICS && !done && !ExitLevel; t++) {
        for (int p = connecthead; p >= 0; p = connectpoint2[p]) {
            if (pos >= DEMO_BUFFER_MAX) {
                DemoReadBuffer();
                pos = 0;
            }
            const InputPacketRec &rec = DemoBuffer[pos];
            if (rec.bits == 0xFFFFFFFFu) {
                done = true;
                break;
            }
            Player[p].InputFifo[Player[p].MoveFifoEnd & (MOVEFIFOSIZ - 1)] = rec;
            Player[p].MoveFifoEnd++;
            pos++;
        }
        if (!done) gamesim::tick();
    }
    DemoTerm();
    DemoPlaying = 0;
    if (numplayers != 1 || connecthead != 0 || connectpoint2[0] != -1 || Skill != 2)
        fail("the demo's end did not give the machine its own game back");
    return 0;
}
