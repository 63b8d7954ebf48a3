// The use key and the player's operation of the world: tagged things near the player, hints, thrown stars picked
// up, hurting floors, continuous traps and the triggers of an entered sector.
#include "use.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mathutil.h"
#include "mmulti.h"

#include "decals.h"
#include "gamebase.h"
#include "mover.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "playermove.h"
#include "rooms.h"
#include "sector.h"
#include "sobj.h"
#include "sounds.h"
#include "soundtable.h"
#include "sprite.h"
#include "switch.h"
#include "vator.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

int16_t nti_cnt;

#define OPERATE_REACH        1791  // a sprite farther than this is found but not operated
#define OPERATE_SECTOR_REACH 1023
#define HINT_TAG             900  // a sector, sprite or wall with this hitag speaks its lotag as a hint
#define SPEECH_FLAGS         (SND3D_FOLLOW | SND3D_NO_PAN)
#define WPN_STAR             1

static bool SectorValid(int32_t s) { return s >= 0 && s < numsectors; }
static bool LocalPlayer(const PlayerRec *pp) { return pp == &Player[myconnectindex]; }

// ---------------------------------------------------------------------------------------------------------------
// Tagged things near the player

void NearTagList(NEAR_TAG_INFO *ntip, PlayerRec *pp, int32_t z, int32_t dist, int32_t type, int32_t max)
{
    int16_t sect = -1, wal = -1, spr = -1;
    int32_t hitdist = -1;
    neartag(pp->PosX, pp->PosY, z, pp->Sector, pp->Ang, &sect, &wal, &spr, &hitdist, dist, (uint8_t)type);
    nti_cnt++;

    int16_t *lotag = nullptr, *hitag = nullptr;
    // One thing per entry: the sector first, else the wall, else the sprite.
    if (sect >= 0) {
        *ntip = {hitdist, sect, -1, -1, -1};
        lotag = &sector[sect].lotag, hitag = &sector[sect].hitag;
    } else if (wal >= 0) {
        *ntip = {hitdist, -1, wal, -1, -1};
        lotag = &wall[wal].lotag, hitag = &wall[wal].hitag;
    } else if (spr >= 0) {
        *ntip = {hitdist, -1, -1, spr, -1};
        lotag = &sprite[spr].lotag, hitag = &sprite[spr].hitag;
    } else {
        *ntip = {-1, -1, -1, -1, -1};
        return;
    }
    if (nti_cnt >= max) return;
    // Hide what was found so the next query finds the next nearest, then put its tags back.
    const int16_t lo = *lotag, hi = *hitag;
    *lotag = *hitag = 0;
    NearTagList(ntip + 1, pp, z, dist, type, max);
    *lotag = lo, *hitag = hi;
}

void BuildNearTagList(NEAR_TAG_INFO *ntip, int32_t size, PlayerRec *pp, int32_t z, int32_t dist, int32_t type,
                      int32_t max)
{
    std::memset(ntip, 0xFF, (size_t)size);
    nti_cnt = 0;
    // The list always keeps room for the entry that ends it.
    const int32_t room = size / (int32_t)sizeof(NEAR_TAG_INFO) - 1;
    if (max > room) max = room;
    if (max < 1 || !SectorValid(pp->Sector)) return;
    NearTagList(ntip, pp, z, dist, type, max);
}

// Gives every sprite of the list within reach the use operation; with stop_at_first the first that acts ends it.
// True when one acted.
static bool OperateListSprites(const NEAR_TAG_INFO *list, bool stop_at_first)
{
    bool acted = false;
    for (int32_t k = 0; k < MAX_NEAR_TAG_INFO && list[k].dist >= 0; k++) {
        if (list[k].spritenum < 0 || list[k].dist > OPERATE_REACH) continue;
        if (OperateSprite(list[k].spritenum, true) != 1) continue;
        acted = true;
        if (stop_at_first) break;
    }
    return acted;
}

// ---------------------------------------------------------------------------------------------------------------
// Hints, bumps and stars

