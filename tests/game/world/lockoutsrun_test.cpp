// The lockouts level end to end: the game runs "lockouts.map" headless, and two machines in a loopback network
// game, one with the parental lock on and one with it off, stay in step.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "netpeer.h"

#include <sys/wait.h>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

using gamerun::result;
using gamerun::rungame;

void config(const fixtures::TempDir &home, int parental)
{
    const std::string text = "[Setup]\nForceSetup = 0\n[Options]\nKiwi = " + std::to_string(parental) + "\n";
    ASSERT_EQ(std::system(("mkdir -p '" + home.path() + "/data/zvkestrava'").c_str()), 0);
    ASSERT_TRUE(
        fixtures::writefile(home.path() + "/data/zvkestrava/ksv.cfg", std::vector<uint8_t>(text.begin(), text.end())));
}

TEST(LockoutsRun, TheLockoutsLevelRuns600Tics)
{
    for (int parental : {0, 1}) {
        fixtures::TempDir home;
        config(home, parental);
        const result r = rungame(home, "-map lockouts.map -endtics600");
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
    }
}

TEST(LockoutsRun, MachinesWithTheLockSetDifferentlyStayInStep)
{
    fixtures::TempDir on, off;
    config(on, 1);
    config(off, 0);
    // Ports the system hands out free now: fixed numbers clash with another run of this test on the same machine.
    const std::vector<uint16_t> ports = nettest::freeports(2);
    const std::string p0 = std::to_string(ports[0]), p1 = std::to_string(ports[1]);
    auto first = std::async(std::launch::async, [&] {
        return rungame(on, "-map lockouts.map -endtics300 -net -p" + p0 + " -n1 127.0.0.1:" + p1);
    });
    auto second = std::async(std::launch::async, [&] {
        return rungame(off, "-map lockouts.map -endtics300 -net -p" + p1 + " 127.0.0.1:" + p0 + " -n1");
    });
    for (const result &r : {first.get(), second.get()}) {
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        EXPECT_NE(r.out.find("no sync mismatch"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(", 0 sync slots compared"), std::string::npos)
            << "the machines compared their sync" << r.out;
    }
}

}  // namespace
