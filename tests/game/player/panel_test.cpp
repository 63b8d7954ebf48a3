// Panel sprites: the list by priority, state stepping with quick calls and its guards, removal while the list is
// walked, the reused full-screen pieces, the bob, debris jumps, yells, and stepping inside the game tick.
#include "gamesim.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "mmulti.h"
#include "panel.h"
#include "player.h"

#include "engine.h"
#include "enginemath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A fresh player slot with an empty list.
PlayerRec *freshplayer()
{
    PlayerRec *pp = &Player[0];
    pClearSpriteList(pp);
    std::memset(pp, 0, sizeof(*pp));
    pp->PlayerSprite = -1;
    return pp;
}

std::vector<PanelSpriteRec *> listof(PlayerRec *pp)
{
    std::vector<PanelSpriteRec *> v;
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    for (PanelSpriteRec *p = reinterpret_cast<PanelSpriteRec *>(head->Next);
         p != reinterpret_cast<const PanelSpriteRec *>(head); p = p->NextSprite)
        v.push_back(p);
    return v;
}

// What the animators of the test tables did.
std::vector<int> calls;
PanelSpriteRec *victim;  // what aKillVictim removes
const PanelStateRec *jumpto;

void aMark1(PanelSpriteRec *) { calls.push_back(1); }
void aMark2(PanelSpriteRec *) { calls.push_back(2); }
void aMark3(PanelSpriteRec *) { calls.push_back(3); }
void aSuicide(PanelSpriteRec *psp)
{
    calls.push_back(9);
    pSuicide(psp);
}
void aKillVictim(PanelSpriteRec *)
{
    calls.push_back(7);
    if (victim) pKillSprite(victim);
    victim = nullptr;
}
void aJump(PanelSpriteRec *psp)
{
    calls.push_back(5);
    pSetState(psp, jumpto);
}

// Priority insertion: the order of sprites after spawning priorities in turn (newest of equal ones first).
TEST(PanelList, InsertionByPriority)
{
    struct Case {
        std::vector<int> spawn;
        std::vector<int> order;  // indices into spawn, in list order
    } cases[] = {
        {{128}, {0}},
        {{128, 64, 192}, {1, 0, 2}},
        {{128, 128, 128}, {2, 1, 0}},  // equal: the newest first, drawn beneath
        {{64, 128, 128, 192, 64}, {4, 0, 2, 1, 3}},
        {{255, 0, 255, 0}, {3, 1, 2, 0}},
    };
    for (const Case &c : cases) {
        PlayerRec *pp = freshplayer();
        std::vector<PanelSpriteRec *> made;
        for (int pri : c.spawn) made.push_back(pSpawnSprite(pp, nullptr, (uint8_t)pri, 10, 20));
        std::vector<PanelSpriteRec *> want;
        for (int i : c.order) want.push_back(made[i]);
        EXPECT_EQ(listof(pp), want) << "case of " << c.spawn.size() << " sprites starting " << c.spawn[0];
        // The ring runs back the same way.
        const std::vector<PanelSpriteRec *> l = listof(pp);
        for (size_t i = 1; i < l.size(); i++) EXPECT_EQ(l[i]->PrevSprite, l[i - 1]);
    }
    freshplayer();
}

TEST(PanelList, SpawnSetsTheRecordUp)
{
    static const PanelStateRec st[] = {{2130, 10, nullptr, &st[0], 0}};
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *a = pSpawnSprite(pp, st, 128, -5, 170);
    PanelSpriteRec *b = pSpawnSprite(pp, nullptr, 64, 0, 0);
    EXPECT_EQ(a->Owner, pp);
    EXPECT_EQ(PanelX(a), -5);
    EXPECT_EQ(PanelY(a), 170);
    EXPECT_EQ(a->ScreenX & 0xFFFF, 0);
    EXPECT_EQ(a->StatePic, 2130);
    EXPECT_EQ(b->StatePic, -1);
    EXPECT_EQ(a->Scale, 65536);
    EXPECT_EQ(a->Priority, 128);
    for (const PANEL_OVERLAY &o : a->Overlay) {
        EXPECT_EQ(o.Pic, -1);
        EXPECT_EQ(o.OffsetX, -1);
        EXPECT_EQ(o.OffsetY, -1);
        EXPECT_EQ(o.OverState, nullptr);
    }
    pSetState(b, st);
    EXPECT_EQ(b->StatePic, 2130);
    pSetState(b, nullptr);
    EXPECT_EQ(b->StatePic, 0);
    freshplayer();
}

