// Input sampling and the tick queue: one input record per tic from the local controls into the local queue.
#include "input.h"

#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "control.h"
#include "engine.h"
#include "enginemath.h"
#include "keyboard.h"
#include "mmulti.h"

#include "border.h"
#include "bots.h"
#include "cheats.h"
#include "cmdline.h"
#include "config.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "inputscript.h"
#include "inv.h"
#include "keyhandlers.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "sprite.h"
#include "text.h"

#include <algorithm>
#include <cstring>

#define FLY_KEY_SCAN 0x24  // the J key

// ---------------------------------------------------------------------------------------------------------------
// Producer state

InputPacketRec loc;
int32_t AveragePacket[5];
static int32_t vel, svel, angvel;  // getinput's player-relative movement before rotation
int32_t turnheldtime;

static const uint8_t sc_NumLock = 0x45, sc_Pause = 0x59;

// The weapon keys Weapon_1 .. Weapon_10 give weapon choice 1..10; the first one held wins.
// The inventory keys, in the order in which a later one wins, with the item + 1 they give.
struct InvKey {
    int32_t func;
    uint32_t value;
};
static const InvKey invkeys[] = {
    {gamefunc_Med_Kit, 1},  {gamefunc_Smoke_Bomb, 3}, {gamefunc_Night_Vision, 4},
    {gamefunc_Gas_Bomb, 5}, {gamefunc_Flash_Bomb, 6}, {gamefunc_Caltrops, 7},
};

// Game functions whose button state is copied straight into an action bit.
struct ButtonBit {
    int32_t func;
    uint32_t bit;
};
static const ButtonBit buttonbits[] = {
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
};

// Held in the previous sample (the control library keeps the words of the poll before the latest).
static bool heldbefore(int32_t func)
{
    if (func < 32) return (CONTROL_ButtonHeldState1 >> func) & 1;
    return (CONTROL_ButtonHeldState2 >> (func - 32)) & 1;
}

// Integer division rounded away from zero (a positive value up, a negative one down): the rule the mouse turn
// and aim take, so the smallest movement of the mouse still turns or aims by one unit.
static int32_t divround(int32_t v, int32_t d)
{
    if (v > 0) return (v + d - 1) / d;
    return -((-v + d - 1) / d);
}

using std::clamp;

// ---------------------------------------------------------------------------------------------------------------
// The tick producer

// Alone on this machine, every other player in the game gets a slot in its queue with each local one: empty, and a
// bot's filled with its record when the tick begins (see BotsMakeInput), so that it sees the world of that tick.
static void queueothers(void)
{
    if (CommEnabled) return;
    int32_t guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS;
         p = connectpoint2[p], guard++) {
        if (p == myconnectindex) continue;
        PlayerRec *op = &Player[p];
        std::memset(&op->InputFifo[op->MoveFifoEnd & (MOVEFIFOSIZ - 1)], 0, sizeof(InputPacketRec));
        op->MoveFifoEnd++;
    }
}

void GameTimerHandler(void)
{
    sampletimer();
    if (totalclock < ototalclock + 3 || !ready2send) return;
    ototalclock += 3;

    getpackets();

    const int32_t me = myconnectindex;
    if (Player[me].MoveFifoEnd - movefifoplc >= MAXQUEUEAHEAD) return;

    if (InputScriptActive()) {
        InputScriptNext(&loc);
        if (MultiPlayQuitFlag) loc.bits |= SK_QUIT_GAME;  // a scripted player leaves like any other
        FunctionKeys(me);  // a script's keys reach the function keys too (outside view, screenshots)
    } else {
        getinput(&loc);
    }

    AveragePacket[0] += loc.vel;
    AveragePacket[1] += loc.svel;
    AveragePacket[2] += loc.angvel;
    AveragePacket[3] += loc.aimvel;
    AveragePacket[4] |= (int32_t)loc.bits;

    PlayerRec *pp = &Player[me];
    const int32_t mpp = MovesPerPacket > 0 ? MovesPerPacket : 1;
    if (Player[me].MoveFifoEnd & (mpp - 1)) {
        pp->InputFifo[Player[me].MoveFifoEnd & (MOVEFIFOSIZ - 1)] =
            pp->InputFifo[(Player[me].MoveFifoEnd - 1) & (MOVEFIFOSIZ - 1)];
        Player[me].MoveFifoEnd++;
        queueothers();
        return;
    }

    loc.vel = (int16_t)(AveragePacket[0] / mpp);
    loc.svel = (int16_t)(AveragePacket[1] / mpp);
    loc.angvel = (int8_t)(AveragePacket[2] / mpp);
    loc.aimvel = (int8_t)(AveragePacket[3] / mpp);
    loc.pad[0] = loc.pad[1] = 0;
    loc.bits = (uint32_t)AveragePacket[4];
    std::memset(AveragePacket, 0, sizeof(AveragePacket));

    pp->InputFifo[Player[me].MoveFifoEnd & (MOVEFIFOSIZ - 1)] = loc;
    Player[me].MoveFifoEnd++;
    queueothers();

    if (!CommEnabled) return;
    SendMovePacket();
}

