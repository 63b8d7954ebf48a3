// The scripted input: keys, typed text and the fake clock reach the platform's input, and the watchdog stops a
// loop left waiting once the script has run out.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "editor.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test loads a short script with edscript_load and then stands in for the editor's loops by
// calling edevents itself, one call per pass. A wait ends the script's work for that pass, so the
// lines after it take effect on a later call. Failures raised by the script arrive through
// catchfailure in this list, which SetUp empties before each test.
std::vector<std::string> failures;
void catchfailure(const char *msg) { failures.push_back(msg); }

class EditorScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static makes initsystem run once per process, while each test still checks its
        // result.
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        failures.clear();
        edscript_setfail(catchfailure);
        std::memset(keystatus, 0, sizeof(keystatus));
        bflushchars();
        quitevent = 0;
    }
    void TearDown() override
    {
        edscript_stop();
        edscript_setfail(nullptr);
        uninittimer();
    }
};

TEST_F(EditorScript, InputAndClockReachTheLoops)
{
    ASSERT_EQ(edscript_load("# a comment\n\nclock 100\nwait\npress 1c\ntype Ab1\nmouse 5 -3\nbuttons 2\nwait\n"
                            "down 2a\nwait 2\nup 2a\nquit\n",
                            "test"),
              0);
    inittimer(120);
    mousex = mousey = 0;
    edevents("3D mode", nullptr); // the clock's new step counts from the next pass
    // Taken after the first pass, which reads clock 100. Each later pass adds 100 * 120 / 1000 =
    // 12 ticks, so the four passes below end at 48.
    const int32_t t0 = totalclock;
    EXPECT_EQ(edevents("number prompt", "Value:"), 0);
    EXPECT_EQ(keystatus[0x1c], 1);
    EXPECT_EQ(bgetchar(), 'A');
    EXPECT_EQ(bgetchar(), 'b');
    EXPECT_EQ(bgetchar(), '1');
    EXPECT_EQ(bgetchar(), 0);
    EXPECT_EQ(mousex, 5);
    EXPECT_EQ(mousey, -3);
    EXPECT_EQ(mouseb, 2);
    EXPECT_EQ(totalclock - t0, 12) << "100 ms of the 120 Hz clock";

    edevents("number prompt", "Value:");
    EXPECT_EQ(keystatus[0x1c], 0) << "a pressed key is let go at the next pass";
    EXPECT_EQ(keystatus[0x2a], 1);
    // wait 2 covers this pass and the one before it, so up 2a and quit are both read by the next
    // call.
    edevents("number prompt", "Value:");
    EXPECT_EQ(keystatus[0x2a], 1) << "held through the wait";
    EXPECT_NE(edevents("number prompt", "Value:"), 0) << "the quit request is reported";
    EXPECT_EQ(keystatus[0x2a], 0);
    EXPECT_EQ(quitevent, 1);
    EXPECT_EQ(totalclock - t0, 48);
    EXPECT_TRUE(failures.empty());
}

TEST_F(EditorScript, WatchdogNamesTheLoopLeftWaiting)
{
    ASSERT_EQ(edscript_load("wait 2\n", "prompt.txt"), 0);
    int passes = 0;
    while (failures.empty() && passes < 50) {
        edevents("number prompt", "Enter a number:");
        passes++;
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_LE(passes, 5) << "fails fast";
    EXPECT_NE(failures[0].find("prompt.txt"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("number prompt"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("Enter a number:"), std::string::npos) << failures[0];
}

TEST_F(EditorScript, ExpectChecksTheLoop)
{
    ASSERT_EQ(edscript_load("expect 3D mode\nwait\nexpect 2D mode\n", "where.txt"), 0);
    edevents("3D mode", nullptr);
    EXPECT_TRUE(failures.empty());
    edevents("quit prompt", "Really want to quit?");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("line 3 expected the 2D mode but this is the quit prompt"), std::string::npos)
        << failures[0];
}

TEST_F(EditorScript, UnreadableLinesRefused)
{
    // Key numbers are read as hexadecimal, so press 100 asks for key 256.
    for (const char *bad : {"press\n", "press 0\n", "press 100\n", "wait x\n", "dance\n", "buttons 9\n",
                            "window open\n", "mouse 1\n", "expect\n"}) {
        EXPECT_EQ(edscript_load(bad, "bad.txt"), -1) << bad;
        EXPECT_EQ(edscript_active(), 0) << bad;
    }
}

} // namespace
