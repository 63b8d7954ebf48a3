// Cost of one game tick (domovethings) with 8 players, input queued for each, and 500 active actors on a map of
// 1,024 rooms.
#include <benchmark/benchmark.h>

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "gamesim.h"
#include "gridmap.h"
#include "mmulti.h"

#include "game.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sprite.h"

namespace {

// An actor's walk cycle: four frames, stepped every second tick like the enemies.
extern const StateRec s_Walker[4];
const StateRec s_Walker[4] = {
    {1, 12, nullptr, &s_Walker[1]}, {1, 12, nullptr, &s_Walker[2]}, {1, 12, nullptr, &s_Walker[3]}, {1, 12, nullptr, &s_Walker[0]}};

constexpr int SIDE = 32, CELL = 1024, PLAYERS = 8, ACTORS = 500;

struct World {
    World()
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        settablesdat(t.data(), (int32_t)t.size());
        tilesizx[1] = tilesizy[1] = 32;
        const fixtures::MapBuilder map = fixtures::buildgridmap(SIDE, CELL);
        ok = gamesim::loadlevel(map) && numsectors >= 1000;
        if (!ok) return;
        numplayers = PLAYERS;
        connecthead = 0;
        for (int p = 0; p < PLAYERS; p++) connectpoint2[p] = p + 1 < PLAYERS ? p + 1 : -1;
        gNet.GameType = MULTI_GAME_COMMBAT;
        InitAllPlayers();
        InitMultiPlayerInfo();
        // The players spread over the map, each in its own room.
        for (int p = 0; p < PLAYERS; p++) {
            PlayerRec *pp = &Player[p];
            const int gx = (p * 5 + 3) % SIDE, gy = (p * 11 + 7) % SIDE;
            pp->PosX = gx * CELL + CELL / 2;
            pp->PosY = gy * CELL + CELL / 2;
            pp->Sector = (int16_t)(gy * SIDE + gx);
            pp->PosZ = sector[pp->Sector].floorz - 14848;
        }
        InitAllPlayerSprites();
        // Active actors spread over the rooms, always in range of a player.
        for (int i = 0; i < ACTORS; i++) {
            const int room = (i * 37) % (SIDE * SIDE);
            const int gx = room % SIDE, gy = room / SIDE;
            const int16_t s = SpawnSprite(STAT_ENEMY, 1000, s_Walker, (int16_t)room, gx * CELL + 300 + (i % 5) * 80,
                                          gy * CELL + 300, sector[room].floorz, (i * 173) & 2047, 0);
            if (s < 0) {
                ok = false;
                return;
            }
            sprite[s].cstat |= 0x101;
            User[s]->Flags |= U_ACTIVE;
            User[s]->ActiveRange = 1 << 30;
        }
    }
    bool ok = false;
};

World &world()
{
    static World w;
    return w;
}

void BM_domovethings(benchmark::State &state)
{
    if (!world().ok) return state.SkipWithError("world did not set up");
    uint32_t n = 0;
    for (auto _ : state) {
        // Each player's record for this tick: moving and turning, firing every so often.
        for (int p = 0; p < PLAYERS; p++) {
            InputPacketRec &r = Player[p].InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)];
            r.vel = (int16_t)((n + p) % 7 * 100);
            r.svel = (int16_t)((n * 3 + p) % 5 * 60);
            r.angvel = (int8_t)((p & 1) ? 4 : -4);
            r.aimvel = 0;
            r.bits = (n + p) % 8 == 0 ? (1u << 17) : 0;
            Player[p].MoveFifoEnd = movefifoplc + 1;
        }
        domovethings();
        n++;
    }
    state.counters["actors"] = ACTORS;
    state.counters["players"] = PLAYERS;
}
BENCHMARK(BM_domovethings)->Unit(benchmark::kMicrosecond);

} // namespace