int32_t KeyPressed(void)
{
    for (int32_t i = 0; i < 128; i++)
        if (keystatus[i]) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Weapon choice

int32_t NextWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo)
{
    if (w == 0) return 14;
    const int32_t start = w == 13 ? 1 : w + 1;
    for (int32_t i = start; i < 10; i++)
        if (((owned >> i) & 1) && ammo[i]) return i;
    return 13;
}

int32_t PrevWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo)
{
    if (w == 13) return 13;
    if (w == 1) return 14;
    // Downward from w - 1, wrapping below 0 to 9; weapon 0 ends the search at the latest when owned. A player
    // owning none of them would search for ever, so one full turn is the limit (and then w stays).
    int32_t i = w - 1;
    for (int32_t n = 0; n < 10; n++) {
        if (i < 0) i = 9;
        if ((owned >> i) & 1) {
            if (ammo[i] || i == 0) return i;
        }
        i--;
    }
    return w;
}

// ---------------------------------------------------------------------------------------------------------------
// Sampling the controls

void InputPacketToBytes(const InputPacketRec *rec, uint8_t out[12])
{
    out[0] = (uint8_t)(rec->vel & 0xff);
    out[1] = (uint8_t)((uint16_t)rec->vel >> 8);
    out[2] = (uint8_t)(rec->svel & 0xff);
    out[3] = (uint8_t)((uint16_t)rec->svel >> 8);
    out[4] = (uint8_t)rec->angvel;
    out[5] = (uint8_t)rec->aimvel;
    out[6] = out[7] = 0;
    for (int32_t i = 0; i < 4; i++) out[8 + i] = (uint8_t)(rec->bits >> (8 * i));
}

void InputPacketFromBytes(const uint8_t in[12], InputPacketRec *rec)
{
    rec->vel = (int16_t)rdi16(in);
    rec->svel = (int16_t)rdi16(in + 2);
    rec->angvel = (int8_t)in[4];
    rec->aimvel = (int8_t)in[5];
    rec->pad[0] = rec->pad[1] = 0;
    rec->bits = rdu32(in + 8);
}

void getinput(InputPacketRec *rec)
{
    ControlInputRec info;
    CONTROL_GetInput(&info);
    info.dz = (int32_t)(((int64_t)info.dz * move_scale) >> 8);
    info.dyaw = (int32_t)(((int64_t)info.dyaw * turn_scale) >> 8);
    getinput_controls(&info, rec);
}

// The angle the movement is turned by: the local player's, or the prediction copy's while a prediction step
// runs in a network game.
static int16_t inputangle(const PlayerRec *pp)
{
    if (Prediction && CommEnabled && ppp) return ppp->Ang;
    return pp->Ang;
}

// The view follows another player, or comes back to the local one: the palettes follow it.
static void coopviewchanged(PlayerRec *pp)
{
    PlayerRec *viewed = &Player[screenpeek];
    if (screenpeek != myconnectindex || dimensionmode == 2) {
        if (viewed->FadeAmt > 0) std::memcpy(pp->TempPal, viewed->TempPal, sizeof(pp->TempPal));
        else std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
        setbrightness((uint8_t)gs.Brightness, palette_data, 0);
        DoPlayerDivePalette(viewed);
        DoPlayerNightVisionPalette(viewed);
    } else {
        setbrightness((uint8_t)gs.Brightness, palette_data, 0);
        std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
        DoPlayerDivePalette(pp);
        DoPlayerNightVisionPalette(pp);
    }
}

