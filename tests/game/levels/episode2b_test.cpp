// Levels 9-12 on the game's own set-up: each stack finds its two storeys (a storey that only belongs counted too),
// the player's frame shows the other storey through a lattice ceiling or a grate floor, and the walled-up tomb
// breaks open when struck and its lamp comes on. Inspection pictures of the views go to build/test-output.
#include <gtest/gtest.h>

#include "draw.h"
#include "break.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mirrors.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "mmulti.h"
#include "render.h"
#include "sectorgeom.h"

#include "gamesim.h"
#include "bytes.h"
#include "levelgroups.h"
#include "levelplan.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::PX;

const int32_t EYE = 58 * 256;

// The sector of the map holding the point at that height (stacked storeys share the ground).
int16_t sectorat(int32_t x, int32_t y, int32_t z)
{
    int16_t s = 0;
    updatesectorz(x, y, z, &s);
    return s;
}

// A storey of a stack: a point on it and a height inside it.
struct Storey {
    int32_t x, y, z;
};

// Each stack of the levels: its match, a storey that looks through a surface and the storey it looks into.
struct StackCase {
    const char *what;
    int level;
    int16_t match;
    Storey viewer;
    bool up;  // the viewer looks up through its ceiling, else down through its floor
    Storey other;
    int16_t otherkind;  // the marker by which the other storey belongs to the stack
};

const StackCase STACKS[] = {
    {"tower hall up into the bell chamber", 9, 1, {20480, 2048, -60 * PX}, true, {20480, 2048, -160 * PX}, 111},
    {"bell chamber down into the tower hall", 9, 1, {20480, 2048, -160 * PX}, false, {20480, 2048, -60 * PX}, 110},
    {"belfry down into the bell chamber", 9, 2, {20480, 2048, -264 * PX}, false, {20480, 2048, -160 * PX}, 112},
    {"prayer hall up into the shrine of lanterns", 9, 3, {8960, 2048, -20 * PX}, true, {8960, 2048, -160 * PX}, 113},
    {"crypt grate down into the ossuary", 10, 1, {12608, -2048, -144 * PX}, false, {12608, -2048, -40 * PX}, 114},
    {"boiler grate down into the fire pit", 12, 1, {15168, -3968, -80 * PX}, false, {15168, -3968, 32 * PX}, 115},
};

bool hasmarker(int16_t sect, int16_t kind, int16_t match)
{
    for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_FAF && sprite[i].hitag == kind && sprite[i].lotag == match) return true;
    return false;
}

TEST(Episode2bStacks, EachStackFindsItsTwoStoreysAndOnlyTheViewerDraws)
{
    for (const StackCase &c : STACKS) {
        SCOPED_TRACE(c.what);
        const fixtures::LevelPlan plan = fixtures::levelplan(c.level);
        ASSERT_TRUE(gamesim::loadlevel(plan.map));
        const int16_t viewer = sectorat(c.viewer.x, c.viewer.y, c.viewer.z);
        const int16_t other = sectorat(c.other.x, c.other.y, c.other.z);
        ASSERT_GE(viewer, 0);
        ASSERT_GE(other, 0);
        ASSERT_NE(viewer, other);
        EXPECT_TRUE(hasmarker(other, c.otherkind, c.match));
        int16_t upper, lower;
        GetUpperLowerSector(c.match, c.viewer.x, c.viewer.y, &upper, &lower);
        EXPECT_EQ(c.up ? lower : upper, viewer);
        EXPECT_EQ(c.up ? upper : lower, other);
        // With the view tile drawn last frame, the viewer's sector opens the stack's view the way it looks.
        gotpic[FAF_VIEW_PIC >> 3] |= (uint8_t)(1 << (FAF_VIEW_PIC & 7));
        EXPECT_EQ(ViewSectorInScene(viewer, 0, c.up ? VIEW_LEVEL1 : VIEW_LEVEL2), c.match);
        // A storey that only belongs (kinds 112..115) never draws this stack's other level from inside: it looks
        // up into nothing and down, if at all, into a stack of its own.
        if (c.otherkind >= 112) {
            gotpic[FAF_VIEW_PIC >> 3] |= (uint8_t)(1 << (FAF_VIEW_PIC & 7));
            EXPECT_EQ(ViewSectorInScene(other, 0, VIEW_LEVEL1), -1);
            gotpic[FAF_VIEW_PIC >> 3] |= (uint8_t)(1 << (FAF_VIEW_PIC & 7));
            EXPECT_NE(ViewSectorInScene(other, 0, VIEW_LEVEL2), c.match);
        }
    }
}

