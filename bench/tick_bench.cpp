// Cost of one game tick (domovethings) with 8 moving players and 500 awake actors on a map of 1,024 rooms: ninjas
// with their decisions (the real case), and beside them plain walkers that only step their animation, for
// comparison. Every player and actor starts in open floor, clear of the rooms' pillars and crates. Beside them,
// ninjas in other numbers on the same map (200, 1000: how the cost grows as the rooms fill) and at the same density
// on other maps (250 on 22 x 22 rooms, 1000 on 45 x 45: the cost should grow with the enemies).
//
// Time on a shared machine is only a ratio; count instructions with callgrind on one benchmark, e.g.
//   valgrind --tool=callgrind --toggle-collect='domovethings*' bench/bench_tick --benchmark_filter=BM_TickNinjas/
// and divide the total by the ticks run (400).
#include <benchmark/benchmark.h>

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "gamesim.h"
#include "gridmap.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

namespace {

// An actor's walk cycle: four frames, stepped every second tick like the enemies.
extern const StateRec s_Walker[4];
const StateRec s_Walker[4] = {
    {1, 12, nullptr, &s_Walker[1]}, {1, 12, nullptr, &s_Walker[2]}, {1, 12, nullptr, &s_Walker[3]}, {1, 12, nullptr, &s_Walker[0]}};

constexpr int SIDE = 32, CELL = 1024, PLAYERS = 8, ACTORS = 500, TICKS = 400;
// Every room's pillar stands in its middle (384..640 of the cell) and its crate at 256: the players start at 800,
// the actors along 160..480 of the room's first row at 160, all clear of both.
constexpr int PLAYER_AT = 800, ACTOR_X0 = 160, ACTOR_DX = 80, ACTOR_Y = 160;

enum class Kind { Ninja, Walker };

// Loads a grid of side x side rooms and places the players and the actors; false when something did not set up.
bool setup(Kind kind, int actors, int side)
{
    initmathtables();
    auto t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    const fixtures::MapBuilder map = fixtures::buildgridmap(side, CELL);
    // More than 1,024 rooms need the newer map version's limits.
    if (!gamesim::loadlevel(map, side * side > 1024 ? 8 : 7) || numsectors != side * side) return false;
    // The ninjas' pictures and the crates' size; the sight tables the decisions use.
    for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    const auto r = fixtures::makeradarang();
    for (int i = 0; i < 640; i++) radarang[i] = r[(size_t)i], radarang[1279 - i] = (int16_t)-r[(size_t)i];

    numplayers = PLAYERS;
    connecthead = 0;
    for (int p = 0; p < PLAYERS; p++) connectpoint2[p] = p + 1 < PLAYERS ? p + 1 : -1;
    gNet = NetRulesRec{};
    gNet.GameType = MULTI_GAME_COMMBAT;
    InitAllPlayers();
    InitMultiPlayerInfo();
    // The players spread over the map, each in its own room.
    for (int p = 0; p < PLAYERS; p++) {
        PlayerRec *pp = &Player[p];
        const int gx = (p * 5 + 3) % side, gy = (p * 11 + 7) % side;
        pp->PosX = gx * CELL + PLAYER_AT;
        pp->PosY = gy * CELL + PLAYER_AT;
        pp->Sector = (int16_t)(gy * side + gx);
        pp->PosZ = sector[pp->Sector].floorz - 14848;
    }
    InitAllPlayerSprites();

    // Awake actors spread over the rooms, always in range of a player.
    for (int i = 0; i < actors; i++) {
        const int room = (i * 37) % (side * side);
        const int gx = room % side, gy = room / side;
        const int32_t x = gx * CELL + ACTOR_X0 + (i % 5) * ACTOR_DX, y = gy * CELL + ACTOR_Y;
        int16_t s;
        if (kind == Kind::Ninja) {
            // A map ninja set up as the level does it.
            s = COVERinsertsprite((int16_t)room, STAT_DEFAULT);
            spriterec *sp = &sprite[s];
            sp->x = x, sp->y = y, sp->z = sector[room].floorz;
            sp->picnum = 4096, sp->pal = 0, sp->cstat = 0;
            sp->xrepeat = sp->yrepeat = 64;
            sp->ang = (int16_t)((i * 173) & 2047);
            if (ActorSpawn(sp) != 1 || !User[s]) return false;
        } else {
            s = SpawnSprite(STAT_ENEMY, 1000, s_Walker, (int16_t)room, x, y, sector[room].floorz, (i * 173) & 2047, 0);
            if (s < 0) return false;
            sprite[s].cstat |= 0x101;
        }
        User[s]->Flags |= U_ACTIVE;
        User[s]->ActiveRange = 1 << 30;
    }
    return true;
}

int32_t livingactors()
{
    int32_t n = 0;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) n++;
    return n;
}

void runticks(benchmark::State &state, Kind kind, int actors = ACTORS, int side = SIDE)
{
    if (!setup(kind, actors, side)) return state.SkipWithError("world did not set up");
    uint32_t n = 0;
    for (auto _ : state) {
        // Each player's record for this tick: walking and strafing at changing speeds, turning both ways.
        for (int p = 0; p < PLAYERS; p++) {
            InputPacketRec &r = Player[p].InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)];
            r.vel = (int16_t)((n + p) % 7 * 100);
            r.svel = (int16_t)((n * 3 + p) % 5 * 60);
            r.angvel = (int8_t)(((n / 64 + p) & 1) ? 4 : -4);
            r.aimvel = 0;
            r.bits = 0;
            Player[p].MoveFifoEnd = movefifoplc + 1;
        }
        domovethings();
        n++;
    }
    state.counters["actors_at_end"] = livingactors();
    // The world after the run: a speed change to the tick must leave it the same.
    state.counters["world_digest"] = gamesim::worlddigest();
    state.counters["players"] = PLAYERS;
    state.counters["rooms"] = side * side;
}

void BM_TickNinjas(benchmark::State &state) { runticks(state, Kind::Ninja); }
void BM_TickWalkers(benchmark::State &state) { runticks(state, Kind::Walker); }
// Arguments: ninjas, rooms a side.
void BM_TickNinjasOn(benchmark::State &state) { runticks(state, Kind::Ninja, (int)state.range(0), (int)state.range(1)); }

// A fixed number of ticks from the same start, so that instruction counts compare between builds.
BENCHMARK(BM_TickNinjas)->Unit(benchmark::kMicrosecond)->Iterations(TICKS);
BENCHMARK(BM_TickWalkers)->Unit(benchmark::kMicrosecond)->Iterations(TICKS);
BENCHMARK(BM_TickNinjasOn)
    ->Args({200, SIDE})
    ->Args({1000, SIDE})
    ->Args({250, 22})
    ->Args({1000, 45})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(TICKS);

} // namespace
