/*
 * Checks that tile art files and voxel files are read into the engine's global tables and memory
 * blocks, and that damaged ones are refused. A test writes its files into the fixture's own
 * folder, which SetUp has put on the search path, and then calls loadpics before anything else
 * touches tiles or voxels. After that it calls the loading, animation or copying functions and
 * compares the globals (tilesizx, waloff, picsiz, voxoff and others) with the values built into
 * the files. Those globals outlive a single test, so each test loads its own set first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "tiles.h"

using fixtures::ArtTile;

namespace {

// Pixel values run from 0 to 254 and never reach 255, the colour copytilepiece leaves out. With
// seed 1 they go 1, 8, 15 and so on; another seed shifts the series, so mixed-up tiles do not
// compare equal. A zero width or height gives a tile with no pixels.
ArtTile maketile(int w, int h, int32_t anm = 0, int seed = 1)
{
    ArtTile t;
    t.w = w;
    t.h = h;
    t.picanm = anm;
    for (int i = 0; i < w * h; i++) t.pixels.push_back((uint8_t)((i * 7 + seed) % 255));
    return t;
}

// Each test gets its own folder on the search path; the folders of earlier tests stay listed but hold no
// files of the names used here afterwards.
class Tiles : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its folder
    // on the path.
    void SetUp() override
    {
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    }
    void TearDown() override { removesearchpaths(); }
    // ASSERT_TRUE needs a function returning void. It leaves only this helper when it fails: the
    // calling test goes on, with the failure recorded.
    void put(const std::string &name, const std::vector<uint8_t> &bytes) { ASSERT_TRUE(fixtures::writefile(dir.file(name), bytes)); }
};

}  // namespace

// File 002 is left out on purpose: the count must stop at 2 and tile 20 of file 003 must keep size
// 0.
TEST_F(Tiles, SeriesStopsAtTheFirstMissingFile)
{
    put("tiles000.art", fixtures::buildart(0, {maketile(0, 0), maketile(3, 1), maketile(256, 64)}));
    put("tiles001.art", fixtures::buildart(10, {maketile(2, 2, 0, 5)}));
    put("tiles003.art", fixtures::buildart(20, {maketile(4, 4)}));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 22), 0);
    EXPECT_EQ(numtilefiles, 2);
    EXPECT_EQ(tilesizx[1], 3);
    EXPECT_EQ(tilesizy[2], 64);
    EXPECT_EQ(tilesizx[10], 2);
    EXPECT_EQ(tilefilenum[10], 1);
    EXPECT_EQ(tilesizx[20], 0);  // only in file 003, after the gap
    // Pixels begin after a 16-byte header (four 32-bit fields) and 8 bytes per tile: two 16-bit
    // sizes and one 32-bit animation word. Three tiles give 16 + 24 = 40.
    EXPECT_EQ(tilefileoffs[0], 16 + 8 * 3);
    // Tile 0 is empty and tile 1 has 3 pixels, so tile 2 starts at 40 + 0 + 3 = 43.
    EXPECT_EQ(tilefileoffs[2], 16 + 8 * 3 + 3);
    EXPECT_EQ(tilefileoffs[10], 16 + 8);

    // Size classes: 0 to 3 give 1; 256 x 64 gives 8 and 6.
    EXPECT_EQ(picsiz[0], 0x11);
    EXPECT_EQ(picsiz[1], 0x11);
    EXPECT_EQ(picsiz[2], 0x68);
    // The low nibble is for the width and the high one for the height, each the base 2 logarithm
    // rounded down: 5 gives 2 and 1024 gives 10, so 0xA2.
    EXPECT_EQ(tilesizeclass(5, 1024), 0xA2);
}

TEST_F(Tiles, LoadtileReadsPixelsIntoTheCache)
{
    std::vector<ArtTile> tiles = {maketile(0, 0), maketile(3, 1, 0, 9), maketile(256, 64, 0, 3)};
    put("tiles000.art", fixtures::buildart(0, tiles));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 22), 0);

    loadtile(0);
    EXPECT_EQ(waloff[0], 0);  // empty tiles take no block
    // One number below the first tile and one past the last, 9215. There is no result to check;
    // the calls only have to return.
    loadtile(-1);
    loadtile((int16_t)9216);

    for (int t = 1; t <= 2; t++) {
        loadtile((int16_t)t);
        ASSERT_NE(waloff[t], 0);
        EXPECT_EQ(walock[t], 199);
        EXPECT_EQ(0, std::memcmp((void *)waloff[t], tiles[t].pixels.data(), tiles[t].pixels.size())) << t;
    }
    // A cached tile is read again into the same block.
    const intptr_t block = waloff[2];
    // The block is wiped first, so the comparison below can only succeed if the pixels were really
    // read from the file again.
    std::memset((void *)block, 0, 256 * 64);
    loadtile(2);
    EXPECT_EQ(waloff[2], block);
    EXPECT_EQ(0, std::memcmp((void *)block, tiles[2].pixels.data(), tiles[2].pixels.size()));
    // And backwards in the file (a seek), then across files.
    loadtile(1);
    EXPECT_EQ(0, std::memcmp((void *)waloff[1], tiles[1].pixels.data(), 3));
}

TEST_F(Tiles, EveryAnimationType)
{
    // The first argument is the frame count, the second the type and the last the speed, as the
    // rows below spell out. Tile n of this list belongs to the row that names n.
    put("tiles000.art", fixtures::buildart(0, {maketile(1, 1, fixtures::makepicanm(3, 1, 0, 0, 0)),
                                               maketile(1, 1, fixtures::makepicanm(3, 2, 0, 0, 0)),
                                               maketile(1, 1, fixtures::makepicanm(3, 3, 0, 0, 0)),
                                               maketile(1, 1, fixtures::makepicanm(3, 0, 0, 0, 0)),
                                               maketile(1, 1, fixtures::makepicanm(0, 2, 0, 0, 0)),
                                               maketile(1, 1, fixtures::makepicanm(2, 2, 0, 0, 2))}));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 20), 0);
    struct Row {
        int tile;
        std::vector<int> offsets;  // at t = 0, 1, 2, ...
    };
    // Three frames mean offsets 0 to 3. Forward and backward therefore repeat after 4 ticks, while
    // oscillating takes 6, since neither end is shown twice. At speed 2 a step lasts 4 ticks: t =
    // 7 gives 7 >> 2 = 1.
    const Row rows[] = {
        {0, {0, 1, 2, 3, 2, 1, 0, 1}},      // oscillate
        {1, {0, 1, 2, 3, 0, 1}},            // forward
        {2, {0, -1, -2, -3, 0, -1}},        // backward
        {3, {0, 0, 0, 0}},                  // no type
        {4, {0, 0, 0}},                     // no frames
        {5, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}},  // speed 2: the clock shifted right twice
    };
    for (const Row &r : rows)
        for (size_t t = 0; t < r.offsets.size(); t++) {
            // The animation reads its time from this global, so setting it steps through the
            // frames without waiting.
            totalclocklock = (int32_t)t;
            EXPECT_EQ(animateoffs((int16_t)r.tile, 0), r.offsets[t]) << "tile " << r.tile << " t " << t;
        }
}

TEST_F(Tiles, AnimatedTileNumbersStayInRange)
{
    // The last two tile numbers there are. Tile 9214 runs forward over offsets 0 to 3, of which
    // only 0 and 1 still name a tile.
    put("tiles000.art", fixtures::buildart(9214, {maketile(1, 1, fixtures::makepicanm(3, 2, 0, 0, 0)),
                                                  maketile(1, 1, fixtures::makepicanm(0, 0, 0, 0, 0))}));
    // The second file of the series holds a lower tile number than the first: files are followed
    // by their own number, not by the tiles in them.
    put("tiles001.art", fixtures::buildart(0, {maketile(1, 1, fixtures::makepicanm(5, 3, 0, 0, 0))}));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 20), 0);
    totalclocklock = 1;
    EXPECT_EQ(animatedtile(9214), 9215);
    totalclocklock = 2;
    EXPECT_EQ(animatedtile(9214), 9214);  // 9216 would be past the last tile
    EXPECT_EQ(animatedtile(0), 0);        // -2 would be before the first
    EXPECT_EQ(animatedtile(9215), 9215);
}

TEST_F(Tiles, HostileHeadersAreRefusedAndKeepTheTables)
{
    // These sizes are the ones every refused file below must leave standing.
    put("tiles000.art", fixtures::buildart(0, {maketile(3, 1), maketile(2, 2)}));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 20), 0);

    // Returns the writer, not the bytes, so that a case can append its own tables: all widths,
    // then all heights, then all animation words.
    auto header = [](int32_t version, int32_t first, int32_t last) {
        fixtures::ByteWriter w;
        w.i32(version);
        w.i32(1);
        w.i32(first);
        w.i32(last);
        return w;
    };
    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    cases.push_back({"version 2", fixtures::buildart(0, {maketile(1, 1)})});
    // The lowest byte of the version field; the rest of the file stays valid, so the version is
    // the only reason to refuse it.
    cases.back().second[0] = 2;
    cases.push_back({"short header", {1, 0, 0, 0, 1, 0}});
    {
        fixtures::ByteWriter w = header(1, -1, 0);
        w.i16(1); w.i16(1); w.i32(0); w.u8(0);
        cases.push_back({"first below 0", w.data});
    }
    {
        // The tile count, last - first + 1, comes to 0 here and not to a negative number.
        fixtures::ByteWriter w = header(1, 5, 4);
        cases.push_back({"last before first", w.data});
    }
    {
        // Both tiles have complete tables and pixels; only the number 9216 is out of range.
        fixtures::ByteWriter w = header(1, 9215, 9216);
        for (int i = 0; i < 2; i++) w.i16(1);
        for (int i = 0; i < 2; i++) w.i16(1);
        for (int i = 0; i < 2; i++) w.i32(0);
        w.u8(0); w.u8(0);
        cases.push_back({"last past 9215", w.data});
    }
    {
        // The count, 2147483647, still fits a signed 32-bit number, but 8 table bytes per tile do
        // not.
        fixtures::ByteWriter w = header(1, 0, 2147483646);
        cases.push_back({"huge range", w.data});
    }
    {
        // The two sizes multiply to +16, so the sign can only be noticed by looking at each size
        // by itself.
        fixtures::ByteWriter w = header(1, 0, 0);
        w.i16(-4); w.i16(-4); w.i32(0);
        cases.push_back({"negative size", w.data});
    }
    {
        // 64 pixels are announced and 63 are there.
        std::vector<uint8_t> v = fixtures::buildart(0, {maketile(8, 8)});
        v.pop_back();
        cases.push_back({"pixels past the end", v});
    }
    {
        // 100 tiles need 800 bytes of tables, and 2 follow.
        fixtures::ByteWriter w = header(1, 0, 99);
        w.i16(1);
        cases.push_back({"tables past the end", w.data});
    }
    for (auto &c : cases) {
        put("tiles000.art", c.second);
        // gtest allows one stdout capture at a time, so each pass must end its own before the next
        // begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadpics("tiles000.art", 1 << 20), -1) << c.first;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("tiles000.art"), std::string::npos) << c.first << ": " << out;
        // A file applied in part before its refusal would show here, for example as 8 from the 8 x
        // 8 case.
        EXPECT_EQ(tilesizx[0], 3) << c.first;
        EXPECT_EQ(tilesizy[1], 2) << c.first;
    }
}

TEST_F(Tiles, PermanentTilesCopyingAndRotating)
{
    // No such file is written: a series without even a first file still loads with result 0 and
    // leaves the tables ready for permanent tiles.
    ASSERT_EQ(loadpics("noart000.art", 1 << 20), 0);

    // A size that is zero or negative, or a tile number outside 0 to 9215, gets no block and
    // returns 0.
    EXPECT_EQ(allocatepermanenttile(100, 0, 5), 0);
    EXPECT_EQ(allocatepermanenttile(100, 5, -1), 0);
    EXPECT_EQ(allocatepermanenttile(-1, 5, 5), 0);
    EXPECT_EQ(allocatepermanenttile((int16_t)9216, 5, 5), 0);

    uint8_t *src = (uint8_t *)allocatepermanenttile(100, 2, 2);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(walock[100], 255);
    EXPECT_EQ(tilesizx[100], 2);
    EXPECT_EQ(picanm[100], 0);
    EXPECT_EQ(picsiz[100], 0x11);
    const uint8_t s[4] = {1, 2, 255, 4};  // column 0: 1, 2; column 1: 255, 4
    std::memcpy(src, s, 4);

    uint8_t *dst = (uint8_t *)allocatepermanenttile(101, 3, 3);
    ASSERT_NE(dst, nullptr);
    std::memset(dst, 0, 9);
    // The 3 x 3 piece is put down at column 1, row 1 of a 3 x 3 tile, so its last column and row
    // fall outside and are dropped. Source pixel 255 is not copied, which leaves the 0 at column
    // 2, row 1.
    copytilepiece(100, 0, 0, 3, 3, 101, 1, 1);
    const uint8_t want[9] = {0, 0, 0, /**/ 0, 1, 2, /**/ 0, 0, 4};
    EXPECT_EQ(0, std::memcmp(dst, want, 9));

    // Start positions beyond the source wrap into it.
    std::memset(dst, 0, 9);
    // In a source 2 wide and 2 high, 5 wraps to column 1 and -1 to row 1.
    copytilepiece(100, 5, -1, 1, 1, 101, 0, 0);
    EXPECT_EQ(dst[0], 4);  // column 1, row 1

    uint8_t *sq = (uint8_t *)allocatepermanenttile(102, 3, 3);
    for (int i = 0; i < 9; i++) sq[i] = (uint8_t)i;
    squarerotatetile(102);
    // Columns and rows change places: the 1 at column 0, row 1 (index 1) ends up at column 1, row
    // 0 (index 3).
    const uint8_t rot[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
    EXPECT_EQ(0, std::memcmp(sq, rot, 9));
    // A tile that is not square is left as it was.
    uint8_t *wide = (uint8_t *)allocatepermanenttile(103, 2, 1);
    wide[0] = 7;
    wide[1] = 8;
    squarerotatetile(103);
    EXPECT_EQ(wide[0], 7);
    EXPECT_EQ(wide[1], 8);
}