void getinput_controls(const ControlInputRec *info, InputPacketRec *rec)
{
    const int32_t me = myconnectindex;
    PlayerRec *pp = &Player[me];

    std::memset(rec, 0, sizeof(*rec));
    vel = svel = angvel = 0;
    int32_t aimvel = 0;
    if (MultiPlayQuitFlag) rec->bits |= SK_QUIT_GAME;

    PauseKey(me);
    if (PauseKeySet) return;

    const bool menuinput = MenuInputMode || UsingMenus;
    if (!menuinput) {
        GetMessageInput(me);
        GetConInput();
        GetHelpInput(me);
    }
    // The tick reads this bit instead of the menu state, so a demo recorded with a menu open replays the same.
    if (UsingMenus || HelpInputMode) rec->bits |= SK_MENU_INPUT;

    if (CONTROL_ButtonPressed(gamefunc_Map)) {
        CONTROL_ClearButton(gamefunc_Map);
        Follow_posx = pp->PosX;
        Follow_posy = pp->PosY;
        if (dimensionmode == 3) dimensionmode = 5;
        else if (dimensionmode == 5) dimensionmode = 6;
        else {
            MirrorDelay = 1;
            dimensionmode = 3;
            SetFragBar(pp);
            ScrollMode2D = 0;
            SetRedrawScreen(pp);
        }
    }

    if (CONTROL_ButtonPressed(gamefunc_Map_Follow_Mode) && !heldbefore(gamefunc_Map_Follow_Mode) &&
        (dimensionmode == 5 || dimensionmode == 6)) {
        ScrollMode2D = !ScrollMode2D;
        Follow_posx = pp->PosX;
        Follow_posy = pp->PosY;
    }

    if (ScrollMode2D && !Prediction) MoveScrollMode2D(pp, info);

    if (menuinput || ScrollMode2D || InputMode) return;

    if (keystatus[sc_Space]) rec->bits |= SK_SPACE_BAR;
    // The fly key acts once a press: the sampler takes the key, and the tick reads the bit under its latch.
    if (GodMode && keystatus[FLY_KEY_SCAN]) {
        keystatus[FLY_KEY_SCAN] = 0;
        rec->bits |= SK_FLY;
    }

    const bool running = CONTROL_ButtonPressed(gamefunc_Run) || (pp->Flags & P_RUN_LOCK);
    const bool strafe = CONTROL_ButtonPressed(gamefunc_Strafe);

    // Mouse turning, or strafing with the turning axis while Strafe is held.
    if (strafe && !pp->SectObjRiding) svel = -info->dyaw >> 6;
    else angvel = divround(info->dyaw, 256);
    svel -= info->dx;

    // Mouse aiming from the moving axis.
    bool aimfromaxis = false;
    switch (gs.MouseAiming) {
    case 1:
        if (CONTROL_ButtonPressed(gamefunc_Mouse_Aiming)) {
            pp->Flags |= P_MOUSE_AIMING;
            gs.MouseAimingOn = 1;
            aimfromaxis = true;
        } else {
            if (pp->Flags & P_MOUSE_AIMING) {
                rec->bits |= SK_LOOK_UP;
                pp->Flags &= ~P_MOUSE_AIMING;
                gs.MouseAimingOn = 0;
            }
            vel = -info->dz >> 6;
        }
        break;
    case 0:
        if (CONTROL_ButtonPressed(gamefunc_Mouse_Aiming) && !heldbefore(gamefunc_Mouse_Aiming)) {
            pp->Flags ^= P_MOUSE_AIMING;
            gs.MouseAimingOn = (pp->Flags & P_MOUSE_AIMING) ? 1 : 0;
            if (gs.MouseAimingOn) PutStringInfo(pp, "Mouse Aiming On");
            else {
                PutStringInfo(pp, "Mouse Aiming Off");
                rec->bits |= SK_LOOK_UP;
            }
        }
        if (pp->Flags & P_MOUSE_AIMING) aimfromaxis = true;
        else vel = -info->dz >> 6;
        break;
    default: break;
    }
    if (aimfromaxis) {
        // Inverted aim is negated before the clamp: a clamped -128 negated would not fit the signed byte.
        aimvel = divround(info->dz, 1024);
        if (gs.MouseInvert) aimvel = -aimvel;
        aimvel = clamp(aimvel, -128, 127);
    }

    // Keys.
    const int32_t keymove = running ? 70 : 35;
    const bool vehicle = pp->SectObjControl != nullptr;
    const int32_t keyturn = running ? (vehicle ? 84 : 28) : (vehicle ? 54 : 18);
    if (strafe && !pp->SectObjRiding) {
        if (CONTROL_ButtonPressed(gamefunc_Turn_Left)) svel += keymove;
        if (CONTROL_ButtonPressed(gamefunc_Turn_Right)) svel -= keymove;
    } else {
        const bool left = CONTROL_ButtonPressed(gamefunc_Turn_Left), right = CONTROL_ButtonPressed(gamefunc_Turn_Right);
        if (left) {
            turnheldtime += 3;
            angvel -= turnheldtime < 15 ? 3 : keyturn;
        }
        if (right) {
            turnheldtime += 3;
            angvel += turnheldtime < 15 ? 3 : keyturn;
        }
        if (!left && !right) turnheldtime = 0;
    }
    if (!pp->SectObjRiding) {
        if (CONTROL_ButtonPressed(gamefunc_Strafe_Left)) svel += keymove;
        if (CONTROL_ButtonPressed(gamefunc_Strafe_Right)) svel -= keymove;
    }
    if (CONTROL_ButtonPressed(gamefunc_Move_Forward)) vel += keymove;
    if (CONTROL_ButtonPressed(gamefunc_Move_Backward)) vel -= keymove;

    vel = clamp(vel, -80, 80);
    svel = clamp(svel, -80, 80);
    angvel = clamp(angvel, -100, 100);

    // Player-relative movement turned to the world axes.
    const int32_t a = inputangle(pp);
    const int32_t c = sintable[(a + 512) & 2047], s = sintable[a & 2047], ms = sintable[(a - 512) & 2047];
    rec->vel = (int16_t)(((vel * c) >> 9) + ((svel * s) >> 9));
    rec->svel = (int16_t)(((vel * s) >> 9) + ((svel * ms) >> 9));
    rec->angvel = (int8_t)angvel;
    rec->aimvel = (int8_t)aimvel;

    // Switches the menus changed.
    if (MenuButtonAutoRun) {
        MenuButtonAutoRun = 0;
        if (!!(pp->Flags & P_RUN_LOCK) != !!gs.AutoRun) rec->bits |= SK_RUN_LOCK;
    }
    if (CONTROL_ButtonPressed(gamefunc_AutoRun)) rec->bits |= SK_RUN_LOCK;
    if (CommEnabled) {
        if (keystatus[sc_Pause]) {
            keystatus[sc_Pause] = 0;
            rec->bits |= SK_PAUSE;
        }
    } else if (MenuButtonAutoAim) {
        MenuButtonAutoAim = 0;
        if (!!(pp->Flags & P_AUTO_AIM) != !!gs.AutoAim) rec->bits |= SK_AUTO_AIM;
    }

    for (const ButtonBit &b : buttonbits)
        if (CONTROL_ButtonPressed(b.func)) rec->bits |= b.bit;
    if (keystatus[sc_NumLock]) rec->bits |= SK_CRAWL_LOCK;

    for (int32_t i = 0; i < 10; i++)
        if (CONTROL_ButtonPressed(gamefunc_Weapon_1 + i)) {
            rec->bits |= (uint32_t)(i + 1);
            break;
        }
    uint32_t inv = 0;
    for (const InvKey &k : invkeys) {
        if (k.func == gamefunc_Flash_Bomb && dimensionmode != 3) continue;
        if (CONTROL_ButtonPressed(k.func)) inv = k.value;
    }
    rec->bits |= inv << SK_INV_HOTKEY_SHIFT;

    // Next and previous weapon, from the weapon the player's actor holds.
    const UserRec *u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (CONTROL_ButtonPressed(gamefunc_Next_Weapon)) {
        CONTROL_ClearButton(gamefunc_Next_Weapon);
        if (u) {
            const int32_t w = NextWeaponChoice(u->WeaponNum, pp->WpnFlags, pp->WpnAmmo);
            rec->bits = (rec->bits & ~SK_WEAPON_MASK) | (uint32_t)((w + 1) & SK_WEAPON_MASK);
        }
    }
    if (CONTROL_ButtonPressed(gamefunc_Previous_Weapon)) {
        CONTROL_ClearButton(gamefunc_Previous_Weapon);
        if (u) {
            const int32_t w = PrevWeaponChoice(u->WeaponNum, pp->WpnFlags, pp->WpnAmmo);
            rec->bits = (rec->bits & ~SK_WEAPON_MASK) | (uint32_t)((w + 1) & SK_WEAPON_MASK);
        }
    }

    if (CONTROL_ButtonPressed(gamefunc_See_Co_Op_View) && gNet.GameType == 3) {
        CONTROL_ClearButton(gamefunc_See_Co_Op_View);
        screenpeek = (int16_t)connectpoint2[screenpeek];
        if (screenpeek < 0) screenpeek = (int16_t)connecthead;
        coopviewchanged(pp);
    }

    FunctionKeys(me);

    if (CONTROL_ButtonPressed(gamefunc_Toggle_Crosshair)) {
        CONTROL_ClearButton(gamefunc_Toggle_Crosshair);
        pToggleCrosshair();
    }
}
