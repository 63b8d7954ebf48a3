// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#include "inv.h"

#include "border.h"
#include "colormap.h"
#include "settings.h"
#include "gamebase.h"
#include "inputrec.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "damage.h"
#include "jweapon.h"
#include "playerlaunch.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"

#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// Tables

// An icon stays until something hides it; then it removes itself at its next step.
static void PanelInvTestSuicide(PanelSpriteRec *psp)
{
    // pStateControl runs this as its last act on the sprite and pSpriteControl has already saved
    // the next one, so freeing psp here leaves nothing that still reads it.
    if (psp->Flags & PANF_HIDDEN) pKillSprite(psp);
}

// The state names itself as its next, so an icon stays in it and the animator runs at each step.
// inv.h declares the tables extern first, which gives these const arrays the external linkage that
// the save list in panel.cpp needs.
#define INV_STATE(name, pic) const PanelStateRec name[1] = {{pic, 10, PanelInvTestSuicide, &name[0], 0}}
INV_STATE(ps_PanelMedkit, 2396);
INV_STATE(ps_PanelRepairKit, 2399);
INV_STATE(ps_PanelCloak, 2397);
INV_STATE(ps_PanelNightVision, 2398);
INV_STATE(ps_PanelChemBomb, 2407);
INV_STATE(ps_PanelFlashBomb, 2408);
INV_STATE(ps_PanelCaltrops, 2409);
INV_STATE(ps_PanelSelectionBox, 2435);
INV_STATE(ps_PanelEnvironSuit, 2397);
INV_STATE(ps_PanelKeyRed, 2392);
INV_STATE(ps_PanelKeyGreen, 2393);
INV_STATE(ps_PanelKeyBlue, 2394);
INV_STATE(ps_PanelKeyYellow, 2395);
#undef INV_STATE

// The rows stand in the order of the INVENTORY_ numbers, which index this table and the player's
// arrays alike. ChargeStep sets how long a full charge lasts: a smoke bomb at 4 runs through 25
// charge steps from 100 percent. The repair kit has no UseFunc, so the keys can select it but do
// not use it.
InventoryDataRec InventoryData[8] = {
    {"PORTABLE MEDKIT", UseInventoryMedkit, nullptr, ps_PanelMedkit, 0, 1, 65536, 0},
    {"REPAIR KIT", nullptr, nullptr, ps_PanelRepairKit, 100, 1, 65536, ItemAuto},
    {"SMOKE BOMB", UseInventoryCloak, StopInventoryCloak, ps_PanelCloak, 4, 1, 65536, ItemOnOff},
    {"NIGHT VISION", UseInventoryNightVision, StopInventoryNightVision, ps_PanelNightVision, 3, 1, 65536, ItemOnOff},
    {"GAS BOMB", UseInventoryChemBomb, nullptr, ps_PanelChemBomb, 0, 1, 65536, ItemCounted},
    {"FLASH BOMB", UseInventoryFlashBomb, nullptr, ps_PanelFlashBomb, 0, 2, 65536, ItemCounted},
    {"CALTROPS", UseInventoryCaltrops, nullptr, ps_PanelCaltrops, 0, 3, 65536, ItemCounted},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
};

// Sizes 0 and 1 put the bar low on the screen, the others higher. Seven icons 28 apart from x 80
// put the last one at 80 + 6 * 28 = 248.
const int16_t InventoryBarXpos[17] = {110, 110, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80};
const int16_t InventoryBarYpos[17] = {172, 172, 130, 130, 130, 130, 130, 130, 130,
                                      130, 130, 130, 130, 130, 130, 130, 130};

int16_t InventoryBoxX, InventoryBoxY, InventoryXoff, InventoryYoff;
// PlayerUpdateInventoryState and PlayerUpdateInventoryPercent write through this pointer and these
// coordinates, so PlayerUpdateInventory has to set them for the current bar before it calls
// either.
void (*InventoryDisplayString)(PlayerRec *pp, int16_t x, int16_t y, int16_t pal, const char *text) = DisplaySmString;

#define PRI_INV_BAR        192
#define INV_BAR_TICS       240
#define INV_SHADE_NOT_HELD 100
#define NIGHT_VISION_COLOR 148

