// Bot players and the map scroll mode: the path over sectors, the kept distance, one bot's record, the follow point.
#include <gtest/gtest.h>

#include "gamesim.h"
#include "levelplan.h"
#include "mapbuilder.h"

#include "bots.h"
#include "console.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "menus.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sector.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"

#include "baselayer.h"
#include "build.h"
#include "control.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The engine wall of sector s that joins the two points, in either direction; -1 when there is none.
int32_t wallbetween(int32_t s, int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
        const wallrec &p = wall[w], &q = wall[p.point2];
        if ((p.x == ax && p.y == ay && q.x == bx && q.y == by) || (p.x == bx && p.y == by && q.x == ax && q.y == ay))
            return w;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The path over sectors

// Three rooms in a row, A (the bot's) - B - C (the target's); B's and C's planes vary.
struct RowCase {
    const char *what;
    int32_t bfloor, bceil, blotag, cfloor, cceil;
    bool found;
};

TEST(BotPath, StepsDoorsAndDropsOfARowOfRooms)
{
    const RowCase cases[] = {
        {"an open room", 0, -16384, 0, 0, -16384, true},
        {"a closed door sector counts as open", 0, 0, 16, 0, -16384, true},
        {"a closed lift sector (lotag 22) too", 0, 0, 22, 0, -16384, true},
        {"a closed sector without a door tag is a wall", 0, 0, 0, 0, -16384, false},
        {"a gap of 7168 is wide enough", 0, -7168, 0, 0, -16384, true},
        {"a gap of 7167 is not", 0, -7167, 0, 0, -16384, false},
        {"a step of 18432 is taken", -18432, -40000, 0, 0, -16384, true},
        {"a step of 18433 is refused", -18433, -40000, 0, 0, -16384, false},
        {"a drop of any height is taken", 200000, -16384, 0, 200000, -16384, true},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        const int a = b.addrect(0, 0, 1024, 1024, 0, -16384);
        const int rb = b.addrect(1024, 0, 2048, 1024, c.bfloor, c.bceil);
        const int rc = b.addrect(2048, 0, 3072, 1024, c.cfloor, c.cceil);
        b.sector(rb).lotag = (int16_t)c.blotag;
        b.joinportals();
        b.setstart(512, 512, -8192, 0, a);
        ASSERT_TRUE(gamesim::loadlevel(b));
        Player[1].PosX = 300;
        Player[1].PosY = 512;

        EXPECT_EQ(BotFindPath(1, (int16_t)a, (int16_t)rc), c.found);
        if (!c.found) {
            EXPECT_EQ(goalsect[1], -1);
            EXPECT_EQ(goalwall[1], -1);
            continue;
        }
        EXPECT_EQ(goalsect[1], rb);
        EXPECT_EQ(goalwall[1], wallbetween(a, 1024, 0, 1024, 1024));
        // 64 units past the middle of the wall, into the next room, a little above its floor.
        EXPECT_EQ(goalx[1], 1024 + 64);
        EXPECT_EQ(goaly[1], 512);
        EXPECT_EQ(goalz[1], c.bfloor - 8192);
    }
}

TEST(BotPath, TheOwnSectorIsNeverFoundAndTheWayLeadsThroughTheFirstStep)
{
    fixtures::MapBuilder b;
    const int a = b.addrect(0, 0, 1024, 1024, 0, -16384);
    const int rb = b.addrect(1024, 0, 2048, 1024, 0, -16384);
    const int rc = b.addrect(2048, 0, 3072, 1024, 0, -16384);
    const int rd = b.addrect(3072, 0, 4096, 1024, 0, -16384);
    b.joinportals();
    b.setstart(512, 512, -8192, 0, a);
    ASSERT_TRUE(gamesim::loadlevel(b));
    Player[1].PosX = 512;
    Player[1].PosY = 512;
    EXPECT_FALSE(BotFindPath(1, (int16_t)a, (int16_t)a)) << "a bot with no one to hunt searches for itself";
    EXPECT_TRUE(BotFindPath(1, (int16_t)a, (int16_t)rd));
    EXPECT_EQ(goalsect[1], rb) << "three rooms away, the next step is the neighbour";
    EXPECT_TRUE(BotFindPath(1, (int16_t)rd, (int16_t)a));
    EXPECT_EQ(goalsect[1], rc);
}

// Room A's east side is cut into three openings into room B; the bot's eye decides which it walks through.
TEST(BotPath, TheWallTowardTheNextSectorsCentreIsChosen)
{
    fixtures::MapBuilder b;
    const int a = b.addsector({{0, 0}, {1024, 0}, {1024, 400}, {1024, 600}, {1024, 1024}, {0, 1024}}, 0, -16384);
    const int rb = b.addsector({{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 600}, {1024, 400}}, 0, -16384);
    b.joinportals();
    b.setstart(512, 512, -8192, 0, a);
    ASSERT_TRUE(gamesim::loadlevel(b));
    // B's centre, the average of its corners, is (1365, 508).
    struct Eye {
        int32_t x, y, y1, y2;
    };
    const Eye eyes[] = {{900, 500, 400, 600}, {100, 900, 600, 1024}, {900, 100, 0, 400}};
    for (const Eye &e : eyes) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        Player[1].PosX = e.x;
        Player[1].PosY = e.y;
        ASSERT_TRUE(BotFindPath(1, (int16_t)a, (int16_t)rb));
        EXPECT_EQ(goalwall[1], wallbetween(a, 1024, e.y1, 1024, e.y2));
        EXPECT_EQ(goalx[1], 1024 + 64);
        EXPECT_EQ(goaly[1], (e.y1 + e.y2) / 2);
    }
}

