// Levels 17-20 in play: in the sea base a diver goes down through the great tank's under-water layer and its glass
// bed into the flooded intake and comes back up to the surface; on the battleship the hatch drops a player into
// the hold's well, and whatever is in the hatch or the well is drawn in the other as one shaft. And how the volcano
// is laid out for its last fight: the caldera behind its gate, missiles a player can pick up.
#include "gamerun.h"
#include "gamesim.h"
#include "levelgroups.h"
#include "levelplan.h"

#include "build.h"
#include "bytes.h"
#include "engine.h"

#include "draw.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

namespace {

using namespace fixtures;

constexpr int16_t MARKER = 2307;
constexpr unsigned DIVING = 0x20000;
constexpr int32_t EYE = 58 * 256;

struct Tic {
    int x = 0, y = 0, z = 0, sect = -1, health = -1;
    unsigned flags = 0;
    std::string state;
};

// The level's map with the player's start moved to (x, y) on the floor of sector s, played in the game without
// monsters from a script of input lines; the player's trace, one entry a tic.
std::vector<Tic> play(LevelPlan plan, int32_t x, int32_t y, int16_t ang, int s, const std::string &script, int tics)
{
    plan.map.setstart(x, y, plan.map.sector(s).floorz - EYE, ang, (int16_t)s);
    TempDir home;
    const std::string map = home.file("level.map"), scr = home.file("input.txt"), trace = home.file("trace.txt");
    EXPECT_TRUE(plan.map.write(map, 7));
    std::ofstream(scr) << script;
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map " + map + " -monst -endtics" + std::to_string(tics) +
                            " -script" + scr + " -trace" + trace + " 2>&1 </dev/null";
    const gamerun::result run = gamerun::runcommand(cmd);
    EXPECT_NE(run.status, -1);
    if (run.status == -1) return {};
    const std::string &out = run.out;
    std::vector<Tic> result;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Tic t;
        int tic, player, a, horiz;
        char state[64] = {};
        if (std::sscanf(line.c_str(),
                        "tic %d player %d pos %d %d %d ang %d horiz %d sect %d state %63s flags %x health %d", &tic,
                        &player, &t.x, &t.y, &t.z, &a, &horiz, &t.sect, state, &t.flags, &t.health) != 11)
            continue;
        t.state = state;
        if (player == 0) result.push_back(t);
    }
    EXPECT_EQ((int)result.size(), tics) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    return result;
}

// The first marker of the kind; null when there is none.
const MapSprite *markerof(const LevelPlan &plan, int16_t kind)
{
    for (int i = 0; i < plan.map.numsprites(); i++)
        if (plan.map.sprite(i).picnum == MARKER && plan.map.sprite(i).hitag == kind) return &plan.map.sprite(i);
    return nullptr;
}

// The sector holding a marker of the kind; -1 when none does.
int markersector(const LevelPlan &plan, int16_t kind)
{
    const MapSprite *m = markerof(plan, kind);
    return m ? m->sectnum : -1;
}

// The first tic from `from` on in sector s (with the diving flag as asked), -1 when there is none.
int firstin(const std::vector<Tic> &t, int s, bool diving, size_t from = 0)
{
    for (size_t i = from; i < t.size(); i++)
        if (t[i].sect == s && ((t[i].flags & DIVING) != 0) == diving) return (int)i;
    return -1;
}

