// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct PanelStateRec;
struct PanelSpriteRec;

// InventoryDataRec.ItemFlags.
#define ItemAuto    0x1  // the box shows "AUTO"
#define ItemOnOff   0x2  // switched on and off, drained while on; the box shows "ON" or "OFF"
#define ItemCounted 0x4  // the box shows the count held; otherwise the charge in percent

// One kind of item.
struct InventoryDataRec {
    const char *ItemName;  // null closes the table
    void (*UseFunc)(PlayerRec *pp);
    void (*StopFunc)(PlayerRec *pp, int16_t item);  // a running item's charge is spent
    const PanelStateRec *IconState;                 // its Pic is the item's picture in the bar, box and mini bar
    int16_t ChargeStep;                             // percent a second while running
    int16_t MaxCarried;
    int32_t IconScale;  // 16.16
    int16_t ItemFlags;
};

#define INVENTORY_MEDKIT       0
#define INVENTORY_REPAIR_KIT   1
#define INVENTORY_CLOAK        2
#define INVENTORY_NIGHT_VISION 3
#define INVENTORY_CHEMBOMB     4
#define INVENTORY_FLASHBOMB    5
#define INVENTORY_CALTROPS     6

// Seven kinds and the closing row; the game script may rename them at start-up.
extern InventoryDataRec InventoryData[8];

// The icon tables of the bar (a single state that removes a hidden icon), the selection frame and the pieces
// nothing spawns.
extern const PanelStateRec ps_PanelMedkit[1], ps_PanelRepairKit[1], ps_PanelCloak[1], ps_PanelNightVision[1],
    ps_PanelChemBomb[1], ps_PanelFlashBomb[1], ps_PanelCaltrops[1], ps_PanelSelectionBox[1], ps_PanelEnvironSuit[1],
    ps_PanelKeyRed[1], ps_PanelKeyGreen[1], ps_PanelKeyBlue[1], ps_PanelKeyYellow[1];

// Where the bar stands by the screen-size setting (17 entries).
extern const int16_t InventoryBarXpos[17], InventoryBarYpos[17];

// The status-bar box of the selected item, set by PlayerUpdateInventory for the bar shown.
extern int16_t InventoryBoxX, InventoryBoxY, InventoryXoff, InventoryYoff;
extern void (*InventoryDisplayString)(PlayerRec *pp, int16_t x, int16_t y, int16_t pal, const char *text);

// The inventory keys of one tick.
void InventoryKeys(PlayerRec *pp);
// Drains running items and hides the bar, once a tick.
void InventoryTimer(PlayerRec *pp);
// Selects item n (wrapping at both ends) and redraws the box.
void PlayerUpdateInventory(PlayerRec *pp, int16_t n);
void PlayerUpdateInventoryState(PlayerRec *pp);
void PlayerUpdateInventoryPercent(PlayerRec *pp);
void SpawnInventoryBar(PlayerRec *pp);
PanelSpriteRec *SpawnInventoryIcon(PlayerRec *pp, int16_t item);
void KillInventoryBar(PlayerRec *pp);
void KillAllPanelInv(PlayerRec *pp);
// Keeps the selection when the selected item is held, else the first held item (the repair kit last).
void AutoPickInventory(PlayerRec *pp);

void UseInventoryMedkit(PlayerRec *pp);
void UseInventoryRepairKit(PlayerRec *pp);
void UseInventoryCloak(PlayerRec *pp);
void StopInventoryCloak(PlayerRec *pp, int16_t item);
void UseInventoryNightVision(PlayerRec *pp);
void StopInventoryNightVision(PlayerRec *pp, int16_t item);
void UseInventoryChemBomb(PlayerRec *pp);
void UseInventoryFlashBomb(PlayerRec *pp);
void UseInventoryCaltrops(PlayerRec *pp);

void DoPlayerNightVisionPalette(PlayerRec *pp);