// A table: [0] 6 counts, [1] no time and not quick (skipped without its animator), [2] quick (called on entry),
// [3] 6 counts with an animator that runs every tick, back to [0].
const PanelStateRec tStep[] = {
    {100, 6, aMark1, &tStep[1], 0},
    {101, 0, aMark2, &tStep[2], 0},
    {102, 3, aMark3, &tStep[3], psf_QuickCall},
    {103, 6, aMark1, &tStep[0], 0},
};

TEST(PanelStep, DurationsZeroStatesAndQuickCalls)
{
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, tStep, 128, 0, 0);
    calls.clear();
    pSpriteControl(pp);  // 3 counts: stays in [0], its animator runs once
    EXPECT_EQ(p->CurState, &tStep[0]);
    EXPECT_EQ(p->StateTime, 3);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    pSpriteControl(pp);  // 6: [0] ends; [1] passes through unseen; [2] is called and left for its next, [3]
    EXPECT_EQ(p->CurState, &tStep[3]);
    EXPECT_EQ(p->StateTime, 0);
    EXPECT_EQ(p->StatePic, 103);
    EXPECT_EQ(calls, (std::vector<int>{3, 1}));
    calls.clear();
    pSpriteControl(pp);
    pSpriteControl(pp);  // back to [0]
    EXPECT_EQ(p->CurState, &tStep[0]);
    EXPECT_EQ(p->StatePic, 100);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    freshplayer();
}

// A quick-call state whose animator moves the sprite: the stepping takes the next state of where it was moved.
const PanelStateRec tElse[] = {
    {200, 30, aMark2, &tElse[1], 0},
    {201, 30, aMark3, &tElse[0], 0},
};
const PanelStateRec tQuickJump[] = {
    {300, 3, nullptr, &tQuickJump[1], 0}, {301, 0, aJump, &tQuickJump[1], psf_QuickCall},  // quick, pointing at itself
};

TEST(PanelStep, QuickCallThatMovesTheSpriteEndsTheTable)
{
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, tQuickJump, 128, 0, 0);
    jumpto = &tElse[0];
    calls.clear();
    pSpriteControl(pp);
    EXPECT_EQ(p->CurState, &tElse[1]) << "the next state of where the animator put it";
    EXPECT_EQ(calls, (std::vector<int>{5, 3}));
    freshplayer();
}

// Chains that take no time and come back to themselves end for the tick instead of looping for ever.
const PanelStateRec tZeroCycle[] = {
    {400, 0, aMark1, &tZeroCycle[1], 0},
    {401, 0, aMark2, &tZeroCycle[0], 0},
};
const PanelStateRec tQuickSelf[] = {
    {500, 3, nullptr, &tQuickSelf[1], 0},
    {501, 0, aMark3, &tQuickSelf[1], psf_QuickCall},
};
const PanelStateRec tQuickPair[] = {
    {600, 0, aMark1, &tQuickPair[1], psf_QuickCall},
    {601, 0, aMark2, &tQuickPair[0], psf_QuickCall},
};

