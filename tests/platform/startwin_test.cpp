// The start-up window calls: handed to the program's window, inert without one, and the shared message log.
#include "baselayer.h"
#include "capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs with another start-up window in place of the recording one, and puts the recording one back after.
class Startwin : public ::testing::Test {
protected:
    const startwinops *saved = nullptr;
    void SetUp() override { saved = startwin_getwindow(); }
    void TearDown() override { startwin_setwindow(saved); }
};

TEST_F(Startwin, CallsReachTheProgramsWindowOnly)
{
    // The recording window is this program's: initprintf and the title reach it.
    capture::clear();
    const int opens = capture::opens(), idles = capture::idles();
    initprintf("to the window\n");
    EXPECT_EQ(capture::startwin(), "to the window\n");
    EXPECT_EQ(capture::idles(), idles + 1);
    EXPECT_EQ(startwin_open(), 0);
    EXPECT_EQ(capture::opens(), opens + 1);

    // Without a window the calls do nothing and answer 0.
    startwin_setwindow(nullptr);
    capture::clear();
    initprintf("to nobody\n");
    startwin_settitle("nobody");
    EXPECT_EQ(startwin_open(), 0);
    EXPECT_EQ(startwin_close(), 0);
    startwin_idle();
    EXPECT_EQ(capture::startwin(), "");
    EXPECT_EQ(capture::opens(), opens + 1);
    EXPECT_EQ(capture::idles(), idles + 1);
}

TEST_F(Startwin, MessageLogKeepsTheNewestText)
{
    startwin_setwindow(&startwin_messagelog);
    // The log is shared by the whole program: look at what this test adds to it.
    const std::string before = startwin_messages();
    initprintf("Loading %s\n", "tiles000.art");
    startwin_puts(nullptr);
    EXPECT_EQ(std::string(startwin_messages()), before + "Loading tiles000.art\n");

    // Open answers 1 while the window is already open; closing lets it open again.
    startwin_close();
    EXPECT_EQ(startwin_open(), 0);
    EXPECT_EQ(startwin_open(), 1);
    EXPECT_EQ(startwin_close(), 0);
    EXPECT_EQ(startwin_open(), 0);
    startwin_close();

    // Past 65536 characters the oldest text goes: 700 lines of 100 and "last\n" keep 655 whole lines and the
    // last 31 characters of the one before.
    const std::string line = std::string(99, 'x') + "\n";
    for (int i = 0; i < 700; i++) startwin_puts(line.c_str());
    startwin_puts("last\n");
    const std::string log = startwin_messages();
    EXPECT_EQ(log.size(), 65536u);
    EXPECT_EQ(log.substr(log.size() - 5), "last\n");
    EXPECT_EQ(log.find("Loading tiles000.art"), std::string::npos);
    EXPECT_EQ(log.substr(0, 31 + 100), std::string(30, 'x') + "\n" + line);
}

} // namespace
