// Input sampling: control states and keys to input records, the averaging over a packet and the queue limit.
#include <gtest/gtest.h>

#include "config.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "input.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "player.h"
#include "panel.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "control.h"
#include "engine.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t fakeclock() { return 0; }

// Every game function the sampler reads is bound to its own key: function f to scan code keyfor(f).
uint8_t keyfor(int32_t f) { return (uint8_t)(0x80 + f); }

class Input : public testing::Test {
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
        app_sethooks();  // as the game's entry point does: the engine's faketimerhandler reaches the sampler
        CONTROL_ClearAssignments();
        CONTROL_ClearFlags();
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) {
            CONTROL_DefineFlag(f, 0);
            CONTROL_MapKey(f, keyfor(f), KEYUNDEFINED);
        }
        CONTROL_MouseEnabled = 0;
        CONTROL_JoystickEnabled = 0;
        std::memset(keystatus, 0, sizeof(keystatus));
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        std::memset(AveragePacket, 0, sizeof(AveragePacket));
        std::memset(User, 0, sizeof(UserRec *) * MAXSPRITES);
        movefifoplc = 0;
        turnheldtime = 0;
        MultiPlayQuitFlag = PauseKeySet = GamePaused = 0;
        InputMode = MessageInputMode = ConInputMode = HelpInputMode = 0;
        MenuInputMode = UsingMenus = MenuButtonAutoRun = MenuButtonAutoAim = 0;
        ScrollMode2D = 0;
        dimensionmode = 3;
        CommEnabled = 0;
        MovesPerPacket = 1;
        move_scale = turn_scale = 256;
        gs.MouseAiming = 0;
        gs.MouseInvert = 0;
        gs.AutoRun = gs.AutoAim = 0;
        gNet.GameType = 0;
        ready2send = 1;
        totalclock = ototalclock = 0;
        myconnectindex = 0;
        screenpeek = 0;
        sample({});  // forget the previous test's button states
        sample({});
    }

    // One sample with exactly these game functions held.
    InputPacketRec sample(std::initializer_list<int32_t> funcs)
    {
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
        for (int32_t f : funcs) keystatus[keyfor(f)] = 1;
        InputPacketRec r;
        std::memset(&r, 0xcc, sizeof(r));
        getinput(&r);
        return r;
    }

    // One sample of given axis values and held functions, past the control library.
    InputPacketRec axes(int32_t dz, int32_t dyaw, int32_t dx, const std::vector<int32_t> &funcs = {})
    {
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
        for (int32_t f : funcs) keystatus[keyfor(f)] = 1;
        ControlInputRec info{};
        CONTROL_GetInput(&info);
        info.dz = dz;
        info.dyaw = dyaw;
        info.dx = dx;
        InputPacketRec r;
        getinput_controls(&info, &r);
        return r;
    }
};

