// The input record of one player's tic, its queue sizes and its action bits: what the simulation reads of the input.
// The shell's input sampler (shell/input) fills the records.
#pragma once

#include "gamedefs.h"

// One tic of one player's input: 12 bytes in memory and on every medium (demo files, packets, savegames).
struct InputPacketRec {
    int16_t vel;     // movement along the world x axis this tic
    int16_t svel;    // movement along the world y axis this tic
    int8_t angvel;   // turn this tic (2048 units a turn)
    int8_t aimvel;   // look up/down this tic
    uint8_t pad[2];  // always 0
    uint32_t bits;   // action bits (SK_ values)
};
static_assert(sizeof(InputPacketRec) == 12, "the input record is 12 bytes");

#define MOVEFIFOSIZ   256  // records in each player's input queue (a ring)
#define MAXQUEUEAHEAD 100  // sampling stops with this many tics queued ahead of the simulation

// Action bits of InputPacketRec.bits.
#define SK_WEAPON_MASK      0x0000000f  // weapon choice + 1, 0 none
#define SK_INV_HOTKEY_MASK  0x00000070  // inventory item + 1 to use at once, 0 none
#define SK_INV_HOTKEY_SHIFT 4
#define SK_AUTO_AIM         (1u << 7)
#define SK_CENTER_VIEW      (1u << 8)
#define SK_PAUSE            (1u << 9)
#define SK_RUN_LOCK         (1u << 10)
#define SK_FLY              (1u << 11)  // the fly key (god mode only), sampled so every machine and demo sees the same toggle
#define SK_LOOK_UP          (1u << 12)
#define SK_LOOK_DOWN        (1u << 13)
#define SK_CRAWL_LOCK       (1u << 14)
#define SK_RUN              (1u << 16)
#define SK_SHOOT            (1u << 17)
#define SK_OPERATE          (1u << 18)
#define SK_JUMP             (1u << 19)
#define SK_CRAWL            (1u << 20)
#define SK_SNAP_UP          (1u << 21)
#define SK_SNAP_DOWN        (1u << 22)
#define SK_QUIT_GAME        (1u << 23)
#define SK_TURN_180         (1u << 25)
#define SK_INV_LEFT         (1u << 26)
#define SK_INV_RIGHT        (1u << 27)
#define SK_INV_USE          (1u << 29)
#define SK_HIDE_WEAPON      (1u << 30)
#define SK_SPACE_BAR        (1u << 31)
