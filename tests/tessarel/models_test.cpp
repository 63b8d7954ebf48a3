// The model registry, the MD2/MD3 loaders, the animation clock and the definitions file parser.
#include "mdsprite.h"

#include "../platform/capture.h"
#include "baselayer.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "hightile.h"
#include "renderpriv.h"
#include "modelwriter.h"
#include "scriptfile.h"
#include "tessarel.h"
#include "tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using fixtures::Md2Desc;
using fixtures::Md3Desc;

// Loads from memory under a fixed name, which the error messages are expected to quote. A non-null
// result belongs to the caller, who releases it with mdfree.
mdmodel_t *loadbytes(const std::vector<uint8_t> &b) { return mdloadmem("test.md2", b.data(), (int64_t)b.size()); }

// Gives every test an empty model registry, texture table and voxel mapping, with a temporary
// folder as search path. Tests either call the loaders and definers directly or go through
// parse(), which feeds a script to the definitions parser and hands back the messages it printed.
class Models : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        mdinit();
        hicinit();
        // The parser tests read these tables directly, so entries left by an earlier test would
        // look like results: -1 means no voxel for the tile, 65536 a scale of one.
        for (int32_t &t : tiletovox) t = -1;
        for (int32_t &v : voxscale) v = 65536;
        nextvoxid = 0;
        capture::clear();
    }
    void TearDown() override
    {
        freeallmodels();
        hicinit();
        removesearchpaths();
    }
    void put(const std::string &name, const std::vector<uint8_t> &b) { ASSERT_TRUE(fixtures::writefile(dir.file(name), b)); }
    void puttext(const std::string &name, const std::string &s) { put(name, std::vector<uint8_t>(s.begin(), s.end())); }
    // Parses a script written to defs.def; returns what was printed.
    std::string parse(const std::string &text)
    {
        puttext("defs.def", text);
        // Cleared right before the load, so the returned text holds the messages of this script
        // alone.
        capture::clear();
        // Zero is expected even for faulty scripts: a bad statement is reported and parsing goes
        // on, and -1 is what a file that cannot be opened gives.
        EXPECT_EQ(loaddefinitionsfile("defs.def"), 0);
        return capture::startwin();
    }
};

// ---- Loaders -------------------------------------------------------------------------------------

TEST_F(Models, Md2LoadsFramesSkinsAndCommands)
{
    Md2Desc d;
    d.frames = {"stand", "wave1", "wave2"};
    d.skins = {"a.png", "b.png"};
    auto *m = (md2model_t *)loadbytes(fixtures::md2file(d));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mdnum, 2);
    EXPECT_EQ(m->numframes, 3);
    EXPECT_EQ(m->numskins, 2);
    EXPECT_EQ(m->numverts, 4);
    EXPECT_FLOAT_EQ(m->bscale, 0.01f);
    // Skin names sit in fixed fields of 64 bytes, so the second one starts at offset 64.
    EXPECT_STREQ(m->skinfn + 64, "b.png");
    EXPECT_EQ(framename2index(m, "wave2"), 2);
    // An unknown name yields the number of frames, here 3, one past the last valid index; callers
    // must compare against numframes rather than test for a negative value.
    EXPECT_EQ(framename2index(m, "nope"), 3);
    // Vertex 1 of frame 2: byte 10 × scale 2 + translate (2, 0, -1).
    EXPECT_FLOAT_EQ(m->frames[2].verts[3], 22.0f);
    // Vertices are stored as three floats in a row, so vertex 1 occupies elements 3 to 5. A raw
    // byte of 0 leaves just the translation: 0 for y and -1 for z.
    EXPECT_FLOAT_EQ(m->frames[2].verts[4], 0.0f);
    EXPECT_FLOAT_EQ(m->frames[2].verts[5], -1.0f);
    // In an MD2 command list a positive count opens a triangle strip, a negative one a fan, and
    // zero ends the list; this model begins with a strip of three vertices.
    EXPECT_EQ(m->glcmds[0], 3);
    // A maximum over the models loaded so far, so it may be larger than this model's 4.
    EXPECT_GE(maxmodelverts, 4);
    mdfree(m);
}

TEST_F(Models, Md2BasePathIsTheModelsFolder)
{
    auto b = fixtures::md2file(Md2Desc{});
    auto *m = (md2model_t *)mdloadmem("figures/man.md2", b.data(), (int64_t)b.size());
    ASSERT_NE(m, nullptr);
    // The trailing slash is kept, so a skin name can be appended directly to find a skin beside
    // its model.
    EXPECT_STREQ(m->basepath, "figures/");
    mdfree(m);
}

