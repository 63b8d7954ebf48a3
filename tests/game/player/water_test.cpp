// The player in water: the overlap search, the air meter's picture, wading, and headless scripted runs of the game
// on a built map with a dive pool over its under-water layer, harmful liquid and a flooded cellar under glass.
#include "gamesim.h"

#include "build.h"
#include "bytes.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "ninja.h"
#include "player.h"
#include "sprite.h"
#include "water.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int16_t MARKER = 2307;
constexpr unsigned DIVING = 0x20000, HARMFUL = 0x40000;

void addmarker(fixtures::MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    fixtures::MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
}

void nojoin(fixtures::MapBuilder &b, int s)
{
    for (int w = b.sector(s).wallptr; w < b.sector(s).wallptr + b.sector(s).wallnum; w++) b.wall(w).nojoin = true;
}

// Sectors of the water map.
enum { HALL, POOL, HARM, UNDER, GLASS, CELLAR };
constexpr int32_t UNDER_DX = 16384;

// A hall; east of it a dive pool 48 pixels deep (pair 1) and, south of that, harmful liquid; the pool's
// under-water layer 16384 further east; south of the hall a dry room whose glass floor lies over a flooded cellar.
fixtures::MapBuilder watermap(int32_t startx, int32_t starty, int32_t startz, int16_t startsect)
{
    fixtures::MapBuilder b;
    b.addsector({{0, 0}, {4096, 0}, {4096, 4096}, {4096, 8192}, {0, 8192}}, 0, -65536);
    b.addrect(4096, 0, 8192, 4096, 0, -65536);
    b.addrect(4096, 4096, 8192, 8192, 8192, -65536);
    const int under = b.addrect(4096 + UNDER_DX, 0, 8192 + UNDER_DX, 4096, 40960, 0);
    nojoin(b, under);
    const int glass = b.addrect(0, 8192, 4096, 12288, 0, -65536);
    b.sector(glass).floorpicnum = 341;
    b.sector(glass).floorstat = (int16_t)0x8000;
    const int cellar = b.addrect(0, 8192, 4096, 12288, 24576, 0);
    b.sector(cellar).ceilingpicnum = 341;
    nojoin(b, cellar);
    b.joinportals();
    addmarker(b, POOL, 6144, 2048, 0, 48);  // wade depth 48
    addmarker(b, POOL, 6144, 2048, 7, 1);   // dive area of pair 1
    addmarker(b, UNDER, 6144 + UNDER_DX, 2048, 8, 1);
    addmarker(b, HARM, 6144, 6144, 9, 0);   // flooded
    addmarker(b, HARM, 6144, 6144, 10, 0);  // harmful kind
    addmarker(b, CELLAR, 2048, 10240, 9, 0);
    addmarker(b, CELLAR, 512, 11776, 110, 1);  // the stack: view and through markers in both
    addmarker(b, CELLAR, 2048, 9216, 120, 1);
    addmarker(b, GLASS, 512, 11776, 111, 1);
    addmarker(b, GLASS, 2048, 9216, 121, 1);
    b.setstart(startx, starty, startz, 0, startsect);
    return b;
}

struct Tic {
    int tic = -1, x = 0, y = 0, z = 0, sect = -1, health = -1;
    unsigned flags = 0;
    std::string state;
};

std::vector<Tic> run(const fixtures::MapBuilder &b, const std::string &script, int tics)
{
    fixtures::TempDir home;
    const std::string map = home.file("w.map"), scr = home.file("input.txt"), trace = home.file("trace.txt");
    EXPECT_TRUE(b.write(map, 7));
    {
        std::ofstream f(scr);
        f << script;
    }
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map " + map + " -endtics" + std::to_string(tics) + " -script" +
                            scr + " -trace" + trace + " 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
    std::vector<Tic> result;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        Tic t;
        int player, ang, horiz;
        char state[64] = {};
        if (std::sscanf(line.c_str(),
                        "tic %d player %d pos %d %d %d ang %d horiz %d sect %d state %63s flags %x health %d", &t.tic,
                        &player, &t.x, &t.y, &t.z, &ang, &horiz, &t.sect, state, &t.flags, &t.health) != 11)
            continue;
        t.state = state;
        if (player == 0) result.push_back(t);
    }
    EXPECT_EQ((int)result.size(), tics) << out;
    return result;
}