TEST(BotPath, WhenTheCentreLiesBehindAWallTheLongestOpeningIsTaken)
{
    // B is a strip along A's top; A opens into it through two walls, 100 and 156 long, and the line from the eye to
    // B's centre (1433, 122) crosses A's solid east wall below them.
    fixtures::MapBuilder b;
    const int a = b.addsector({{0, 0}, {1024, 0}, {1024, 100}, {1024, 256}, {1024, 1024}, {0, 1024}}, 0, -16384);
    const int rb = b.addsector({{1024, 0}, {2048, 0}, {2048, 256}, {1024, 256}, {1024, 100}}, 0, -16384);
    b.joinportals();
    b.setstart(512, 512, -8192, 0, a);
    ASSERT_TRUE(gamesim::loadlevel(b));
    Player[1].PosX = 512;
    Player[1].PosY = 900;
    ASSERT_TRUE(BotFindPath(1, (int16_t)a, (int16_t)rb));
    EXPECT_EQ(goalwall[1], wallbetween(a, 1024, 100, 1024, 256));
    EXPECT_EQ(goaly[1], 178);
}

// ---------------------------------------------------------------------------------------------------------------
// The kept distance

TEST(BotDistance, SwordHoldersReadTheFistsAndEveryDistanceIsAtLeast128)
{
    struct Case {
        int32_t bot, target, want;
    };
    const Case cases[] = {
        {13, 0, 128},  {13, 13, 128}, {13, 4, 128},   // the sword keeps the fists' row
        {1, 13, 1024}, {8, 13, 2560}, {4, 13, 2560},  // and a sword-holding target the fists' column
        {1, 4, 2560},  {5, 4, 2048},  {7, 0, 1536},  {12, 0, 128}, {12, 7, 128},  // the zero row is raised to 128
    };
    for (const Case &c : cases) EXPECT_EQ(BotKeepDistance(c.bot, c.target), c.want) << c.bot << " against " << c.target;
}

TEST(BotScore, PickupsScoreAndOtherPicturesDoNot)
{
    EXPECT_EQ(getspritescore(0, 1809), 200);
    EXPECT_EQ(getspritescore(0, 1829), 5);
    for (int32_t pic : {1793, 1803, 1818, 1824, 2307, 2313, 3035}) {
        EXPECT_GE(getspritescore(3, pic), 5) << pic;
        EXPECT_LE(getspritescore(3, pic), 200) << pic;
    }
    for (int32_t pic : {0, 1802, 1813, 2306, 2314, 3036}) EXPECT_EQ(getspritescore(0, pic), 0) << pic;
}