TEST(PanelStep, ChainGuardEndsCyclesThatTakeNoTime)
{
    struct Case {
        const PanelStateRec *start;
        size_t maxcalls;
    } cases[] = {{tZeroCycle, 1}, {tQuickSelf, 2}, {tQuickPair, 4}};
    for (const Case &c : cases) {
        PlayerRec *pp = freshplayer();
        PanelSpriteRec *p = pSpawnSprite(pp, c.start, 128, 0, 0);
        for (int t = 0; t < 5; t++) {
            calls.clear();
            pSpriteControl(pp);  // returns at all
            EXPECT_LE(calls.size(), c.maxcalls) << "table at pic " << c.start->Pic << " tick " << t;
            EXPECT_FALSE(calls.empty()) << "the state reached still runs its animator once a tick";
        }
        EXPECT_NE(p->CurState, nullptr);
    }
    // The quick self-loop called its animator on entry and then once a tick.
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, tQuickSelf, 128, 0, 0);
    calls.clear();
    pSpriteControl(pp);
    EXPECT_EQ(p->CurState, &tQuickSelf[1]);
    EXPECT_EQ(calls, (std::vector<int>{3, 3}));
    freshplayer();
}

// An animator that removes its own sprite ends the stepping of that sprite: nothing after it runs.
const PanelStateRec tSuicide[] = {
    {700, 3, nullptr, &tSuicide[1], 0},
    {701, 0, aSuicide, &tSuicide[2], psf_QuickCall},
    {702, 0, aMark1, &tSuicide[3], psf_QuickCall},
    {703, 10, aMark2, &tSuicide[3], 0},
};
const PanelStateRec tSuicideLast[] = {
    {710, 10, aSuicide, &tSuicideLast[0], 0},
};

TEST(PanelStep, SuicideStopsTheStepping)
{
    PlayerRec *pp = freshplayer();
    pSpawnSprite(pp, tSuicide, 128, 0, 0);
    PanelSpriteRec *after = pSpawnSprite(pp, tElse, 200, 0, 0);
    calls.clear();
    pSpriteControl(pp);
    EXPECT_EQ(calls, (std::vector<int>{9, 2})) << "the removed sprite runs nothing more; the next one is stepped";
    EXPECT_EQ(listof(pp), (std::vector<PanelSpriteRec *>{after}));

    // Removed by the animator of the state it rests in, and as a TickFunc.
    pSpawnSprite(pp, tSuicideLast, 100, 0, 0);
    PanelSpriteRec *t = pSpawnSprite(pp, nullptr, 100, 0, 0);
    pSetSuicide(t);
    calls.clear();
    pSpriteControl(pp);
    EXPECT_EQ(listof(pp), (std::vector<PanelSpriteRec *>{after}));
    freshplayer();
}

// Removing another sprite of the list while the list is stepped: the walk goes on past it, and every link and
// player pointer that named it is cleared.
const PanelStateRec tKiller[] = {{800, 30, aKillVictim, &tKiller[0], 0}};
const PanelStateRec tCount[] = {{801, 30, aMark1, &tCount[0], 0}};

TEST(PanelStep, RemovalDuringTheWalk)
{
    for (int which = 0; which < 2; which++) {  // the victim after the killer (its successor), or before it
        PlayerRec *pp = freshplayer();
        PanelSpriteRec *first = pSpawnSprite(pp, tCount, 10, 0, 0);
        PanelSpriteRec *killer = pSpawnSprite(pp, tKiller, 20, 0, 0);
        PanelSpriteRec *next = pSpawnSprite(pp, tCount, 30, 0, 0);
        PanelSpriteRec *last = pSpawnSprite(pp, tCount, 40, 0, 0);
        victim = which == 0 ? next : first;
        killer->Partner = victim;
        victim->Partner = killer;
        last->Partner = victim;
        pp->CurWpn = pp->Wpn[3] = victim;
        pp->Chops = victim;
        pp->InventorySprite[4] = victim;
        pp->InventorySelectionBox = victim;
        pp->Wpn[5] = last;

        calls.clear();
        pSpriteControl(pp);
        const size_t stepped = which == 0 ? 3 : 4;  // the victim before the killer was stepped before it went
        EXPECT_EQ(calls.size(), stepped);
        EXPECT_EQ(calls[1], 7);
        EXPECT_EQ(listof(pp).size(), 3u);
        EXPECT_EQ(killer->Partner, nullptr);
        EXPECT_EQ(last->Partner, nullptr);
        EXPECT_EQ(pp->CurWpn, nullptr);
        EXPECT_EQ(pp->Wpn[3], nullptr);
        EXPECT_EQ(pp->Chops, nullptr);
        EXPECT_EQ(pp->InventorySprite[4], nullptr);
        EXPECT_EQ(pp->InventorySelectionBox, nullptr);
        EXPECT_EQ(pp->Wpn[5], last) << "other pointers stay";
    }
    freshplayer();
}