TEST_F(Models, DamagedMd2IsRefusedWithItsName)
{
    struct Case {
        const char *what;
        size_t at;
        int32_t value;
    };
    // Each case overwrites one 32-bit header field of a valid file, so the refusal can be put down
    // to that field alone. The two GL cases differ: 5000 commands run beyond the file, while 20
    // stay inside it but leave out the closing zero.
    const Case cases[] = {
        {"version 7", fixtures::md2::VERSION, 7},
        {"frame size smaller than the vertices", fixtures::md2::FRAMESIZE, 40},
        {"vertex count negative", fixtures::md2::NUMVERTS, -1},
        {"frames past the end", fixtures::md2::NUMFRAMES, 1000},
        {"frame offset past the end", fixtures::md2::OFSFRAMES, 1 << 30},
        {"GL command count past the end", fixtures::md2::NUMGLCMDS, 5000},
        {"GL list cut before its end marker", fixtures::md2::NUMGLCMDS, 20},
        {"skins past the end", fixtures::md2::NUMSKINS, 100},
        {"skin offset negative", fixtures::md2::OFSSKINS, -64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto b = fixtures::md2file(Md2Desc{});
        fixtures::ByteWriter w;
        w.data = b;
        w.put32at(c.at, (uint32_t)c.value);
        capture::clear();
        EXPECT_EQ(loadbytes(w.data), nullptr);
        // The message has to quote the file name, since a user with many models needs to know
        // which one was refused.
        EXPECT_NE(capture::startwin().find("\"test.md2\""), std::string::npos) << capture::startwin();
    }
}

TEST_F(Models, Md2CommandRunsAndIndicesAreChecked)
{
    auto good = fixtures::md2file(Md2Desc{});
    // Reads just the low two bytes of the little-endian offset, which is enough while the test
    // file stays below 65536 bytes.
    const size_t glofs = (size_t)(good[fixtures::md2::OFSGLCMDS] | good[fixtures::md2::OFSGLCMDS + 1] << 8);
    {
        SCOPED_TRACE("vertex index out of range");
        auto b = good;
        fixtures::ByteWriter w;
        w.data = b;
        // A run is its count followed by s, t and index for each vertex, so the first index is
        // word 3, at byte 12. With 4 vertices the valid indices are 0 to 3, which makes 4 the
        // smallest bad one.
        w.put32at(glofs + 4 * 3, 4); // the strip's first vertex index; the model has 4 vertices
        EXPECT_EQ(loadbytes(w.data), nullptr);
    }
    {
        SCOPED_TRACE("run longer than the list");
        fixtures::ByteWriter w;
        w.data = good;
        // The count claims 50 vertices of three words each, far more than the list holds; the
        // loader must check this before it walks the run.
        w.put32at(glofs, 50);
        EXPECT_EQ(loadbytes(w.data), nullptr);
    }
    {
        SCOPED_TRACE("unterminated frame name");
        Md2Desc d;
        // The field has 16 bytes, so no room is left for the terminating zero, and reading the
        // name as a string would run on into the vertex data.
        d.frames = {"abcdefghijklmnop"}; // 16 characters fill the field
        EXPECT_EQ(loadbytes(fixtures::md2file(d)), nullptr);
    }
}

TEST_F(Models, Md3LoadsSurfacesAndFrames)
{
    Md3Desc d;
    d.frames = {"stand", "wave"};
    d.surfaces = {"body", "head"};
    auto b = fixtures::md3file(d);
    auto *m = (md3model_t *)mdloadmem("fig.md3", b.data(), (int64_t)b.size());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mdnum, 3);
    EXPECT_EQ(m->numframes, 2);
    EXPECT_EQ(m->numsurfs, 2);
    EXPECT_STREQ(m->surfs[1].name, "head");
    EXPECT_EQ(m->surfs[1].tris[2], 2);
    // Each vertex has a u and a v, so element 2 is the u of vertex 1.
    EXPECT_FLOAT_EQ(m->surfs[0].uv[2], 1.0f);
    // Frame 1, vertex 2 of surface 1: (1, 2, 1) in 1/64 units.
    EXPECT_EQ(m->surfs[1].xyzn[(1 * 3 + 2) * 4 + 0], 64);
    // Each vertex takes four values, and frame 0's three vertices come before frame 1's: (1 * 3 +
    // 2) * 4 = 20 is x and 21 is y, where 128 / 64 gives 2.
    EXPECT_EQ(m->surfs[1].xyzn[(1 * 3 + 2) * 4 + 1], 128);
    EXPECT_EQ(m->surfs[1].xyzn[(1 * 3 + 2) * 4 + 2], 64);
    EXPECT_EQ(framename2index(m, "wave"), 1);
    mdfree(m);
}