// ---- Voxels --------------------------------------------------------------------------------

namespace {

// A three-dimensional chequerboard: a cell is filled where x + y + z is even, so no two filled
// cells share a face and each column breaks into many short runs. 255 marks an empty cell.
fixtures::VoxelModel cube(int n)
{
    fixtures::VoxelModel m;
    m.xsiz = m.ysiz = m.zsiz = n;
    m.xpivot = m.ypivot = m.zpivot = n * 128;
    m.cells.assign((size_t)n * n * n, 255);
    for (int x = 0; x < n; x++)
        for (int y = 0; y < n; y++)
            for (int z = (x + y) % 2; z < n; z += 2) m.at(x, y, z) = (uint8_t)(1 + x + y + z);
    return m;
}

}  // namespace

TEST_F(Tiles, KvxLevels)
{
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    std::array<uint8_t, 768> pal{};

    std::vector<fixtures::VoxelModel> levels = {cube(16)};
    // Each level is made from the one before, so the order in the file runs from finest to
    // coarsest.
    for (int i = 1; i < 5; i++) levels.push_back(fixtures::halvevoxel(levels.back()));
    put("five.kvx", fixtures::buildkvx(levels, pal));
    ASSERT_EQ(qloadkvx(3, "five.kvx"), 0);
    for (int i = 0; i < 5; i++) {
        std::vector<uint8_t> block = fixtures::buildkvxlevel(levels[i]);
        ASSERT_NE(voxoff[3][i], 0) << i;
        EXPECT_EQ(voxlock[3][i], 200);
        EXPECT_EQ(0, std::memcmp((void *)voxoff[3][i], block.data(), block.size())) << i;
        EXPECT_EQ(kvxlevelcheck(block.data(), (int32_t)block.size()), 0);
    }

    // With a single level in the file, the other four offsets of the slot must be 0.
    put("one.kvx", fixtures::buildkvx({cube(4)}, pal));
    ASSERT_EQ(qloadkvx(4, "one.kvx"), 0);
    EXPECT_NE(voxoff[4][0], 0);
    for (int i = 1; i < 5; i++) EXPECT_EQ(voxoff[4][i], 0);

    EXPECT_EQ(qloadkvx(5, "missing.kvx"), -1);
    EXPECT_EQ(voxoff[5][0], 0);
    // The file itself loaded well above, so the slot number is the only reason for these two
    // refusals.
    EXPECT_EQ(qloadkvx(4096, "one.kvx"), -1);
    EXPECT_EQ(qloadkvx(-1, "one.kvx"), -1);
}