// The items of the table, up to its closing row.
static int32_t numitems(void)
{
    // The null name ends the count, and MAX_INVENTORY bounds it, so an index below the result fits
    // both the table and the player's arrays.
    int32_t n = 0;
    while (n < MAX_INVENTORY && InventoryData[n].ItemName) n++;
    return n;
}

// The screen-size setting comes from the user's configuration file: the position tables take it clamped.
static int32_t barindex(void) { return gs.BorderNum < 0 ? 0 : gs.BorderNum > 16 ? 16 : gs.BorderNum; }

// The player at this machine, who gets the speech and the redraws. The box and the tint go by
// screenpeek instead, the player being viewed.
static bool islocal(const PlayerRec *pp) { return pp == &Player[myconnectindex]; }

static void speech(PlayerRec *pp, int32_t num) { PlayerSound(num, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp); }

// ---------------------------------------------------------------------------------------------------------------
// The bar

static void boxsprite(PanelSpriteRec *psp, int32_t scale)
{
    // The screen-box flag also makes pDisplaySprites take the sprite's own Shade, without which
    // the dark shade of items not held would have no effect.
    psp->ClipLeft = 0;
    psp->ClipTop = 0;
    psp->ClipRight = (int16_t)(xdim - 1);
    psp->ClipBottom = (int16_t)(ydim - 1);
    psp->Flags |= PANF_SCREEN_BOX | PANF_SCALED_BOX;
    psp->Scale = scale;
}

static void setposition(PanelSpriteRec *psp, int32_t x, int32_t y)
{
    // The whole number goes into the upper 16 bits by way of unsigned types, so a negative value
    // shifts without undefined behaviour: -5 becomes 0xFFFB0000 and still reads as -5.
    psp->ScreenX = (int32_t)((uint32_t)(uint16_t)x << 16);
    psp->ScreenY = (int32_t)((uint32_t)(uint16_t)y << 16);
}

// The selection frame and the icons at the places of the current screen size.
static void InventoryBarUpdatePosition(PlayerRec *pp)
{
    const int32_t x = InventoryBarXpos[barindex()], y = InventoryBarYpos[barindex()];
    // The frame stands 5 up and left of the selected icon. At size 2 with item 3 selected, the
    // icon is at 80 + 84 = 164, 130 and the frame at 159, 125.
    if (pp->InventorySelectionBox) setposition(pp->InventorySelectionBox, x + 28 * pp->InventoryNum - 5, y - 5);
    for (int32_t i = 0; i < MAX_INVENTORY; i++)
        if (pp->InventorySprite[i]) setposition(pp->InventorySprite[i], x + 28 * i, y);
}

PanelSpriteRec *SpawnInventoryIcon(PlayerRec *pp, int16_t item)
{
    // An item whose icon already exists gives null, so a second call cannot overwrite the stored
    // pointer and leave the first icon without an owner.
    if (item < 0 || item >= numitems() || pp->InventorySprite[item] || !InventoryData[item].IconState) return nullptr;
    const int32_t x = InventoryBarXpos[barindex()] + 28 * item, y = InventoryBarYpos[barindex()];
    PanelSpriteRec *psp = pSpawnSprite(pp, InventoryData[item].IconState, PRI_INV_BAR, (int16_t)x, (int16_t)y);
    boxsprite(psp, InventoryData[item].IconScale);
    pp->InventorySprite[item] = psp;
    return psp;
}

void SpawnInventoryBar(PlayerRec *pp)
{
    // The sprites are made only when no bar is up. A further press while it shows just restarts
    // the time: 240 at 3 a call is 80 calls of InventoryTimer.
    if (pp->InventoryBarTics == 0) {
        PanelSpriteRec *box = pSpawnSprite(pp, ps_PanelSelectionBox, PRI_INV_BAR, 0, 0);
        boxsprite(box, 65536);
        pp->InventorySelectionBox = box;
        for (int16_t i = 0; i < numitems(); i++) {
            PanelSpriteRec *icon = SpawnInventoryIcon(pp, i);
            if (icon && pp->InventoryAmount[i] == 0) icon->Shade = INV_SHADE_NOT_HELD;
        }
    }
    pp->InventoryBarTics = INV_BAR_TICS;
}

