// The game extension of the editor: captions and the marker-name table, the item count, the sprite search and
// attribute menu, and the game's tag keys, 3D keys and 2D menus, on fixture maps.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "editor.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "render.h"
#include "worldcheck.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class GameExt : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        std::memset(keystatus, 0, sizeof(keystatus));
        highlightsectorcnt = -1;
        highlightcnt = -1;
        asksave = 0;
        CaptionMode = 2;
        DebugActorFreeze = 0;
        bFindPicNum = 1;
        bFindHiTag = bFindLowTag = 0;
        zoom = 768;
        edscript_setfail(nullptr);
        BuildStagTable();
    }
    void TearDown() override
    {
        edscript_stop();
        editstatus = 0;
    }

    // Two rooms side by side joined by a portal (sectors 0 and 1, walls 0..3 and 4..7).
    void tworooms(std::vector<fixtures::MapSprite> sprites = {})
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2048, 2048);
        b.addrect(2048, 0, 4096, 2048);
        b.joinportals();
        for (const auto &s : sprites) {
            const int sect = s.x < 2048 ? 0 : 1;
            b.addsprite(sect, s.x, s.y, s.z, s.picnum, s.statnum) = s;
            b.sprite(b.numsprites() - 1).sectnum = (int16_t)sect;
        }
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        updatenumsprites();
        posx = 2048;
        posy = 1024;
        posz = -8192;
        cursectnum = 0;
    }
    static fixtures::MapSprite spr(int32_t x, int16_t picnum, int16_t hitag = 0, int16_t lotag = 0, int16_t extra = 0)
    {
        fixtures::MapSprite s;
        s.x = x;
        s.y = 1024;
        s.picnum = picnum;
        s.hitag = hitag;
        s.lotag = lotag;
        s.extra = extra;
        return s;
    }
    void to2d(int32_t w = 640, int32_t h = 480)
    {
        qsetmode = 480;
        ASSERT_EQ(qsetmodeany(w, h), 0);
        qsetmode = 480;
        editstatus = 1; // the editor's 2D view: every wall drawn
        ydim16 = ydim - 144;
        halfxdim16 = xdim >> 1;
        midydim16 = ydim16 >> 1;
    }
    uint8_t pixel(int32_t x, int32_t y)
    {
        begindrawing();
        const uint8_t p = ((uint8_t *)frameplace)[(size_t)y * bytesperline + x];
        enddrawing();
        return p;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Captions

TEST_F(GameExt, MarkerNameTable)
{
    int named = 0, flagged = 0;
    for (int i = 0; i < MAXSTAGINFO; i++) {
        named += StagInfo[i].name[0] != 0;
        flagged += StagInfo[i].flags == 0x80000000u;
        if (!StagInfo[i].name[0]) {
            EXPECT_EQ(StagInfo[i].flags, 0u) << i;
        }
    }
    EXPECT_EQ(named, 154);
    EXPECT_EQ(flagged, 34);
    EXPECT_STREQ(StagInfo[0].name, "SECT_SINK");
    EXPECT_STREQ(StagInfo[500].name, "BOUND_SO_UPPER0");
    EXPECT_STREQ(StagInfo[596].name, "BOUND_SO_LOWER19");
    EXPECT_STREQ(StagInfo[1006].name, "DRIP_GENERATOR");
    EXPECT_EQ(StagInfo[146].flags, 0x80000000u);
    EXPECT_EQ(StagInfo[147].flags, 0u);
}

TEST_F(GameExt, SectorAndWallCaptions)
{
    tworooms();
    sector[0].hitag = 5;
    EXPECT_STREQ(ExtGetSectorCaption(0), "5,0");
    EXPECT_STREQ(ExtGetSectorCaption(1), "");
    wall[2].lotag = -3;
    EXPECT_STREQ(ExtGetWallCaption(2), "0,-3");
    EXPECT_STREQ(ExtGetWallCaption(3), "");
}

TEST_F(GameExt, SpriteCaptionsInEachMode)
{
    tworooms();
    spriterec &s = sprite[0];
    struct C {
        int16_t pic, hitag, lotag, extra;
        int mode;
        const char *want;
    } cases[] = {
        {2307, 110, 3, 0, 2, "*VIEW_LEVEL1,110,3"},
        {2307, 2000, 3, 0, 2, "Invalid Tag2000,3"},
        {2307, -1, 3, 0, 2, "Invalid Tag-1,3"},
        {2307, 2, 0, 0, 2, "*,2,0"},
        {1803, 0, 0, 2, 2, "S:2,MEDKIT,"},
        {1803, 0, 0, 2, 3, "MEDKIT,"},
        {1803, 0, 0, 2 | 0x200, 2, "S:2,MEDKIT,MULTI,"},
        {1803, 0, 0, 2, 0, ""},
        {1803, 0, 0, 2, 5, ""},
        {1803, 4, 5, 3, 1, "S:3,4,5"},
        {1803, 0, 0, 3, 1, "S:3"},
        {1950, 0, 0, 0x40, 3, "T50,"},
        {1950, 0, 257, 0, 2, "T50,0,257"},
        {1797, 0, 257, 0, 2, "TAG_SPRITE_HIT_MATCH0,257"},
        {2307, 0, 257, 0, 2, "*SECT_SINK,0,257"},
        {1797, 134, 1, 0x40, 2, "SOUND_SPOT,134,1"},
        {1797, 2000, 1, 0x40, 2, "Invalid Tag2000,1"},
        {555, 0, 0, 1, 2, "S:1,"},
        {4096, 1, 2, 0, 3, "NINJA,1,2,32,512,-5,6"},
    };
    for (const C &c : cases) {
        s.picnum = c.pic;
        s.hitag = c.hitag;
        s.lotag = c.lotag;
        s.extra = c.extra;
        s.clipdist = 32;
        s.ang = 512;
        s.xvel = -5;
        s.yvel = 6;
        CaptionMode = (int16_t)c.mode;
        EXPECT_STREQ(ExtGetSpriteCaption(0), c.want) << c.pic << " mode " << c.mode;
    }
    // Mode 4 ends with the bytes of zvel and owner.
    s.picnum = 1803;
    s.hitag = 1;
    s.zvel = 0x0708;
    s.owner = 0x090A;
    CaptionMode = 4;
    EXPECT_STREQ(ExtGetSpriteCaption(0), "MEDKIT,1,2,32,512,-5,6,7,8,9,10");
}

TEST_F(GameExt, KeysAndLocksTakeTheirPalettes)
{
    tworooms();
    spriterec &s = sprite[0];
    CaptionMode = 0; // the palette is set even when the caption is empty
    struct C {
        int16_t pic, hitag;
        uint8_t pal;
    } cases[] = {{1771, 0, 25}, {1765, 0, 20}, {1774, 0, 22}, {1769, 0, 17}, {1846, 1, 25},
                 {1850, 6, 17}, {1852, 7, 24}, {1852, 9, 3},   {1846, 0, 3},   {1803, 0, 3}};
    for (const C &c : cases) {
        s.picnum = c.pic;
        s.hitag = c.hitag;
        s.pal = 3;
        EXPECT_STREQ(ExtGetSpriteCaption(0), "");
        EXPECT_EQ(s.pal, c.pal) << c.pic << " hitag " << c.hitag;
    }
}

TEST_F(GameExt, ClipBoxSitsOnItsMarkerAtEverySize)
{
    for (const int32_t *size : {(const int32_t[]){640, 480}, (const int32_t[]){1024, 768}}) {
        tworooms({spr(1024, 2307, 78, 512)});
        to2d(size[0], size[1]);
        posx = 1024;
        posy = 1024;
        clear2dscreen();
        CaptionMode = 2;
        ExtGetSpriteCaption(0);
        // A half side of 512 * 768 / 16384 = 24 pixels round the view's middle.
        EXPECT_EQ(pixel(halfxdim16 - 24, midydim16), 3) << size[0];
        EXPECT_EQ(pixel(halfxdim16 + 24, midydim16 + 10), 3) << size[0];
        EXPECT_EQ(pixel(halfxdim16, midydim16 - 24), 3) << size[0];
        // The sector-centred box of a SECT_SO_CLIP_DIST marker.
        int32_t x, y, z;
        SectorMidPoint(1, &x, &y, &z);
        EXPECT_EQ(x, 3072);
        EXPECT_EQ(y, 1024);
        EXPECT_EQ(z, -8192);
    }
}

TEST_F(GameExt, TwoDViewInEachCaptionMode)
{
    fixtures::MapSprite key = spr(1500, 1771, 4, 2, 2), medkit = spr(2600, 1803, 0, 0, 1 | 0x200);
    fixtures::MapSprite marker = spr(1024, 2307, 78, 600);
    marker.y = 600;
    tworooms({key, medkit, marker});
    sector[1].hitag = 7;
    sector[1].lotag = 9;
    wall[0].lotag = 12;
    to2d();
    posx = 2048;
    posy = 1024;
    zoom = 1024;
    showtags = 1;
    whitecol = 15;
    std::vector<int> inks;
    for (int mode = 0; mode < 5; mode++) {
        CaptionMode = (int16_t)mode;
        clear2dscreen();
        draw2dgrid(posx, posy, 0, zoom, grid);
        draw2dscreen(posx, posy, 0, zoom, grid);
        drawtagcaptions();
        const std::string name = fixtures::testoutputdir() + "/editor_captions_mode" + std::to_string(mode) + ".ppm";
        ASSERT_EQ(edscript_writeframe(name.c_str()), 0);
        // Caption boxes of sprites are drawn on colour 3 (5 for blocking ones): count them.
        int ink = 0;
        for (int32_t y = 0; y < ydim16; y++)
            for (int32_t x = 0; x < xdim; x++) ink += pixel(x, y) == 3;
        inks.push_back(ink);
    }
    EXPECT_LT(inks[0], inks[1]);  // mode 0 has no sprite captions (the sprites themselves are drawn in 3 too)
    EXPECT_LT(inks[1], inks[4]);  // mode 4 is the longest
    EXPECT_EQ(sprite[0].pal, 25); // the red card took its colour while being captioned
}

TEST_F(GameExt, CaptionsShowFromZoom768)
{
    tworooms();
    sector[1].hitag = 7;
    to2d();
    posx = 2048;
    posy = 1024;
    showtags = 1;
    // The sector caption's box is colour 7.
    for (int32_t z : {767, 768}) {
        zoom = z;
        clear2dscreen();
        drawtagcaptions();
        int ink = 0;
        for (int32_t y = 0; y < ydim16; y++)
            for (int32_t x = 0; x < xdim; x++) ink += pixel(x, y) == 7;
        if (z == 767) {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 20);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Panels and the search

TEST_F(GameExt, ItemCountSplitsSingleAndMultiPlayer)
{
    fixtures::MapSprite inlist = spr(700, 1803);
    inlist.statnum = 3; // a sprite on another status list is not counted
    tworooms({spr(500, 1797), spr(600, 1807, 0, 0, 0x200), inlist, spr(800, 1803), spr(3000, 2307, 200, 11),
              spr(3100, 2307, 110, 40)});
    to2d();
    drawstatusframe16();
    ExtShowSectorData(0);
    EXPECT_EQ(numsprite[1797], 1);
    EXPECT_EQ(multisprite[1797], 1);
    EXPECT_EQ(numsprite[1807], 0);
    EXPECT_EQ(numsprite[1803], 1);
    // The next free match tag skips reserved marker kinds (110) and follows the others (200 with lotag 11).
    EXPECT_EQ(siNextEndTag, 12);
    const std::string name = fixtures::testoutputdir() + "/editor_itemcount_640.ppm";
    ASSERT_EQ(edscript_writeframe(name.c_str()), 0);
    int text = 0;
    for (int32_t y = ydim - 119; y < ydim - 27; y++)
        for (int32_t x = 0; x < xdim; x++) text += pixel(x, y) == 11;
    EXPECT_GT(text, 1000);
    // In the 3D mode the panels change nothing.
    qsetmode = 200;
    numsprite[1797] = 77;
    ExtShowSectorData(0);
    EXPECT_EQ(numsprite[1797], 77);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(GameExt, SearchStepsThroughEveryMatchThenStops)
{
    tworooms({spr(3000, 1803), spr(500, 1803), spr(600, 1797), spr(700, 1803, 4)});
    to2d();
    tamsksplayerheight = 32;
    // Visited sector by sector: sector 0 holds sprites 1, 2 and 3 (in list order), sector 1 holds sprite 0.
    FindSprite(1803, 1);
    std::vector<int32_t> xs = {posx};
    for (int i = 0; i < 4; i++) {
        ExtEditSectorData(0);
        xs.push_back(posx);
    }
    std::vector<int32_t> seen(xs.begin(), xs.begin() + 3);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int32_t>{500, 700, 3000}));
    EXPECT_EQ(xs[3], xs[2]); // then it stops moving
    EXPECT_EQ(xs[4], xs[2]);
    EXPECT_EQ(cursectnum, xs[2] == 3000 ? 1 : 0);
    // With the hitag as well, only the sprite of hitag 4 matches.
    bFindHiTag = 1;
    FindSprite(1803, 3);
    EXPECT_EQ(posx, 700);
    EXPECT_EQ(posz, sprite[3].z - 32);
    ExtEditSectorData(0);
    EXPECT_EQ(posx, 700);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(GameExt, SpriteMenuSkillMultiAndCriteria)
{
    tworooms({spr(500, 1803, 0, 0, 0x0402), spr(3000, 1803)});
    to2d();
    struct C {
        const char *script;
        int16_t extra;
        int16_t asksave;
    } cases[] = {
        {"wait\npress 02\nwait\ntype 7\nchar 13\nwait 4\n", 0x0403, 1},
        {"wait\npress 02\nwait\ntype -1\nchar 13\nwait 4\n", 0x0400, 1},
        {"wait\npress 42\nwait\npress 01\nwait 4\n", 0x0402, 0},
        {"wait\npress 03\nwait\n", 0x0602, 1},
        {"wait\npress 05\nwait\n", (int16_t)0x8402, 1},
        {"wait\npress 10\nwait\n", 0x0402, 0},
    };
    for (const C &c : cases) {
        sprite[0].extra = 0x0402;
        asksave = 0;
        ASSERT_EQ(edscript_load(c.script, "menu"), 0);
        ExtEditSpriteData(0);
        edscript_stop();
        EXPECT_EQ(sprite[0].extra, c.extra) << c.script;
        EXPECT_EQ(asksave, c.asksave) << c.script;
    }
    // The criteria menu: 1 turns the tile criterion off, which brings it straight back; 2 adds the hitag; Enter
    // leaves and the search starts on this sprite.
    sprite[0].extra = 2;
    ASSERT_EQ(edscript_load("wait\npress 04\nwait\npress 02\nwait 2\npress 03\nwait 2\npress 1C\nwait 2\n", "criteria"), 0);
    ExtEditSpriteData(0);
    edscript_stop();
    EXPECT_EQ(bFindPicNum, 1);
    EXPECT_EQ(bFindHiTag, 1);
    EXPECT_EQ(bFindLowTag, 0);
    EXPECT_EQ(FindPicNum, 1803);
    EXPECT_EQ(posx, 500);
    // Option 3 on a sprite of tile 0 asks for the tile to search for.
    sprite[0].picnum = 0;
    bFindHiTag = 0;
    ASSERT_EQ(edscript_load("wait\npress 04\nwait\npress 1C\nwait 2\nexpect number prompt\ntype 1803\nchar 13\nwait 8\n",
                            "find"),
              0);
    ExtEditSpriteData(0);
    edscript_stop();
    EXPECT_EQ(FindPicNum, 1803);
    EXPECT_EQ(posx, 3000);
    // In the 3D mode only the fix-up runs.
    qsetmode = 200;
    sprite[1].extra = -1;
    ExtEditSpriteData(1);
    EXPECT_EQ(sprite[1].extra, 2);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Keys

// One combination on one aimed kind: the field it changes, what it should hold after the typed answer.
TEST_F(GameExt, TagKeysByAimedKind)
{
    enum aim { WALL, CEIL, FLOOR, SPRITE, SPRITE2D };
    struct C {
        aim kind;
        std::vector<uint8_t> keys;
        const char *typed; // NULL: no prompt
        std::function<int32_t()> field;
        int32_t want;
    } cases[] = {
        {SPRITE, {0x28, 0x25}, nullptr, [] { return sprite[0].extra; }, 0x10}, // skill 3 wraps to 0
        {SPRITE, {0x28, 0x02}, "300", [] { return sprite[0].hitag; }, 300},
        {SPRITE2D, {0x28, 0x03}, "40000", [] { return (uint16_t)sprite[0].lotag; }, 40000},
        {SPRITE, {0x28, 0x04}, "2559", [] { return sprite[0].clipdist; }, 255}, // byte field: 2559 cannot be typed
        {SPRITE, {0x28, 0x05}, "1024", [] { return sprite[0].ang; }, 1024},
        {SPRITE, {0x28, 0x06}, "7", [] { return sprite[0].xvel; }, 7},
        {SPRITE, {0x28, 0x07}, "8", [] { return sprite[0].yvel; }, 8},
        {SPRITE, {0x28, 0x08}, "18", [] { return (uint16_t)sprite[0].zvel; }, 0x1202},
        {SPRITE, {0x28, 0x09}, "17", [] { return (uint16_t)sprite[0].zvel; }, 0x0111},
        {SPRITE, {0x28, 0x0A}, "3", [] { return (uint16_t)sprite[0].owner; }, 0x0304},
        {SPRITE, {0x28, 0x0B}, "5", [] { return (uint16_t)sprite[0].owner; }, 0x0005},
        {SPRITE, {0x28, 0x2A, 0x02}, "12", [] { return sprite[0].shade; }, 12},
        {SPRITE, {0x28, 0x36, 0x03}, "9", [] { return sprite[0].pal; }, 9},
        {SPRITE, {0x28, 0x2A, 0x04}, "513", [] { return sprite[0].xoffset * 1000 + sprite[0].yoffset; }, 1002},
        {SPRITE, {0x28, 0x2A, 0x05}, "16448", [] { return sprite[0].xrepeat * 1000 + sprite[0].yrepeat; }, 64064},
        {SPRITE, {0x28, 0x2A, 0x06}, "100000", [] { return sprite[0].z; }, 100000},
        {SPRITE, {0x27, 0x02}, "1", [] { return sprite[0].extra; }, 0x53},
        {SPRITE, {0x27, 0x0B}, "1", [] { return sprite[0].extra & 0xFFFF; }, 0x8013},
        {SPRITE, {0x27, 0x2A, 0x02}, "1", [] { return sprite[0].extra; }, 0x33},
        {SPRITE, {0x27, 0x08}, "0", [] { return sprite[0].extra; }, 0x03},
        {SPRITE2D, {0x28, 0x02}, "77", [] { return sprite[0].hitag; }, 77},
        {SPRITE2D, {0x28, 0x25}, nullptr, [] { return sprite[0].extra; }, 0x10},
        {SPRITE2D, {0x27, 0x06}, "1", [] { return sprite[0].extra; }, 0x413},
        {WALL, {0x28, 0x02}, "21", [] { return wall[1].hitag; }, 21},
        {WALL, {0x28, 0x04}, "200", [] { return wall[1].xpanning; }, 200},
        {WALL, {0x28, 0x05}, "2000", [] { return wall[1].ypanning; }, 200}, // bounded by the byte
        {CEIL, {0x28, 0x03}, "5", [] { return sector[0].lotag; }, 5},
        {CEIL, {0x28, 0x04}, "6", [] { return sector[0].ceilingxpanning; }, 6},
        {CEIL, {0x28, 0x06}, "8", [] { return sector[0].floorxpanning; }, 8},
        {FLOOR, {0x28, 0x07}, "9", [] { return sector[0].floorypanning; }, 9},
        {FLOOR, {0x28, 0x08}, "10", [] { return sector[0].floorypanning; }, 10}, // tag 7: the same field
    };
    for (const C &c : cases) {
        tworooms({spr(1024, 1803, 0, 0, 0x13)});
        sprite[0].zvel = 0x0102;
        sprite[0].owner = 0x0004;
        sprite[0].z = 0;
        sprite[0].pal = 0;
        if (c.kind == SPRITE2D) {
            to2d();
            pointhighlight = 0x4000;
        } else {
            qsetmode = 200;
            searchstat = c.kind == WALL ? 0 : c.kind == CEIL ? 1 : c.kind == FLOOR ? 2 : 3;
            searchwall = c.kind == WALL ? 1 : 0;
            searchsector = 0;
        }
        std::string script = "wait\n";
        // The prompt starts on the field's value: backspaces clear it before the answer is typed.
        if (c.typed) script += std::string("char 8\nchar 8\nchar 8\nchar 8\nchar 8\nchar 8\ntype ") + c.typed +
                               "\nchar 13\nwait 14\n";
        ASSERT_EQ(edscript_load(script.c_str(), "tag"), 0);
        asksave = 0;
        for (uint8_t k : c.keys) keystatus[k] = 1;
        MoreKeys(searchstat, searchwall, searchsector, pointhighlight);
        edscript_stop();
        std::string keys;
        for (uint8_t k : c.keys) keys += std::to_string(k) + " ";
        EXPECT_EQ(c.field(), c.want) << "keys " << keys << "aim " << c.kind;
        EXPECT_EQ(asksave, 1) << "keys " << keys;
        EXPECT_EQ(keystatus[c.keys.back()], 0) << "keys " << keys;
        EXPECT_EQ(fixtures::checkloadedworld(), "") << "keys " << keys;
        std::memset(keystatus, 0, sizeof(keystatus));
    }
}

TEST_F(GameExt, ZPromptOffersTheWholeZ)
{
    tworooms({spr(1024, 1803)});
    qsetmode = 200;
    searchstat = 3;
    searchwall = 0;
    sprite[0].z = -100000;
    // Escape keeps it; Enter with nothing typed keeps the whole value, not its low 16 bits.
    ASSERT_EQ(edscript_load("wait\nchar 13\nwait 4\n", "z"), 0);
    keystatus[0x28] = keystatus[0x2A] = keystatus[0x06] = 1;
    MoreKeys(3, 0, 0, -1);
    edscript_stop();
    EXPECT_EQ(sprite[0].z, -100000);
    ASSERT_EQ(edscript_load("wait\nchar 8\nchar 8\nchar 8\ntype 5\nchar 13\nwait 8\n", "z"), 0);
    keystatus[0x28] = keystatus[0x2A] = keystatus[0x06] = 1;
    MoreKeys(3, 0, 0, -1);
    edscript_stop();
    EXPECT_EQ(sprite[0].z, -1005);
}

TEST_F(GameExt, VisibilityKeysWrap)
{
    tworooms();
    keystatus[0xB8] = keystatus[0x9D] = 1;
    visibility = 15000;
    keystatus[0x4E] = 1;
    MoreKeys(0, 0, 0, -1);
    EXPECT_EQ(visibility, 0);
    EXPECT_EQ(asksave, 1);
    keystatus[0x4A] = 1;
    MoreKeys(0, 0, 0, -1);
    EXPECT_EQ(visibility, 0);
    visibility = 800;
    keystatus[0x4A] = 1;
    MoreKeys(0, 0, 0, -1);
    EXPECT_EQ(visibility, 700);
}

TEST_F(GameExt, Keys3DOnPlanesWallsAndSprites)
{
    tworooms({spr(1024, 1803), spr(1500, 1797)});
    qsetmode = 200;
    auto press = [](std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) keystatus[k] = 1;
        Keys3D();
        WKey3D();
        std::memset(keystatus, 0, sizeof(keystatus));
    };
    // ' + keypad plus on the floor under a parallaxed ceiling: the floor only.
    sector[0].ceilingstat = 1;
    searchstat = 2;
    searchsector = 0;
    asksave = 0;
    press({0x28, 0x4E});
    EXPECT_EQ(sector[0].floorshade, -1);
    EXPECT_EQ(sprite[0].shade, 0);
    EXPECT_EQ(asksave, 1);
    // On the parallaxed ceiling the sprites go the other way.
    searchstat = 1;
    press({0x28, 0x4E});
    EXPECT_EQ(sector[0].ceilingshade, -1);
    EXPECT_EQ(sprite[0].shade, 1);
    // Right Ctrl + Page Down on the floor.
    searchstat = 2;
    asksave = 0;
    press({0x9D, 0xD1});
    EXPECT_EQ(sector[0].floorz, 8192);
    EXPECT_EQ(asksave, 1);
    // ' + C on a ceiling without marks replaces ceilings and floors of the aimed tiles everywhere.
    sector[0].ceilingpicnum = 4;
    sector[1].ceilingpicnum = 4;
    sector[0].floorpicnum = 6;
    sector[1].floorpicnum = 6;
    temppicnum = 11;
    searchstat = 1;
    asksave = 0;
    press({0x28, 0x2E});
    EXPECT_EQ(sector[1].ceilingpicnum, 11);
    EXPECT_EQ(sector[1].floorpicnum, 11);
    EXPECT_EQ(asksave, 1);
    // ' + Enter on a masked wall puts the over-tile; W puts the wall's own tile.
    searchstat = 4;
    searchwall = 2;
    temppicnum = 12;
    asksave = 0;
    press({0x28, 0x1C});
    EXPECT_EQ(wall[2].overpicnum, 12);
    EXPECT_EQ(asksave, 1);
    temppicnum = 13;
    asksave = 0;
    press({0x11});
    EXPECT_EQ(wall[2].picnum, 13);
    EXPECT_EQ(wall[2].overpicnum, 12);
    EXPECT_EQ(asksave, 1);
    // ; + S on a sprite: every sprite of the clipboard's tile takes its shade.
    searchstat = 3;
    searchwall = 0;
    temppicnum = 1797;
    tempshade = 9;
    asksave = 0;
    press({0x27, 0x1F});
    EXPECT_EQ(sprite[1].shade, 9);
    EXPECT_EQ(sprite[0].shade, 1);
    EXPECT_EQ(asksave, 1);
    // ' + P and ; + P over the marked sectors.
    highlightsector[0] = 1;
    highlightsectorcnt = 1;
    temppal = 0;
    sector[1].floorpal = 4;
    asksave = 0;
    press({0x27, 0x19});
    EXPECT_EQ(sector[1].floorshade, 127);
    EXPECT_EQ(sector[1].ceilingshade, 0);
    EXPECT_EQ(asksave, 1);
    temppal = 6;
    asksave = 0;
    press({0x28, 0x19});
    EXPECT_EQ(sector[1].ceilingpal, 6);
    EXPECT_EQ(wall[sector[1].wallptr].pal, 6);
    EXPECT_EQ(sector[0].ceilingpal, 0);
    EXPECT_EQ(asksave, 1);
    // ' + M hides the actors, then everything, then nothing.
    press({0x28, 0x32});
    EXPECT_EQ(sprite[0].cstat & 0x8000, 0);
    press({0x28, 0x32});
    EXPECT_NE(sprite[0].cstat & 0x8000, 0);
    press({0x28, 0x32});
    EXPECT_EQ(sprite[0].cstat & 0x8000, 0);
    // R on a relative floor tells what the core's own R is about to do, and leaves the key down for it.
    sector[0].floorstat = 0x40;
    searchstat = 2;
    searchsector = 0;
    keystatus[0x13] = 1;
    Keys3D();
    EXPECT_EQ(keystatus[0x13], 1);
    EXPECT_STREQ(messagebuf, "Floor Relative OFF");
    keystatus[0x13] = 0;
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(GameExt, ShadeMenuAndClipdist2D)
{
    tworooms({spr(1024, 1803), spr(3000, 1797)});
    sector[0].ceilingstat = 1;
    sector[1].ceilingstat = 1;
    sector[0].ceilingshade = 10;
    to2d();
    auto menu = [](const char *script) {
        ASSERT_EQ(edscript_load(script, "shade"), 0);
        asksave = 0;
        keystatus[0x28] = keystatus[0x32] = 1;
        Keys2D();
        edscript_stop();
        std::memset(keystatus, 0, sizeof(keystatus));
    };
    // Plax adjust by 10003 lowers every parallaxed ceiling by 3.
    menu("wait\npress 03\nwait\ntype 10003\nchar 13\nwait 8\n");
    EXPECT_EQ(sector[0].ceilingshade, 7);
    EXPECT_EQ(sector[1].ceilingshade, -3);
    EXPECT_EQ(asksave, 1);
    // Shade adjust over two marked sectors that share a wall: each side changed once, no mark left.
    highlightsector[0] = 0;
    highlightsector[1] = 1;
    highlightsectorcnt = 2;
    menu("wait\npress 04\nwait\ntype 2\nchar 13\nwait 8\n");
    for (int w = 0; w < numwalls; w++) {
        EXPECT_EQ(wall[w].shade, 2) << w;
        EXPECT_EQ(wall[w].extra & 1, 0) << w;
    }
    EXPECT_EQ(sprite[0].shade, 2);
    EXPECT_EQ(sector[1].floorshade, 2);
    // Any other key closes the menu with nothing changed.
    menu("wait\npress 10\nwait\n");
    EXPECT_EQ(asksave, 0);
    EXPECT_EQ(sector[0].ceilingshade, 9);
    // ' + V cycles the caption mode, 4 wrapping to 0.
    CaptionMode = 4;
    keystatus[0x28] = keystatus[0x2F] = 1;
    Keys2D();
    EXPECT_EQ(CaptionMode, 0);
    // ' + D gives the marked sprites a clip distance; Escape leaves them alone.
    highlight[0] = 0x4000 | 1;
    highlight[1] = 0; // a point, not a sprite
    highlightcnt = 2;
    sprite[1].clipdist = 5;
    ASSERT_EQ(edscript_load("wait\npress 01\nwait 4\n", "clip"), 0);
    keystatus[0x28] = keystatus[0x20] = 1;
    Keys2D();
    edscript_stop();
    EXPECT_EQ(sprite[1].clipdist, 5);
    ASSERT_EQ(edscript_load("wait\ntype 70\nchar 13\nwait 6\n", "clip"), 0);
    keystatus[0x28] = keystatus[0x20] = 1;
    asksave = 0;
    Keys2D();
    edscript_stop();
    EXPECT_EQ(sprite[1].clipdist, 70);
    EXPECT_EQ(sprite[0].clipdist, 32);
    EXPECT_EQ(asksave, 1);
    highlightcnt = -1;
    highlightsectorcnt = -1;
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

} // namespace
