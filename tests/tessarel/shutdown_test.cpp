// The polygonal renderer's start value of anisotropy and its part of the engine's shutdown: model skins released before the texture records
// they point at, and the voxel models of the tile table freed. The sanitizer stage runs this test: a skin
// record read after it was freed shows there.
#include "mdsprite.h"

#include "baselayer.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "enginedata.h"
#include "modelwriter.h"
#include "tessarel.h"
#include "tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Before anything sets it, texture anisotropy is the driver's default of 1, not the maximum, which a software
// OpenGL pays for with twice the frame time.
TEST(TessarelSettings, AnisotropyStartsAtTheDriversDefault) { EXPECT_EQ(glanisotropy, 1); }

TEST(TessarelShutdown, EngineStopsCleanlyAfterAModelSkinAndAVoxelWereLoaded)
{
    fixtures::TempDir dir;
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), fixtures::buildtablesdat()));
    fixtures::PaletteData pd;
    for (int c = 0; c < 256; c++)
        for (int k = 0; k < 3; k++) pd.palette[c * 3 + k] = (uint8_t)((c * (k + 1)) & 63);
    pd.numshades = 2;
    pd.shades = fixtures::makefadeshades(pd.palette, pd.numshades);
    pd.transluc.assign(65536, 0);
    ASSERT_TRUE(fixtures::writefile(dir.file("palette.dat"), fixtures::buildpalettedat(pd)));

    for (int round = 0; round < 2; round++) { // a second start and stop after the first
        SCOPED_TRACE(round);
        ASSERT_EQ(initengine(), 0);

        // A model whose skin record was taken (its picture need not exist: the record is made first).
        ASSERT_TRUE(fixtures::writefile(dir.file("m.md2"), fixtures::md2file(fixtures::Md2Desc{})));
        const int32_t id = md_loadmodel("m.md2");
        ASSERT_GE(id, 0);
        auto *m2 = (md2model_t *)models[id];
        mdloadskin(models[id], 0, 0, 0);
        ASSERT_NE(m2->texslot[0], nullptr) << "the skin's texture record";

        // A voxel model of the tile table.
        fixtures::VoxelModel k;
        k.xsiz = k.ysiz = k.zsiz = 2;
        k.cells.assign(8, 3);
        std::array<uint8_t, 768> pal{};
        ASSERT_TRUE(fixtures::writefile(dir.file("k.kvx"), fixtures::buildkvx({k}, pal)));
        ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
        ASSERT_EQ(qloadkvx(40, "k.kvx"), 0);
        ASSERT_NE(voxmodels[40], nullptr);

        uninitengine();
        EXPECT_EQ(voxmodels[40], nullptr) << "the voxel model is freed at shutdown";
        EXPECT_EQ(nextmodelid, 0);
    }
    removesearchpaths();
}

} // namespace