TEST_F(Input, MovementKeysToWorldAxes)
{
    struct Case {
        std::vector<int32_t> funcs;
        int16_t ang;
        int32_t flags;
        int16_t vel, svel;
        int8_t angvel;
    };
    // Key speed 35 (70 running); the record's vel = (vel cos a + svel sin a) >> 9 and svel = (vel sin a +
    // svel sin(a - 512)) >> 9, so a speed of 35 along an axis is 35 * 16384 / 512 = 1120.
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 0},
        {{gamefunc_Move_Forward}, 0, 0, 1120, 0, 0},
        {{gamefunc_Move_Backward}, 0, 0, -1120, 0, 0},
        {{gamefunc_Move_Forward, gamefunc_Run}, 0, 0, 2240, 0, 0},
        {{gamefunc_Move_Forward}, 0, P_RUN_LOCK, 2240, 0, 0},
        {{gamefunc_Move_Forward}, 512, 0, 0, 1120, 0},
        {{gamefunc_Move_Forward}, 1024, 0, -1120, 0, 0},
        {{gamefunc_Strafe_Left}, 0, 0, 0, -1120, 0},
        {{gamefunc_Strafe_Right}, 0, 0, 0, 1120, 0},
        {{gamefunc_Strafe_Left}, 512, 0, 1120, 0, 0},
        {{gamefunc_Move_Forward, gamefunc_Move_Backward, gamefunc_Strafe_Left, gamefunc_Strafe_Right}, 0, 0, 0, 0, 0},
        // Strafe turns the turn keys into sideways movement.
        {{gamefunc_Strafe, gamefunc_Turn_Left}, 0, 0, 0, -1120, 0},
        {{gamefunc_Strafe, gamefunc_Turn_Right, gamefunc_Run}, 0, 0, 0, 2240, 0},
        // Forward and a quarter-turn diagonal: 35 cos 256 = 35 * 11585 >> 9 twice, summed per axis.
        {{gamefunc_Move_Forward}, 256, 0, (int16_t)((35 * 11585) >> 9), (int16_t)((35 * 11585) >> 9), 0},
    };
    for (const Case &c : cases) {
        SetUp();
        Player[0].Ang = c.ang;
        Player[0].Flags = c.flags;
        InputPacketRec r = sample({});
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
        for (int32_t f : c.funcs) keystatus[keyfor(f)] = 1;
        getinput(&r);
        SCOPED_TRACE(testing::Message() << "case with " << c.funcs.size() << " keys at angle " << c.ang);
        EXPECT_EQ(r.vel, c.vel);
        EXPECT_EQ(r.svel, c.svel);
        EXPECT_EQ(r.angvel, c.angvel);
        EXPECT_EQ(r.aimvel, 0);
        EXPECT_EQ(r.pad[0], 0);
        EXPECT_EQ(r.pad[1], 0);
    }
}

TEST_F(Input, ButtonsToActionBits)
{
    struct Case {
        int32_t func;
        uint32_t bits;
    };
    const Case cases[] = {
        {gamefunc_Center_View, SK_CENTER_VIEW},
        {gamefunc_Run, SK_RUN},
        {gamefunc_Fire, SK_SHOOT},
        {gamefunc_Aim_Up, SK_SNAP_UP},
        {gamefunc_Aim_Down, SK_SNAP_DOWN},
        {gamefunc_Look_Up, SK_LOOK_UP},
        {gamefunc_Look_Down, SK_LOOK_DOWN},
        {gamefunc_Open, SK_OPERATE},
        {gamefunc_Jump, SK_JUMP},
        {gamefunc_Crouch, SK_CRAWL},
        {gamefunc_TurnAround, SK_TURN_180},
        {gamefunc_Inventory_Left, SK_INV_LEFT},
        {gamefunc_Inventory_Right, SK_INV_RIGHT},
        {gamefunc_Inventory, SK_INV_USE},
        {gamefunc_Holster_Weapon, SK_HIDE_WEAPON},
        {gamefunc_AutoRun, SK_RUN_LOCK},
        // Weapon keys give the weapon + 1 in bits 0-3, inventory keys the item + 1 in bits 4-6.
        {gamefunc_Weapon_1, 1},
        {gamefunc_Weapon_1 + 4, 5},
        {gamefunc_Weapon_10, 10},
        {gamefunc_Med_Kit, 1 << 4},
        {gamefunc_Smoke_Bomb, 3 << 4},
        {gamefunc_Night_Vision, 4 << 4},
        {gamefunc_Gas_Bomb, 5 << 4},
        {gamefunc_Flash_Bomb, 6 << 4},
        {gamefunc_Caltrops, 7 << 4},
    };
    for (const Case &c : cases) {
        SetUp();
        const InputPacketRec r = sample({c.func});
        EXPECT_EQ(r.bits, c.bits) << "function " << c.func;
    }

    SetUp();
    EXPECT_EQ(sample({gamefunc_Weapon_1 + 1, gamefunc_Weapon_1 + 6}).bits, 2u) << "the first weapon key held wins";
    EXPECT_EQ(sample({gamefunc_Med_Kit, gamefunc_Caltrops}).bits, 7u << 4) << "a later inventory key wins";
    dimensionmode = 5;
    EXPECT_EQ(sample({gamefunc_Flash_Bomb}).bits, 0u) << "no flash bomb in the map view";

    keystatus[sc_Space] = 1;
    EXPECT_EQ(sample({}).bits, SK_SPACE_BAR);
    keystatus[sc_Space] = 0;
    keystatus[0x45] = 1;  // Num Lock
    EXPECT_EQ(sample({}).bits, SK_CRAWL_LOCK);
}