TEST(Episode2dRun, TheSeaBasesDiverGoesDownThroughTwoLayersOfWaterAndComesBackUp)
{
    const LevelPlan plan = levelplan(19);
    // The great tank: the pool the diver wades into; its under-water layer is the one its dive marker pairs it with.
    int tank = -1;
    for (const int s : plan.water)
        if (plan.map.inside(s, 6656, 6144)) tank = s;
    ASSERT_GE(tank, 0);
    int under = -1;
    for (int i = 0; i < plan.map.numsprites(); i++) {
        const MapSprite &dive = plan.map.sprite(i);
        if (dive.picnum != MARKER || dive.hitag != 7 || dive.sectnum != tank) continue;
        for (int j = 0; j < plan.map.numsprites(); j++) {
            const MapSprite &m = plan.map.sprite(j);
            if (m.picnum == MARKER && m.hitag == 8 && m.lotag == dive.lotag) under = m.sectnum;
        }
    }
    const int intake = markersector(plan, 9);
    ASSERT_GE(under, 0);
    ASSERT_GE(intake, 0);
    // The intake lies right under the tank's layer, its ceiling the layer's bed.
    EXPECT_EQ(plan.map.sector(intake).ceilingz, plan.map.sector(under).floorz);

    // Wade a moment, hold the crouch to go under and swim down to the intake's floor, then hold the jump to swim up.
    const auto t =
        play(plan, 6656, 6144, 0, tank, "10 0 0 0 0\n150 0 0 0 0 CRAWL\n200 0 0 0 0 JUMP\n20 0 0 0 0\n", 380);
    ASSERT_EQ(t.size(), 380u);
    const int down = firstin(t, under, true);
    ASSERT_GE(down, 0) << "never went under";
    EXPECT_NEAR(t[down].x, 6656 + 65536, 64) << "the dive leads to the same place in the under-water layer";
    const int deep = firstin(t, intake, true, down);
    ASSERT_GT(deep, down) << "never swam down through the glass bed";
    // At the bottom of the intake, far below the layer's bed.
    int lowest = t[deep].z;
    for (size_t i = deep; i < t.size() && t[i].sect == intake; i++) lowest = std::max(lowest, t[i].z);
    EXPECT_GT(lowest, plan.map.sector(intake).floorz - 48 * 256);
    // Back up through the glass, then out at the surface, wading in the tank with breath to spare.
    const int back = firstin(t, under, true, deep);
    ASSERT_GT(back, deep) << "never rose out of the intake";
    const int surfaced = firstin(t, tank, false, back);
    ASSERT_GT(surfaced, back) << "never surfaced";
    EXPECT_EQ(t.back().sect, tank);
    EXPECT_EQ(t.back().state, "DoPlayerWade");
    EXPECT_EQ(t.back().health, t.front().health);
}

TEST(Episode2dRun, TheBattleshipsHatchDropsIntoTheHoldsWell)
{
    const LevelPlan plan = levelplan(18);
    const MapSprite *drop = markerof(plan, 86), *landing = markerof(plan, 85);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(landing, nullptr);
    const int hatch = drop->sectnum, well = landing->sectnum;
    // From the bridge, a step east into the hatch: the fall comes out in the well at the same place about its spot
    // and lands on the hold's floor.
    int bridge = -1;
    for (int s = 0; s < plan.map.numsectors() && bridge < 0; s++)
        for (int w = plan.map.sector(s).wallptr; w < plan.map.sector(s).wallptr + plan.map.sector(s).wallnum; w++)
            if (plan.map.wall(w).nextsector == hatch && plan.map.sector(s).floorz < plan.map.sector(hatch).floorz)
                bridge = s;
    ASSERT_GE(bridge, 0);
    const auto t = play(plan, 12032, -2432, 0, bridge, "12 1500 0 0 0\n100 0 0 0 0\n", 112);
    ASSERT_EQ(t.size(), 112u);
    ASSERT_GE(firstin(t, hatch, false), 0) << "never stepped into the hatch";
    const Tic &last = t.back();
    EXPECT_EQ(last.sect, well);
    EXPECT_NEAR(last.y, landing->y + (-2432 - drop->y), 64);
    EXPECT_NEAR(last.z, plan.map.sector(well).floorz - EYE, 512) << "standing on the hold's floor";
    EXPECT_EQ(last.state, "DoPlayerRun");
}