// ---------------------------------------------------------------------------------------------------------------
// One bot's record

// A room with the human (player 0) and a bot (player 1) facing each other, both with bodies.
class BotInput : public testing::Test {
protected:
    void SetUp() override
    {
        fixtures::MapBuilder b;
        room = b.addrect(0, 0, 8192, 4096, 0, -32768);
        b.setstart(1024, 2048, -14848, 0, room);
        ASSERT_TRUE(gamesim::loadlevel(b));
        numplayers = 2;
        connecthead = 0;
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        place(0, 5000, 2048, -14848);
        place(1, 1024, 2048, -14848);
        InitAllPlayerSprites();
        BotMode = 1;
        BotLevelSetup();
        Skill = 3;
        MoveSkip4 = 1;
    }
    void TearDown() override
    {
        BotMode = 0;
        numplayers = 1;
        connectpoint2[0] = -1;
        Skill = 2;
    }
    static void place(int p, int32_t x, int32_t y, int32_t z)
    {
        Player[p].PosX = x;
        Player[p].PosY = y;
        Player[p].PosZ = z;
        Player[p].Sector = 0;
        Player[p].Horiz = 100;
    }
    InputPacketRec make()
    {
        InputPacketRec r;
        std::memset(&r, 0x5a, sizeof(r));
        computergetinput(1, &r);
        return r;
    }
    int room = 0;
};

TEST_F(BotInput, IsSetUpAsABot)
{
    EXPECT_EQ(Player[1].IsAI, 1);
    EXPECT_EQ(Player[0].IsAI, 0) << "the local player is no bot";
    ASSERT_GE(Player[1].PlayerSprite, 0);
}

TEST_F(BotInput, OnTheFourthTickTheRecordIsEmpty)
{
    MoveSkip4 = 0;
    const InputPacketRec r = make();
    EXPECT_EQ(r.vel, 0);
    EXPECT_EQ(r.svel, 0);
    EXPECT_EQ(r.angvel, 0);
    EXPECT_EQ(r.aimvel, 0);
    EXPECT_EQ(r.bits, 0u) << "never what the slot held before";
}

TEST_F(BotInput, ASeenTargetIsFacedAimedAtAndFiredOnAtTheHardestSkill)
{
    const int16_t before = Player[1].Ang;
    Player[1].Ang = 1000;
    const InputPacketRec r = make();
    (void)before;
    EXPECT_EQ(goalplayer[1], 0);
    EXPECT_TRUE(r.bits & SK_SHOOT);
    EXPECT_TRUE(r.bits & SK_OPERATE) << "the bot always presses use";
    EXPECT_TRUE(r.bits & SK_AUTO_AIM);
    // Facing straight at the target along +x (within the strafe's drift, none at skill 3).
    EXPECT_EQ(Player[1].Ang, 0);
    EXPECT_GT(r.vel, 1500) << "far from its 128 units: it closes in";
    EXPECT_EQ(r.aimvel, 0) << "level with the target";
}

// The skill sets how often a bot fires at a target it sees, how far its aim strays and how fast it moves.
TEST_F(BotInput, FireRateAimAndSpeedFollowTheSkill)
{
    struct Case {
        int skill;
        double firelo, firehi;  // share of the calls that fire
        int spread;             // the aim strays at most this far from straight at the target
        int strayed;            // and at least this far on some call
    };
    const Case cases[] = {{0, 0.0, 0.03, 256, 200}, {1, 0.38, 0.52, 128, 100}, {2, 0.58, 0.72, 64, 48}, {3, 1.0, 1.0, 0, 0}};
    int32_t fastest[4] = {};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.skill);
        Skill = c.skill;
        constexpr int CALLS = 2000;
        int fired = 0, widest = 0;
        for (int i = 0; i < CALLS; i++) {
            place(1, 1024, 2048, -14848);
            const InputPacketRec r = make();
            fired += (r.bits & SK_SHOOT) != 0;
            const int off = ((Player[1].Ang + 1024) & 2047) - 1024;
            widest = std::max(widest, std::abs(off));
            fastest[c.skill] = std::max<int32_t>(fastest[c.skill], r.vel);
        }
        EXPECT_GE(fired, c.firelo * CALLS);
        EXPECT_LE(fired, c.firehi * CALLS);
        EXPECT_LE(widest, c.spread);
        EXPECT_GE(widest, c.strayed);
    }
    // Closing in: the easiest bot at half the speed, the next at seven eighths.
    EXPECT_NEAR(fastest[0] * 2, fastest[3], 2);
    EXPECT_NEAR(fastest[1] * 8, fastest[3] * 7, 8);
    EXPECT_EQ(fastest[2], fastest[3]);
}