TEST_F(Input, PauseTypingAndLeaving)
{
    MultiPlayQuitFlag = 1;
    EXPECT_EQ(sample({gamefunc_Fire}).bits, SK_SHOOT | SK_QUIT_GAME);

    // With the pause toggle on only the leave bit reaches the record.
    PauseKeySet = 1;
    InputPacketRec r = sample({gamefunc_Fire, gamefunc_Move_Forward, gamefunc_Turn_Left});
    EXPECT_EQ(r.bits, SK_QUIT_GAME);
    EXPECT_EQ(r.vel, 0);
    EXPECT_EQ(r.angvel, 0);
    MultiPlayQuitFlag = 0;
    EXPECT_EQ(sample({gamefunc_Fire}).bits, 0u);
    PauseKeySet = 0;

    // A text line being typed keeps the keys out of the game.
    InputMode = 1;
    r = sample({gamefunc_Fire, gamefunc_Move_Forward});
    EXPECT_EQ(r.bits, 0u);
    EXPECT_EQ(r.vel, 0);
    InputMode = 0;
    UsingMenus = 1;
    EXPECT_EQ(sample({gamefunc_Fire}).bits, SK_MENU_INPUT) << "a menu keeps the keys out and says so in the record";
    UsingMenus = 0;
    HelpInputMode = 1;
    EXPECT_EQ(sample({}).bits & SK_MENU_INPUT, SK_MENU_INPUT) << "the help screens too";
    HelpInputMode = 0;
}

TEST_F(Input, MenuSwitchesAndNetworkPause)
{
    // The menus changed auto-run: a toggle only when the player's run lock differs from the setting.
    gs.AutoRun = 1;
    MenuButtonAutoRun = 1;
    EXPECT_EQ(sample({}).bits, SK_RUN_LOCK);
    EXPECT_EQ(MenuButtonAutoRun, 0);
    Player[0].Flags |= P_RUN_LOCK;
    MenuButtonAutoRun = 1;
    EXPECT_EQ(sample({}).bits, 0u);

    gs.AutoAim = 1;
    MenuButtonAutoAim = 1;
    EXPECT_EQ(sample({}).bits, SK_AUTO_AIM);
    EXPECT_EQ(MenuButtonAutoAim, 0);
    Player[0].Flags |= P_AUTO_AIM;
    MenuButtonAutoAim = 1;
    EXPECT_EQ(sample({}).bits, 0u);

    // In a network game the pause key becomes a request bit and is released.
    CommEnabled = 1;
    keystatus[0x59] = 1;
    EXPECT_EQ(sample({}).bits, SK_PAUSE);
    EXPECT_EQ(keystatus[0x59], 0);
    EXPECT_EQ(PauseKeySet, 0);
    CommEnabled = 0;
}

TEST_F(Input, HeldTurnStartsSlow)
{
    struct Case {
        int32_t flags;
        bool run, vehicle;
        int8_t fast;
    };
    SECTOR_OBJECT vehicle{};
    const Case cases[] = {
        {0, false, false, 18}, {0, true, false, 28}, {P_RUN_LOCK, false, false, 28},
        {0, false, true, 54},  {0, true, true, 84},
    };
    for (const Case &c : cases) {
        SetUp();
        Player[0].Flags = c.flags;
        Player[0].SectObjControl = c.vehicle ? &vehicle : nullptr;
        for (int32_t dir : {-1, 1}) {
            const int32_t func = dir < 0 ? gamefunc_Turn_Left : gamefunc_Turn_Right;
            std::vector<int32_t> got;
            for (int32_t tic = 0; tic < 7; tic++) {
                InputPacketRec r = c.run ? sample({func, gamefunc_Run}) : sample({func});
                got.push_back(r.angvel);
            }
            const std::vector<int32_t> want = {3 * dir,      3 * dir,      3 * dir,     3 * dir,
                                               c.fast * dir, c.fast * dir, c.fast * dir};
            EXPECT_EQ(got, want) << "fast turn " << (int)c.fast;
            // Letting go starts the slow turn again.
            sample({});
            EXPECT_EQ(turnheldtime, 0);
            EXPECT_EQ((c.run ? sample({func, gamefunc_Run}) : sample({func})).angvel, 3 * dir);
            sample({});
        }
    }
}

