// Voxel models: the VOX, KVX and KV6 readers, their checks, the face mesher and the atlas layout.
#include "mdsprite.h"

#include "../platform/capture.h"
#include "baselayer.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "modelwriter.h"
#include "tessarel.h"
#include "tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fixtures::VoxGrid;

struct VoxDel {
    void operator()(voxmodel_t *m) const { voxfree(m); }
};
using VoxPtr = std::unique_ptr<voxmodel_t, VoxDel>;

// Palette entry i: (i & 63, (i * 3) & 63, (i * 7) & 63).
std::array<uint8_t, 768> testpal()
{
    std::array<uint8_t, 768> p{};
    for (int i = 0; i < 256; i++) p[i * 3] = i & 63, p[i * 3 + 1] = (i * 3) & 63, p[i * 3 + 2] = (i * 7) & 63;
    return p;
}
uint32_t atlascolour(int i) { return (uint32_t)i << 24 | (uint32_t)(i & 63) * 4 << 16 | (uint32_t)((i * 3) & 63) * 4 << 8 | (uint32_t)((i * 7) & 63) * 4; }

VoxPtr load(const std::string &name, const std::vector<uint8_t> &b) { return VoxPtr(voxloadmem(name.c_str(), b.data(), (int64_t)b.size())); }
VoxPtr loadvox(const VoxGrid &g) { return load("t.vox", fixtures::voxfile(g, testpal())); }

// Side lengths of a quad along its two edges from corner 0.
std::pair<int, int> quadsides(const voxquad_t &q)
{
    auto len = [&](int a, int b) { return std::abs(q.v[a].x - q.v[b].x) + std::abs(q.v[a].y - q.v[b].y) + std::abs(q.v[a].z - q.v[b].z); };
    return {len(0, 1), len(0, 3)};
}

// Every quad's bordered atlas rectangle lies inside the atlas and overlaps no other.
void expectdisjoint(const voxmodel_t *m)
{
    std::vector<uint8_t> used((size_t)m->mytexx * m->mytexy, 0);
    for (int q = 0; q < m->qcnt; q++) {
        int u0 = 1 << 30, v0 = 1 << 30, u1 = 0, v1 = 0;
        for (const voxvert_t &v : m->quad[q].v) u0 = std::min<int>(u0, v.u), v0 = std::min<int>(v0, v.v), u1 = std::max<int>(u1, v.u), v1 = std::max<int>(v1, v.v);
        ASSERT_GE(u0, 1);
        ASSERT_GE(v0, 1);
        ASSERT_LE(u1 + 1, m->mytexx);
        ASSERT_LE(v1 + 1, m->mytexy);
        for (int y = v0 - 1; y <= v1; y++)
            for (int x = u0 - 1; x <= u1; x++) {
                ASSERT_EQ(used[(size_t)y * m->mytexx + x], 0) << "quad " << q << " overlaps at " << x << "," << y;
                used[(size_t)y * m->mytexx + x] = 1;
            }
    }
}

// The texel just inside corner 0 of each quad holds the colour of the voxel whose face lies at that corner.
void expectcornercolours(const voxmodel_t *m, const VoxGrid &g, bool palettefile)
{
    for (int q = 0; q < m->qcnt; q++) {
        const voxquad_t &vq = m->quad[q];
        int face = 0;
        for (int f = 0; f < 6; f++)
            if (m->qfacind[f] >= 0 && m->qfacind[f] <= q) face = f;
        const int sa = face < 2 ? 1 : face < 4 ? 2 : 0;
        const bool plus = face == 1 || face == 2 || face == 4;
        const int c0[3] = {vq.v[0].x, vq.v[0].y, vq.v[0].z}, c2[3] = {vq.v[2].x, vq.v[2].y, vq.v[2].z};
        int p[3];
        for (int k = 0; k < 3; k++) p[k] = k == sa ? c0[k] - (plus ? 1 : 0) : (c2[k] > c0[k] ? c0[k] : c0[k] - 1);
        const uint8_t cell = g.cells[((size_t)p[0] * g.ys + p[1]) * g.zs + p[2]];
        ASSERT_NE(cell, 255) << "quad " << q;
        const uint32_t want = palettefile ? atlascolour(cell) : (0x010203u * cell & 0xffffff);
        const int u = std::min(vq.v[0].u, vq.v[2].u), v = std::min(vq.v[0].v, vq.v[2].v);
        EXPECT_EQ(m->mytex[(size_t)v * m->mytexx + u], want) << "quad " << q << " face " << face;
    }
}