class Episode2bViews : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];
    void load(int level)
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        plan = fixtures::levelplan(level);
        ASSERT_TRUE(gamesim::loadlevel(plan.map));
        myconnectindex = screenpeek = 0;
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        JS_InitMirrors();
        SetupMirrorTiles();
        totalclock = ototalclock = 300;
        gs.BorderNum = 0;
        dimensionmode = 3;
        std::memset(gotpic, 0, sizeof(gotpic));
    }
    void TearDown() override { spritesortcnt = 0; }
    void place(int32_t x, int32_t y, int32_t z, int32_t horiz, int16_t sect)
    {
        pp->PosX = pp->OldPosX = x;
        pp->PosY = pp->OldPosY = y;
        pp->PosZ = pp->OldPosZ = z;
        pp->Ang = pp->OldAng = 0;
        pp->Horiz = pp->OldHoriz = horiz;
        pp->Sector = sect;
        setspritez(pp->PlayerSprite, x, y, z + EYE);
    }
    // The game's frame, twice: the first marks the view surfaces drawn, the second draws the other level.
    viewcheck::Shot frame()
    {
        drawscreen(pp);
        drawscreen(pp);
        return viewcheck::grabframe();
    }
    fixtures::LevelPlan plan;
};

// An inspection picture in the base palette (the frame's own palette is faded out before a level's first tic).
void savepng(const viewcheck::Shot &s, const std::string &name)
{
    fixtures::PngImage png;
    png.w = s.w;
    png.h = s.h;
    png.ctype = 2;
    png.filter = 0;
    for (uint8_t c : s.pix)
        png.samples.push_back((uint32_t)palette[c * 3] << 18 | (uint32_t)palette[c * 3 + 1] << 10 |
                              (uint32_t)palette[c * 3 + 2] << 2);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".png", fixtures::pngfile(png));
}

// Repaints a sector's walls, floor and ceiling; returns what to put back.
struct Paint {
    int16_t floor, ceil;
    std::vector<int16_t> walls;
};
Paint repaint(int16_t s, int16_t pic)
{
    Paint old{sector[s].floorpicnum, sector[s].ceilingpicnum, {}};
    for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
        old.walls.push_back(wall[w].picnum);
        wall[w].picnum = pic;
    }
    sector[s].floorpicnum = sector[s].ceilingpicnum = pic;
    return old;
}

TEST_F(Episode2bViews, TheFrameShowsTheOtherStoreyThroughTheLatticeOrGrate)
{
    for (const StackCase &c : STACKS) {
        SCOPED_TRACE(c.what);
        load(c.level);
        const int16_t viewer = sectorat(c.viewer.x, c.viewer.y, c.viewer.z);
        const int16_t other = sectorat(c.other.x, c.other.y, c.other.z);
        ASSERT_GE(viewer, 0);
        ASSERT_GE(other, 0);
        // Standing on the viewer's floor (at the west edge of a grate), looking east and steeply up or down.
        place(c.viewer.x, c.viewer.y, sector[viewer].floorz - EYE, c.up ? 200 : -60, viewer);
        const viewcheck::Shot seen = frame();
        savepng(seen, std::string("episode2b_level") + std::to_string(c.level) + "_" + std::to_string(c.match) +
                          (c.up ? "_up" : "_down"));
        // The other storey is joined to the viewer's by no opening: what changes in the frame when it is repainted
        // was seen through the surface.
        const Paint old = repaint(other, 25);
        const viewcheck::Shot repainted = frame();
        const int64_t changed = viewcheck::differing(seen, repainted);
        EXPECT_GT(changed, 640 * 480 / 20) << "the other storey shows through";
        sector[other].floorpicnum = old.floor;
        sector[other].ceilingpicnum = old.ceil;
        for (size_t k = 0; k < old.walls.size(); k++) wall[sector[other].wallptr + (int)k].picnum = old.walls[k];
        // The surface has its own picture back after each frame: other views see it whole.
        EXPECT_NE(c.up ? sector[viewer].ceilingpicnum : sector[viewer].floorpicnum, FAF_VIEW_PIC);
    }
}

