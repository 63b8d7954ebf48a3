// Cheat codes: the cheat table, the rules that refuse cheats, and the cheats themselves.
#include "cheats.h"

#include "build.h"
#include "config.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "inv.h"
#include "mapfile.h"
#include "mmulti.h"
#include "osd.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "render.h"
#include "sprite.h"
#include "text.h"
#include "damage.h"
#include "playerlaunch.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a typed word into a change of game state. CheatInput lower-cases the message line, finds
// its entry in ci with cheatcmp, applies the refusal rules and calls the handler with Player[0].
// Some handlers only set a flag for other code to act on, while others write straight to the
// player records; the weapon and item cheats reach the connected players by walking connecthead
// and connectpoint2.
int32_t CheatInputMode;
uint8_t EveryCheat;
int32_t ResCheat;
int32_t LocationInfo;
char CheatInputString[256];

static const char *OnOff(bool on) { return on ? "ON" : "OFF"; }

// ---------------------------------------------------------------------------------------------------------------
// Switches

void GodCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)cheat_string;
    const bool was = GodMode != 0;
    GodMode = !was;
    char msg[64];
    std::snprintf(msg, sizeof(msg), "GOD MODE %s", OnOff(!was));
    PutStringInfo(pp, msg);
}

void ClipCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)cheat_string;
    const bool was = (pp->Flags & P_NO_CLIP) != 0;
    pp->Flags ^= P_NO_CLIP;
    char msg[64];
    std::snprintf(msg, sizeof(msg), "NO CLIP MODE %s", OnOff(!was));
    PutStringInfo(pp, msg);
}

void ResCheatOn(PlayerRec *pp, const char *cheat_string)
{
    (void)pp;
    (void)cheat_string;
    ResCheat = 1;
}

void LocCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)pp;
    (void)cheat_string;
    // Steps 0, 1, 2 and back to 0; testing for >= 2 also brings a larger value back into range.
    LocationInfo = LocationInfo >= 2 ? 0 : LocationInfo + 1;
}

void MapSetAll2D(uint8_t fill)
{
    // These maps hold one bit an entry, so 2048 bytes cover 16384 walls or sprites. Sector bits
    // are only added, at byte i >> 3 and bit i & 7: sector 13 sets bit 5 of byte 1.
    std::memset(show2dwall, fill, 2048);
    std::memset(show2dsprite, fill, 2048);
    for (int32_t i = 0; i < numsectors; i++)
        if (sector[i].ceilingpicnum != 342 && sector[i].floorpicnum != 342)
            show2dsector[i >> 3] |= (uint8_t)(1 << (i & 7));
}

// Turning the automap off shows every wall and sprite; turning it on again hides them. The sectors stay marked
// either way.
void MapCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)cheat_string;
    automapping = !automapping;
    MapSetAll2D(automapping ? 0 : 255);
    char msg[64];
    std::snprintf(msg, sizeof(msg), "AUTOMAPPING %s", OnOff(automapping != 0));
    PutStringInfo(pp, msg);
}

// ---------------------------------------------------------------------------------------------------------------
// The level cycle

void WarpCheat(PlayerRec *pp, const char *cheat_string)
{
    // The level number starts after the six letters: "mirdax07" gives 7. The length check keeps
    // the + 6 inside the string. A '#' typed as itself passes cheatcmp, but atol then reads 0 and
    // the range check turns it away.
    if (!cheat_string || std::strlen(cheat_string) < 6) return;
    const long level = std::atol(cheat_string + 6);
    if (level < 1 || level > 28) return;
    Level = (int16_t)level;
    ExitLevel = 1;
    char msg[64];
    std::snprintf(msg, sizeof(msg), "ENTERING %1d", (int)level);
    PutStringInfo(pp, msg);
}

void RestartCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)pp;
    (void)cheat_string;
    ExitLevel = 1;
}

void SaveCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)cheat_string;
    const int32_t r = saveboard("ksvsave.map", &pp->PosX, &pp->PosY, &pp->PosZ, &pp->Ang, &pp->Sector);
    if (r == 0) {
        OSD_Printf("Map saved to ksvsave.map\n");
        PutStringInfo(pp, "Map saved to ksvsave.map");
    } else {
        OSD_Printf("Could not save the map to ksvsave.map\n");
        PutStringInfo(pp, "Could not save ksvsave.map");
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Weapons and items

void WeaponCheat(void)
{
    // The chain of connected players ends with a negative index; the upper bound also stops the
    // walk on an index outside Player.
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        PlayerRec *pp = &Player[p];
        pp->WpnFlags = 0xFFFFFFFFu;
        for (int32_t w = 0; w < MAX_WEAPONS; w++) pp->WpnAmmo[w] = DamageData[w].max_ammo;
        // Left out for a player without a live sprite record. The number passed is the weapon
        // already in hand, not a new choice.
        if (const UserRec *u = LiveUser(pp->PlayerSprite)) PlayerUpdateWeapon(pp, u->WeaponNum);
    }
}

