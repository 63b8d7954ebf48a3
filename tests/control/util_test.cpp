// Fatal errors, command-line switches, the file calls that never fail and the distance approximations.
#include "file_lib.h"
#include "mathutil.h"
#include "util_lib.h"

#include "baselayer.h"

#include "bytes.h"
#include "cache1d.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Error prints to standard output; the death tests read standard error, so the child joins the two.
static void joinoutput() { dup2(2, 1); }

TEST(ErrorDeathTest, MessageThenTwoNewlinesAndStatusOne)
{
    EXPECT_EXIT(
        {
            joinoutput();
            Error("SafeMalloc failure for %d bytes", 64);
        },
        testing::ExitedWithCode(1), "^SafeMalloc failure for 64 bytes\n\n$");
}

TEST(ErrorDeathTest, NullFormatExitsZeroSilently)
{
    EXPECT_EXIT(
        {
            joinoutput();
            Error(nullptr);
        },
        testing::ExitedWithCode(0), "^$");
}

static void hookthatfails()
{
    std::fputs("hook ", stdout);
    Error("hook failed");
}

TEST(ErrorDeathTest, ShutdownHookRunsFirstAndOnlyOnce)
{
    EXPECT_EXIT(
        {
            joinoutput();
            RegisterShutdownFunction(hookthatfails);
            Error("outer %s", "message");
        },
        testing::ExitedWithCode(1), "^hook hook failed\n\n$");
}

TEST(ErrorDeathTest, FreeingNullIsFatal)
{
    EXPECT_EXIT(
        {
            joinoutput();
            SafeFree(nullptr);
        },
        testing::ExitedWithCode(1), "Tried to deallocate NULL pointer\\.");
}

TEST(Util, SafeMallocAndReallocKeepContents)
{
    char *p = static_cast<char *>(SafeMalloc(4));
    std::memcpy(p, "abc", 4);
    void *v = p;
    SafeRealloc(&v, 100000);
    EXPECT_STREQ(static_cast<char *>(v), "abc");
    SafeFree(v);
    SafeFree(SafeMalloc(0));  // a zero-byte request still gives a block that can be freed
}

TEST(Util, CheckParm)
{
    char a0[] = "zvkestrava", a1[] = "-SETUP", a2[] = "/map", a3[] = "--net", a4[] = "cam", a5[] = "-setupx";
    char *argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
    int32_t savedargc = vorlenargc;
    char **savedargv = vorlenargv;
    vorlenargc = 6;
    vorlenargv = argv;
    struct {
        const char *name;
        int32_t pos;
    } cases[] = {
        {"setup", 1},  // hyphen and capitals
        {"MAP", 2},    // slash
        {"net", 0},    // two hyphens do not count
        {"-net", 3},   // ... unless the name holds the second
        {"cam", 0},    // a bare name is no switch
        {"zvkestrava", 0},  // the program's own name is never looked at
        {"setupx", 5},
        {"setu", 0},
    };
    for (auto &c : cases) EXPECT_EQ(CheckParm(c.name), c.pos) << c.name;
    vorlenargc = 0;
    vorlenargv = nullptr;
    EXPECT_EQ(CheckParm("setup"), 0);
    vorlenargc = savedargc;
    vorlenargv = savedargv;
}

TEST(Util, NumbersAndByteOrder)
{
    EXPECT_EQ(ParseHex("1f"), 31);
    EXPECT_EQ(ParseHex("0x1F"), 31);
    EXPECT_EQ(ParseNum("-12abc"), -12);
    EXPECT_EQ(IntelShort((int16_t)0xFFFE), -2);
    EXPECT_EQ(IntelLong(0x12345678), 0x12345678);
    EXPECT_EQ(MotoShort((int16_t)0x8000), -32768);
}

TEST(Distance, WorkedValues)
{
    struct {
        int32_t dx, dy, want;
    } d2[] = {
        {3000, 4000, 5039}, {4000, 3000, 5039}, {-3000, -4000, 5039}, {-7, 0, 7}, {0, 0, 0},
        {100, 0, 100 - 3 - 0},  // a = 100: 100 - (100 >> 5) - (100 >> 7)
        {1000, 1000, 1000 - 31 - 7 + 375 + 23},
    };
    for (auto &c : d2) EXPECT_EQ(FindDistance2D(c.dx, c.dy), c.want) << c.dx << "," << c.dy;

    struct {
        int32_t dx, dy, dz, want;
    } d3[] = {
        {100, 200, 300, 394}, {300, -200, 100, 394}, {-100, 300, -200, 394}, {0, 0, 0, 0}, {0, 0, -16, 15},
    };
    for (auto &c : d3) EXPECT_EQ(FindDistance3D(c.dx, c.dy, c.dz), c.want) << c.dx << "," << c.dy << "," << c.dz;

    // The most negative difference has a magnitude too: the largest result stays positive and near 2^31.
    EXPECT_EQ(FindDistance2D(INT32_MIN, 0), (int32_t)(2147483648LL - 67108864 - 16777216));
    EXPECT_GT(FindDistance3D(-1000000, INT32_MIN / 2, 5), 0);
}

// ---- file calls ----

// Files are found along the engine's search paths: the test's folder is one.
struct searchdir {
    fixtures::TempDir dir;
    searchdir() { EXPECT_EQ(addsearchpath(dir.path().c_str()), 0); }
    ~searchdir() { removesearchpaths(); }
    std::string file(const std::string &name) const { return dir.file(name); }
};

TEST(FileLib, ReadWholeFileAndLength)
{
    searchdir dir;
    std::string path = dir.file("data.bin");
    ASSERT_TRUE(fixtures::writefile(path, {1, 2, 3, 4, 5}));
    EXPECT_EQ(SafeFileExists(path.c_str()), 1);
    EXPECT_EQ(SafeFileExists(dir.file("none").c_str()), 0);
    int32_t fd = SafeOpenRead("data.bin", 1);
    EXPECT_EQ(SafeFileLength(fd), 5);
    uint8_t buf[5];
    SafeRead(fd, buf, 5);
    EXPECT_EQ(buf[4], 5);
    SafeClose(fd);
    EXPECT_EQ(SafeFileLength(-1), -1);
    SafeClose(-1);  // ignored
}

TEST(FileLibDeathTest, FailuresAreFatalAndNameTheFile)
{
    searchdir dir;
    std::string path = dir.file("short.bin");
    ASSERT_TRUE(fixtures::writefile(path, {1, 2, 3}));
    std::string missing = "missing.cfg";
    EXPECT_EXIT(
        {
            joinoutput();
            SafeOpenRead(missing.c_str(), 0);
        },
        testing::ExitedWithCode(1), "Error opening missing\\.cfg: No such file or directory");
    EXPECT_EXIT(
        {
            joinoutput();
            SafeOpenRead("short.bin", 2);
        },
        testing::ExitedWithCode(1), "SafeOpenRead: Illegal filetype specified");
    EXPECT_EXIT(
        {
            joinoutput();
            int32_t fd = SafeOpenRead("short.bin", 0);
            uint8_t buf[10];
            SafeRead(fd, buf, 10);
        },
        testing::ExitedWithCode(1), "File read failure .* reading 10 bytes from file short\\.bin\\.");
}
