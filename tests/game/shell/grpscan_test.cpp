// The group-file scan: CRC-32 of each group file, the cache that spares re-reading, and the known data sets.
#include <gtest/gtest.h>

#include "bytes.h"
#include "cache1d.h"
#include "crc32.h"
#include "crcforge.h"
#include "startwin_game.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A reference CRC-32 (reflected, polynomial 0xEDB88320) written here, independent of the engine's table.
uint32_t refcrc(const std::string &s)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

class GrpScan : public testing::Test {
protected:
    fixtures::TempDir dir;
    char oldcwd[4096];
    void SetUp() override
    {
        ASSERT_NE(getcwd(oldcwd, sizeof(oldcwd)), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        removesearchpaths();
    }
    void TearDown() override
    {
        FreeGroups();
        EXPECT_EQ(chdir(oldcwd), 0);
    }
    void put(const std::string &name, const std::string &text, long mtime)
    {
        std::ofstream(dir.file(name)) << text;
        const timeval tv[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(utimes(dir.file(name).c_str(), tv), 0);
    }
    std::string cache()
    {
        std::ifstream f(dir.file("grpfiles.cache"));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string scan()
    {
        testing::internal::CaptureStdout();
        ScanGroups();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(GrpScan, CacheSparesUnchangedFilesAndTracksTouchedOnes)
{
    put("a.grp", "first group", 1000000);
    put("b.grp", "second", 2000000);
    put("notes.txt", "not a group", 1000000);
    std::string out = scan();
    EXPECT_NE(out.find("Scanning for GRP files...\n"), std::string::npos);
    EXPECT_NE(out.find(" Checksumming a.grp... Done\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Checksumming b.grp... Done\n"), std::string::npos) << out;
    // last accepted first
    const std::string expected = "\"b.grp\" 6 2000000 " + std::to_string(int32_t(refcrc("second"))) + "\n" +
                                 "\"a.grp\" 11 1000000 " + std::to_string(int32_t(refcrc("first group"))) + "\n";
    EXPECT_EQ(cache(), expected);
    // newest first; neither CRC is a known data set
    ASSERT_NE(foundgrps, nullptr);
    EXPECT_STREQ(foundgrps->name, "b.grp");
    EXPECT_EQ(uint32_t(foundgrps->crcval), refcrc("second"));
    EXPECT_EQ(GroupKnown(foundgrps), nullptr);

    out = scan();
    EXPECT_EQ(out.find("Checksumming"), std::string::npos) << out;
    EXPECT_EQ(cache(), expected);

    // a touched file is read again, and its cache line follows it
    put("a.grp", "first GROUP", 1000500);
    out = scan();
    EXPECT_NE(out.find(" Checksumming a.grp... Done\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("b.grp"), std::string::npos) << out;
    EXPECT_NE(cache().find("\"a.grp\" 11 1000500 " + std::to_string(int32_t(refcrc("first GROUP")))),
              std::string::npos);
}

TEST_F(GrpScan, CacheWithWrongCrcIsBelievedWhileSizeAndTimeMatch)
{
    // the cache is what spares the reading: a matching line's CRC is taken as it stands
    put("k.grp", "data", 5000);
    std::ofstream(dir.file("grpfiles.cache")) << "\"k.grp\" 4 5000 " << int32_t(0x7545319F) << "\n";
    const std::string out = scan();
    EXPECT_EQ(out.find("Checksumming"), std::string::npos) << out;
    ASSERT_NE(foundgrps, nullptr);
    const grpknownrec *k = GroupKnown(foundgrps);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Registered Version");
}

TEST_F(GrpScan, GroupFilesWithKnownCrcsAreRecognisedWithoutACache)
{
    // generated group files whose whole-file CRC-32 is each known data set's (their sizes differ: only the CRC
    // counts), and one that is neither
    ASSERT_TRUE(fixtures::writefile(dir.file("reg.grp"), fixtures::groupwithcrc(0x7545319Fu)));
    ASSERT_TRUE(fixtures::writefile(dir.file("addon.grp"), fixtures::groupwithcrc(0xA9AAA7B7u)));
    put("other.grp", "neither", 300);
    const std::string out = scan();
    EXPECT_NE(out.find(" Checksumming reg.grp... Done\n"), std::string::npos) << out;
    std::string reg, addon, other = "?";
    for (const grpfilerec *fg = foundgrps; fg; fg = fg->next) {
        const grpknownrec *k = GroupKnown(fg);
        const std::string name = k ? k->name : "";
        if (!std::strcmp(fg->name, "reg.grp")) reg = name;
        if (!std::strcmp(fg->name, "addon.grp")) addon = name;
        if (!std::strcmp(fg->name, "other.grp")) other = name;
    }
    EXPECT_EQ(reg, "Registered Version");
    EXPECT_EQ(addon, "Ruinfall (Addon)");
    EXPECT_EQ(other, "");
    // the cache now holds the real CRCs, so the next scan reads nothing
    EXPECT_NE(cache().find(" " + std::to_string(int32_t(0x7545319F)) + "\n"), std::string::npos) << cache();
    EXPECT_EQ(scan().find("Checksumming"), std::string::npos);
}

TEST_F(GrpScan, DamagedCacheLineEndsTheCache)
{
    put("a.grp", "aa", 100);
    put("b.grp", "bb", 200);
    std::ofstream(dir.file("grpfiles.cache")) << "\"a.grp\" 2 100 77\n\"b.grp\" 2 two 78\n";
    const std::string out = scan();
    EXPECT_EQ(out.find("Checksumming a.grp"), std::string::npos) << out;
    EXPECT_NE(out.find("Checksumming b.grp"), std::string::npos) << out;
    EXPECT_EQ(cache(), "\"b.grp\" 2 200 " + std::to_string(int32_t(refcrc("bb"))) + "\n\"a.grp\" 2 100 77\n");
}

TEST_F(GrpScan, NoGroupFileLeavesTheCache)
{
    std::ofstream(dir.file("grpfiles.cache")) << "\"gone.grp\" 1 2 3\n";
    scan();
    EXPECT_EQ(foundgrps, nullptr);
    EXPECT_EQ(cache(), "\"gone.grp\" 1 2 3\n");
}

TEST_F(GrpScan, FailedCacheWriteIsReported)
{
    put("a.grp", "aa", 100);
    // a folder in the cache file's place cannot be replaced, not even by root
    ASSERT_EQ(mkdir(dir.file("grpfiles.cache").c_str(), 0700), 0);
    const std::string out = scan();
    EXPECT_NE(out.find("Could not write grpfiles.cache"), std::string::npos) << out;
}