TEST_F(Input, ClampsAndMouseAxes)
{
    struct Case {
        int32_t mouseaiming, flags, invert;
        int32_t dz, dyaw, dx;
        std::vector<int32_t> funcs;
        int16_t vel, svel;  // before rotation at angle 0: record vel = vel * 32, svel = -svel * 32
        int8_t angvel, aimvel;
    };
    const Case cases[] = {
        // Turning: the axis / 256, rounded up when positive and down otherwise; clamped to -100..100.
        {0, 0, 0, 0, 1, 0, {}, 0, 0, 1, 0},
        {0, 0, 0, 0, -1, 0, {}, 0, 0, -1, 0},
        {0, 0, 0, 0, 256, 0, {}, 0, 0, 1, 0},
        {0, 0, 0, 0, 257, 0, {}, 0, 0, 2, 0},
        {0, 0, 0, 0, -257, 0, {}, 0, 0, -2, 0},
        {0, 0, 0, 0, 256 * 150, 0, {}, 0, 0, 100, 0},
        {0, 0, 0, 0, -256 * 150, 0, {}, 0, 0, -100, 0},
        // The moving axis moves the player when it does not aim: -(axis) >> 6; clamped to -80..80.
        {0, 0, 0, -64 * 10, 0, 0, {}, 10, 0, 0, 0},
        {0, 0, 0, -64 * 100, 0, 0, {}, 80, 0, 0, 0},
        {0, 0, 0, -64 * 60, 0, 0, {gamefunc_Move_Forward}, 80, 0, 0, 0},
        {0, 0, 0, 64 * 100, 0, 0, {}, -80, 0, 0, 0},
        // The strafing axis and a turning axis under Strafe move sideways.
        {0, 0, 0, 0, 0, 20, {}, 0, -20, 0, 0},
        {0, 0, 0, 0, 0, -200, {}, 0, 80, 0, 0},
        {0, 0, 0, 0, -64 * 5, 0, {gamefunc_Strafe}, 0, 5, 0, 0},
        // Aiming (the mouse-aim flag on): axis / 1024 rounded away from zero, clamped, negated when inverted.
        {0, P_MOUSE_AIMING, 0, 1, 0, 0, {}, 0, 0, 0, 1},
        {0, P_MOUSE_AIMING, 0, -1, 0, 0, {}, 0, 0, 0, -1},
        {0, P_MOUSE_AIMING, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {0, P_MOUSE_AIMING, 0, 1024, 0, 0, {}, 0, 0, 0, 1},
        {0, P_MOUSE_AIMING, 0, 1025, 0, 0, {}, 0, 0, 0, 2},
        {0, P_MOUSE_AIMING, 0, 1024 * 500, 0, 0, {}, 0, 0, 0, 127},
        {0, P_MOUSE_AIMING, 0, -1024 * 500, 0, 0, {}, 0, 0, 0, -128},
        {0, P_MOUSE_AIMING, 1, 1025, 0, 0, {}, 0, 0, 0, -2},
        // Inverted at full deflection: still the opposite way, never wrapped round.
        {0, P_MOUSE_AIMING, 1, -1024 * 500, 0, 0, {}, 0, 0, 0, 127},
        {0, P_MOUSE_AIMING, 1, 1024 * 500, 0, 0, {}, 0, 0, 0, -128},
        {0, P_MOUSE_AIMING, 1, -1024 * 128, 0, 0, {}, 0, 0, 0, 127},
        {0, P_MOUSE_AIMING, 1, 1024 * 127, 0, 0, {}, 0, 0, 0, -127},
        // Any other aiming setting: neither aim nor movement from the moving axis.
        {2, P_MOUSE_AIMING, 0, 5000, 0, 0, {}, 0, 0, 0, 0},
        {2, 0, 0, -64 * 10, 0, 0, {}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        gs.MouseAiming = c.mouseaiming;
        gs.MouseInvert = c.invert;
        Player[0].Flags = c.flags;
        const InputPacketRec r = axes(c.dz, c.dyaw, c.dx, c.funcs);
        SCOPED_TRACE(testing::Message() << "dz " << c.dz << " dyaw " << c.dyaw << " dx " << c.dx);
        EXPECT_EQ(r.vel, c.vel * 32);
        EXPECT_EQ(r.svel, -c.svel * 32);
        EXPECT_EQ(r.angvel, c.angvel);
        EXPECT_EQ(r.aimvel, c.aimvel);
    }
}

TEST_F(Input, MouseAimingHoldAndToggle)
{
    // Hold to aim: the flag follows the button; letting go asks to look level again (bit 12).
    gs.MouseAiming = 1;
    EXPECT_EQ(axes(2048, 0, 0, {gamefunc_Mouse_Aiming}).aimvel, 2);
    EXPECT_TRUE(Player[0].Flags & P_MOUSE_AIMING);
    EXPECT_EQ(gs.MouseAimingOn, 1);
    InputPacketRec r = axes(-640, 0, 0);
    EXPECT_EQ(r.bits, SK_LOOK_UP);
    EXPECT_EQ(r.aimvel, 0);
    EXPECT_EQ(r.vel, 10 * 32);
    EXPECT_FALSE(Player[0].Flags & P_MOUSE_AIMING);
    EXPECT_EQ(gs.MouseAimingOn, 0);
    EXPECT_EQ(axes(0, 0, 0).bits, 0u);

    // Toggle: a new press switches, holding does not switch again; switching off asks to look level.
    SetUp();
    gs.MouseAiming = 0;
    axes(0, 0, 0, {gamefunc_Mouse_Aiming});
    EXPECT_TRUE(Player[0].Flags & P_MOUSE_AIMING);
    EXPECT_EQ(axes(1, 0, 0, {gamefunc_Mouse_Aiming}).aimvel, 1);
    EXPECT_TRUE(Player[0].Flags & P_MOUSE_AIMING);
    axes(0, 0, 0);
    r = axes(0, 0, 0, {gamefunc_Mouse_Aiming});
    EXPECT_FALSE(Player[0].Flags & P_MOUSE_AIMING);
    EXPECT_EQ(r.bits, SK_LOOK_UP);
}

TEST_F(Input, MapKeyStepsTheMapModes)
{
    Player[0].PosX = 111;
    Player[0].PosY = 222;
    const int32_t want[] = {5, 6, 3, 5};
    for (int32_t mode : want) {
        sample({gamefunc_Map});
        sample({});
        EXPECT_EQ(dimensionmode, mode);
        EXPECT_EQ(Follow_posx, 111);
        EXPECT_EQ(Follow_posy, 222);
    }
    // The follow key toggles the free scrolling only on a new press in a map mode; while it is on, the keys do
    // not reach the player.
    ScrollMode2D = 0;
    sample({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 1);
    EXPECT_EQ(sample({gamefunc_Map_Follow_Mode, gamefunc_Fire}).bits, 0u);
    EXPECT_EQ(ScrollMode2D, 1) << "held, not pressed again";
    sample({});
    sample({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 0);
    // Back to the 3D view ends the scrolling.
    sample({});
    ScrollMode2D = 1;
    dimensionmode = 6;
    sample({gamefunc_Map});
    EXPECT_EQ(dimensionmode, 3);
    EXPECT_EQ(ScrollMode2D, 0);
    EXPECT_EQ(MirrorDelay, 1);
    dimensionmode = 3;
    sample({});
    sample({gamefunc_Map_Follow_Mode});
    EXPECT_EQ(ScrollMode2D, 0) << "no follow toggle in the 3D view";
}

TEST_F(Input, CoopViewStepsThroughThePlayers)
{
    const int32_t oldnext0 = connectpoint2[0], oldnext1 = connectpoint2[1];
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    sample({gamefunc_See_Co_Op_View});
    EXPECT_EQ(screenpeek, 0) << "only in a cooperative game";
    gNet.GameType = 3;
    sample({});
    sample({gamefunc_See_Co_Op_View});
    EXPECT_EQ(screenpeek, 1);
    sample({});
    sample({gamefunc_See_Co_Op_View});
    EXPECT_EQ(screenpeek, 0) << "after the last, the first";
    connectpoint2[0] = oldnext0;
    connectpoint2[1] = oldnext1;
}

TEST(WeaponChoice, NextAndPrevious)
{
    const int16_t full[14] = {1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    const int16_t noammo3[14] = {1, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    struct Case {
        int32_t w;
        uint32_t owned;
        const int16_t *ammo;
        int32_t next, prev;
    };
    const Case cases[] = {
        {2, 0x3ff, full, 3, 1},
        {2, 0x3ff, noammo3, 4, 1},  // no ammunition for 3
        {4, 0x3ff, noammo3, 5, 2},  // back past 3 as well
        {9, 0x3ff, full, 13, 8},    // nothing above 9: 13
        {2, (1 << 0) | (1 << 2) | (1 << 7), full, 7, 0},
        {7, (1 << 0) | (1 << 2) | (1 << 7), full, 13, 2},
        {0, 0x3ff, full, 14, 9},   // next from 0 gives 14 at once; previous wraps to 9
        {1, 0x3ff, full, 2, 14},   // previous from 1 gives 14
        {13, 0x3ff, full, 1, 13},  // next from 13 searches from 1; previous stays 13
        {13, 1 << 5, full, 5, 13},
        {3, 1 << 0, noammo3, 13, 0},  // weapon 0 ends the downward search when owned
        {5, (1 << 8) | (1 << 0), full, 8, 0},
        {3, (1 << 8), full, 8, 8},  // downward wraps below 0 to 9 and finds 8
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NextWeaponChoice(c.w, c.owned, c.ammo), c.next) << "next from " << c.w;
        EXPECT_EQ(PrevWeaponChoice(c.w, c.owned, c.ammo), c.prev) << "previous from " << c.w;
    }
    // Owning nothing: the downward search gives up after one turn instead of running for ever.
    EXPECT_EQ(PrevWeaponChoice(5, 0, full), 5);
}

TEST_F(Input, NextWeaponKeyFromTheHeldWeapon)
{
    UserRec u{};
    u.WeaponNum = 2;
    Player[0].PlayerSprite = 7;
    User[7] = &u;
    Player[0].WpnFlags = (1 << 0) | (1 << 2) | (1 << 6);
    for (int16_t &a : Player[0].WpnAmmo) a = 3;

    EXPECT_EQ(sample({gamefunc_Next_Weapon}).bits & SK_WEAPON_MASK, 7u);
    // The button was cleared: holding it does not choose again.
    EXPECT_EQ(sample({gamefunc_Next_Weapon}).bits & SK_WEAPON_MASK, 0u);
    sample({});
    EXPECT_EQ(sample({gamefunc_Previous_Weapon}).bits & SK_WEAPON_MASK, 1u);
    User[7] = nullptr;
}

TEST_F(Input, PacketAveragingAndCopies)
{
    MovesPerPacket = 4;
    // Forward on two of four tics, Fire on one only: the fourth tic stores the average and the OR.
    const std::vector<std::vector<int32_t>> tics = {
        {gamefunc_Move_Forward}, {gamefunc_Move_Forward, gamefunc_Fire}, {}, {}};
    for (size_t i = 0; i < tics.size(); i++) {
        for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
        for (int32_t f : tics[i]) keystatus[keyfor(f)] = 1;
        totalclock += 3;
        faketimerhandler();
        EXPECT_EQ(Player[0].MoveFifoEnd, (int32_t)i + 1);
    }
    // Tic 0 starts a group (end 0 AND 3 = 0): it is stored at once as the average of its own sample.
    EXPECT_EQ(Player[0].InputFifo[0].vel, 1120 / 4);
    // Tics 1..3 repeat the record before them.
    for (int i = 1; i < 4; i++) {
        EXPECT_EQ(Player[0].InputFifo[i].vel, Player[0].InputFifo[0].vel) << i;
        EXPECT_EQ(Player[0].InputFifo[i].bits, Player[0].InputFifo[0].bits) << i;
    }
    // The next group's first tic stores the average of the four samples since then.
    for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) keystatus[keyfor(f)] = 0;
    totalclock += 3;
    faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 5);
    EXPECT_EQ(Player[0].InputFifo[4].vel, 1120 / 4);
    EXPECT_EQ(Player[0].InputFifo[4].bits, SK_SHOOT) << "a key held for one tic of the group shows";
    for (int32_t s : AveragePacket) EXPECT_EQ(s, 0);
}

TEST_F(Input, OneTicPerCallAndOnlyWhileALevelRuns)
{
    totalclock = 2;
    faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 0) << "no tic due before 3 counts";
    totalclock = 30;
    faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 1);
    EXPECT_EQ(ototalclock, 3) << "one tic per call, the later calls catch up";
    for (int i = 0; i < 9; i++) faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 10);
    faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 10);

    ready2send = 0;
    totalclock += 30;
    faketimerhandler();
    EXPECT_EQ(Player[0].MoveFifoEnd, 10);
    EXPECT_EQ(ototalclock, 30);
}