TEST(Episode2bStacks, TheOpenBelfryLetsThingsRiseALittlePastItsRoofLine)
{
    const fixtures::LevelPlan plan = fixtures::levelplan(9);
    ASSERT_TRUE(gamesim::loadlevel(plan.map));
    struct Case {
        int32_t x, y, z;
        int32_t above;  // how far over the sector's sky line its ceiling lies for movement
    } cases[] = {
        {20480, 2048, -300 * PX, 24 * 256},  // the belfry: its adjustment
        {3072, 2048, -40 * PX, 0},           // the gate yard's sky: movement stops at the line
    };
    for (const Case &c : cases) {
        const int16_t s = sectorat(c.x, c.y, c.z);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(sector[s].ceilingstat & 1) << "open to the sky";
        int32_t hiz, ceilhit, loz, florhit;
        FAFgetzrangepoint(c.x, c.y, c.z, s, &hiz, &ceilhit, &loz, &florhit);
        EXPECT_EQ(hiz, sector[s].ceilingz - c.above);
    }
}

TEST(Episode2bBreakable, TheWalledUpTombBreaksOpenWhenStruckAndItsLampComesOn)
{
    const fixtures::LevelPlan plan = fixtures::levelplan(10);
    ASSERT_TRUE(gamesim::loadlevel(plan.map));
    const int16_t tomb = sectorat(11264, -2560, -160 * PX);
    ASSERT_GE(tomb, 0);
    int seal = -1;
    for (int w = sector[tomb].wallptr; w < sector[tomb].wallptr + sector[tomb].wallnum; w++)
        if (wall[w].nextsector >= 0 && wall[w].lotag == 307) seal = w;
    ASSERT_GE(seal, 0) << "the tomb's doorway is a breakable wall";
    const int back = wall[seal].nextwall;
    for (int w : {seal, back}) {
        EXPECT_EQ(wall[w].cstat & 0x51, 0x51) << "walled up: it blocks, shows its bricks and stops shots";
        EXPECT_GT(wall[w].hitag, 0);
    }
    const int8_t dark = sector[tomb].floorshade;

    // A shot from the gallery strikes the bricks: the weapon code hands the hit to the break code.
    EXPECT_EQ(HitBreakWall((int16_t)back, wall[back].x, wall[back].y - 256, -170 * PX, 1024, 0), 1);
    for (int w : {seal, back}) {
        EXPECT_EQ(wall[w].cstat & 0x51, 0) << "the doorway is open";
        EXPECT_EQ(wall[w].hitag, 0);
    }
    EXPECT_LT(sector[tomb].floorshade, dark) << "the tomb's lamp, matched to the seal, comes on";
    // A second hit finds nothing left to break.
    const int16_t cstat = wall[seal].cstat;
    HitBreakWall((int16_t)seal, wall[seal].x, wall[seal].y, -170 * PX, 0, 0);
    EXPECT_EQ(wall[seal].cstat, cstat);
}

// Each level starts in a way in that no guard notices: standing there a newcomer may look round at leisure. An
// enemy wakes and comes for a player who faces it from nearer than 10000 units, whatever lies between, and for one it
// sees from any distance; so every enemy, of every skill, stands farther off than that and out of the start's sight.
TEST(Episode2bStarts, EveryEnemyOfEverySkillStandsOutOfTheStartsNotice)
{
    const int16_t enemies[] = {fixtures::NINJA, fixtures::NINJA_CRAWLER, fixtures::COOLIE, fixtures::GHOST,
                               fixtures::HORNET, fixtures::SKULL, fixtures::BETTY, fixtures::SKELETON,
                               fixtures::SUMO, fixtures::EEL, fixtures::GORO, fixtures::GIRL_NINJA};
    const int32_t NOTICE = 10000 + 240;  // with a margin for the game's rough distances
    for (int level = 9; level <= 12; level++) {
        SCOPED_TRACE("level " + std::to_string(level));
        const fixtures::LevelPlan plan = fixtures::levelplan(level);
        ASSERT_TRUE(gamesim::loadlevel(plan.map));
        const fixtures::MapBuilder &m = plan.map;
        const int16_t startsect = m.startsect;
        ASSERT_GE(startsect, 0);
        int seen = 0;
        for (int i = 0; i < m.numsprites(); i++) {
            const fixtures::MapSprite &sp = m.sprite(i);
            if (std::find(std::begin(enemies), std::end(enemies), sp.picnum) == std::end(enemies)) continue;
            seen++;
            SCOPED_TRACE("enemy " + std::to_string(sp.picnum) + " at " + std::to_string(sp.x) + "," +
                         std::to_string(sp.y));
            const double d = std::hypot((double)sp.x - m.startx, (double)sp.y - m.starty);
            EXPECT_GE(d, NOTICE);
            EXPECT_FALSE(FAFcansee(m.startx, m.starty, m.startz, startsect, sp.x, sp.y,
                                   sector[sp.sectnum].floorz - 32 * PX, sp.sectnum));
        }
        EXPECT_GE(seen, 10) << "the level's enemies were all looked at";
    }
}

}  // namespace