int firstwith(const std::vector<Tic> &t, unsigned flag, size_t from = 0)
{
    for (size_t i = from; i < t.size(); i++)
        if (t[i].flags & flag) return (int)i;
    return -1;
}

// Into the pool, crouch until under, float until the air is out, then swim up and surface.
TEST(WaterRun, WadeDiveWithTheWarpDrownAndSurface)
{
    const auto b = watermap(3000, 2048, -14848, HALL);
    const auto t =
        run(b, "20 1500 0 0 0\n10 0 0 0 0\n3 0 0 0 0 CRAWL\n520 0 0 0 0\n60 0 0 0 0 JUMP\n20 0 0 0 0\n", 633);
    ASSERT_EQ(t.size(), 633u);
    // Wading in the pool before going under.
    int wade = -1;
    for (size_t i = 0; i < 30; i++)
        if (t[i].state == "DoPlayerWade" && t[i].sect == POOL) wade = (int)i;
    ASSERT_GE(wade, 0);
    // The crouch pushes the eye down 5120 a tick; the dive begins on the first tick under the surface, in the
    // paired layer, moved by the markers' offset.
    // The crouch pushes the eye 5120 down, below the surface at once at this depth: the dive with the warp begins
    // on the first crouched tick, in the paired layer, moved by the markers' offset.
    const int dive = firstwith(t, DIVING);
    ASSERT_EQ(dive, 30);
    EXPECT_EQ(t[dive - 1].state, "DoPlayerWade");
    EXPECT_EQ(t[dive].state, "DoPlayerDive");
    EXPECT_EQ(t[dive].sect, UNDER);
    EXPECT_NEAR(t[dive].x, t[dive - 1].x + UNDER_DX, 16);
    // The air lasts 480 ticks: the first drowning damage on the 481st diving tick, then every 17 ticks.
    std::vector<int> hits;
    for (size_t i = dive + 1; i < t.size() && (t[i].flags & DIVING); i++)
        if (t[i].health < t[i - 1].health) hits.push_back((int)i - dive + 1);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0], 481);
    EXPECT_EQ(hits[1] - hits[0], 17);
    // Swimming up surfaces at the pair's ceiling into the pool, wading on at the surface.
    const int up = (int)t.size() - 1;
    EXPECT_EQ(t[up].sect, POOL);
    EXPECT_FALSE(t[up].flags & DIVING);
    EXPECT_EQ(t[up].state, "DoPlayerWade");
}

TEST(WaterRun, HarmfulLiquidWithoutWarpHurts40Every11Ticks)
{
    // Started in the liquid: its low sector is the harmful one (a player stepping in from the rim still stands
    // over the rim's floor when the dive begins).
    const auto b = watermap(6144, 6144, 8192 - 14848, HARM);
    const auto t = run(b, "60 0 0 0 0\n", 60);
    const int dive = firstwith(t, DIVING);
    ASSERT_GE(dive, 0);
    EXPECT_TRUE(t[dive].flags & HARMFUL);
    EXPECT_EQ(t[dive].sect, HARM);
    std::vector<int> hits;
    for (size_t i = dive; i < t.size(); i++)
        if (t[i].health < (i ? t[i - 1].health : 100)) hits.push_back((int)i);
    // 100, 60, 20, then what is left: the liquid's damage makes no death check of its own.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(t[hits[0]].health, 60);
    EXPECT_EQ(t[hits[1]].health, 20);
    EXPECT_EQ(t[hits[2]].health, 0);
    EXPECT_FALSE(t.back().flags & 0x2);  // not dead
    EXPECT_EQ(hits[0], dive);
    EXPECT_EQ(hits[2] - hits[1], 11);
    EXPECT_EQ(hits[1] - hits[0], 11);
}