TEST_F(BotInput, TheAimFitsTheByte)
{
    struct Case {
        int32_t targetz, horiz;
        int8_t aim;
    };
    // A target far below and close by: (100 - dz * 8 / dist - horiz) >> 1 is far below -128; far above, far past 127.
    const Case cases[] = {{-14848 + 3000, 100, -128}, {-14848 - 3000, -300, 127}, {-14848, 100, 0}};
    for (const Case &c : cases) {
        place(0, 1100, 2048, c.targetz);
        Player[1].Horiz = c.horiz;
        EXPECT_EQ(make().aimvel, c.aim) << c.targetz << " " << c.horiz;
    }
}

TEST_F(BotInput, TheWeaponKeySelectsTheChosenWeapon)
{
    PlayerRec *pp = &Player[1];
    UserRec *u = User[pp->PlayerSprite];
    ASSERT_NE(u, nullptr);
    struct Case {
        const char *what;
        int8_t inhand;
        uint32_t owned;
        int16_t ammo[10];
        uint8_t nuke, rockettype;
        uint32_t key;
    };
    const Case cases[] = {
        {"fists, stars with ammunition: key 2", 0, 0x3, {0, 30}, 0, 0, 2},
        {"the highest owned with ammunition",
         0,
         0x3 | (1u << 7) | (1u << 9),
         {0, 30, 0, 0, 0, 0, 0, 10, 0, 0},
         0,
         0,
         8},
        {"an owned weapon without enough ammunition is passed over", 0, 0x3 | (1u << 9), {0, 30}, 0, 0, 2},
        {"nothing better than the stars in hand", 1, 0x3, {0, 30}, 0, 0, 0},
        {"the sword in hand asks for nothing", 13, 0x3 | (1u << 9), {0, 30, 0, 0, 0, 0, 0, 0, 0, 30}, 0, 0, 0},
        {"the launcher with a nuke held: its own key changes the mode", 4, 0x13, {0, 0, 0, 0, 5}, 1, 0, 5},
        {"already in nuke mode", 4, 0x13, {0, 0, 0, 0, 5}, 1, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        u->WeaponNum = c.inhand;
        pp->WpnFlags = c.owned;
        for (int i = 0; i < 10; i++) pp->WpnAmmo[i] = c.ammo[i];
        pp->WpnRocketNuke = c.nuke;
        pp->WpnRocketType = c.rockettype;
        InputPacketRec r{};
        BOT_ChooseWeapon(pp, u, &r);
        EXPECT_EQ(r.bits & SK_WEAPON_MASK, c.key);
    }
}

TEST_F(BotInput, AWoundedBotUsesTheMedkitOrStepsToIt)
{
    PlayerRec *pp = &Player[1];
    User[pp->PlayerSprite]->Health = 50;
    pp->InventoryNum = 0;
    InputPacketRec r = make();
    EXPECT_TRUE(r.bits & SK_INV_USE);
    EXPECT_FALSE(r.bits & SK_INV_LEFT);
    pp->InventoryNum = 3;
    r = make();
    EXPECT_TRUE(r.bits & SK_INV_USE);
    EXPECT_TRUE(r.bits & SK_INV_LEFT);
    User[pp->PlayerSprite]->Health = pp->MaxHealth;
    EXPECT_FALSE(make().bits & SK_INV_USE);
}

TEST_F(BotInput, TheSameWorldGivesTheSameRecordsAfterALevelStart)
{
    // Skill 0 draws from the bots' generator for the fire, the jump and the aim's spread.
    Skill = 0;
    std::vector<uint32_t> first;
    for (int i = 0; i < 20; i++) {
        const InputPacketRec r = make();
        first.push_back(r.bits ^ ((uint32_t)(uint16_t)r.vel << 8) ^ (uint32_t)Player[1].Ang);
    }
    BotLevelSetup();
    for (int i = 0; i < 20; i++) {
        const InputPacketRec r = make();
        EXPECT_EQ(r.bits ^ ((uint32_t)(uint16_t)r.vel << 8) ^ (uint32_t)Player[1].Ang, first[(size_t)i]) << i;
    }
    const int32_t seed = randomseed, count = krandcount;
    make();
    EXPECT_EQ(randomseed, seed) << "the game's generator is not drawn from";
    EXPECT_EQ(krandcount, count);
}

TEST_F(BotInput, TheTickTakesTheBotsRecordFromItsReservedSlot)
{
    // The sampler reserved an empty slot for the bot; the tick fills it before taking it.
    for (int p = 0; p < 2; p++) {
        std::memset(&Player[p].InputFifo[0], 0, sizeof(InputPacketRec));
        Player[p].MoveFifoEnd = 1;
    }
    movefifoplc = 0;
    Player[1].IsAI = 1;
    BotsMakeInput();
    EXPECT_TRUE(Player[1].InputFifo[0].bits & SK_OPERATE);
    EXPECT_EQ(Player[0].InputFifo[0].bits, 0u) << "the local player's record is its own";
}

// ---------------------------------------------------------------------------------------------------------------
// Flag games

// A flag level of the sample data played by the player, standing still and never coming back once dead, and seven
// bots: the players split into the two flags' teams by their starts, and the bots carry the other team's flag home
// and score. A capture is seen as the game decides it: a carried flag gone while its living carrier stands in the
// scoring sector of its own colour.
TEST(BotFlagGame, BotsOfBothTeamsCarryTheOtherFlagHomeAndScore)
{
    for (int level : {27, 28}) {
        SCOPED_TRACE(level);
        fixtures::LevelPlan plan = fixtures::levelplan(level);
        ASSERT_EQ(plan.starts.size(), 8u);
        // The harness sets the level up as a game of one; the flags show only in a game of several.
        for (int k = 0; k < plan.map.numsprites(); k++)
            if (plan.map.sprite(k).picnum == 2520) plan.map.sprite(k).extra &= ~0x200;
        gNet = NetRulesRec{};
        gNet.GameType = MULTI_GAME_AI_BOTS;
        ASSERT_TRUE(gamesim::loadlevel(plan.map));
        numplayers = 8;
        connecthead = 0;
        for (int p = 0; p < 8; p++) connectpoint2[p] = p < 7 ? p + 1 : -1;
        for (int p = 0; p < 8; p++) {
            const fixtures::PlanSpot &st = plan.starts[(size_t)p];
            PlayerRec *pp = &Player[p];
            pp->PosX = st.x;
            pp->PosY = st.y;
            pp->PosZ = sector[st.sector].floorz - 14848;
            pp->Sector = (int16_t)st.sector;
            pp->Horiz = pp->HorizBase = 100;
        }
        InitAllPlayerSprites();
        for (int p = 0; p < 8; p++) Player[p].DoPlayerAction = DoPlayerBeginRun;
        BotMode = 1;
        BotLevelSetup();
        BotTeamSetup();
        ASSERT_TRUE(BotTeamGame());
        // The teams: the even starts by one flag, the odd by the other, in the flags' colours.
        const uint8_t red = sprite[Player[0].PlayerSprite].pal, blue = sprite[Player[1].PlayerSprite].pal;
        EXPECT_NE(red, blue);
        for (int p = 0; p < 8; p++) EXPECT_EQ(sprite[Player[p].PlayerSprite].pal, p % 2 ? blue : red) << p;

        // Flags being carried, by sprite: the carrier's player number.
        std::vector<int> carrier(MAXSPRITES, -1);
        int captures[2] = {0, 0};
        bool taken = false;
        for (int t = 0; t < 6000 && !(captures[0] && captures[1]); t++) {
            for (int p = 0; p < 8; p++) {
                Player[p].MoveFifoEnd = movefifoplc + 1;
                std::memset(&Player[p].InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)], 0, sizeof(InputPacketRec));
            }
            gamesim::tick();
            for (int16_t i = 0; i < MAXSPRITES; i++) {
                const UserRec *fu = User[i];
                const bool carried = fu && sprite[i].statnum == STAT_ITEM && fu->ID == 2520 && fu->Attach >= 0;
                if (carrier[(size_t)i] >= 0 && !(carried && fu->Attach == Player[carrier[(size_t)i]].PlayerSprite)) {
                    const PlayerRec *cp = &Player[carrier[(size_t)i]];
                    const spriterec *body = &sprite[cp->PlayerSprite];
                    if (!(cp->Flags & P_DEAD) && sector[body->sectnum].hitag == 9000 &&
                        sector[body->sectnum].lotag == body->pal) {
                        EXPECT_GT(carrier[(size_t)i], 0) << "the player stood still: a bot scored";
                        captures[body->pal == blue]++;
                    }
                    carrier[(size_t)i] = -1;
                }
                if (carried && carrier[(size_t)i] < 0)
                    for (int p = 0; p < 8; p++)
                        if (Player[p].PlayerSprite == fu->Attach) {
                            carrier[(size_t)i] = p;
                            taken = true;
                        }
            }
        }
        EXPECT_TRUE(taken) << "nobody took a flag";
        EXPECT_GT(captures[0], 0) << "the team of the first start never scored";
        EXPECT_GT(captures[1], 0) << "the team of the second start never scored";
        BotMode = 0;
        numplayers = 1;
        connectpoint2[0] = -1;
        gNet = NetRulesRec{};
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Map scroll mode

int32_t fakeclock() { return 0; }
uint8_t keyfor(int32_t f) { return (uint8_t)(0x80 + f); }

class ScrollMode : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildkeytranslationtable();
        ASSERT_EQ(initsystem(), 0);
        ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
        const std::vector<uint8_t> tables = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(tables.data(), (int32_t)tables.size()), 0);
    }
    void SetUp() override
    {
        CONTROL_ClearAssignments();
        CONTROL_ClearFlags();
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) {
            CONTROL_DefineFlag(f, 0);
            CONTROL_MapKey(f, keyfor(f), KEYUNDEFINED);
        }
        CONTROL_MouseEnabled = 0;
        CONTROL_JoystickEnabled = 0;
        std::memset(keystatus, 0, sizeof(keystatus));
        InputMode = HelpInputMode = ConPanel = 0;
        MenuInputMode = UsingMenus = 0;
        x_min_bound = y_min_bound = -100000;
        x_max_bound = y_max_bound = 100000;
        ScrollMode2D = 1;
        std::memset(&pp, 0, sizeof(pp));
        pp.PosX = 777;
        pp.PosY = -555;
        frame({});
    }
    // One frame with exactly these functions held and these axis values from the sampler.
    void frame(const std::vector<int32_t> &funcs, int32_t dz = 0, int32_t dyaw = 0)
    {
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
        for (int32_t f : funcs) keystatus[keyfor(f)] = 1;
        ControlInputRec sampled{};
        sampled.dz = dz;
        sampled.dyaw = dyaw;
        MoveScrollMode2D(&pp, &sampled);
    }
    PlayerRec pp;
};

