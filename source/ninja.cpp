// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#include "ninja.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"

#include "game.h"
#include "player.h"
#include "sprite.h"

#define PLAYER_KIND 4096

// pending: the full body set-up of each player (reverb, the ninja action set, equipment carried from the last level
// or reset for a new game, the status bar); until then each connected player gets its body sprite with the creation
// values, full health and the fists, 30 stars and the sword in hand, so there is a player to move and arm
void InitAllPlayerSprites(void)
{
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        PlayerRec *pp = &Player[p];
        pp->PlayerSprite = -1;
        pp->SpriteP = nullptr;
        pp->UnderSprite = -1;
        pp->UnderSpriteP = nullptr;
        pp->PlayerNum = (int16_t)p;
        pp->Reverb = 0;
        const int16_t s = SpawnSprite((int16_t)(STAT_PLAYER0 + p), PLAYER_KIND, nullptr, pp->Sector, pp->PosX, pp->PosY,
                                      pp->PosZ, pp->Ang, 0);
        if (s < 0) continue;
        spriterec *sp = &sprite[s];
        UserRec *u = User[s];
        pp->PlayerSprite = s;
        pp->SpriteP = sp;
        sp->shade = -60;
        sp->clipdist = 64;
        sp->xrepeat = 47;
        sp->yrepeat = 33;
        sp->pal = (uint8_t)(16 + p);
        u->spal = (uint8_t)(16 + p);
        sp->extra |= 0x800;
        sp->cstat = (int16_t)((sp->cstat & ~0x2) | 0x101);
        u->RotNum = 5;
        u->Radius = 400;
        u->Flags |= U_MIRROR_ALT;
        u->PlayerP = pp;
        NewStateGroup(s, &sg_PlayerNinjaRun);
        sp->picnum = u->State->Pic;
        DoPlayerZrange(pp);

        u->Health = 100;
        u->WeaponNum = 13;
        u->LastWeaponNum = 13;
        pp->MaxHealth = 100;
        pp->WpnFlags = (1u << 0) | (1u << 1) | (1u << 13);
        for (int16_t &a : pp->WpnAmmo) a = 0;
        pp->WpnAmmo[0] = pp->WpnAmmo[1] = pp->WpnAmmo[13] = 30;
        pp->WpnFirstType = 13;
        pp->WpnUziType = 2;
        pp->Armor = 0;
        pp->Killer = -1;
        pp->NightVision = pp->StartColor = 0;
        pp->FadeAmt = pp->DeathType = 0;
        pp->Flags &= ~(P_DEAD | P_HOLSTERED | P_WEAPON_LOCKED | P_UZI_TAKEN | P_TWO_UZI);
        pp->SectObjControl = pp->SectObjRiding = pp->RemoteSectObj = pp->SectObj = nullptr;
        for (int16_t &t : pp->InventoryTics) t = 0;
    }
}

// pending: the under-water body's full set-up (the body's action set and current group); until then a copy of the
// body on the player's under-water status with the body's picture, size and animation
void SpawnPlayerUnderSprite(PlayerRec *pp)
{
    const int16_t body = pp->PlayerSprite;
    UserRec *bu = LiveUser(body);
    if (!bu) return;
    const int32_t p = pp - Player;
    const int16_t s = SpawnSprite((int16_t)(STAT_PLAYER_UNDER0 + p), PLAYER_KIND, nullptr, pp->Sector, pp->PosX, pp->PosY,
                                  pp->PosZ, pp->Ang, 0);
    if (s < 0) return;
    spriterec *sp = &sprite[s];
    const spriterec *bp = &sprite[body];
    UserRec *u = User[s];
    pp->UnderSprite = s;
    pp->UnderSpriteP = sp;
    sp->cstat |= 0x101;
    sp->extra |= 0x800;
    u->RotNum = bu->RotNum;
    NewStateGroup(s, bu->Rot ? bu->Rot : &sg_PlayerNinjaRun);
    u->PlayerP = pp;
    u->Radius = bu->Radius;
    u->Flags |= U_MIRROR_ALT;
    u->Health = pp->MaxHealth;
    sp->picnum = bp->picnum;
    sp->clipdist = bp->clipdist;
    sp->xrepeat = bp->xrepeat;
    sp->yrepeat = bp->yrepeat;
}

// pending: the weapon panel sprites of each player
void PlayerPanelSetup(void) {}
