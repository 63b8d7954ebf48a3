// The compressed texture cache: its two files as written and read back, duplicates, replacement of foreign or
// damaged caches (each damage named), atomic replacement, the 2 GiB limit, and the DXT wrappers.
#include "tessareltexcache.h"

#include "../platform/capture.h"
#include "bytes.h"
#include "tessarel.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <squish.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using fixtures::ByteWriter;

namespace {

// Checks the compressed texture cache from both sides: files it writes are compared byte for byte
// with ones built here, and files built here, good or damaged, are given to it to read. fixlevels
// makes the level data, fixrecord and fixentry lay out the storage and index files, and the
// fixture's write and expectlevels take the same levels through the cache and back. The cache
// keeps its state in globals and finds its files by relative name, so the fixture gives each of
// its tests an own working directory, and unloading the index stands in for a new run of the
// program.
constexpr int32_t DXT1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT, DXT5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

// ---- An independent writer of the cache's files ----------------------------------------------------------

struct FixLevel {
    int32_t w, h, len;
    std::vector<uint8_t> data;
};

// Levels of a w x h picture as the format has them: from the power-of-two size down to 1x1, each filled with
// a byte pattern of the right length.
std::vector<FixLevel> fixlevels(int32_t pw, int32_t ph, int32_t format, uint8_t seed)
{
    std::vector<FixLevel> lv;
    // Each side halves on its own and stays at 1 once there: 8x4 goes to 4x2, 2x1 and 1x1.
    for (int32_t w = pw, h = ph;; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) {
        // A block covers 4x4 pixels and a partly covered one counts in full, so in DXT1 the levels
        // of 8x4 take 16, 8, 8 and 8 bytes.
        int32_t len = ((w + 3) / 4) * ((h + 3) / 4) * (format == DXT5 ? 16 : 8);
        FixLevel l{w, h, len, std::vector<uint8_t>((size_t)len)};
        // The pattern wraps at 256. Different seeds make records of equal size distinguishable,
        // which shows whose data came back.
        for (int32_t i = 0; i < len; i++) l.data[(size_t)i] = (uint8_t)(seed + i);
        lv.push_back(l);
        if (w == 1 && h == 1) break;
    }
    return lv;
}

// tw and th are the picture's own size, while the levels carry the power-of-two sizes. A record
// takes 20 bytes, plus 12 and the data for each level: a 5x3 DXT1 picture with levels from 8x4
// takes 20 + 48 + 40 = 108.
void fixrecord(ByteWriter &b, int32_t tw, int32_t th, int32_t flags, int32_t format, const std::vector<FixLevel> &lv)
{
    b.i32(tw);
    b.i32(th);
    b.i32(flags);
    b.i32(format);
    b.i32((int32_t)lv.size());
    for (const FixLevel &l : lv) {
        b.i32(l.w);
        b.i32(l.h);
        b.i32(l.len);
        b.bytes(l.data);
    }
}

void fixentry(ByteWriter &b, const std::string &name, int32_t effects, int32_t clamp, uint32_t offset)
{
    // The name field has a fixed width, so with the four 32-bit values behind it an entry takes
    // 276 bytes whatever the name; the size checks in the tests count on that.
    b.fixedstr(name, 260);
    b.i32(effects);
    b.i32(clamp);
    b.u32(offset);
    b.i32(0);
}

ByteWriter storagehead()
{
    ByteWriter b;
    // Fifteen letters and the zero byte make 16, which is why the first record's offset is 16
    // throughout.
    b.str("TessarelTexStor");
    b.u8(0);
    return b;
}

ByteWriter indexhead()
{
    ByteWriter b;
    b.str("TessarelTexIndx");
    b.u8(0);
    return b;
}

// ---- Fixture ----------------------------------------------------------------------------------------------

class TexCache : public ::testing::Test {
protected:
    std::unique_ptr<fixtures::TempDir> dir;
    std::string oldcwd;
    void SetUp() override
    {
        dir = std::make_unique<fixtures::TempDir>();
        // Kept so that TearDown can leave the temporary directory before it is deleted.
        oldcwd = fs::current_path();
        fs::current_path(dir->path());
        // The index is global and may still hold entries of an earlier test, whose files are not
        // in this directory.
        PTCacheUnloadIndex();
        cachedisabled = cachereplace = 0;
        gltexcomprquality = 0;
        capture::clear();
    }
    void TearDown() override
    {
        PTCacheUnloadIndex();
        cachedisabled = cachereplace = 0;
        // The working directory has to change back first, as the next line removes the one the
        // test ran in.
        fs::current_path(oldcwd);
        dir.reset();
    }
    static std::vector<uint8_t> file(const char *name) { return fixtures::readfile(name); }
    // A failed ASSERT leaves only this function, not the test that called it, so the test runs on
    // after the failure is recorded.
    static void put(const char *name, const ByteWriter &b) { ASSERT_TRUE(fixtures::writefile(name, b.data)); }

