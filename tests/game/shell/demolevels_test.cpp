// The tic that ends a level is the last one the level cycle simulates: tics the sampler queued after it are not
// played in the level that is over (they would change what the players carry into the next level, and a recording
// would hold records that a playback, stopping at the exit, reads as the next level's).
#include <gtest/gtest.h>

#include "config.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "gamesim.h"
#include "levelcycle.h"
#include "mmulti.h"
#include "net.h"
#include "ninja.h"
#include "player.h"

#include "damage.h"

#include <cstring>

namespace {

fixtures::MapBuilder room()
{
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    b.setstart(4096, 4096, -(58 << 8), 512, (int16_t)r);
    return b;
}

TEST(DemoLevels, TheTicThatEndsTheLevelIsTheLastSimulatedAndRecorded)
{
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(room()));
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    myconnectindex = 0;
    CommEnabled = 0;
    NewGame = 1;
    GamePaused = ReloadPrompt = 0;
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    PlayerRec *pp = &Player[0];
    ASSERT_GE(pp->PlayerSprite, 0);
    pp->KeyLatch = 0xFFFFFFFFu;

    // Four tics queued at once (a slow frame); the level's end timer runs out on the first of them.
    std::memset(pp->InputFifo, 0, sizeof(pp->InputFifo));
    movefifoplc = 0;
    pp->MoveFifoEnd = 4;
    ExitLevel = FinishedLevel = 0;
    FinishTimer = 3;
    DemoRecording = 1;  // the tick copies each record into the demo buffer
    DemoRecCnt = 0;

    MoveLoop();
    DemoRecording = 0;

    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(FinishedLevel, 1);
    EXPECT_EQ(movefifoplc, 1) << "tics were simulated after the one that ended the level";
    EXPECT_EQ(DemoRecCnt, 1) << "records were recorded after the one that ended the level";
    ExitLevel = FinishedLevel = 0;
}

}  // namespace
