// Cheat codes: the cheat table, the rules that refuse cheats, and the cheats themselves.
#pragma once

#include "gamebase.h"
#include "gamedefs.h"

struct PlayerRec;

#define CF_NOTSW 0x1  // allowed in network games and at every skill

// One cheat: its code ('#' stands for one decimal digit), handler and flags.
struct CheatInfoRec {
    const char *CheatInputCode;
    void (*CheatInputFunc)(PlayerRec *pp, const char *cheat_string);
    uint8_t flags;
};
extern const CheatInfoRec ci[];
extern const int32_t ci_count;

extern uint8_t EveryCheat;    // "tolvesh" is on
extern int32_t ResCheat;      // the next frame answers the resolution cheat and clears it
extern int32_t LocationInfo;  // the read-out: 0 off, 1 frame rate, 2 frame rate and position
extern char CheatInputString[256];

// The cheat line is open.
extern int32_t CheatInputMode;

// The handler of the ten registered cheat words: runs the cheat MessageInputString names, for Player[0].
void CheatInput(void);
// 0 when the first length characters match ('#' on either side matches a decimal digit), -1 otherwise.
int32_t cheatcmp(const char *str1, const char *str2, int32_t len);

void GodCheat(PlayerRec *pp, const char *cheat_string);
void ClipCheat(PlayerRec *pp, const char *cheat_string);
void WarpCheat(PlayerRec *pp, const char *cheat_string);
void RestartCheat(PlayerRec *pp, const char *cheat_string);
void ResCheatOn(PlayerRec *pp, const char *cheat_string);
void LocCheat(PlayerRec *pp, const char *cheat_string);
void MapCheat(PlayerRec *pp, const char *cheat_string);
// Writes the map with the player's place as its start to "ksvsave.map" and tells the player whether it was written.
void SaveCheat(PlayerRec *pp, const char *cheat_string);
void ItemCheat(PlayerRec *pp, const char *cheat_string);
// Weapons, god mode and items at once; the text may be null (the level set-up's cheat option).
void EveryCheatToggle(PlayerRec *pp, const char *cheat_string);
// Every weapon and full ammunition for every connected player.
void WeaponCheat(void);
// Every wall and sprite shown on the automap (fill 255) or hidden (0); the sectors other than the unmapped ones
// (picture 342) are marked either way.
void MapSetAll2D(uint8_t fill);