    // A tile record as the texture manager hands it over, from the fixture's levels.
    static CacheTileRec *tile(const char *name, int32_t tw, int32_t th, int32_t flags, int32_t format,
                              const std::vector<FixLevel> &lv, int32_t effects = 0)
    {
        CacheTileRec *t = PTCacheAllocNewTile((int32_t)lv.size());
        // The name and the level data come from the C allocator and belong to the record; whoever
        // receives it releases everything with PTCacheFreeTile, as write does.
        t->filename = strdup(name);
        t->effects = effects;
        t->flags = flags;
        t->format = format;
        t->tsizx = tw;
        t->tsizy = th;
        for (size_t i = 0; i < lv.size(); i++) {
            t->mipmap[i] = {lv[i].w, lv[i].h, lv[i].len, (uint8_t *)std::malloc((size_t)lv[i].len)};
            std::memcpy(t->mipmap[i].data, lv[i].data.data(), (size_t)lv[i].len);
        }
        return t;
    }
    static bool write(const char *name, int32_t tw, int32_t th, int32_t flags, int32_t format, uint8_t seed,
                      int32_t effects = 0)
    {
        // Finds the smallest powers of two that hold the picture: 5x3 gets levels from 8x4, and
        // 64x64 stays as it is.
        int32_t pw = 1, ph = 1;
        while (pw < tw) pw *= 2;
        while (ph < th) ph *= 2;
        CacheTileRec *t = tile(name, tw, th, flags, format, fixlevels(pw, ph, format, seed), effects);
        // The result is kept until the record is freed, so a refused write releases it as well.
        const int32_t r = PTCacheWriteTile(t);
        PTCacheFreeTile(t);
        return r == 1;
    }
    static void expectlevels(const CacheTileRec *t, const std::vector<FixLevel> &lv)
    {
        // The count must match before the loop indexes the levels, and each length before memcmp
        // reads the data; both checks therefore stop the function, while the sizes only record a
        // failure.
        ASSERT_EQ(t->nummips, (int32_t)lv.size());
        for (size_t i = 0; i < lv.size(); i++) {
            EXPECT_EQ(t->mipmap[i].width, lv[i].w) << i;
            EXPECT_EQ(t->mipmap[i].height, lv[i].h) << i;
            ASSERT_EQ(t->mipmap[i].length, lv[i].len) << i;
            EXPECT_EQ(std::memcmp(t->mipmap[i].data, lv[i].data.data(), (size_t)lv[i].len), 0) << i;
        }
    }
};

TEST_F(TexCache, FirstWriteCreatesBothFilesAndASecondRunReadsThem)
{
    PTCacheLoadIndex();
    EXPECT_EQ(capture::startwin(), ""); // no files: nothing loaded, nothing said
    ASSERT_TRUE(write("hibrick.png", 5, 3, 0, DXT1, 1));

    // The storage file: signature, then the record at 16.
    ByteWriter want = storagehead();
    // The expected bytes hold the picture's 5x3 in the header and levels that start at 8x4.
    fixrecord(want, 5, 3, 0, DXT1, fixlevels(8, 4, DXT1, 1));
    EXPECT_EQ(file("texture.cache"), want.data);
    ByteWriter idx = indexhead();
    fixentry(idx, "hibrick.png", 0, 0, 16);
    EXPECT_EQ(file("texture.cacheindex"), idx.data);
    EXPECT_EQ(file("texture.cacheindex").size(), 16u + 276u);

    // A second texture is appended after the first record.
    const uint32_t second = (uint32_t)want.size();
    // Flags 9 have the lowest bit set, so the index entry below must say clamp 1, while the record
    // keeps the whole 9.
    ASSERT_TRUE(write("higrate.png", 64, 64, 9, DXT5, 2, 3));
    fixrecord(want, 64, 64, 9, DXT5, fixlevels(64, 64, DXT5, 2));
    EXPECT_EQ(file("texture.cache"), want.data);
    // The offset is where the first record ended: 16 + 108 = 124.
    fixentry(idx, "higrate.png", 3, 1, second);
    EXPECT_EQ(file("texture.cacheindex"), idx.data);

    // The next run.
    PTCacheUnloadIndex();
    // Unloading forgets the entries in memory but leaves the files, so the tile is unknown until
    // the index is loaded again.
    EXPECT_FALSE(PTCacheHasTile("hibrick.png", 0, 0));
    capture::clear();
    PTCacheLoadIndex();
    EXPECT_NE(capture::startwin().find("TessarelTexCache: cache index loaded (2 entries, 0 old entries skipped)\n"),
              std::string::npos)
        << capture::startwin();
    EXPECT_TRUE(PTCacheHasTile("hibrick.png", 0, 0));
    EXPECT_TRUE(PTCacheHasTile("higrate.png", 3, 1));
    EXPECT_TRUE(PTCacheHasTile("higrate.png", 3, 9)); // only the clamp bit of the flags is key
    EXPECT_FALSE(PTCacheHasTile("higrate.png", 3, 0));
    EXPECT_FALSE(PTCacheHasTile("higrate.png", 0, 1));
    CacheTileRec *t = PTCacheLoadTile("higrate.png", 3, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->filename, "higrate.png");
    EXPECT_EQ(t->effects, 3);
    // The lookup asked with flags 1; the 9 comes from the stored record.
    EXPECT_EQ(t->flags, 9);
    EXPECT_EQ(t->format, DXT5);
    EXPECT_EQ(t->tsizx, 64);
    expectlevels(t, fixlevels(64, 64, DXT5, 2));
    PTCacheFreeTile(t);
    EXPECT_EQ(PTCacheLoadTile("missing.png", 0, 0), nullptr);
}

TEST_F(TexCache, LaterEntriesOfTheSameKeyWin)
{
    ByteWriter st = storagehead();
    fixrecord(st, 4, 4, 0, DXT1, fixlevels(4, 4, DXT1, 10));
    // The first record has three levels of 8 bytes, so it takes 20 + 3 * 20 = 80 bytes and the
    // second starts at 96.
    const uint32_t second = (uint32_t)st.size();
    fixrecord(st, 4, 4, 0, DXT1, fixlevels(4, 4, DXT1, 20));
    put("texture.cache", st);
    ByteWriter idx = indexhead();
    fixentry(idx, "a.png", 0, 0, 16);
    fixentry(idx, "a.png", 0, 0, second);
    put("texture.cacheindex", idx);

    PTCacheLoadIndex();
    // The first number counts every entry read, including the one that the later entry supersedes.
    EXPECT_NE(capture::startwin().find("TessarelTexCache: cache index loaded (2 entries, 1 old entries skipped)\n"),
              std::string::npos)
        << capture::startwin();
    CacheTileRec *t = PTCacheLoadTile("a.png", 0, 0);
    ASSERT_NE(t, nullptr);
    // Seed 20 marks the second record; data of seed 10 would mean that the older entry had won.
    expectlevels(t, fixlevels(4, 4, DXT1, 20));
    PTCacheFreeTile(t);
}

TEST_F(TexCache, ForeignOrMissingFilesAreReplacedByTheNextWrite)
{
    struct Case {
        const char *what;
        bool storage, index;
        const char *storagesig, *indexsig;
    } cases[] = {
        {"index signature differs", true, true, "TessarelTexStor", "SomethingElse!!"},
        {"storage signature differs", true, true, "NotTheStorage!!", "TessarelTexIndx"},
        {"storage missing beside an index", false, true, "", "TessarelTexIndx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left its own index loaded and its files on disk, so the state is reset
        // for each round.
        PTCacheUnloadIndex();
        cachereplace = cachedisabled = 0;
        // Without this the storage file of the previous round would still lie there, and the case
        // that needs it missing would test nothing.
        fs::remove("texture.cache");
        ByteWriter st, idx;
        // The foreign signatures are also fifteen letters long, so the record still starts at 16
        // and the signature is the only thing wrong.
        st.str(c.storagesig);
        st.u8(0);
        fixrecord(st, 4, 4, 0, DXT1, fixlevels(4, 4, DXT1, 1));
        idx.str(c.indexsig);
        idx.u8(0);
        fixentry(idx, "old.png", 0, 0, 16);
        if (c.storage) put("texture.cache", st);
        put("texture.cacheindex", idx);
        capture::clear();
        PTCacheLoadIndex();
        EXPECT_NE(capture::startwin().find("TessarelTexCache: texture cache will be replaced\n"), std::string::npos);
        // Loading only marks the cache for replacement. The write further down does the replacing
        // and clears the mark.
        EXPECT_EQ(cachereplace, 1);
        EXPECT_FALSE(PTCacheHasTile("old.png", 0, 0));

        ASSERT_TRUE(write("new.png", 4, 4, 0, DXT1, 7));
        EXPECT_EQ(cachereplace, 0);
        ByteWriter want = storagehead();
        fixrecord(want, 4, 4, 0, DXT1, fixlevels(4, 4, DXT1, 7));
        // The comparison covers the whole file, so nothing of the old record may remain before or
        // after the new one.
        EXPECT_EQ(file("texture.cache"), want.data);
        ByteWriter wantidx = indexhead();
        fixentry(wantidx, "new.png", 0, 0, 16);
        EXPECT_EQ(file("texture.cacheindex"), wantidx.data);
    }
    // No temporary file is left beside them.
    int files = 0;
    // Each regular file adds 1, so a temporary file left by any of the rounds would raise the
    // count above the two cache files.
    for (auto &e : fs::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

// Every kind of damage is named with its file, makes the cache be replaced and hands out nothing.
TEST_F(TexCache, DamagedRecordsAndEntriesAreRefused)
{
    // Every call returns a fresh, valid set of levels, so a case can spoil its copy without
    // touching the others.
    auto good = [] { return fixlevels(8, 4, DXT1, 3); };
    struct Case {
        const char *what;
        std::function<void(ByteWriter &st, ByteWriter &idx)> make;
        const char *file; // which file the report names
    } cases[] = {
        {"record cut short",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             // The three bytes go missing from the data of the last level; all headers are still
             // complete.
             st.data.resize(st.data.size() - 3);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"not DXT1 or DXT5",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, 0x83F2, good());
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"first level not a power of two",
         [&](ByteWriter &st, ByteWriter &idx) {
             auto lv = good();
             // A width of 6 still needs two blocks across, so the stored length of 16 remains
             // right for it.
             lv[0].w = 6;
             fixrecord(st, 5, 3, 0, DXT1, lv);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"first level smaller than the picture",
         [&](ByteWriter &st, ByteWriter &idx) {
             // A picture 9 wide needs a first level of 16, but the levels start at 8.
             fixrecord(st, 9, 3, 0, DXT1, good());
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"a level not half the one before",
         [&](ByteWriter &st, ByteWriter &idx) {
             auto lv = good();
             // The third level changes from 2x1 to 4x1, which still fits one block, so its length
             // of 8 remains correct.
             lv[2].w = 4;
             fixrecord(st, 5, 3, 0, DXT1, lv);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"levels stop before 1x1",
         [&](ByteWriter &st, ByteWriter &idx) {
             auto lv = good();
             // The count is written from the shortened list, so the record agrees with itself and
             // simply ends at 2x1.
             lv.pop_back();
             fixrecord(st, 5, 3, 0, DXT1, lv);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"a length that is not the compressor's",
         [&](ByteWriter &st, ByteWriter &idx) {
             auto lv = good();
             // The data grows along with the length, so the record can be read to its end; only
             // the 8 bytes that a 4x2 level needs contradict the 16.
             lv[1].len = 16;
             lv[1].data.resize(16);
             fixrecord(st, 5, 3, 0, DXT1, lv);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"an absurd level count",
         [&](ByteWriter &st, ByteWriter &idx) {
             st.i32(5);
             st.i32(3);
             st.i32(0);
             st.i32(DXT1);
             // The file ends right after this count, so a reader that allocated by it would ask
             // for room for some two billion levels.
             st.i32(0x7fffffff);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"a huge level length",
         [&](ByteWriter &st, ByteWriter &idx) {
             st.i32(5);
             st.i32(3);
             st.i32(0);
             st.i32(DXT1);
             st.i32(4);
             st.i32(8);
             st.i32(4);
             // No data follows, so the length has to be held against what the file still contains
             // before a buffer of that size is made.
             st.i32(0x7ffffff0);
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"flags of another clamping",
         [&](ByteWriter &st, ByteWriter &idx) {
             // The record says clamped while its entry says clamp 0, so the two disagree about the
             // key.
             fixrecord(st, 5, 3, 1, DXT1, good());
             fixentry(idx, "p.png", 0, 0, 16);
         },
         "texture.cache"},
        {"offset past the end of the storage file",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             // The storage file is only 16 + 108 = 124 bytes long. The record in it is sound, so
             // the blame falls on the index.
             fixentry(idx, "p.png", 0, 0, 100000);
         },
         "texture.cacheindex"},
        {"offset inside the signature",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             // Records can start at 16 at the earliest, behind the signature.
             fixentry(idx, "p.png", 0, 0, 4);
         },
         "texture.cacheindex"},
        {"name not terminated",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             // The letters fill all 260 bytes of the field and leave no room for a terminating
             // zero.
             fixentry(idx, std::string(260, 'n'), 0, 0, 16);
         },
         "texture.cacheindex"},
        {"effects out of range",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             fixentry(idx, "p.png", 9, 0, 16);
         },
         "texture.cacheindex"},
        {"entry cut short",
         [&](ByteWriter &st, ByteWriter &idx) {
             fixrecord(st, 5, 3, 0, DXT1, good());
             fixentry(idx, "p.png", 0, 0, 16);
             // Leaves 271 of the entry's 276 bytes.
             idx.data.resize(idx.data.size() - 5);
         },
         "texture.cacheindex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PTCacheUnloadIndex();
        cachereplace = cachedisabled = 0;
        ByteWriter st = storagehead(), idx = indexhead();
        c.make(st, idx);
        put("texture.cache", st);
        put("texture.cacheindex", idx);
        capture::clear();
        PTCacheLoadIndex();
        // Some damage can only show once a record is read, so the tile is requested before the
        // messages are examined.
        CacheTileRec *t = PTCacheLoadTile("p.png", 0, 0);
        EXPECT_EQ(t, nullptr);
        PTCacheFreeTile(t);
        const std::string said = capture::startwin();
        EXPECT_NE(said.find(std::string("TessarelTexCache: ") + c.file + ": "), std::string::npos) << said;
        // The wording depends on the damaged file, so a report that blames the wrong one fails
        // here too.
        const char *corrupt = std::string(c.file) == "texture.cache"
                                  ? "TessarelTexCache: corrupt texture cache detected, cache will be replaced\n"
                                  : "TessarelTexCache: corrupt texture cache index detected, cache will be replaced\n";
        EXPECT_NE(said.find(corrupt), std::string::npos) << said;
        EXPECT_NE(said.find("TessarelTexCache: cache index unloaded\n"), std::string::npos) << said;
        EXPECT_EQ(cachereplace, 1);
        EXPECT_FALSE(PTCacheHasTile("p.png", 0, 0));

        // The next write starts both files afresh, and they then read back.
        ASSERT_TRUE(write("p.png", 5, 3, 0, DXT1, 4));
        // Room for exactly one entry: the refused one was not carried over into the new index.
        EXPECT_EQ(file("texture.cacheindex").size(), 16u + 276u);
        // Dropping the index makes the check below read from the files and not from what the write
        // left in memory.
        PTCacheUnloadIndex();
        PTCacheLoadIndex();
        t = PTCacheLoadTile("p.png", 0, 0);
        ASSERT_NE(t, nullptr);
        expectlevels(t, fixlevels(8, 4, DXT1, 4));
        PTCacheFreeTile(t);
    }
}

TEST_F(TexCache, ForcedRebuildStartsAfresh)
{
    ASSERT_TRUE(write("a.png", 4, 4, 0, DXT1, 1));
    ASSERT_TRUE(write("b.png", 4, 4, 0, DXT1, 2));
    capture::clear();
    PTCacheForceRebuild();
    EXPECT_NE(capture::startwin().find("TessarelTexCache: cache index unloaded\n"), std::string::npos);
    EXPECT_FALSE(PTCacheHasTile("a.png", 0, 0));
    ASSERT_TRUE(write("c.png", 4, 4, 0, DXT1, 3));
    // One entry only, so the entries of a.png and b.png are gone from the file itself and not
    // merely hidden.
    EXPECT_EQ(file("texture.cacheindex").size(), 16u + 276u);
    PTCacheUnloadIndex();
    PTCacheLoadIndex();
    EXPECT_FALSE(PTCacheHasTile("a.png", 0, 0));
    EXPECT_TRUE(PTCacheHasTile("c.png", 0, 0));
}

TEST_F(TexCache, AFileThatCannotBeWrittenDisablesTheCache)
{
    fs::create_directory("texture.cache"); // in the way of the storage file
    PTCacheLoadIndex();
    capture::clear();
    EXPECT_FALSE(write("a.png", 4, 4, 0, DXT1, 1));
    EXPECT_NE(capture::startwin().find("TessarelTexCache: error writing to cache, texture cache disabled\n"),
              std::string::npos)
        << capture::startwin();
    EXPECT_EQ(cachedisabled, 1);
    // A tile whose record could not be stored must not be offered from memory either.
    EXPECT_FALSE(PTCacheHasTile("a.png", 0, 0));
    // An index entry without its record would point at nothing, so the index must not appear when
    // the storage file fails.
    EXPECT_FALSE(fs::exists("texture.cacheindex"));
    int leftovers = 0;
    for (auto &e : fs::directory_iterator(".")) leftovers += e.is_regular_file();
    // The directory in the way is not a regular file and does not count; a temporary file left by
    // the failed write would.
    EXPECT_EQ(leftovers, 0);
    // Disabled: nothing more is tried until a rebuild is asked for.
    fs::remove("texture.cache");
    // The obstacle is gone by now, so this write fails only because the cache is disabled.
    EXPECT_FALSE(write("b.png", 4, 4, 0, DXT1, 1));
    EXPECT_FALSE(fs::exists("texture.cache"));
    PTCacheForceRebuild();
    EXPECT_TRUE(write("b.png", 4, 4, 0, DXT1, 1));
}

TEST_F(TexCache, ARecordBeyondTwoGigabytesReplacesTheCache)
{
    ASSERT_TRUE(write("a.png", 4, 4, 0, DXT1, 1));
    // A sparse storage file: its next record would start past what a 32-bit offset names.
    fs::resize_file("texture.cache", (uintmax_t)1 << 31);
    // The write still has to succeed: the cache is begun again instead of being given up.
    ASSERT_TRUE(write("b.png", 4, 4, 0, DXT1, 2));
    // file_size reports the full length of a sparse file, so a small number proves the
    // replacement; the fresh file should hold 16 + 80 = 96 bytes.
    EXPECT_LT(fs::file_size("texture.cache"), 1000u);
    PTCacheUnloadIndex();
    PTCacheLoadIndex();
    EXPECT_FALSE(PTCacheHasTile("a.png", 0, 0));
    CacheTileRec *t = PTCacheLoadTile("b.png", 0, 0);
    ASSERT_NE(t, nullptr);
    expectlevels(t, fixlevels(4, 4, DXT1, 2));
    PTCacheFreeTile(t);
}

TEST_F(TexCache, ReplacementKeepsPermissionsAndFollowsLinks)
{
    ASSERT_TRUE(write("a.png", 4, 4, 0, DXT1, 1));
    fs::rename("texture.cache", "real.cache");
    // The link's target is a relative name, resolved in the directory of the link, which is also
    // the working directory.
    fs::create_symlink("real.cache", "texture.cache");
    // The two files get different modes, so permissions taken from the wrong file would be
    // noticed.
    chmod("real.cache", 0640);
    chmod("texture.cacheindex", 0604);
    // Without the rebuild the next write would append to the existing files and never go through
    // replacement.
    PTCacheForceRebuild();
    ASSERT_TRUE(write("b.png", 4, 4, 0, DXT1, 2));
    // Renaming a new file onto the link's own name would turn it into a regular file and leave
    // real.cache with the old data.
    EXPECT_TRUE(fs::is_symlink("texture.cache"));
    struct stat st;
    ASSERT_EQ(stat("real.cache", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat("texture.cacheindex", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ByteWriter want = storagehead();
    fixrecord(want, 4, 4, 0, DXT1, fixlevels(4, 4, DXT1, 2));
    EXPECT_EQ(file("real.cache"), want.data);
}

TEST(TexSquish, StorageAndCompression)
{
    EXPECT_EQ(squish_GetStorageRequirements(1, 1, DXT1), 8);
    // Five pixels across need two blocks and three down need one, so 2 * 16 = 32 bytes; 64x64 has
    // 16 * 16 = 256 blocks.
    EXPECT_EQ(squish_GetStorageRequirements(5, 3, DXT5), 32);
    EXPECT_EQ(squish_GetStorageRequirements(64, 64, DXT1), 2048);
    EXPECT_EQ(squish_GetStorageRequirements(64, 64, DXT5), 4096);

    // A red and half-transparent blue picture survives compression in every quality (decoded by libsquish).
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (int i = 0; i < 32; i++) {
        // The border between the colours falls on the block border at x = 4, so each block holds a
        // single colour and alpha, and little is lost in compression.
        const bool left = (i % 8) < 4;
        rgba[i * 4 + 0] = left ? 255 : 0;
        rgba[i * 4 + 2] = left ? 0 : 255;
        rgba[i * 4 + 3] = left ? 255 : 128;
    }
    for (int q : {0, 1, 2}) {
        gltexcomprquality = q;
        // Two DXT5 blocks, 32 bytes. The decoded picture has the size of the source, so they can
        // be compared byte by byte.
        std::vector<uint8_t> blocks((size_t)squish_GetStorageRequirements(8, 4, DXT5)), back(rgba.size());
        EXPECT_EQ(squish_CompressImage(rgba.data(), 8, 4, blocks.data(), DXT5), 0);
        squish::DecompressImage(back.data(), 8, 4, blocks.data(), squish::kDxt5);
        // The compression is lossy, so each channel may be off by up to 8.
        for (size_t i = 0; i < rgba.size(); i++) EXPECT_NEAR(back[i], rgba[i], 8) << q << " " << i;
    }
    // The quality is a global and would otherwise carry over into later tests.
    gltexcomprquality = 0;
}

} // namespace