TEST_F(Models, DamagedMd3IsRefused)
{
    Md3Desc d;
    d.surfaces = {"body", "head"};
    const auto good = fixtures::md3file(d);
    // The first surface follows the header and a single frame record of 56 bytes. The offset holds
    // for a one-frame model; more frames in the description would move it.
    const size_t surf = fixtures::md3::HEADER + 56;
    struct Case {
        const char *what;
        size_t at;
        int32_t value;
    };
    // Fields at a plain offset belong to the file header, those based on surf to the first
    // surface. The file has two surfaces, so a count of 3 is the smallest that leads past its end,
    // and the huge count probes the size check before memory is requested.
    const Case cases[] = {
        {"frames past the end", fixtures::md3::NUMFRAMES, 100000},
        {"surfaces past the end", fixtures::md3::NUMSURFS, 3},
        {"a surface count no file could hold (refused before any allocation)", fixtures::md3::NUMSURFS, 0x7fffff00},
        {"surface offset negative", fixtures::md3::OFSSURFS, -8},
        {"surface frame count differs", surf + fixtures::md3::S_NUMFRAMES, 2},
        {"surface vertices past the end", surf + fixtures::md3::S_NUMVERTS, 1000},
        {"triangle offset past the end", surf + fixtures::md3::S_OFSTRIS, 1 << 28},
        {"surface end inside its header", surf + fixtures::md3::S_OFSEND, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::ByteWriter w;
        w.data = good;
        w.put32at(c.at, (uint32_t)c.value);
        EXPECT_EQ(mdloadmem("fig.md3", w.data.data(), (int64_t)w.data.size()), nullptr);
    }
    fixtures::ByteWriter w;
    w.data = good;
    // The surface header is 108 bytes long and the triangle indices follow, 4 bytes each, so 8
    // more bytes lead to the third index. Vertices are numbered 0 to 2, hence 3 is just out of
    // range.
    w.put32at(surf + 108 + 8, 3); // third index of the triangle names vertex 3 of 3
    EXPECT_EQ(mdloadmem("fig.md3", w.data.data(), (int64_t)w.data.size()), nullptr);
    EXPECT_EQ(mdloadmem("fig.md3", good.data(), 50), nullptr); // cut short
}

// ---- Registry and animation ----------------------------------------------------------------------

TEST_F(Models, DefinersCheckTheirArguments)
{
    Md2Desc d;
    d.frames = {"a", "b"};
    put("m.md2", fixtures::md2file(d));
    const int32_t id = md_loadmodel("m.md2");
    ASSERT_EQ(id, 0);
    // The frame name is resolved when the definition is made: "b" is the second frame, so index 1
    // is stored with the tile.
    EXPECT_EQ(md_defineframe(id, "b", 7, 3), 0);
    EXPECT_EQ(tile2model[7].modelid, 0);
    EXPECT_EQ(tile2model[7].framenum, 1);
    EXPECT_EQ(tile2model[7].skinnum, 3);
    // The codes tell the causes apart, but their meaning depends on the function: for
    // md_defineframe -1 is a bad model id, -2 a bad tile and -3 an unknown frame, while
    // md_defineskin uses -2 for a missing file name and -3 for a bad palette.
    EXPECT_EQ(md_defineframe(id, "b", MAXTILES, 0), -2);
    EXPECT_EQ(md_defineframe(id, "b", -1, 0), -2);
    EXPECT_EQ(md_defineframe(id, "zz", 8, 0), -3);
    EXPECT_EQ(md_defineframe(5, "a", 8, 0), -1);
    EXPECT_EQ(md_defineskin(id, "s.png", -1, 0, 0), -3);
    EXPECT_EQ(md_defineskin(id, "s.png", 256, 0, 0), -3);
    EXPECT_EQ(md_defineskin(id, nullptr, 0, 0, 0), -2);
    EXPECT_EQ(md_definehud(id, -1, 0, 0, 0, 0, 0), -2);
    // "b" is frame 1 and "a" frame 0; an end before the start gets the code of the end frame,
    // whereas the unknown start name below gives -2.
    EXPECT_EQ(md_defineanimation(id, "b", "a", 655, 0), -3); // backwards
    EXPECT_EQ(md_defineanimation(id, "x", "a", 655, 0), -2);
    EXPECT_EQ(md_definehud(id, 20, 1.5, 2, 3, 100, HUDFLAG_FLIPPED | HUDFLAG_NOBOB), 0);
    // Bit 2048 lies just above the angle range 0 to 2047 and marks the entry as defined, so an
    // angle of 0 can still be told from an empty slot. The result is 2148 in the flipped table,
    // and the unflipped entry stays 0.
    EXPECT_EQ(hudmem[1][20].angadd, 100 | 2048);
    EXPECT_EQ(hudmem[0][20].angadd, 0);
    EXPECT_FLOAT_EQ(hudmem[1][20].xadd, 1.5f);
    // Ids are not reused after a model is undefined.
    EXPECT_EQ(md_undefinemodel(id), 0);
    // Undefining also unlinks the tiles that showed the model, so no tile is left naming a dead
    // id.
    EXPECT_EQ(tile2model[7].modelid, -1);
    // The same file gets id 1, not the freed 0: an old id kept somewhere can never come to mean a
    // different model.
    EXPECT_EQ(md_loadmodel("m.md2"), 1);
    EXPECT_EQ(md_loadmodel("missing.md2"), -1);
}

TEST_F(Models, SkinDefinitionReplacesSameKey)
{
    put("m.md2", fixtures::md2file(Md2Desc{}));
    const int32_t id = md_loadmodel("m.md2");
    ASSERT_GE(id, 0);
    // Surface 5 is given on purpose. It is stored as 0 for an MD2, so the next call has the same
    // palette, skin number and surface and updates this entry instead of adding one.
    EXPECT_EQ(md_defineskin(id, "one.png", 0, 0, 5), 0);
    EXPECT_EQ(md_defineskin(id, "two.png", 0, 0, 0), 0);
    EXPECT_EQ(md_defineskin(id, "three.png", 3, 0, 0), 0);
    mdskinmap_t *s = models[id]->skinmap;
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->fn, "two.png"); // an MD2 skin always has surface 0, so the second replaced the first
    ASSERT_NE(s->next, nullptr);
    // A different palette makes a different key, so this definition became a new entry behind the
    // first; the list now holds exactly two.
    EXPECT_EQ(s->next->palette, 3);
    EXPECT_EQ(s->next->next, nullptr);
}

