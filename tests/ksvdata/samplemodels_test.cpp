// The sample models and the definitions file: both model files load with their named frames and surfaces, and
// "ksv.def" with its included file is read without a single message, defining every tile it names.
#include <gtest/gtest.h>

#include <string>

#include "../platform/capture.h"
#include "baselayer.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "hightile.h"
#include "mdsprite.h"
#include "sampledata.h"
#include "samplemodels.h"
#include "tessarel.h"
#include "tiles.h"

namespace {

using namespace fixtures;

TEST(SampleModels, FigureFilesLoadWithTheirFrames)
{
    // Both buffers are named variables so that the pointers handed to mdloadmem stay valid until
    // the test ends.
    const std::vector<uint8_t> md2 = figuremd2(), md3 = figuremd3();
    mdmodel_t *a = mdloadmem("figure.md2", md2.data(), (int64_t)md2.size());
    mdmodel_t *b = mdloadmem("figure.md3", md3.data(), (int64_t)md3.size());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int f = 0; f < 5; f++) {
        // A frame's index must equal its place in FIGURE_FRAMES in both formats, so the two files
        // have to hold these five frames in the same order.
        EXPECT_EQ(framename2index(a, FIGURE_FRAMES[f]), f);
        EXPECT_EQ(framename2index(b, FIGURE_FRAMES[f]), f);
    }
    EXPECT_EQ(a->numskins, 1);
    // numsurfs is reached through md3model_t, so the cast relies on the loader having built an md3
    // model from these bytes.
    EXPECT_EQ(((md3model_t *)b)->numsurfs, 2);
    mdfree(a);
    mdfree(b);
}

TEST(SampleModels, DefinitionsFileIsReadWithoutAMessage)
{
    TempDir dir;
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    mdinit();
    hicinit();
    // With -1 everywhere, the 0 expected below for TILE_VOXELPROXY can only come from the load,
    // not from zeroed memory.
    for (int32_t &t : tiletovox) t = -1;
    auto puttext = [&](const std::string &n, const std::string &t) {
        ASSERT_TRUE(writefile(dir.file(n), std::vector<uint8_t>(t.begin(), t.end())));
    };
    puttext("ksv.def", ksvdef());
    puttext("ksvmdl.def", ksvmdldef());
    ASSERT_TRUE(writefile(dir.file("figure.md2"), figuremd2()));
    ASSERT_TRUE(writefile(dir.file("figure.md3"), figuremd3()));
    ASSERT_TRUE(writefile(dir.file("house.kvx"), buildkvx({samplevoxel()}, samplepalettedata().palette)));
    // Voxel numbers restart here, which is why the house is expected to be voxel 0.
    nextvoxid = 0;
    // Cleared after the setup, so the text compared below holds only what reading the definitions
    // printed.
    capture::clear();
    ASSERT_EQ(loaddefinitionsfile("ksv.def"), 0);
    EXPECT_EQ(capture::startwin(), "");
    EXPECT_EQ(tiletovox[TILE_VOXELPROXY], 0);
    for (int t : {TILE_MODEL_FIGURE, TILE_MODEL_WAVE, TILE_MODEL_MD3, TILE_MODEL_HUD}) EXPECT_GE(md_tilehasmodel(t), 0) << t;
    // Two different model numbers show that the md2 and md3 tiles do not share one model.
    EXPECT_NE(md_tilehasmodel(TILE_MODEL_FIGURE), md_tilehasmodel(TILE_MODEL_MD3));
    EXPECT_NE(hudmem[0][TILE_MODEL_HUD].angadd & 2048, 0);
    EXPECT_EQ(hictinting[PAL_GREYTINT].f & HICEFFECTMASK, 1);
    freeallmodels();
    hicinit();
    removesearchpaths();
}

}  // namespace
