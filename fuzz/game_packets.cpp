// Fuzzes the game's packets as they arrive from peers: a game of three players on the train level, this machine
// player 0, takes a stream of packets through HandlePacket (every packet type, from any sender number, the players
// of the game or not) and plays a tic whenever every player's input for it has come in, so that what the packets
// hand on (input records, sync bytes, names, colours, rules, damage rows, dropped players) is used by the game.
// An input is packets of [sender 0..3] [length] [that many bytes]. Bound: at most 96 packets and 96 tics an input.
//
// KSV_PACKET_SEEDS=<folder> writes seeds made by the game's own encoders there and stops.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "build.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "gamesim.h"
#include "trainlevel.h"

#include "cmdline.h"
#include "gamebase.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "track.h"

namespace {

constexpr int PLAYERS = 3, MAX_PACKETS = 96, MAX_TICS = 96;

void fail(const char *what)
{
    std::fprintf(stderr, "game packets fuzz: %s\n", what);
    std::abort();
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
    stdout = std::fopen("/dev/null", "w");  // refusals and sends are logged: not of interest here
}

// A network game of three on the train level, as the level start makes it.
void startgame()
{
    static const fixtures::MapBuilder map = fixtures::trainmap();
    gNet = NetRulesRec{};
    gNet.GameType = MULTI_GAME_COMMBAT;
    AnimClear();
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    if (!gamesim::loadlevel(map)) fail("the level does not load");
    numplayers = PLAYERS;
    connecthead = 0;
    for (int i = 0; i < MAXMULTIPLAYERS; i++) connectpoint2[i] = i + 1 < PLAYERS ? i + 1 : -1;
    myconnectindex = 0;
    for (int p = 1; p < PLAYERS; p++) {
        Player[p].PosX = Player[0].PosX, Player[p].PosY = Player[0].PosY, Player[p].PosZ = Player[0].PosZ;
        Player[p].Sector = Player[0].Sector;
    }
    CommEnabled = 1;
    MovesPerPacket = 1;
    NumSyncBytes = 8;
    ShortGameMode = 0;
    InitAllPlayers();
    InitAllPlayerSprites();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    Prediction = 0;
    InitNetVars();
    InitTimingVars();
    initsynccrc();
    ready2send = 1;
    ExitLevel = NewGame = QuitFlag = 0;
    PlayerQuitMenuLevel = -1;
}

bool everyinput()
{
    for (int p = connecthead; p >= 0; p = connectpoint2[p])
        if (Player[p].MoveFifoEnd <= movefifoplc) return false;
    return true;
}

void put(std::vector<uint8_t> &s, int from, const std::vector<uint8_t> &p)
{
    s.push_back((uint8_t)from);
    s.push_back((uint8_t)p.size());
    s.insert(s.end(), p.begin(), p.end());
}

void writeseeds(const std::string &dir)
{
    auto save = [&](const char *name, const std::vector<uint8_t> &b) {
        FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f) fail("cannot write a seed");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    // Input from both peers for a few tics, delta-coded as SendMovePacket codes it.
    std::vector<uint8_t> moves;
    InputPacketRec prev{}, rec{};
    for (int t = 0; t < 12; t++) {
        rec.vel = (int16_t)(t * 100), rec.angvel = (int8_t)(t % 5), rec.bits = t & 4 ? 1u << 4 : 0;
        uint8_t coded[INPUT_CODED_MAX];
        const int32_t n = EncodeBits(&rec, &prev, coded);
        prev = rec;
        std::vector<uint8_t> p = {PACKET_TYPE_MOVEMENT};
        p.insert(p.end(), coded, coded + n);
        put(moves, 1, p);
        put(moves, 2, p);
    }
    save("moves", moves);
    std::vector<uint8_t> chat;
    put(chat, 1, {PACKET_TYPE_MESSAGE, 'h', 'i', 0});
    std::vector<uint8_t> opts = {PACKET_TYPE_PLAYER_OPTIONS, 1, 3};
    const char name[32] = "Peer";
    opts.insert(opts.end(), name, name + 32);
    put(chat, 2, opts);
    std::vector<uint8_t> rename = {PACKET_TYPE_NAME_CHANGE};
    rename.insert(rename.end(), name, name + 32);
    put(chat, 1, rename);
    put(chat, 2, {PACKET_TYPE_RTS, 3});
    put(chat, 1, {PACKET_TYPE_MENU_LEVEL_QUIT});
    put(chat, 2, {PACKET_TYPE_PLAYER_READY});
    save("chat", chat);
    std::vector<uint8_t> rules;
    uint8_t ng[NEW_GAME_PACKET_SIZE];
    MakeNewGamePacket(ng);
    put(rules, 1, std::vector<uint8_t>(ng, ng + NEW_GAME_PACKET_SIZE));
    save("newgame", rules);
    std::vector<uint8_t> lost;
    put(lost, 1, {PACKET_TYPE_PLAYER_LOST, 2, 4, 0, 0, 0});
    std::vector<uint8_t> li = {PACKET_TYPE_LOST_INPUT, 2, 0, 0, 0, 0, 2};
    li.insert(li.end(), 24, 0);
    put(lost, 1, li);
    std::vector<uint8_t> dmg = {PACKET_TYPE_DAMAGE_TABLE, 0, 1};
    dmg.insert(dmg.end(), 16, 1);
    put(lost, 2, dmg);
    put(lost, 2, {PACKET_TYPE_VERSION, 1, 0, 0, 0});
    save("lost", lost);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *dir = std::getenv("KSV_PACKET_SEEDS")) {
        writeseeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup();
    startgame();
    static uint8_t packet[256];
    int packets = 0, tics = 0;
    for (size_t at = 0; at + 2 <= size && packets < MAX_PACKETS && !ExitLevel && !QuitFlag; packets++) {
        const int from = data[at] % (PLAYERS + 1);
        const size_t len = std::min<size_t>(data[at + 1], size - at - 2);
        // An exact-size copy: the handler must not read past the packet.
        std::memcpy(packet, data + at + 2, len);
        uint8_t *exact = static_cast<uint8_t *>(std::malloc(len ? len : 1));
        std::memcpy(exact, packet, len);
        HandlePacket(from, exact, (int32_t)len);
        std::free(exact);
        at += 2 + len;
        // This machine's own input for the next tic, then every tic whose input has all come in.
        if (Player[myconnectindex].MoveFifoEnd <= movefifoplc) {
            PlayerRec &me = Player[myconnectindex];
            me.InputFifo[me.MoveFifoEnd & (MOVEFIFOSIZ - 1)] = InputPacketRec{};
            me.MoveFifoEnd++;
        }
        while (tics < MAX_TICS && everyinput() && !ExitLevel && !QuitFlag) {
            gamesim::tick();
            tics++;
        }
        for (int p = 0; p < MAX_SW_PLAYERS; p++) {
            if (!std::memchr(Player[p].PlayerName, 0, sizeof(Player[p].PlayerName))) fail("a name lost its end");
            if (Player[p].MoveFifoEnd - movefifoplc > MOVEFIFOSIZ) fail("an input queue overran what is unplayed");
        }
    }
    static const bool verbose = std::getenv("KSV_PACKET_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "game packets: %d packets, %d tics played\n", packets, tics);
    CommEnabled = 0;
    ready2send = 0;
    return 0;
}