TEST(PanelStep, OverlaysStepAndEnd)
{
    static const PanelStateRec ov[] = {
        {900, 3, nullptr, &ov[1], 0},
        {901, 3, nullptr, nullptr, 0},
    };
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, tCount, 128, 0, 0);
    p->Overlay[2].OverState = ov;
    pSpriteControl(pp);
    EXPECT_EQ(p->Overlay[2].OverState, &ov[1]);
    pSpriteControl(pp);
    EXPECT_EQ(p->Overlay[2].OverState, nullptr) << "an empty next state ends the overlay's animation";
    pSpriteControl(pp);
    freshplayer();
}

// Full-screen pieces: reused at the same priority and position, searched only up to the first higher priority.
TEST(PanelList, FullScreenSpritesAreReused)
{
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *a = pSpawnFullScreenSprite(pp, 2400, 100, 10, 20);
    EXPECT_EQ(a->Flags & (PANF_SCREEN_BOX | PANF_SCALED_BOX | PANF_KILL_AFTER_SHOW),
              PANF_SCREEN_BOX | PANF_SCALED_BOX | PANF_KILL_AFTER_SHOW);
    EXPECT_EQ(a->StatePic, -1);
    EXPECT_EQ(a->FixedPic, 2400);
    EXPECT_EQ(a->ClipRight, xdim - 1);
    EXPECT_EQ(a->DrawsLeft, numpages);
    a->DrawsLeft = 0;
    PanelSpriteRec *again = pSpawnFullScreenSprite(pp, 2401, 100, 10, 20);
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->FixedPic, 2401);
    EXPECT_EQ(a->DrawsLeft, numpages) << "a reused piece is drawn again";
    EXPECT_NE(pSpawnFullScreenSprite(pp, 2400, 100, 11, 20), a);
    EXPECT_NE(pSpawnFullScreenSprite(pp, 2400, 101, 10, 20), a);
    EXPECT_EQ(listof(pp).size(), 3u);

    PanelSpriteRec *v = pSpawnFullViewSprite(pp, 2402, 100, 10, 20);
    EXPECT_EQ(v, a) << "the piece of that priority and place is taken";
    EXPECT_EQ(v->Flags & PANF_KILL_AFTER_SHOW, PANF_KILL_AFTER_SHOW) << "flags are only added";
    PanelSpriteRec *w = pSpawnFullViewSprite(pp, 2402, 50, 0, 0);
    EXPECT_EQ(w->Flags & PANF_KILL_AFTER_SHOW, 0u);
    EXPECT_EQ(w->Flags & (PANF_SCREEN_BOX | PANF_SCALED_BOX), PANF_SCREEN_BOX | PANF_SCALED_BOX);

    // Removals by tag and of everything shown once.
    w->Tag = 77;
    EXPECT_TRUE(pKillScreenSpiteIDs(pp, 77));
    EXPECT_FALSE(pKillScreenSpiteIDs(pp, 77));
    pSpawnSprite(pp, nullptr, 128, 0, 0);
    pFlushPerms(pp);
    EXPECT_EQ(listof(pp).size(), 1u);
    pClearSpriteList(pp);
    EXPECT_TRUE(listof(pp).empty());
}