void KillAllPanelInv(PlayerRec *pp)
{
    for (int32_t i = 0; i < MAX_INVENTORY; i++) {
        PanelSpriteRec *icon = pp->InventorySprite[i];
        if (!icon) continue;
        pp->InventoryTics[i] = 0;
        // The icon is not freed here: the flag stops it being drawn at once, and
        // PanelInvTestSuicide removes it at its next step. Dropping the pointer lets
        // SpawnInventoryIcon make a new icon before that happens.
        icon->Flags |= PANF_HIDDEN;
        icon->DrawsLeft = 0;
        pp->InventorySprite[i] = nullptr;
    }
}

void KillInventoryBar(PlayerRec *pp)
{
    KillAllPanelInv(pp);
    if (pp->InventorySelectionBox) {
        pp->InventorySelectionBox->Flags |= PANF_HIDDEN;
        pp->InventorySelectionBox = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Selection and the status-bar box

static void autopick(PlayerRec *pp, bool repairkit)
{
    // A held selection stays. Otherwise the first held item of the order wins, the repair kit
    // comes last and only if the caller allows it, and with nothing held the selection is left as
    // it was.
    if (pp->InventoryAmount[pp->InventoryNum] >= 1) return;
    static const int16_t order[] = {INVENTORY_MEDKIT,   INVENTORY_CLOAK,     INVENTORY_NIGHT_VISION,
                                    INVENTORY_CHEMBOMB, INVENTORY_FLASHBOMB, INVENTORY_CALTROPS};
    for (int16_t i : order)
        if (pp->InventoryAmount[i]) {
            pp->InventoryNum = i;
            return;
        }
    if (repairkit && pp->InventoryAmount[INVENTORY_REPAIR_KIT]) pp->InventoryNum = INVENTORY_REPAIR_KIT;
}

void AutoPickInventory(PlayerRec *pp) { autopick(pp, true); }

void PlayerUpdateInventory(PlayerRec *pp, int16_t n)
{
    // While the bar is up its icons follow the amounts, so an item just picked up or used up
    // changes shade without a new bar.
    if (pp->InventoryBarTics > 0)
        for (int32_t i = 0; i < MAX_INVENTORY; i++)
            if (pp->InventorySprite[i]) pp->InventorySprite[i]->Shade = pp->InventoryAmount[i] ? 0 : INV_SHADE_NOT_HELD;

    // The wrap suits single steps: -1 becomes 6 and 7 becomes 0.
    pp->InventoryNum = n < 0 ? 6 : n > 6 ? 0 : n;

    // The selection above changes for any player, but the box is drawn just for the viewed one,
    // and size 0 has no box.
    if (pp != &Player[screenpeek] || barindex() == 0) return;
    const InventoryDataRec &item = InventoryData[pp->InventoryNum];
    const bool held = pp->InventoryAmount[pp->InventoryNum] > 0;
    // For the mini bar only the places are set here, because UpdateMiniBar draws the background
    // and icon itself before it calls this method.
    if (barindex() == 1) {
        InventoryBoxX = 64;
        InventoryBoxY = 174;
        InventoryXoff = InventoryYoff = 1;
        InventoryDisplayString = DisplayMiniBarSmString;
    } else {
        InventoryBoxX = 231;
        InventoryBoxY = 168;
        InventoryXoff = InventoryYoff = 0;
        InventoryDisplayString = DisplaySmString;
        // The empty box is spawned before the test for a held item, so that it covers the picture
        // and text of the item shown before.
        pSpawnFullScreenSprite(pp, 2403, 128, 231, 168);
        if (!held) return;
        if (item.IconState) {
            PanelSpriteRec *icon =
                pSpawnFullScreenSprite(pp, item.IconState->Pic, PRI_TEXT, (int16_t)(InventoryBoxX + InventoryXoff + 1),
                                       (int16_t)(InventoryBoxY + InventoryYoff + 1));
            // The sprite can be one reused from an earlier call, so its scale is set each time and
            // not just on creation.
            icon->Scale = item.IconScale;
        }
    }
    if (!held) return;
    PlayerUpdateInventoryState(pp);
    PlayerUpdateInventoryPercent(pp);
}

void PlayerUpdateInventoryState(PlayerRec *pp)
{
    const InventoryDataRec &item = InventoryData[pp->InventoryNum];
    const char *text = nullptr;
    if (item.ItemFlags & ItemAuto) text = "AUTO";
    else if (item.ItemFlags & ItemOnOff) text = pp->InventoryActive[pp->InventoryNum] ? "ON" : "OFF";
    if (text)
        InventoryDisplayString(pp, (int16_t)(InventoryBoxX + InventoryXoff + 19),
                               (int16_t)(InventoryBoxY + InventoryYoff + 1), 0, text);
}

void PlayerUpdateInventoryPercent(PlayerRec *pp)
{
    const int32_t n = pp->InventoryNum;
    char text[16];
    // The percent sign is passed as a character argument, which keeps it from being read as part
    // of the format.
    if (InventoryData[n].ItemFlags & ItemCounted) std::snprintf(text, sizeof(text), "%d", (int)pp->InventoryAmount[n]);
    else std::snprintf(text, sizeof(text), "%d%c", (int)pp->InventoryPercent[n], '%');
    InventoryDisplayString(pp, (int16_t)(InventoryBoxX + InventoryXoff + 19),
                           (int16_t)(InventoryBoxY + InventoryYoff + 13), 0, text);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys and the timer

static void stepselection(PlayerRec *pp, int32_t by)
{
    // The order matters: the bar must exist before PlayerUpdateInventory shades its icons, and the
    // frame is spawned at 0, 0 and reaches its place only through InventoryBarUpdatePosition.
    SpawnInventoryBar(pp);
    PlayerUpdateInventory(pp, (int16_t)(pp->InventoryNum + by));
    PutStringInfo(pp, InventoryData[pp->InventoryNum].ItemName);
    InventoryBarUpdatePosition(pp);
    if (islocal(pp)) SetRedrawScreen(pp);
}

void InventoryKeys(PlayerRec *pp)
{
    if (LatchedPress(pp, SK_INV_LEFT)) stepselection(pp, -1);
    if (LatchedPress(pp, SK_INV_RIGHT)) stepselection(pp, 1);

    if (LatchedPress(pp, SK_INV_USE)) {
        const InventoryDataRec &item = InventoryData[pp->InventoryNum];
        if (item.UseFunc) {
            if (pp->InventoryAmount[pp->InventoryNum] == 0) {
                char text[64];
                std::snprintf(text, sizeof(text), "No %s", item.ItemName);
                PutStringInfo(pp, text);
            } else item.UseFunc(pp);
        }
    }

    // The field holds the item number plus one, so 0 means that no hotkey is down.
    const int32_t hotkey = (int32_t)((pp->Input.bits & SK_INV_HOTKEY_MASK) >> SK_INV_HOTKEY_SHIFT);
    const uint32_t hotlatch = 1u << SK_INV_HOTKEY_SHIFT;
    // One bit of the field serves as the latch for all hotkeys. A tick without a hotkey sets it
    // and a press clears it, so a held key acts once, and going straight from one hotkey to
    // another does nothing until a tick with none down.
    if (!hotkey) pp->KeyLatch |= hotlatch;
    else if (pp->KeyLatch & hotlatch) {
        pp->InventoryNum = (int16_t)(hotkey - 1);
        pp->KeyLatch &= ~hotlatch;
        const InventoryDataRec &item = InventoryData[pp->InventoryNum];
        // The selection has moved by now even if the item is not held or the player is climbing;
        // just the use is refused.
        if (item.UseFunc && !(pp->Flags & P_CLIMBING) && pp->InventoryAmount[pp->InventoryNum]) item.UseFunc(pp);
    }
}

void InventoryTimer(PlayerRec *pp)
{
    if (pp->InventoryBarTics) {
        // The places are worked out again at each call, so a bar that is up moves when the screen
        // size changes.
        InventoryBarUpdatePosition(pp);
        pp->InventoryBarTics = (int16_t)(pp->InventoryBarTics - 3);
        if (pp->InventoryBarTics < 1) {
            KillInventoryBar(pp);
            pp->InventoryBarTics = 0;
            if (islocal(pp)) SetRedrawScreen(pp);
        }
    }

    for (int16_t i = 0; i < numitems(); i++) {
        if (!pp->InventoryActive[i]) continue;
        const InventoryDataRec &item = InventoryData[i];
        if (item.ItemFlags & ItemOnOff) {
            // A reload of 120 at 3 a call gives one charge step in 40 calls. Night vision goes
            // 100, 97, 94 and so on down to 1, and the step after that ends it.
            pp->InventoryTics[i] = (int16_t)(pp->InventoryTics[i] - 3);
            if (pp->InventoryTics[i] < 1) {
                pp->InventoryPercent[i] = (int16_t)(pp->InventoryPercent[i] - item.ChargeStep);
                if (pp->InventoryPercent[i] >= 1) pp->InventoryTics[i] = 120;
                else {
                    // The charge has to be 0 before StopFunc runs, because the stop functions take
                    // a charge below 1 as the sign that one item is used up.
                    pp->InventoryPercent[i] = 0;
                    if (item.StopFunc) item.StopFunc(pp, i);
                    pp->InventoryActive[i] = 0;
                }
            }
            PlayerUpdateInventory(pp, pp->InventoryNum);
        } else if (item.ItemFlags & ItemAuto) {
            pp->InventoryTics[i] = (int16_t)(pp->InventoryTics[i] - 3);
            if (pp->InventoryTics[i] < 1) {
                pp->InventoryPercent[i] = (int16_t)(pp->InventoryPercent[i] - item.ChargeStep);
                if (pp->InventoryPercent[i] >= 1) {
                    // With charge left, an automatic item switches itself off after a single step,
                    // where an on/off item keeps running.
                    pp->InventoryTics[i] = 120;
                    pp->InventoryActive[i] = 0;
                } else {
                    pp->InventoryPercent[i] = 0;
                    if (item.StopFunc) item.StopFunc(pp, i);
                }
            }
            PlayerUpdateInventory(pp, pp->InventoryNum);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Items

// An item used up: one fewer (never below 0) and no charge.
static void useone(PlayerRec *pp, int32_t item)
{
    if (pp->InventoryAmount[item] > 0) pp->InventoryAmount[item]--;
    pp->InventoryPercent[item] = 0;
}

static void pickandredraw(PlayerRec *pp)
{
    // The pick comes first because PlayerUpdateInventory draws whatever InventoryNum then names.
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InventoryNum);
}

void UseInventoryMedkit(PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u || !pp->InventoryAmount[INVENTORY_MEDKIT] || u->Health >= 100) return;
    // The kit gives what it holds up to the deficit, but is charged the whole deficit.
    const int32_t deficit = 100 - u->Health;
    // With health 60 and 30 percent in the kit, the deficit is 40 and the heal 30. The charge goes
    // to -10, which uses the kit up. With 100 percent in it the heal is 40 and 60 percent stays.
    const int32_t heal =
        pp->InventoryPercent[INVENTORY_MEDKIT] < deficit ? pp->InventoryPercent[INVENTORY_MEDKIT] : deficit;
    PlayerUpdateHealth(pp, (int16_t)heal);
    pp->InventoryPercent[INVENTORY_MEDKIT] = (int16_t)(pp->InventoryPercent[INVENTORY_MEDKIT] - deficit);
    if (pp->InventoryPercent[INVENTORY_MEDKIT] < 0) useone(pp, INVENTORY_MEDKIT);
    pickandredraw(pp);
    if (islocal(pp)) speech(pp, heal < 30 ? 418 : 417);
}

void UseInventoryRepairKit(PlayerRec *pp)
{
    // This number is drawn on the local player's machine alone, so it must not come from a
    // generator that the machines keep in step.
    if (islocal(pp)) speech(pp, StdRandomRange(1000) < 501 ? 443 : 370);
    pp->InventoryAmount[INVENTORY_REPAIR_KIT] = 0;
    pp->InventoryPercent[INVENTORY_REPAIR_KIT] = 0;
    autopick(pp, false);
    PlayerUpdateInventory(pp, pp->InventoryNum);
}

void UseInventoryCloak(PlayerRec *pp)
{
    if (pp->InventoryActive[INVENTORY_CLOAK]) return;  // a smoke bomb cannot be put out
    // The flag is set before the redraw so that the box reads "ON" if this item stays selected.
    pp->InventoryActive[INVENTORY_CLOAK] = 1;
    pickandredraw(pp);
    if (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) {
        // Bit 0x2 makes the sprite translucent in the Build engine. StopInventoryCloak clears the
        // same bit and sets the shade back to 0.
        sprite[pp->PlayerSprite].cstat |= 0x2;
        sprite[pp->PlayerSprite].shade = 100;
    }
    PlaySound(283, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
    if (islocal(pp)) speech(pp, 359);
}

void StopInventoryCloak(PlayerRec *pp, int16_t item)
{
    pp->InventoryActive[item] = 0;
    // One item is spent only when the charge has run out; stopping with charge left keeps both.
    if (pp->InventoryPercent[item] < 1) useone(pp, item);
    PlayerUpdateInventory(pp, item);
    if (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) {
        sprite[pp->PlayerSprite].cstat &= (uint16_t)~0x2u;
        sprite[pp->PlayerSprite].shade = 0;
    }
    PlaySound(283, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
}

void UseInventoryNightVision(PlayerRec *pp)
{
    // A second use switches the goggles off. The code below indexes by InventoryNum, so this item
    // must be the selected one, as it is when InventoryKeys calls.
    if (pp->InventoryActive[INVENTORY_NIGHT_VISION]) {
        StopInventoryNightVision(pp, pp->InventoryNum);
        return;
    }
    pp->InventoryActive[pp->InventoryNum] = 1;
    PlayerUpdateInventory(pp, pp->InventoryNum);
    DoPlayerNightVisionPalette(pp);
    PlaySound(289, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
}

void StopInventoryNightVision(PlayerRec *pp, int16_t item)
{
    pp->InventoryActive[item] = 0;
    if (pp->InventoryPercent[item] < 1) useone(pp, item);
    pickandredraw(pp);
    // This must come after the active flag is cleared, since DoPlayerNightVisionPalette decides by
    // that flag whether to tint or to restore.
    DoPlayerNightVisionPalette(pp);
    DoPlayerDivePalette(pp);
    PlaySound(290, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
}

// A thrown item: the launcher, then one fewer.
static void throwitem(PlayerRec *pp, int32_t item, void (*launch)(PlayerRec *))
{
    if (!pp->InventoryAmount[item]) return;
    // The launcher runs while the item still counts as held; the count drops and the next item is
    // picked afterwards.
    launch(pp);
    pp->InventoryPercent[item] = 0;
    if (pp->InventoryAmount[item] > 0) pp->InventoryAmount[item]--;
    pickandredraw(pp);
}

void UseInventoryChemBomb(PlayerRec *pp) { throwitem(pp, INVENTORY_CHEMBOMB, PlayerInitChemBomb); }
void UseInventoryFlashBomb(PlayerRec *pp) { throwitem(pp, INVENTORY_FLASHBOMB, PlayerInitFlashBomb); }
void UseInventoryCaltrops(PlayerRec *pp) { throwitem(pp, INVENTORY_CALTROPS, PlayerInitCaltrops); }

// ---------------------------------------------------------------------------------------------------------------
// Night vision

void DoPlayerNightVisionPalette(PlayerRec *pp)
{
    if (pp != &Player[screenpeek]) return;
    if (pp->InventoryActive[INVENTORY_NIGHT_VISION]) {
        SetFadeAmt(pp, -1005, NIGHT_VISION_COLOR);
        pp->NightVision = 1;
        return;
    }
    // A start colour that is still the night-vision one shows that the tint is the fade in force.
    // With another colour the palette is left alone, so a different fade is not wiped out.
    if (pp->StartColor == NIGHT_VISION_COLOR) {
        std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
        if (palookup[0]) {
            // The copy takes the smaller of the engine's shade tables, 256 bytes for each level,
            // and the saved copy, so it overruns neither.
            const size_t n = (size_t)numpalookups * 256;
            std::memcpy(palookup[0], DefaultPalette, n < sizeof(DefaultPalette) ? n : sizeof(DefaultPalette));
        }
        pp->FadeAmt = 0;
        // In the Build engine, modes below 3 draw with a palette, which is set again here; in the
        // others the tint lies over the picture and is cleared.
        if (getrendermode() < 3) COVERsetbrightness(gs.Brightness, palette_data);
        else setpalettefade(0, 0, 0, 0);
    }
    pp->NightVision = 0;
}