TEST_F(ScrollMode, KeysAndAxesMoveTheFollowPointTurnedByThePlayersFacing)
{
    struct Case {
        const char *what;
        std::vector<int32_t> funcs;
        int16_t ang;
        int32_t dz, dyaw;
        int32_t fvel, svel, dx, dy;
    };
    const Case cases[] = {
        {"forward along +x", {gamefunc_Move_Forward}, 0, 0, 0, 35, 0, 1120, 0},
        {"forward along +y", {gamefunc_Move_Forward}, 512, 0, 0, 35, 0, 0, 1120},
        {"forward along -x", {gamefunc_Move_Forward}, 1024, 0, 0, 35, 0, -1120, 0},
        {"backward", {gamefunc_Move_Backward}, 0, 0, 0, -35, 0, -1120, 0},
        {"strafe left", {gamefunc_Strafe_Left}, 0, 0, 0, 0, 35, 0, -1120},
        {"turn keys slide the map too", {gamefunc_Turn_Right}, 0, 0, 0, 0, -35, 0, 1120},
        {"the mouse alone", {}, 0, -64 * 50, 0, 50, 0, 1600, 0},
        {"key and mouse add before the clamp", {gamefunc_Move_Forward}, 0, -64 * 50, 0, 80, 0, 2560, 0},
        {"the mouse is clamped too", {}, 0, 64 * 300, 0, -80, 0, -2560, 0},
        {"turning axis slides only with Strafe held", {gamefunc_Strafe}, 0, 0, -64 * 30, 0, 30, 0, -960},
        {"without Strafe the turning axis does nothing", {}, 0, 0, -64 * 30, 0, 0, 0, 0},
        {"strafe axis and key add", {gamefunc_Strafe, gamefunc_Strafe_Left}, 0, 0, -64 * 30, 0, 65, 0, -2080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pp.Ang = c.ang;
        const int32_t x = Follow_posx = 1000, y = Follow_posy = 2000;
        frame(c.funcs, c.dz, c.dyaw);
        EXPECT_EQ(mfvel, c.fvel);
        EXPECT_EQ(mfsvel, c.svel);
        EXPECT_EQ(Follow_posx - x, c.dx);
        EXPECT_EQ(Follow_posy - y, c.dy);
    }
}

TEST_F(ScrollMode, ThePointStaysInsideTheMap)
{
    x_min_bound = -2000;
    x_max_bound = 1500;
    y_min_bound = 0;
    y_max_bound = 3000;
    Follow_posx = 1000;
    Follow_posy = 2000;
    pp.Ang = 0;
    frame({gamefunc_Move_Forward});
    EXPECT_EQ(Follow_posx, 1500);
    pp.Ang = 512;
    frame({gamefunc_Move_Forward});
    frame({gamefunc_Move_Forward});
    EXPECT_EQ(Follow_posy, 3000);
    pp.Ang = 1024;
    for (int i = 0; i < 5; i++) frame({gamefunc_Move_Forward});
    EXPECT_EQ(Follow_posx, -2000);
}

TEST_F(ScrollMode, TheFollowKeyLeavesScrollModeAndCentreViewRecentres)
{
    Follow_posx = 10;
    Follow_posy = 20;
    frame({gamefunc_Center_View});
    EXPECT_EQ(Follow_posx, 777);
    EXPECT_EQ(Follow_posy, -555);
    EXPECT_EQ(ScrollMode2D, 1);

    Follow_posx = 10;
    frame({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 0);
    EXPECT_EQ(Follow_posx, 777);
    frame({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 0) << "held, not pressed again";
    frame({});
    frame({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 1);
}

TEST_F(ScrollMode, MenusStopItAndTheConsoleTakesTheKeys)
{
    Follow_posx = 1000;
    Follow_posy = 2000;
    UsingMenus = 1;
    frame({gamefunc_Move_Forward}, -64 * 50);
    EXPECT_EQ(Follow_posx, 1000);
    EXPECT_EQ(mfvel, 0);
    UsingMenus = 0;
    ConPanel = 1;
    frame({gamefunc_Move_Forward, gamefunc_Strafe_Left, gamefunc_Turn_Left});
    EXPECT_EQ(mfvel, 0);
    EXPECT_EQ(mfsvel, 0);
    frame({gamefunc_Move_Forward}, -64 * 50);
    EXPECT_EQ(mfvel, 50) << "the mouse still moves it";
    ConPanel = 0;
    InputMode = 1;
    frame({gamefunc_Move_Forward, gamefunc_Strafe_Left});
    EXPECT_EQ(mfvel, 35) << "typing a line takes only the strafe keys";
    EXPECT_EQ(mfsvel, 0);
}

}  // namespace