TEST_F(Models, AnimationClock)
{
    Md2Desc d;
    d.frames.clear();
    for (int i = 0; i < 10; i++) d.frames.push_back("f" + std::to_string(i));
    put("m.md2", fixtures::md2file(d));
    const int32_t id = md_loadmodel("m.md2");
    ASSERT_GE(id, 0);
    ASSERT_EQ(md_defineframe(id, "f0", 100, 0), 0);
    mdmodel_t *m = models[id];
    spriterec spr{};
    spr.picnum = 100;
    // The owner picks the spriteext record that holds this sprite's clock, hence the resets of
    // spriteext[3] below.
    spr.owner = 3;
    struct Case {
        int32_t flags, ms, cur, next;
        float interpol;
    };
    // The position is ms * 655 / 65536 frames. At 900 ms that is 8.99506: frame 8 blending into 9.
    // At 901 ms it is 9.00505, so a one-shot has reached its last frame and holds it with no
    // blend. The looping case at 1250 ms gives 12.4931, and taking off the 10 frames of the loop
    // leaves 2.4931.
    const Case cases[] = {
        {MDANIM_ONESHOT, 900, 8, 9, 0.99506f},
        {MDANIM_ONESHOT, 901, 9, 0, 0.0f},
        {MDANIM_ONESHOT, 5000, 9, 0, 0.0f},
        {0, 1250, 2, 3, 0.4931f},
        {0, 900, 8, 9, 0.99506f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        // Drops the animation of the previous case, so each case has a single definition in the
        // list. The successor is read before the node is deleted.
        for (mdanim_t *a = m->animations; a;) {
            mdanim_t *n = a->next;
            delete a;
            a = n;
        }
        m->animations = nullptr;
        ASSERT_EQ(md_defineanimation(id, "f0", "f9", 655, c.flags), 0);
        spriteext[3] = {};
        // No frame has the number -1, so the first update sees a change of frame and takes the
        // current time as its start.
        spriteext[3].animframe = -1;
        mdtims = 1000;
        updateanimation(m, &spr); // starts the clock
        EXPECT_EQ(spriteext[3].animtime, 1000);
        // The elapsed time is counted from the 1000 recorded by the first call, so c.ms is exactly
        // the age of the animation.
        mdtims = 1000 + c.ms;
        updateanimation(m, &spr);
        EXPECT_EQ(m->cframe, c.cur);
        EXPECT_EQ(m->nframe, c.next);
        EXPECT_NEAR(m->interpol, c.interpol, 0.0005f);
    }
    // A frame change restarts the clock at the new frame.
    ASSERT_EQ(md_defineframe(id, "f5", 100, 0), 0);
    // Far beyond the old start time: if the clock were not restarted, the age would be 98999 ms.
    // No animation begins at f5, so the sprite rests on that frame.
    mdtims = 99999;
    updateanimation(m, &spr);
    EXPECT_EQ(m->cframe, 5);
    EXPECT_FLOAT_EQ(m->interpol, 0.0f);
}

TEST_F(Models, LaterAnimationAtTheSameFrameWins)
{
    Md2Desc d;
    d.frames = {"a", "b", "c"};
    put("m.md2", fixtures::md2file(d));
    const int32_t id = md_loadmodel("m.md2");
    ASSERT_EQ(md_defineanimation(id, "a", "b", 655, 0), 0);
    ASSERT_EQ(md_defineanimation(id, "a", "c", 655, 0), 0);
    // New definitions go to the front of the list, so a search from the head meets the later one
    // first; its end "c" is frame 2.
    EXPECT_EQ(models[id]->animations->endframe, 2);
}

// ---- Placement -----------------------------------------------------------------------------------

TEST_F(Models, PlacementStandingFlippedAndFloorAligned)
{
    put("m.md2", fixtures::md2file(Md2Desc{}));
    const int32_t id = md_loadmodel("m.md2");
    ASSERT_GE(id, 0);
    const mdmodel_t *m = models[id];
    // The tile height enters the flipped and centred cases: 64 texels * repeat 64 * 4 = 16384 z
    // units for the whole picture.
    tilesizy[500] = 64;
    spriterec spr{};
    spr.x = 1000;
    spr.y = 2000;
    spr.z = 30000;
    // With the loader's scale of 0.01, a model coordinate of 100 is one unit, and at this repeat
    // it spans 1024 map units. One map unit equals 16 z units, hence the 16384 for the upright
    // height.
    spr.xrepeat = spr.yrepeat = 64;
    spr.picnum = 500;
    spr.owner = -1;
    struct Case {
        const char *what;
        int32_t cstat, ang;
        double mx, my, mz, x, y, z;
    };
    // A full turn is 2048, so angle 512 faces south, towards larger y. In the y-flip case the base
    // rises by the picture's 16384 and the mirrored point drops by as much, ending at 30000 again.
    // Centring lowers a standing sprite by half the picture, 8192, but leaves a floor-aligned one
    // at its height.
    const Case cases[] = {
        {"MX 100 lands east", 0, 0, 100, 0, 0, 2024, 2000, 30000},
        {"MZ 100 lies above", 0, 0, 0, 0, 100, 1000, 2000, 30000 - 16384},
        {"MY 100 lies to the left (north)", 0, 0, 0, 100, 0, 1000, 976, 30000},
        {"facing south turns MX south", 0, 512, 100, 0, 0, 1000, 3024, 30000},
        {"x-flip mirrors MY", 4, 0, 0, 100, 0, 1000, 3024, 30000},
        {"y-flip turns MZ down from the lowered base", 8, 0, 0, 0, 100, 1000, 2000, 30000 - 64 * 64 * 4 + 16384},
        {"centred lowers the base", 128, 0, 0, 0, 0, 1000, 2000, 30000 + 64 * 64 * 2},
        // Floor-aligned: up along the facing, front up, left to the sprite's right, moved back (64*64)>>3 = 512.
        {"floor: MZ along the facing", 32, 0, 0, 0, 100, 1000 - 512 + 1024, 2000, 30000},
        {"floor: MX points up", 32, 0, 100, 0, 0, 1000 - 512, 2000, 30000 - 1024},
        {"floor: MY to the sprite's right", 32, 0, 0, 100, 0, 1000 - 512, 3024, 30000},
        {"floor: centring keeps the height", 32 | 128, 0, 0, 0, 0, 1000 - 512, 2000, 30000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The orientation flags exist twice, in this global and in the sprite, and must agree for
        // the case to be meaningful; the global is put back to 0 after the loop.
        globalorientation = c.cstat;
        spr.cstat = (int16_t)c.cstat;
        spr.ang = (int16_t)c.ang;
        double out[3];
        mdworldpoint(m, &spr, c.mx, c.my, c.mz, out);
        EXPECT_NEAR(out[0], c.x, 0.01);
        EXPECT_NEAR(out[1], c.y, 0.01);
        EXPECT_NEAR(out[2], c.z, 0.01);
    }
    globalorientation = 0;
}

// ---- The definitions file ------------------------------------------------------------------------

TEST_F(Models, MissingFileReturnsMinusOne) { EXPECT_EQ(loaddefinitionsfile("none.def"), -1); }

TEST_F(Models, ParserCases)
{
    Md2Desc d;
    d.frames = {"stand", "wave"};
    put("m.md2", fixtures::md2file(d));
    struct Case {
        const char *what, *script, *expect;
    };
    const Case cases[] = {
        {"misspelt keyword", "defintexture 1\n", "Error on line defs.def:1."},
        {"backwards frame range", "model \"m.md2\" { }\ndefinemodelframe \"stand\" 20 10\n",
         "Warning: backwards tile range on line defs.def:2"},
        {"frame without model", "definemodelframe \"stand\" 1 2\n", "Warning: Ignoring frame definition."},
        {"frame with only tile0", "model \"m.md2\" {\n frame { name \"stand\" tile0 5 }\n}\n",
         "Error: missing 'last tile number' for frame definition near line defs.def:2"},
        {"bad frame name", "model \"m.md2\" { frame { name \"zz\" tile 3 } }\n", "Invalid frame name on line defs.def:1"},
        {"anim missing end", "model \"m.md2\" { anim { frame0 \"stand\" } }\n",
         "Error: missing 'end frame' for anim definition near line defs.def:1"},
        {"anim bad end", "definemodel \"m.md2\" 1.0 0\ndefinemodelanim \"wave\" \"stand\" 10 0\n",
         "Invalid ending frame name on line defs.def:2"},
        {"skybox without bottom",
         "skybox {\n tile 5 ft \"a\" rt \"b\" bk \"c\" lf \"d\" up \"e\" }\n",
         "Error: missing 'bottom face filename' for skybox definition near line defs.def:1"},
        {"tint without palette", "tint { red 4 }", "Error: missing 'palette number' for tint definition near line defs.def:1"},
        {"texture with bad palette", "texture 100 { pal 300 { file \"x.png\" } }",
         "Error: missing or invalid 'palette number' for texture definition near line defs.def:1"},
        {"texture with bad tile", "texture 9216 { pal 0 { file \"x.png\" } }",
         "Error: missing or invalid 'tile number' for texture definition near line defs.def:1"},
        {"model range out of bounds", "undefmodelrange 9000 9300", "Error: invalid tile range on line defs.def:1"},
        {"voxel tiles out of bounds", "definevoxeltiles 0 9216", "Invalid tile range on line defs.def:1"},
        {"missing include", "include \"gone.def\"", "Warning: Failed including gone.def on line defs.def:1"},
        {"failed model reads its block as statements", "model \"none.md2\" {\n scale 2\n}\n",
         "Failure loading MD2/MD3 model \"none.md2\"\nError on line defs.def:1.\nError on line defs.def:2."},
        {"bad int", "definetint 1 x 2 3 0", "expecting int, got \"x\""},
        {"negative palette for skin", "definemodel \"m.md2\" 1 0\ndefinemodelskin -1 \"s.png\"",
         "Invalid palette number on line defs.def:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the models of the case before; "frame without model" depends on there being none
        // to attach to.
        mdinit();
        std::string out = parse(c.script);
        // A substring match, because a script may print further messages around the expected one.
        EXPECT_NE(out.find(c.expect), std::string::npos) << out;
    }
}

TEST_F(Models, ParserStoresDefinitions)
{
    Md2Desc d;
    d.frames = {"stand", "wave1", "wave2"};
    put("m.md2", fixtures::md2file(d));
    // Uses FIG and names no model, so both the symbol and the current model have to come from the
    // file that includes it.
    puttext("inc.def", "definemodelframe \"wave1\" 42 42\ntexture FIG { pal 0 { file \"c.png\" } }\n");
    std::string out = parse(
        "define FIG 42\n"
        "texture 100 { pal 0 { file \"a.png\" alphacut 0.5 nocompress } pal 300 { file \"b.png\" } }\n"
        "tint { pal 4 red 300 g 128 b -5 flags 3 }\n"
        "skybox { tile 7 pal 0 ft \"f\" rt \"r\" bk \"b\" lf \"l\" up \"u\" dn \"d\" }\n"
        "model \"m.md2\" {\n"
        "  scale 2.5 shade 3 zadd 0.25\n"
        "  skin { pal 0 file \"s0.png\" }\n"
        "  frame { name \"stand\" tile0 20 tile1 10 }\n"
        "  skin { pal 0 file \"s1.png\" }\n"
        "  anim { frame0 \"wave1\" frame1 \"wave2\" fps 10 flags 1 }\n"
        "  hud { tile 30 xadd 1 angadd 12 flipped nodepth }\n"
        "}\n"
        "include \"inc.def\"\n"
        "definemodelanim \"stand\" \"wave2\" 10 0\n");
    // The frame line gives tile0 20 and tile1 10. The range is swapped after the warning rather
    // than refused, which the loop over tiles 10 to 20 confirms.
    EXPECT_NE(out.find("Warning: backwards tile range on line defs.def:8"), std::string::npos) << out;
    hicreplctyp *hr = hicreplc[100];
    ASSERT_NE(hr, nullptr);
    EXPECT_EQ(hr->palnum, 0);
    // Palette 300 was rejected on its own, and the valid palette 0 block of the same texture
    // statement survived.
    EXPECT_EQ(hr->next, nullptr);
    // The parser clamps colours to 0..255 before storing them: 300 becomes 255 and -5 becomes 0.
    // hicsetpalettetint itself would just truncate, turning 300 into 44.
    EXPECT_EQ(hictinting[4].r, 255);
    EXPECT_EQ(hictinting[4].g, 128);
    EXPECT_EQ(hictinting[4].b, 0);
    EXPECT_NE(hicfindsubst(7, 0, 1), nullptr);
    ASSERT_EQ(nextmodelid, 1);
    mdmodel_t *m = models[0];
    EXPECT_FLOAT_EQ(m->scale, 2.5f);
    EXPECT_EQ(m->shadeoff, 3);
    EXPECT_FLOAT_EQ(m->zadd, 0.25f);
    for (int t = 10; t <= 20; t++) EXPECT_EQ(tile2model[t].modelid, 0) << t;
    EXPECT_EQ(tile2model[9].modelid, -1);
    EXPECT_EQ(tile2model[42].framenum, 1); // the model carried into the included file
    EXPECT_EQ(tile2model[42].skinnum, 0);  // the block's end set the skin counters back to 0
    EXPECT_EQ(tile2model[10].skinnum, 0);  // the frames inside it carry the skin written before them
    EXPECT_NE(hicreplc[42], nullptr);      // and so did the symbol
    ASSERT_NE(m->animations, nullptr);
    // 10 frames per second become 10 * 65536 / 1000 = 655 after dropping the fraction, the value
    // the animation tests use directly. The head of the list is the last statement's animation;
    // the one from the model block, with flag 1, comes next.
    EXPECT_EQ(m->animations->fpssc, 655);
    EXPECT_EQ(m->animations->next->flags, 1);
    ASSERT_NE(m->skinmap, nullptr);
    EXPECT_EQ(m->skinmap->skinnum, 0);
    // Both skins name palette 0, yet the second did not replace the first: the frame written
    // between them closed the first group, so the skin after it got number 1.
    EXPECT_EQ(m->skinmap->next->skinnum, 1);
    EXPECT_EQ(hudmem[1][30].flags, HUDFLAG_FLIPPED | HUDFLAG_NODEPTH);
    EXPECT_EQ(hudmem[1][30].angadd, 12 | 2048);
    int32_t v;
    // Symbols last for one top-level load, so a second file cannot pick up definitions by
    // accident; 0 means not found.
    EXPECT_EQ(scriptfile_getsymbolvalue("FIG", &v), 0); // forgotten after the load
}

TEST_F(Models, UndefStatements)
{
    put("m.md2", fixtures::md2file(Md2Desc{}));
    parse("texture 5 { pal 0 { file \"a.png\" } pal 9 { file \"b.png\" } }\n"
          "model \"m.md2\" { frame { name \"stand\" tile0 1 tile1 4 } }\n"
          "undefmodel 2\n"
          "undeftexture 5\n");
    EXPECT_EQ(hicreplc[5], nullptr);
    // undefmodel unlinks the named tile alone, so its neighbours 1, 3 and 4 keep the model.
    EXPECT_EQ(tile2model[2].modelid, -1);
    EXPECT_EQ(tile2model[3].modelid, 0);
    // Works on the model left by the previous parse, since loading another file does not reset the
    // registry. Tile 3 serves to find the model, which is then undefined as a whole, taking tiles
    // 1 and 4 with it.
    parse("undefmodelof 3\n");
    EXPECT_EQ(tile2model[1].modelid, -1);
    EXPECT_EQ(tile2model[4].modelid, -1);
    EXPECT_EQ(models[0], nullptr);
}

TEST_F(Models, IncludeCyclesAndDepthAreStopped)
{
    puttext("a.def", "include \"b.def\"\n");
    puttext("b.def", "\n include \"a.def\"\n");
    std::string out = parse("include \"a.def\"\n");
    EXPECT_NE(out.find("\"a.def\" includes itself on line b.def:2"), std::string::npos) << out;
    // A chain of 20 distinct files stops at the depth limit.
    for (int i = 0; i < 20; i++) puttext("c" + std::to_string(i) + ".def", "include \"c" + std::to_string(i + 1) + ".def\"\n");
    // The last file would include c20.def, which does not exist, but the depth limit of 16 ends
    // the chain before that.
    out = parse("include \"c0.def\"\n");
    EXPECT_NE(out.find("nested deeper than 16"), std::string::npos) << out;
    // The shortest cycle: the top-level file counts as open too, so its own name is already
    // refused on the first include.
    out = parse("include \"defs.def\"\n");
    EXPECT_NE(out.find("includes itself on line defs.def:1"), std::string::npos) << out;
}

TEST_F(Models, VoxelStatementsWithoutAVoxel)
{
    // No voxel has been loaded when the first statement runs, so there is nothing to give the
    // tiles to; the second fails in the loader. Both are reported and leave the mapping alone.
    std::string out = parse("definevoxeltiles 3 4\nvoxel \"none.kvx\" { tile 5 }\n");
    EXPECT_NE(out.find("Warning: Ignoring voxel tiles definition."), std::string::npos) << out;
    EXPECT_NE(out.find("Failure loading voxel file \"none.kvx\""), std::string::npos) << out;
    EXPECT_EQ(tiletovox[3], -1);
}

// The game's voxel list and the definitions file share the voxel numbers: the file's voxels go to slots nobody
// filled, whether the list counted its slots into nextvoxid (the game reads it first) or not.
TEST_F(Models, DefinitionsFileVoxelsNeverTakeAFilledSlot)
{
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    // The edge length serves as a label: the list's voxels are 2 wide and the file's 3, so xsiz
    // later tells whose voxel fills a slot.
    auto cube = [](int n) {
        fixtures::VoxelModel v;
        v.xsiz = v.ysiz = v.zsiz = n;
        v.cells.assign((size_t)n * n * n, 7);
        return v;
    };
    const std::array<uint8_t, 768> pal{};
    put("list.kvx", fixtures::buildkvx({cube(2)}, pal));
    put("file.kvx", fixtures::buildkvx({cube(3)}, pal));
    struct Case {
        int32_t start;      // nextvoxid when the file is read
        // From 103 the next two numbers are free and are taken in order. From 100 the search has
        // to pass the list's voxels: 100 is filled, so the first goes to 101, then 102 is filled
        // and the second goes to 103.
        int32_t first, second;  // where its two voxels must go
    } cases[] = {{103, 103, 104}, {100, 101, 103}};
    for (const Case &c : cases) {
        // The list's voxels 100 and 102.
        ASSERT_EQ(qloadkvx(100, "list.kvx"), 0);
        ASSERT_EQ(qloadkvx(102, "list.kvx"), 0);
        nextvoxid = c.start;
        const std::string out = parse("definevoxel \"file.kvx\"\ndefinevoxeltiles 10 10\nvoxel \"file.kvx\" { tile 11 }\n");
        // Silence matters here: a failed load or an ignored tile statement would have printed a
        // warning.
        EXPECT_EQ(out, "");
        EXPECT_EQ(tiletovox[10], c.first);
        EXPECT_EQ(tiletovox[11], c.second);
        for (int v : {100, 102}) {
            ASSERT_NE(voxmodels[v], nullptr);
            EXPECT_EQ(voxmodels[v]->xsiz, 2) << "the list's voxel " << v << " was overwritten";
        }
        for (int v : {c.first, c.second}) {
            ASSERT_NE(voxmodels[v], nullptr);
            EXPECT_EQ(voxmodels[v]->xsiz, 3);
        }
        // The counter ends just behind the last slot used, 105 in the first case and 104 in the
        // second.
        EXPECT_EQ(nextvoxid, c.second + 1);
        // Slots 100 to 104 cover both cases. If they stayed filled, the second case would find 103
        // and 104 occupied and its second voxel would land elsewhere.
        for (int v = 100; v <= 104; v++) {
            voxfree(voxmodels[v]);
            voxmodels[v] = nullptr;
            for (int m = 0; m < MAXVOXMIPS; m++) voxoff[v][m] = 0;  // the test's own bookkeeping: slots free again
        }
    }
}

}  // namespace