TEST(Episode2d, WhatStandsInTheHatchOrTheWellIsDrawnInTheOther)
{
    const LevelPlan plan = levelplan(18);
    ASSERT_TRUE(gamesim::loadlevel(plan.map));
    ASSERT_GE(headspritestat[STAT_WARP_COPY_SPRITE1], 0);
    ASSERT_GE(headspritestat[STAT_WARP_COPY_SPRITE2], 0);
    const spriterec &top = sprite[headspritestat[STAT_WARP_COPY_SPRITE1]],
                    &bottom = sprite[headspritestat[STAT_WARP_COPY_SPRITE2]];
    EXPECT_EQ(top.lotag, bottom.lotag);
    const int16_t hatch = top.sectnum, well = bottom.sectnum;

    // The medkit lying in the well, and something falling in the hatch.
    int16_t medkit = -1;
    for (int16_t i = headspritesect[well]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == SMALL_MEDKIT) medkit = i;
    ASSERT_GE(medkit, 0) << "nothing lies in the well";
    const int16_t faller = (int16_t)insertsprite(hatch, 0);
    ASSERT_GE(faller, 0);
    sprite[faller].x = top.x + 100, sprite[faller].y = top.y - 200, sprite[faller].z = top.z - 4096;
    sprite[faller].picnum = CRATE;

    spritesortcnt = 0;
    WarpCopySprite();
    struct Case {
        int16_t owner, sect;
        int32_t x, y, z;
    } cases[] = {
        {medkit, hatch, top.x + sprite[medkit].x - bottom.x, top.y + sprite[medkit].y - bottom.y,
         top.z + sprite[medkit].z - bottom.z},
        {faller, well, bottom.x + 100, bottom.y - 200, bottom.z - 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owner);
        int found = 0;
        for (int32_t i = 0; i < spritesortcnt; i++) {
            const spriterec &e = tsprite[i];
            if (e.owner != c.owner) continue;
            found++;
            EXPECT_EQ(e.sectnum, c.sect);
            EXPECT_EQ(e.x, c.x);
            EXPECT_EQ(e.y, c.y);
            EXPECT_EQ(e.z, c.z);
        }
        EXPECT_EQ(found, 1);
    }
    // The markers themselves are not drawn across.
    for (int32_t i = 0; i < spritesortcnt; i++) EXPECT_NE(tsprite[i].picnum, MARKER);
    spritesortcnt = 0;
    deletesprite(faller);
}

// Murgon's caldera lies behind the yellow gate: no other portal leads into it from the rest of the volcano.
TEST(Episode2d, TheCalderaIsEnteredOnlyThroughTheYellowGate)
{
    const LevelPlan plan = levelplan(20);
    ASSERT_TRUE(plan.bossexit);
    int gate = -1;
    for (const PlanLock &l : plan.locks)
        if (l.key == 4) gate = l.doorsector;
    ASSERT_GE(gate, 0);
    ASSERT_GE(plan.exit.sector, 0);
    // Every sector joined to the start's by a portal (through the yellow gate or not): Murgon's caldera is among
    // them only when the gate may be passed.
    const auto reached = [&](bool gateopen) {
        std::vector<bool> seen((size_t)plan.map.numsectors(), false);
        std::queue<int> todo;
        todo.push(plan.start.sector);
        seen[(size_t)plan.start.sector] = true;
        while (!todo.empty()) {
            const int s = todo.front();
            todo.pop();
            const auto &sec = plan.map.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int n = plan.map.wall(w).nextsector;
                if (n < 0 || (n == gate && !gateopen) || seen[(size_t)n]) continue;
                seen[(size_t)n] = true;
                todo.push(n);
            }
        }
        return (bool)seen[(size_t)plan.exit.sector];
    };
    EXPECT_FALSE(reached(false)) << "the caldera opens onto the way to the gate elsewhere";
    EXPECT_TRUE(reached(true));
}

// The rocket picture has no pickup rule in the game (touching one only removes it): the missiles a level lays for
// its player are batteries.
TEST(Episode2d, TheMissilesLaidAreBatteriesThePlayerPicksUp)
{
    for (int level = 1; level <= LEVELPLAN_LAST; level++) {
        SCOPED_TRACE(level);
        const LevelPlan plan = levelplan(level);
        int rockets = 0;
        for (int i = 0; i < plan.map.numsprites(); i++)
            if (plan.map.sprite(i).picnum == ROCKETS) rockets++;
        EXPECT_EQ(rockets, 0);
    }
    int batteries = 0;
    const LevelPlan volcano = levelplan(20);
    for (int i = 0; i < volcano.map.numsprites(); i++)
        if (volcano.map.sprite(i).picnum == BATTERY) batteries++;
    EXPECT_GE(batteries, 8) << "the missiles for the fight with Murgon";
}

}  // namespace