int NearThings(PlayerRec *pp)
{
    if (!SectorValid(pp->Sector)) return 0;
    const sectorrec &own = sector[pp->Sector];
    if (own.hitag == HINT_TAG) {
        if (!LocalPlayer(pp)) return 0;
        PlayerSound(own.lotag, &pp->PosX, &pp->PosY, &pp->PosZ, SPEECH_FLAGS, pp);
        return 1;
    }

    int16_t sect = -1, wal = -1, spr = -1;
    int32_t dist = -1;
    neartag(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, pp->Ang, &sect, &wal, &spr, &dist, 1024, 3);
    if (spr >= 0) {
        if (sprite[spr].hitag != HINT_TAG || !LocalPlayer(pp)) return 0;
        PlayerSound(sprite[spr].lotag, &pp->PosX, &pp->PosY, &pp->PosZ, SPEECH_FLAGS, pp);
        return 1;
    }
    if (wal >= 0) {
        if (wall[wal].hitag != HINT_TAG || !LocalPlayer(pp)) return 0;
        PlayerSound(wall[wal].lotag, &pp->PosX, &pp->PosY, &pp->PosZ, SPEECH_FLAGS, pp);
        return 1;
    }

    // Nothing tagged in front: bumping into a plain wall draws a remark.
    int16_t hsect = -1, hwall = -1, hspr = -1;
    int32_t hx = 0, hy = 0, hz = 0;
    FAFhitscan(pp->PosX, pp->PosY, pp->PosZ - 7680, pp->Sector, sintable[(pp->Ang + 512) & 2047],
               sintable[pp->Ang & 2047], 0, &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x41000040u);
    if (hsect < 0 || hwall < 0 || hspr >= 0 || sect >= 0) return 0;
    if (Distance(hx, hy, pp->PosX, pp->PosY) > 1500) return 0;
    if ((wall[hwall].extra & WALLFX_DONT_STICK) || !LocalPlayer(pp)) return 0;
    const int r = StdRandomRange(1000);
    PlayerSound(r <= 970 ? 264 : 450, &pp->PosX, &pp->PosY, &pp->PosZ, SPEECH_FLAGS, pp);
    return 1;
}