class Voxels : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        mdinit();
        capture::clear();
    }
    void TearDown() override
    {
        freeallmodels();
        removesearchpaths();
    }
    void put(const std::string &name, const std::vector<uint8_t> &b) { ASSERT_TRUE(fixtures::writefile(dir.file(name), b)); }
};

// ---- Mesher --------------------------------------------------------------------------------------

TEST_F(Voxels, OneVoxelGivesOneQuadPerFaceInOrder)
{
    VoxGrid g(1, 1, 1);
    g.at(0, 0, 0) = 9;
    VoxPtr m = loadvox(g);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mdnum, 1);
    EXPECT_EQ(m->is8bit, 1);
    EXPECT_EQ(m->qcnt, 6);
    EXPECT_EQ(m->mytexx, 32);
    EXPECT_EQ(m->mytexy, 32);
    for (int f = 0; f < 6; f++) EXPECT_EQ(m->qfacind[f], f);
    EXPECT_EQ(m->qfacind[6], -1);
    // Each face lies on its own side of the unit cube: -y, +y, +z, -z, +x, -x.
    const int axis[6] = {1, 1, 2, 2, 0, 0}, plane[6] = {0, 1, 1, 0, 1, 0};
    for (int q = 0; q < 6; q++) {
        EXPECT_EQ(quadsides(m->quad[q]), std::make_pair(1, 1));
        for (const voxvert_t &v : m->quad[q].v) EXPECT_EQ((&v.x)[axis[q]], plane[q]) << "face " << q;
    }
    expectdisjoint(m.get());
    expectcornercolours(m.get(), g, true);
    EXPECT_FLOAT_EQ(m->xpiv, 0.5f);
    EXPECT_FLOAT_EQ(m->zpiv, 0.5f);
}

TEST_F(Voxels, SolidCubeGivesSixSquares)
{
    VoxGrid g(4, 4, 4);
    for (int i = 0; i < 64; i++) g.cells[i] = (uint8_t)(i + 1);
    VoxPtr m = loadvox(g);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->qcnt, 6);
    for (int q = 0; q < 6; q++) EXPECT_EQ(quadsides(m->quad[q]), std::make_pair(4, 4));
    expectdisjoint(m.get());
    expectcornercolours(m.get(), g, true);
}

TEST_F(Voxels, RunsMergeOnlyWhenTheyMatch)
{
    // Identical runs along z in ten consecutive rows (x) make one quad of 10 × 3 on each y face.
    VoxGrid slab(10, 1, 3);
    for (uint8_t &c : slab.cells) c = 5;
    VoxPtr m = loadvox(slab);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->qcnt, 6);
    EXPECT_EQ(m->qfacind[1] - m->qfacind[0], 1);
    auto [a, b] = quadsides(m->quad[m->qfacind[0]]);
    EXPECT_EQ(std::max(a, b), 10);
    EXPECT_EQ(std::min(a, b), 3);

    // Runs z 0..1 in row x 0 and z 1..2 in row x 1 start differently: two quads on each y face.
    VoxGrid step(2, 1, 3);
    step.at(0, 0, 0) = step.at(0, 0, 1) = 7;
    step.at(1, 0, 1) = step.at(1, 0, 2) = 8;
    m = loadvox(step);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->qfacind[1] - m->qfacind[0], 2);
    EXPECT_EQ(m->qfacind[2] - m->qfacind[1], 2);
    expectdisjoint(m.get());
    expectcornercolours(m.get(), step, true);
}

TEST_F(Voxels, ScatteredModelKeepsAtlasRectanglesApartAndRepeats)
{
    VoxGrid g(12, 9, 14);
    uint32_t s = 77;
    for (uint8_t &c : g.cells) {
        s = s * 1664525u + 1013904223u;
        c = (s >> 24) < 110 ? (uint8_t)(1 + (s >> 8) % 200) : 255;
    }
    std::srand(123);
    const int before = std::rand();
    std::srand(123);
    VoxPtr m = loadvox(g);
    EXPECT_EQ(std::rand(), before);  // the layout leaves the C library's generator alone
    ASSERT_TRUE(m);
    EXPECT_GT(m->qcnt, 100);
    EXPECT_GE((int64_t)m->mytexx * m->mytexy * 8, 0);
    expectdisjoint(m.get());
    expectcornercolours(m.get(), g, true);
    VoxPtr again = loadvox(g);
    ASSERT_EQ(again->qcnt, m->qcnt);
    ASSERT_EQ(again->mytexx, m->mytexx);
    ASSERT_EQ(again->mytexy, m->mytexy);
    EXPECT_EQ(std::memcmp(again->mytex, m->mytex, (size_t)m->mytexx * m->mytexy * 4), 0);
}

