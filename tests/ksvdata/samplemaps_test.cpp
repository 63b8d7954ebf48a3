// The sample data set's maps load and are sound, and its tiles keep off the game's tile numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "build.h"
#include "breakables.h"
#include "drops.h"
#include "editornames.h"
#include "fonts.h"
#include "pickups.h"
#include "hud.h"
#include "menupics.h"
#include "screenpics.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapicons.h"
#include "patrollevel.h"
#include "sampledata.h"
#include "projectiles.h"
#include "bossfigures.h"
#include "impacts.h"
#include "switches.h"
#include "gore.h"
#include "statusbar.h"
#include "weaponviews.h"
#include "ninjafigures.h"
#include "beastfigures.h"
#include "minorfoes.h"
#include "critters.h"
#include "playerbody.h"
#include "samplemaps.h"
#include "triggerlevel.h"
#include "editorhelp.h"
#include "lockoutlevel.h"
#include "stackedlevel.h"
#include "ventlevel.h"
#include "airmeter.h"
#include "sectorgeom.h"

TEST(SampleMaps, EveryMapLoadsAndStartsInsideItsStartSector)
{
    initmathtables();
    auto t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        fixtures::LoadedMap lm = fixtures::loadintoworld(m.map, 7);
        ASSERT_EQ(lm.result, 0) << m.name;
        EXPECT_EQ(inside(lm.x, lm.y, lm.sect), 1) << m.name;
        int32_t c, f;
        getzsofslope(lm.sect, lm.x, lm.y, &c, &f);
        EXPECT_GT(lm.z, c) << m.name;
        EXPECT_LT(lm.z, f) << m.name;
        for (int s = 0; s < numsectors; s++) {
            EXPECT_LT(sector[s].floorpicnum, fixtures::SAMPLE_TILES_END) << m.name;
        }
    }
    EXPECT_GE(numsectors, 1000);  // the last map is the big one
    for (const fixtures::SampleMap &m : fixtures::gamemaps()) {
        fixtures::LoadedMap lm = fixtures::loadintoworld(m.map, 7);
        ASSERT_EQ(lm.result, 0) << m.name;
        EXPECT_EQ(inside(lm.x, lm.y, lm.sect), 1) << m.name;
    }
}

TEST(SampleTiles, PlanStaysInItsRangesAndTileZeroIsDrawn)
{
    bool havezero = false;
    for (auto &[n, tile] : fixtures::sampletiles()) {
        const bool game = (n >= fixtures::MAPICON_FIRST && n < fixtures::MAPICON_FIRST + fixtures::MAPICON_FRAMES) ||
                          fixtures::playerbodytile(n) || fixtures::droptile(n) || fixtures::markertile(n) ||
                          fixtures::projectiletile(n) || fixtures::blasttile(n) || fixtures::fonttile(n) ||
                          fixtures::statusbartile(n) || fixtures::weaponviewtile(n) || fixtures::liquidtile(n) ||
                          fixtures::itemtile(n) || fixtures::hudtile(n) || fixtures::venttile(n) ||
                          fixtures::menutile(n) || fixtures::impacttile(n) || fixtures::breaktile(n) ||
                          fixtures::switchtile(n) || fixtures::screentile(n) || fixtures::stackedtile(n) ||
                          fixtures::goretile(n) || fixtures::ninjatile(n) ||
                          fixtures::beasttile(n) || fixtures::minorfoetile(n) || fixtures::tracktile(n) ||
                          fixtures::crittertile(n) || fixtures::airmetertile(n) || fixtures::bosstile(n) ||
                          fixtures::viewsurfacetile(n) || fixtures::lockouttile(n);
        EXPECT_TRUE(n < fixtures::SAMPLE_TILES_END || (n >= 7000 && n < 8000) || game) << n;
        EXPECT_EQ(tile.pixels.size(), (size_t)tile.w * tile.h) << n;
        if (n == 0) havezero = tile.w > 0 && tile.h > 0;
    }
    EXPECT_TRUE(havezero);
}