int DoPlayerGrabStar(PlayerRec *pp)
{
    for (int16_t &star : StarQueue) {
        if (star < 0 || star >= MAXSPRITES || sprite[star].statnum >= MAXSTATUS) continue;
        spriterec &sp = sprite[star];
        if (FindDistance3D(sp.x - pp->PosX, sp.y - pp->PosY, (sp.z - pp->PosZ + 3072) >> 4) >= 500) continue;
        PlayerUpdateAmmo(pp, WPN_STAR, 1);
        PlaySound(54, &sp.x, &sp.y, &sp.z, 0);
        const int16_t s = star;
        star = -1;
        KillSprite(s);
        if (!(pp->WpnFlags & (1u << WPN_STAR))) {
            pp->WpnFlags |= 1u << WPN_STAR;
            InitWeaponStar(pp);
        }
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Hurting floors

void PlayerTakeSectorDamage(PlayerRec *pp)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    const SectUserRec *su = SectorValid(pp->Sector) ? SectUser[pp->Sector] : nullptr;
    if (!u || !su) return;
    u->SectorDamageTics = (int16_t)(u->SectorDamageTics - 3);
    if (u->SectorDamageTics >= 0) return;
    u->SectorDamageTics = 120;
    PlayerUpdateHealth(pp, (int16_t)-su->Damage);
    PlayerCheckDeath(pp, -1);
}

static void FloorDamage(PlayerRec *pp)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    const SectUserRec *su = SectUser[pp->Sector];
    if (!su || su->Damage == 0) {
        // A diver in harmful liquid keeps the timer: the dive counts its own hits on it.
        if (!(pp->Flags & P_DIVING_HARMFUL)) u->SectorDamageTics = 0;
        return;
    }
    if (su->Flags & SECTFU_DAMAGE) {
        PlayerTakeSectorDamage(pp);
        return;
    }
    // An ordinary hurting floor hurts only the feet on it, and not a diver.
    const spriterec &sp = sprite[pp->PlayerSprite];
    if (SpriteBottom(&sp) >= sector[pp->Sector].floorz && !(pp->Flags & P_DIVING)) PlayerTakeSectorDamage(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// The use key

static void UseKey(PlayerRec *pp)
{
    NEAR_TAG_INFO eye[MAX_NEAR_TAG_INFO], low[MAX_NEAR_TAG_INFO];

    if (DoPlayerGrabStar(pp)) pp->KeyLatch &= ~SK_OPERATE;
    else NearThings(pp);

    // The sprites in front of the eye.
    BuildNearTagList(eye, sizeof(eye), pp, pp->PosZ, 2048, 3, 8);
    bool found = OperateListSprites(eye, false);
    if (found) pp->KeyLatch &= ~SK_OPERATE;

    // Nothing at eye height: search at the top of the body, at its feet and at its middle, one sprite each.
    const int16_t b = pp->PlayerSprite;
    if (!found && b >= 0 && b < MAXSPRITES && sprite[b].statnum < MAXSTATUS) {
        const spriterec &body = sprite[b];
        const int32_t feet = body.z, top = feet - SpriteHeight(&body) - 2560, mid = (feet + top) >> 1;
        for (int32_t z : {top, feet, mid}) {
            BuildNearTagList(low, sizeof(low), pp, z, 1792, 3, 8);
            if (OperateListSprites(low, true)) pp->KeyLatch &= ~SK_OPERATE;
        }
    }

    if (eye[0].sectnum >= 0 && eye[0].dist <= OPERATE_SECTOR_REACH && OperateSector(eye[0].sectnum, true) == 1)
        pp->KeyLatch &= ~SK_OPERATE;

    // The player's own sector.
    const int16_t sect = pp->Sector;
    switch (sector[sect].lotag) {
    case MOVER_SECTOR_VATOR:
        // Operating the own sector keeps the latch: holding the key goes on working it.
        DoVatorOperate(pp, sect);
        DoSpikeOperate(pp, sect);
        DoRotatorOperate(pp, sect);
        DoSlidorOperate(pp, sect);
        break;
    case 240:
        pp->JumpSpeed = -sector[sect].hitag;
        DoPlayerBeginForceJump(pp);
        pp->KeyLatch &= ~SK_OPERATE;
        break;
    case 112:
        if (OperateSector(sect, true) == 1) pp->KeyLatch &= ~SK_OPERATE;
        break;
    default: break;
    }
}

void PlayerOperateEnv(PlayerRec *pp)
{
    if (Prediction || !SectorValid(pp->Sector)) return;

    if (!(pp->Input.bits & SK_OPERATE)) pp->KeyLatch |= SK_OPERATE;
    else if (pp->KeyLatch & SK_OPERATE) UseKey(pp);

    FloorDamage(pp);
    OperateContinuousTrigger(pp);

    if (pp->Sector != pp->LastSector) {
        OperateTripTrigger(pp);
        if (SectorValid(pp->Sector) && (sector[pp->Sector].extra & 0x4) && !(pp->Flags2 & P2_TELEPORTED))
            DoPlayerWarpTeleporter(pp);
        pp->Flags2 &= ~P2_TELEPORTED;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level check of what the use key operates

#define MARKER_PIC       2307
#define MARKER_LOCK_DOOR 29
#define MAX_EXIT_LEVEL   29

bool CheckOperableLevelValues(const char *mapname, char *msg, size_t msgsize)
{
    const char *map = mapname ? mapname : "";
    char what[160];
    what[0] = 0;
    int32_t kind = -1, index = -1, x = 0, y = 0;  // kind 0 sector, 1 wall, 2 sprite

    for (int16_t s = 0; s < numsectors && kind < 0; s++) {
        const sectorrec &sec = sector[s];
        if (sec.hitag == HINT_TAG && (sec.lotag < 0 || sec.lotag >= DIGI_MAX)) {
            std::snprintf(what, sizeof(what), "hint names sound %d (the sound table holds 0..%d)", sec.lotag,
                          DIGI_MAX - 1);
            int32_t z;
            SectorMidPoint(s, &x, &y, &z);
            kind = 0, index = s;
        }
    }
    for (int32_t w = 0; w < numwalls && kind < 0; w++) {
        if (wall[w].hitag == HINT_TAG && (wall[w].lotag < 0 || wall[w].lotag >= DIGI_MAX)) {
            std::snprintf(what, sizeof(what), "hint names sound %d (the sound table holds 0..%d)", wall[w].lotag,
                          DIGI_MAX - 1);
            kind = 1, index = w, x = wall[w].x, y = wall[w].y;
        }
    }
    for (int32_t i = 0; i < MAXSPRITES && kind < 0; i++) {
        const spriterec &sp = sprite[i];
        if (sp.statnum >= MAXSTATUS) continue;
        if (sp.hitag == HINT_TAG && (sp.lotag < 0 || sp.lotag >= DIGI_MAX))
            std::snprintf(what, sizeof(what), "hint names sound %d (the sound table holds 0..%d)", sp.lotag,
                          DIGI_MAX - 1);
        else if (sp.picnum == MARKER_PIC && sp.hitag == MARKER_LOCK_DOOR && (sp.lotag < 0 || sp.lotag > 8))
            std::snprintf(what, sizeof(what), "locked door needs key %d (keys 1..8, 0 none)", sp.lotag);
        else if (sp.picnum == MARKER_PIC && sp.hitag == SECT_VATOR &&
                 (MoverKind(sp) < 0 || MoverKind(sp) > MOVER_KIND_LAST))
            std::snprintf(what, sizeof(what), "vertical mover kind (shade) %d is none of 0..%d", MoverKind(sp),
                          MOVER_KIND_LAST);
        else if (sp.picnum != MARKER_PIC && sp.lotag == 29 && (sp.hitag < 1 || sp.hitag > 8))
            std::snprintf(what, sizeof(what), "key lock hitag %d names no key (1..8)", sp.hitag);
        else if (sp.picnum != MARKER_PIC && sp.lotag == 116 && (sp.hitag < 0 || sp.hitag > MAX_EXIT_LEVEL))
            std::snprintf(what, sizeof(what), "exit switch hitag %d names no level (0..%d)", sp.hitag, MAX_EXIT_LEVEL);
        else if (sp.picnum != MARKER_PIC && sp.lotag == 304 && (sp.hitag < 0 || sp.hitag >= MAX_SECTOR_OBJECTS))
            std::snprintf(what, sizeof(what), "sector object turner hitag %d names no sector object (0..%d)", sp.hitag,
                          MAX_SECTOR_OBJECTS - 1);
        else continue;
        kind = 2, index = i, x = sp.x, y = sp.y;
    }
    if (kind < 0) return true;
    static const char *const kinds[] = {"sector", "wall", "sprite"};
    if (msgsize) std::snprintf(msg, msgsize, "Map %s: %s %d (x %d, y %d): %s", map, kinds[kind], index, x, y, what);
    return false;
}