TEST_F(Tiles, HostileKvxIsRefusedAndKeepsTheSlot)
{
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    std::array<uint8_t, 768> pal{};
    put("good.kvx", fixtures::buildkvx({cube(4)}, pal));
    ASSERT_EQ(qloadkvx(9, "good.kvx"), 0);
    const intptr_t kept = voxoff[9][0];

    const std::vector<uint8_t> good = fixtures::buildkvx({cube(4)}, pal);
    const std::vector<uint8_t> level = fixtures::buildkvxlevel(cube(4));
    // Returns a copy of the good file with the four bytes at pos replaced, lowest byte first.
    auto with = [&](size_t pos, uint32_t v) {
        std::vector<uint8_t> f = good;
        for (int i = 0; i < 4; i++) f[pos + i] = (uint8_t)(v >> (8 * i));
        return f;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
    };
    // The file starts with a 4-byte level length, then 24 bytes of sizes and pivots, then five
    // 4-byte x offsets. So 4 is xsiz, 8 is ysiz, 4 + 24 the first offset and 4 + 24 + 4 * 4 the
    // last.
    std::vector<Case> cases = {
        {"negative length", with(0, 0xFFFFFFF0u)},
        {"zero length", with(0, 0)},
        {"length past the end", with(0, (uint32_t)good.size())},
        {"zero xsiz", with(4, 0)},
        {"huge ysiz", with(8, 100000)},
        {"xoffset past the block", with(4 + 24 + 4 * 4, 0x7FFFFFF0u)},
        {"xoffset inside the tables", with(4 + 24, 0)},
        {"too short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
    };
    {
        // A slab reaching below the grid: the first slab's ztop pushed to the bottom row.
        std::vector<uint8_t> f = good;
        // Past the five x offsets come 4 x 5 two-byte offsets, so the first slab starts at byte 4
        // + 24 + 20 + 40 = 88.
        const size_t slabs = 4 + 24 + 4 * 5 + 2 * 4 * 5;
        f[slabs] = 3;  // ztop 3 with zleng >= 1 on a grid 4 high... made longer below
        // The slab now covers rows 3 and 4, while the last row of the grid is 3.
        f[slabs + 1] = 2;
        cases.push_back({"slab past the grid", f});
    }
    for (const Case &c : cases) {
        put("bad.kvx", c.file);
        EXPECT_EQ(qloadkvx(9, "bad.kvx"), -1) << c.what;
        // The same address as before shows that the slot was not emptied or filled anew.
        EXPECT_EQ(voxoff[9][0], kept) << c.what;
    }
    // The block is sound but its stated size is one byte short, so its data runs past the end.
    EXPECT_EQ(kvxlevelcheck(level.data(), (int32_t)level.size() - 1), -1);
}