TEST(WaterRun, SwimmingUpThroughGlassLeavesTheWaterIntoTheDryRoom)
{
    const auto b = watermap(2048, 10240, 12288, CELLAR);
    const auto t = run(b, "5 0 0 0 0\n60 0 0 0 0 JUMP\n30 0 0 0 0\n", 95);
    ASSERT_GE(firstwith(t, DIVING), 0);
    const Tic &last = t.back();
    EXPECT_EQ(last.sect, GLASS);
    EXPECT_FALSE(last.flags & DIVING);
    EXPECT_EQ(last.state, "DoPlayerRun");
    EXPECT_NEAR(last.z, -14848, 16);  // standing on the glass
}

// ---------------------------------------------------------------------------------------------------------------
// The overlap search and the meter

TEST(Water, OverlapSearch)
{
    // Two stacked rectangles over one footprint (floors at 0 and 8192), a third beside them, a fourth with its floor
    // as high as the first's (equal floors), and one far away that holds nothing of theirs.
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);      // 0 over
    b.addrect(0, 0, 4096, 4096, 8192, 0);        // 1 under
    b.addrect(8192, 0, 12288, 4096, 0, -16384);  // 2 alone
    b.addrect(8192, 0, 12288, 4096, 0, -16384);  // 3 equal floor to 2
    for (int s = 0; s < 4; s++) nojoin(b, s);
    b.setstart(2048, 2048, -14848, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    struct Case {
        int32_t x, y;
        int16_t over, under;
        int32_t count;
        int16_t wantover, wantunder;
    } cases[] = {
        {2048, 2048, 0, 1, 2, 0, 1},    // inside both given
        {2048, 2048, 1, 0, 2, 0, 1},    // given the other way round: sorted by floor
        {2048, 2048, 0, 2, 1, 0, -1},   // inside over only
        {10240, 2048, 0, 1, 2, 2, 3},   // inside neither: found by search, equal floors: the second found is under
        {20000, 20000, 0, 1, 0, 0, 1},  // none: 0, and the sectors are left as given
    };
    for (const Case &c : cases) {
        int16_t over = c.over, under = c.under;
        EXPECT_EQ(GetOverlapSector(c.x, c.y, &over, &under), c.count) << c.x << " " << c.over;
        EXPECT_EQ(over, c.wantover) << c.x << " " << c.over;
        EXPECT_EQ(under, c.wantunder) << c.x << " " << c.over;
    }
}

TEST(Water, AirMeterPictureStaysInItsStrip)
{
    struct Case {
        int32_t divetics;
        int16_t pic;
    } cases[] = {
        {1440, 5376}, {1439, 5377}, {48 * 12, 5394}, {48, 5405},    {47, 0},
        {0, 0},       {-300, 0},    {30000, 5376},   {32767, 5376},
    };
    for (const Case &c : cases) EXPECT_EQ(AirMeterPic(c.divetics), c.pic) << c.divetics;
}

TEST(Water, WadingSetsItsClearancesAndPutsAFireOut)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -32768);
    b.setstart(2048, 2048, -14848, 0, 0);
    ASSERT_TRUE(gamesim::loadlevel(b));
    NewGame = 1;
    InitAllPlayers();
    InitAllPlayerSprites();
    PlayerRec *pp = &Player[0];
    UserRec *u = User[pp->PlayerSprite];
    for (int depth : {20, 21}) {
        const int16_t flame = SpawnSprite(STAT_MISSILE, 0, nullptr, 0, 2048, 2048, 0, 0, 0);
        u->Flame = flame;
        pp->WadeDepth = (int16_t)depth;
        pp->JumpSpeed = 500;
        DoPlayerBeginWade(pp);
        EXPECT_EQ(pp->DoPlayerAction, DoPlayerWade);
        EXPECT_EQ(pp->Friction, 50000);
        EXPECT_EQ(pp->FloorDist, 7168);
        EXPECT_EQ(pp->JumpSpeed, 0);
        EXPECT_EQ(u->Flame, depth > 20 ? -2 : flame) << depth;
    }
    // A landing at 1300 or more keeps its speed into the wade.
    pp->JumpSpeed = 1300;
    DoPlayerBeginWade(pp);
    EXPECT_EQ(pp->JumpSpeed, 1300);
}

}  // namespace