TEST_F(Input, TheGameSetsTheEngineHooks)
{
    // Without hooks the engine's calls reach nothing: no tic is sampled, and the start-up log stays as it is.
    setfaketimerhandler(nullptr);
    startwin_setwindow(nullptr);
    const std::string before = startwin_messages();
    totalclock = 3;
    faketimerhandler();
    initprintf("Loading sound and graphics...\n");
    EXPECT_EQ(Player[0].MoveFifoEnd, 0);
    EXPECT_EQ(std::string(startwin_messages()), before);

    // The game's start-up sets both: the engine's timer calls sample input, and what is printed is kept for the
    // start-up window's message view.
    app_sethooks();
    EXPECT_EQ(getfaketimerhandler(), &GameTimerHandler);
    // the game's own window, which keeps the same log for its message view
    EXPECT_NE(startwin_getwindow(), nullptr);
    EXPECT_NE(startwin_getwindow(), &startwin_messagelog);
    faketimerhandler();
    initprintf("Loading sound and graphics...\n");
    EXPECT_EQ(Player[0].MoveFifoEnd, 1);
    EXPECT_EQ(std::string(startwin_messages()), before + "Loading sound and graphics...\n");
}

TEST_F(Input, QueueStopsAtTheLimitAhead)
{
    for (int32_t mpp : {1, 4}) {
        SetUp();
        MovesPerPacket = mpp;
        movefifoplc = 40;
        Player[0].MoveFifoEnd = 40;
        int32_t most = 0;
        for (int i = 0; i < 300; i++) {
            totalclock += 3;
            faketimerhandler();
            most = std::max(most, Player[0].MoveFifoEnd - movefifoplc);
        }
        EXPECT_EQ(most, MAXQUEUEAHEAD) << "MovesPerPacket " << mpp;
        EXPECT_EQ(ototalclock, totalclock) << "stalled tics are still counted off";

        // The simulation catching up lets sampling go on.
        movefifoplc += 30;
        totalclock += 3;
        faketimerhandler();
        EXPECT_EQ(Player[0].MoveFifoEnd - movefifoplc, MAXQUEUEAHEAD - 29);
    }
}

TEST(InputRecord, TwelveBytesLittleEndian)
{
    InputPacketRec r{};
    r.vel = -2;
    r.svel = 0x1234;
    r.angvel = -100;
    r.aimvel = 127;
    r.pad[0] = 9;  // never written
    r.bits = 0x80000001u | SK_SHOOT;
    uint8_t b[12];
    InputPacketToBytes(&r, b);
    const uint8_t want[12] = {0xfe, 0xff, 0x34, 0x12, 0x9c, 0x7f, 0, 0, 0x01, 0x00, 0x02, 0x80};
    for (int i = 0; i < 12; i++) EXPECT_EQ(b[i], want[i]) << i;
    InputPacketRec back;
    std::memset(&back, 0x55, sizeof(back));
    InputPacketFromBytes(b, &back);
    EXPECT_EQ(back.vel, -2);
    EXPECT_EQ(back.svel, 0x1234);
    EXPECT_EQ(back.angvel, -100);
    EXPECT_EQ(back.aimvel, 127);
    EXPECT_EQ(back.pad[0], 0);
    EXPECT_EQ(back.bits, r.bits);
}

}  // namespace