// Two pictures under one number leave only the later one in the ART files. The game itself gives 2084 two
// meanings (the missile launcher's heat flash, and its charge counter at full charge), so it is left out here.
TEST(SampleTiles, NoTileNumberIsDrawnTwice)
{
    std::set<int> seen;
    for (auto &[n, tile] : fixtures::sampletiles()) {
        if (n != 2084) {
            EXPECT_TRUE(seen.insert(n).second) << n;
        }
    }
}

TEST(SampleTiles, NamesFileNamesEveryDrawnTile)
{
    const std::string text = fixtures::namesfile();
    std::set<int> named;
    std::set<std::string> seen;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        char name[64];
        int n = -1, used = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "#define %63s %d%n", name, &n, &used), 2) << line;
        EXPECT_EQ((size_t)used, line.size()) << line;
        EXPECT_LE(std::strlen(name), 24u) << line;
        EXPECT_TRUE(n >= 0 && n < 9216) << line;
        EXPECT_TRUE(named.insert(n).second) << "named twice: " << line;
        EXPECT_TRUE(seen.insert(name).second) << "name used twice: " << line;
    }
    for (auto &[n, tile] : fixtures::sampletiles()) EXPECT_TRUE(named.count(n)) << n;
    EXPECT_TRUE(named.count(fixtures::TILE_MARKER));
    EXPECT_TRUE(named.count(1803));
}

// The trigger level loads, starts inside its hall, and shows its liquids on the tiles the game reads as liquids.
TEST(SampleMaps, TriggerLevelLoadsWithItsLiquidFloors)
{
    initmathtables();
    auto t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    fixtures::LoadedMap lm = fixtures::loadintoworld(fixtures::triggersmap(), 7);
    ASSERT_EQ(lm.result, 0);
    EXPECT_EQ(lm.sect, fixtures::TRIG_HALL);
    EXPECT_EQ(inside(lm.x, lm.y, lm.sect), 1);
    EXPECT_EQ(sector[fixtures::TRIG_LAVA].floorpicnum, fixtures::TILE_LAVA_FIRST);
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(sector[fixtures::TRIG_POOL + k].lotag, 400 + k);
        EXPECT_EQ(sector[fixtures::TRIG_POOL + k].floorpicnum, fixtures::TILE_WATER_FIRST);
    }
    std::set<int> liquids;
    for (auto &[n, tile] : fixtures::sampletiles())
        if (fixtures::liquidtile(n)) liquids.insert(n);
    EXPECT_EQ(liquids.size(), 16u);
}

// The breakables level loads and starts inside its hall; no showcase tile is a picture of the game's break tables.
TEST(SampleMaps, BreakablesLevelLoadsAndShowcaseKeepsOffBreakPictures)
{
    initmathtables();
    auto t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    fixtures::LoadedMap lm = fixtures::loadintoworld(fixtures::breakablesmap(), 7);
    ASSERT_EQ(lm.result, 0);
    EXPECT_EQ(inside(lm.x, lm.y, lm.sect), 1);
    // A showcase wall or sprite on a break picture would turn breakable in the game.
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        for (int w = 0; w < m.map.numwalls(); w++) {
            EXPECT_FALSE(fixtures::breaktile(m.map.wall(w).picnum)) << m.name << " wall " << w;
            EXPECT_FALSE(fixtures::breaktile(m.map.wall(w).overpicnum)) << m.name << " wall " << w;
        }
        for (int i = 0; i < m.map.numsprites(); i++)
            EXPECT_FALSE(fixtures::breaktile(m.map.sprite(i).picnum)) << m.name << " sprite " << i;
    }
    EXPECT_TRUE(fixtures::breaktile(253));
    EXPECT_TRUE(fixtures::breaktile(594));
    EXPECT_FALSE(fixtures::breaktile(1160)); // the player's dead body is drawn by its own module
}