void ItemCheat(PlayerRec *pp, const char *cheat_string)
{
    (void)cheat_string;
    PutStringInfo(pp, "ITEMS");
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        PlayerRec *np = &Player[p];
        std::memset(np->HasKey, 1, sizeof(np->HasKey));
        const UserRec *u = LiveUser(np->PlayerSprite);
        if (u && u->WeaponNum == WPN_UZI) {
            np->Flags |= P_UZI_TAKEN | P_TWO_UZI;
            InitWeaponUzi(np);  // up again, now with the second one
        }
        np->WpnShotgunAuto = 50;
        np->WpnRocketHeat = 5;
        np->WpnRocketNuke = 1;
        np->Armor = 100;
        for (int32_t i = 0; i < MAX_INVENTORY; i++) {
            np->InventoryPercent[i] = 100;
            np->InventoryAmount[i] = (int8_t)InventoryData[i].MaxCarried;
        }
        PlayerUpdateInventory(np, np->InventoryNum);
    }
    // Every key-locked door opens without its key.
    for (int32_t s = 0; s < numsectors; s++)
        if (SectUser[s] && SectUser[s]->Special == 29) SectUser[s]->Number = 0;
    // Called once after the loop, since it walks the connected players itself.
    WeaponCheat();
    PlayerUpdateKeys(pp);
}

// The cheat word is only passed on to two handlers that ignore it, which is why null is allowed
// here.
void EveryCheatToggle(PlayerRec *pp, const char *cheat_string)
{
    EveryCheat = !EveryCheat;
    WeaponCheat();
    GodCheat(pp, cheat_string);
    ItemCheat(pp, cheat_string);
    char msg[64];
    std::snprintf(msg, sizeof(msg), "EVERY CHEAT %s", OnOff(EveryCheat != 0));
    PutStringInfo(pp, msg);
}

// ---------------------------------------------------------------------------------------------------------------
// The table and the typed word

const CheatInfoRec ci[] = {
    {"dorvel", GodCheat, 0},          {"plaquon", ItemCheat, 0}, {"mirdax##", WarpCheat, 0},
    {"tolvesh", EveryCheatToggle, 0}, {"quibern", ClipCheat, 0}, {"fenwolt", RestartCheat, 0},
    {"vokri", ResCheatOn, 0},         {"tamzu", LocCheat, 0},    {"helgo", MapCheat, 0},
    {"rindal", SaveCheat, CF_NOTSW},
};
const int32_t ci_count = (int32_t)(sizeof(ci) / sizeof(ci[0]));

// Compares at most len characters, so a short len tests for a prefix: "dor" with 3 matches
// "dorvel". Two strings that end together match early, and one that ends sooner fails at its
// terminator, so neither is read past its end.
int32_t cheatcmp(const char *str1, const char *str2, int32_t len)
{
    for (int32_t i = 0; i < len; i++) {
        const char a = str1[i], b = str2[i];
        if (a == b) {
            if (!a) return 0;
            continue;
        }
        if (a == '#' && std::isdigit((unsigned char)b)) continue;
        if (b == '#' && std::isdigit((unsigned char)a)) continue;
        return -1;
    }
    return 0;
}

void CheatInput(void)
{
    std::snprintf(CheatInputString, sizeof(CheatInputString), "%s", MessageInputString);
    for (char *c = CheatInputString; *c; c++) *c = (char)std::tolower((unsigned char)*c);

    const int32_t len = (int32_t)std::strlen(CheatInputString);
    for (int32_t i = 0; i < ci_count; i++) {
        // The typed length is the limit, so an unfinished word matches here and is then dropped by
        // the length test, as is an empty line (len 0). The search stops at that first match: a
        // new code that forms the beginning of an earlier entry's code would never be reached.
        if (cheatcmp(CheatInputString, ci[i].CheatInputCode, len) != 0) continue;
        if ((int32_t)std::strlen(ci[i].CheatInputCode) != len) return;
        // A network game refuses in silence; the two other refusals tell the player. Skill counts
        // from 0, so > 2 means the fourth skill, the one -s4 sets.
        if (!(ci[i].flags & CF_NOTSW)) {
            if (CommEnabled) return;
            // A cheat acts outside the input stream, so a recorded demo could not play it back.
            if (DemoRecording) {
                PutStringInfo(&Player[0], "No cheats while a demo records");
                return;
            }
            if (Skill > 2) {
                PutStringInfo(&Player[0], "You're too skillful to cheat\n");
                return;
            }
        }
        ci[i].CheatInputFunc(&Player[0], CheatInputString);
        return;
    }
}
