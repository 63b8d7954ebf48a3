// The process entry point and the start-up order, run for real: this test program's main is the platform's,
// and its app_main runs the tests.
#include "baselayer.h"
#include "capture.h"
#include "osd.h"
#include "sdlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// While set, app_main records its call instead of running the tests.
bool recording = false;
// What this program's app_sethooks saw when the entry point ran it.
bool hookscalled = false;
// Starts at -1, a count no run can give, so the check for 0 also fails if the hook never ran.
int opensbeforehooks = -1;
std::vector<std::string> order;
int32_t seenargc;
char **seenargv;

// Copies the current vector into strings, so cases compare by text rather than by pointer. It
// trusts gArgc alone; the null after the last entry is checked separately.
std::vector<std::string> args()
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < gArgc; i++) v.push_back(gArgv[i]);
    return v;
}

// Relies on running before SDLMainOrder, which leaves vorlenargv pointing at its own array instead
// of gArgv.
TEST(Startup, TestsRunInsideAppMain)
{
    // main() handed over through SDL_main: the arguments, the key table and the console commands are in place.
    EXPECT_EQ(gCalledAppMainline, 1);
    EXPECT_EQ(vorlenargv, gArgv);
    EXPECT_EQ(keytranslation[97], 30);
    EXPECT_GE(capture::opens(), 1);
    EXPECT_TRUE(hookscalled) << "main() lets the program set its hooks";
    EXPECT_EQ(opensbeforehooks, 0) << "the hooks are set before the start-up window opens";
    EXPECT_EQ(OSD_RegisterFunction("glinfo", "again", [](const osdparmrec *) { return 0; }), -1)
        << "baselayer_init has registered glinfo before app_main";
}

// Calls SDL_main a second time from inside the first one. The recording flag makes the inner
// app_main return at once instead of starting a nested test run.
TEST(Startup, SDLMainOrder)
{
    char a0[] = "prog", a1[] = "-map", a2[] = "e1l2.map";
    char *argv[] = {a0, a1, a2, nullptr};
    // The real start already filled these, so they are wiped first; otherwise old values would
    // satisfy the checks below.
    std::memset(keytranslation, 0, sizeof(keytranslation));
    vorlenargc = 0;
    vorlenargv = nullptr;
    int opens = capture::opens(), closes = capture::closes();
    recording = true;
    EXPECT_EQ(SDL_main(3, argv), 42);
    recording = false;
    EXPECT_EQ(order, (std::vector<std::string>{"app_main"}));
    EXPECT_EQ(seenargc, 3);
    EXPECT_EQ(seenargv, argv);
    EXPECT_EQ(vorlenargc, 3);
    EXPECT_EQ(vorlenargv, argv);
    EXPECT_EQ(keytranslation[97], 30) << "the key table is filled before app_main";
    EXPECT_EQ(capture::opens(), opens + 1);
    EXPECT_EQ(capture::closes(), closes + 1) << "the start-up window closes after app_main";
}

TEST(Startup, ArgumentVector)
{
    // A first argument starting with "-psn" marks a desktop launch and drops everything after the
    // program name, so "-psnfoo -map x.map" leaves just "prog". "-ps" is too short to match, and
    // "-psn_0_1" in second place is an ordinary argument.
    struct {
        std::vector<const char *> argv;
        std::vector<std::string> want;
        int32_t desktop;
    } cases[] = {
        {{"prog"}, {"prog"}, 0},
        {{"prog", "-map", "x.map"}, {"prog", "-map", "x.map"}, 0},
        {{"prog", "-psn_0_123456"}, {"prog"}, 1},
        {{"prog", "-psnfoo", "-map", "x.map"}, {"prog"}, 1},
        {{"prog", "-ps", "x"}, {"prog", "-ps", "x"}, 0},
        {{"prog", "x", "-psn_0_1"}, {"prog", "x", "-psn_0_1"}, 0},
    };
    for (auto &c : cases) {
        std::vector<char *> v;
        for (const char *s : c.argv) v.push_back(const_cast<char *>(s));
        v.push_back(nullptr);
        // The count comes from c.argv, so it leaves out the null pushed onto v.
        ASSERT_EQ(setupargv((int32_t)c.argv.size(), v.data()), 0);
        EXPECT_EQ(args(), c.want) << c.argv.size();
        EXPECT_EQ(gArgv[gArgc], nullptr);
        EXPECT_EQ(gFinderLaunch, c.desktop);
        EXPECT_NE((void *)gArgv, (void *)v.data()) << "a copy";
    }
}

TEST(Startup, DocumentsOpenedAtLaunchBecomeArguments)
{
    const int32_t called = gCalledAppMainline;
    char a0[] = "prog", a1[] = "-psn_0_42";
    char *argv[] = {a0, a1, nullptr};
    // Documents are accepted only while this is 0, and it is already 1 here because the tests run
    // inside SDL_main. The last line puts the saved value back.
    gCalledAppMainline = 0;
    ASSERT_EQ(setupargv(2, argv), 0);
    EXPECT_EQ(appopenfile("/maps/one.map"), 1);
    EXPECT_EQ(appopenfile("/maps/two.map"), 1);
    EXPECT_EQ(gArgc, 3);
    EXPECT_EQ(args(), (std::vector<std::string>{"prog", "/maps/one.map", "/maps/two.map"}));
    // The terminating null moves along as the vector grows: one name plus two documents puts it at
    // index 3.
    EXPECT_EQ(gArgv[3], nullptr);

    // Once SDL_main has started, documents are refused and the vector stays.
    gCalledAppMainline = 1;
    EXPECT_EQ(appopenfile("/maps/three.map"), 0);
    EXPECT_EQ(gArgc, 3);

    // A shell launch accepts none.
    char *shellargv[] = {a0, nullptr};
    // Back to 0, so that the refusal below comes from the shell launch and not from the started
    // flag.
    gCalledAppMainline = 0;
    ASSERT_EQ(setupargv(1, shellargv), 0);
    EXPECT_EQ(appopenfile("/maps/one.map"), 0);
    EXPECT_EQ(gArgc, 1);
    gCalledAppMainline = called;
}

TEST(Startup, DesktopLaunchStartsInTheProgramsFolder)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    ASSERT_EQ(setupworkingdirectory(0), 0);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof(now)), nullptr);
    EXPECT_STREQ(now, before);

    ASSERT_EQ(setupworkingdirectory(1), 0);
    ASSERT_NE(getcwd(now, sizeof(now)), nullptr);
    char exe[4096];
    // readlink writes no terminator, hence the byte held back for the zero stored below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    std::string folder(exe);
    folder = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(std::string(now), folder);
    // The working directory belongs to the whole process, so later tests would inherit the change.
    ASSERT_EQ(chdir(before), 0);
}

} // namespace

void app_sethooks(void)
{
    hookscalled = true;
    // Read before capture::install, so it tells what had happened by the time the hook was
    // entered.
    opensbeforehooks = capture::opens();
    capture::install();
}

// Serves both the real start, where it runs the tests, and the nested call from SDLMainOrder,
// where it notes its arguments and returns 42 for SDL_main to pass on.
int32_t app_main(int32_t argc, char **argv)
{
    if (recording) {
        order.clear();
        order.push_back("app_main");
        seenargc = argc;
        seenargv = argv;
        return 42;
    }
    // InitGoogleTest takes an int pointer and lowers the count as it removes its own flags from
    // argv.
    int gargc = argc;
    ::testing::InitGoogleTest(&gargc, argv);
    return RUN_ALL_TESTS();
}