TEST(PanelMotion, BobStopsExactlyAtRest)
{
    if (!sintable[512])
        for (int i = 0; i < 2048; i++) sintable[i] = (int16_t)(16384 * std::sin(i * 3.14159265358979 / 1024));
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, nullptr, 128, 0, 0);
    p->RestX = 160;
    p->RestY = 180;
    p->BobWidth = 10;
    p->BobHeightShift = 2;
    pp->VelX = 40 << 15;
    bool moved = false;
    for (int t = 0; t < 40; t++) {
        pWeaponBob(p, 1);
        if (PanelX(p) != 160 || PanelY(p) != 180) moved = true;
        EXPECT_GE(PanelY(p), 180) << "the bob only goes down";
    }
    EXPECT_TRUE(moved);
    pp->VelX = 0;
    int t = 0;
    while ((p->Flags & PANF_BOBBING) && t++ < 200) pWeaponBob(p, 0);
    EXPECT_EQ(p->Flags & PANF_BOBBING, 0u);
    EXPECT_TRUE(p->BobPhase == 0 || p->BobPhase == 1024);
    EXPECT_EQ(PanelX(p), 160);
    EXPECT_EQ(PanelY(p), 180);
    UziRecoilYadj = 200;  // read unsigned
    pWeaponBob(p, 0);
    EXPECT_EQ(PanelY(p), 380);
    UziRecoilYadj = 0;
    freshplayer();
}

TEST(PanelMotion, DebrisJumpsThenFalls)
{
    PlayerRec *pp = freshplayer();
    PanelSpriteRec *p = pSpawnSprite(pp, nullptr, 64, 100, 100);
    p->VertSpeed = -40000;
    DoBeginPanelJump(p);
    EXPECT_EQ(p->VertSpeed, -32000);
    EXPECT_EQ(p->ScreenY, (100 << 16) - 96000);
    EXPECT_TRUE(p->Flags & PANF_JUMPING);
    for (int i = 0; i < 4; i++) DoPanelJump(p);
    EXPECT_EQ(p->VertSpeed, 0) << "not yet positive: still rising";
    EXPECT_TRUE(p->Flags & PANF_JUMPING);
    DoPanelJump(p);
    EXPECT_EQ(p->VertSpeed, 16000);
    EXPECT_TRUE(p->Flags & PANF_FALLING);
    EXPECT_FALSE(p->Flags & PANF_JUMPING);
    freshplayer();
}

// The yell always draws once from the game generator, whether a weapon key is held or not, and whatever it decides.
TEST(PanelMotion, YellDrawsOnceFromTheGameGenerator)
{
    PlayerRec *pp = freshplayer();
    for (uint32_t bits : {0u, 3u})
        for (int32_t seed : {0, 1, 4000, 65000}) {
            pp->Input.bits = bits;
            randomseed = seed;
            krand1();
            const int32_t once = randomseed;
            randomseed = seed;
            DoPlayerChooseYell(pp);
            EXPECT_EQ(randomseed, once) << "seed " << seed << " bits " << bits;
        }
    freshplayer();
}

// In the game tick every player's sprites are stepped once a tick, alive or dead.
TEST(PanelTick, SteppedEveryTick)
{
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.setstart(2048, 2048, -8192, 0, (int16_t)r);
    ASSERT_TRUE(gamesim::loadlevel(b));
    static const PanelStateRec tick[] = {{1, 3, aMark1, &tick[1], 0}, {2, 3, aMark2, &tick[0], 0}};
    PanelSpriteRec *p = pSpawnSprite(&Player[0], tick, 128, 0, 0);
    calls.clear();
    gamesim::runticks(4);
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(p->CurState, &tick[0]);
    Player[0].Flags |= P_DEAD;
    gamesim::runticks(1);
    EXPECT_EQ(calls.size(), 5u);
    Player[0].Flags &= ~P_DEAD;
    pClearSpriteList(&Player[0]);
}

}  // namespace