// ---- Readers -------------------------------------------------------------------------------------

TEST_F(Voxels, KvxSlabsFillTheInsideWhenTheirTopIsHidden)
{
    // One column: a voxel at z 0 and one at z 5 whose top face is hidden, so z 1..4 are solid inside.
    const uint8_t column[] = {0, 1, 0x3f, 4, 5, 1, 0x2f, 6};
    fixtures::ByteWriter level;
    for (int32_t v : {1, 1, 6, 128, 128, 3 << 8, 0, 8}) level.i32(v);  // sides, pivots, slice offsets
    level.u16(0);
    level.u16(8);
    level.bytes(column, sizeof column);
    fixtures::ByteWriter file;
    file.i32((int32_t)level.size());
    file.bytes(level.data);
    const std::array<uint8_t, 768> pal = testpal();
    file.bytes(pal.data(), pal.size());
    VoxPtr m = load("col.KVX", file.data);
    // The column shows as one 1 × 1 × 6 block: six quads, the x and y sides six long.
    ASSERT_EQ(m->qcnt, 6);
    EXPECT_EQ(quadsides(m->quad[m->qfacind[4]]).first * quadsides(m->quad[m->qfacind[4]]).second, 6);
    EXPECT_FLOAT_EQ(m->zpiv, 3.0f);
    // The filled voxels have no recorded colour: mid grey.
    const voxquad_t &side = m->quad[m->qfacind[0]];
    int greys = 0;
    for (int v0 = std::min(side.v[0].v, side.v[2].v); v0 < std::max(side.v[0].v, side.v[2].v); v0++)
        for (int u0 = std::min(side.v[0].u, side.v[2].u); u0 < std::max(side.v[0].u, side.v[2].u); u0++)
            greys += m->mytex[(size_t)v0 * m->mytexx + u0] == 0x808080;
    EXPECT_EQ(greys, 4);
}

TEST_F(Voxels, Kv6ColoursAndFill)
{
    VoxGrid g(2, 2, 2);
    for (int i = 0; i < 8; i++) g.cells[i] = (uint8_t)(10 + i);
    VoxPtr m = load("cube.kv6", fixtures::kv6file(g));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->is8bit, 0);
    EXPECT_EQ(m->qcnt, 6);
    expectcornercolours(m.get(), g, false);
    // A voxel at z 0 and one at z 3 without its top face bit: z 1..2 are filled, one block of four.
    VoxGrid col(1, 1, 4);
    col.at(0, 0, 0) = col.at(0, 0, 3) = 1;
    m = load("col.kv6", fixtures::kv6file(col, 0x2f));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->qcnt, 6);
}

TEST_F(Voxels, FormatComesFromTheNameEnding)
{
    VoxGrid g(1, 1, 1);
    g.at(0, 0, 0) = 1;
    const std::vector<uint8_t> vox = fixtures::voxfile(g, testpal());
    for (const char *ok : {"a.vox", "A.VOX", "dir/b.Vox"}) EXPECT_TRUE(load(ok, vox)) << ok;
    for (const char *no : {"a.md2", "vox", "a.voxx", ""}) {
        EXPECT_FALSE(isvoxelfile(no)) << no;
        EXPECT_FALSE(load(no, vox)) << no;
    }
}

TEST_F(Voxels, DamagedFilesAreRefusedWithTheirName)
{
    VoxGrid g(2, 2, 2);
    for (uint8_t &c : g.cells) c = 3;
    const std::vector<uint8_t> vox = fixtures::voxfile(g, testpal()), kv6 = fixtures::kv6file(g);
    fixtures::VoxelModel k;
    k.xsiz = k.ysiz = k.zsiz = 2;
    k.cells.assign(8, 3);
    const std::vector<uint8_t> kvx = fixtures::buildkvx({k}, testpal());
    auto set32 = [](std::vector<uint8_t> b, size_t at, int32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    // The first slab of the first column: a top below the grid, then a length past it.
    const size_t slab = 28 + 4 * 3 + 2 * 2 * 3;
    std::vector<uint8_t> deepslab = kvx, longslab = kvx;
    deepslab[slab] = 2;
    longslab[slab + 1] = 3;
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *why;
    } cases[] = {
        {"short.vox", cut(vox, 100), "too short"},
        {"zero.vox", set32(vox, 0, 0), "side outside 1..256"},
        {"big.vox", set32(vox, 8, 257), "side outside 1..256"},
        {"huge.vox", set32(vox, 4, 200), "past the end"},
        {"neg.kvx", set32(kvx, 8, -1), "side outside"},
        {"level.kvx", set32(kvx, 0, 1 << 30), "past the end"},
        {"deep.kvx", deepslab, "below the grid"},
        {"long.kvx", longslab, "slab"},
        {"magic.kv6", set32(kv6, 0, 0x4c78764b), "not a KV6 file"},
        {"count.kv6", set32(kv6, fixtures::kv6::NUMVOX, 7), "add up"},
        {"many.kv6", set32(kv6, fixtures::kv6::NUMVOX, 1 << 28), "past the end"},
        {"cut.kv6", cut(kv6, kv6.size() - 1), "past the end"},
        {"side.kv6", set32(kv6, 12, 0), "side outside"},
    };
    for (const Case &c : cases) {
        capture::clear();
        EXPECT_FALSE(load(c.name, c.bytes)) << c.name;
        const std::string out = capture::startwin();
        EXPECT_NE(out.find(std::string("\"") + c.name + "\""), std::string::npos) << out;
        EXPECT_NE(out.find(c.why), std::string::npos) << c.name << ": " << out;
    }
}

TEST_F(Voxels, AtlasBeyondTheLargestSideIsRefused)
{
    // A three-dimensional chequerboard of 256 × 256 × 32: every voxel alone, six bordered faces each.
    VoxGrid g(256, 256, 32);
    for (int x = 0; x < 256; x++)
        for (int y = 0; y < 256; y++)
            for (int z = 0; z < 32; z++) g.at(x, y, z) = ((x + y + z) & 1) ? 255 : 1;
    capture::clear();
    EXPECT_FALSE(loadvox(g));
    EXPECT_NE(capture::startwin().find("atlas would need more than"), std::string::npos) << capture::startwin();
}

// ---- Through the model registry and the engine ---------------------------------------------------

TEST_F(Voxels, ModelStatementsLoadVoxelFiles)
{
    VoxGrid g(2, 1, 1);
    g.at(0, 0, 0) = g.at(1, 0, 0) = 2;
    put("box.vox", fixtures::voxfile(g, testpal()));
    const int id = md_loadmodel("box.vox");
    ASSERT_GE(id, 0);
    EXPECT_EQ(models[id]->mdnum, 1);
    EXPECT_EQ(md_defineframe(id, "whatever", 300, 4), 0);
    EXPECT_EQ(tile2model[300].modelid, id);
    EXPECT_EQ(tile2model[300].skinnum, 0);
    EXPECT_EQ(tile2model[300].framenum, 0);
    EXPECT_EQ(md_setmisc(id, 2.0f, 3, 0.5f), 0);
    EXPECT_FLOAT_EQ(models[id]->scale, 2.0f);
    // A voxel name that does not load is not tried as MD2 or MD3.
    put("fake.vox", fixtures::md2file({}));
    EXPECT_EQ(md_loadmodel("fake.vox"), -1);
    EXPECT_EQ(md_undefinemodel(id), 0);
    EXPECT_EQ(models[id], nullptr);
}

TEST_F(Voxels, QloadkvxKeepsThePolygonModel)
{
    fixtures::VoxelModel k;
    k.xsiz = k.ysiz = k.zsiz = 2;
    k.cells.assign(8, 3);
    put("k.kvx", fixtures::buildkvx({k}, testpal()));
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);  // the classic renderer's levels go into the cache
    ASSERT_EQ(qloadkvx(40, "k.kvx"), 0);
    ASSERT_NE(voxmodels[40], nullptr);
    EXPECT_EQ(voxmodels[40]->qcnt, 6);
    ASSERT_EQ(qloadkvx(40, "k.kvx"), 0);  // the old model is freed and replaced
    EXPECT_NE(voxmodels[40], nullptr);
    voxfree(voxmodels[40]);
    voxmodels[40] = nullptr;
    voxfree(nullptr);
}

}  // namespace
