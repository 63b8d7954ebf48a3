// What a missile's hit means, the small effects missiles leave, and sprites crossing a pool's water surface.
#include "missilehit.h"

#include "build.h"

#include "gamebase.h"
#include "miscactr.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "switch.h"
#include "break.h"
#include "track.h"
#include "weaponint.h"

#include <cstdlib>
#include <initializer_list>

// ---------------------------------------------------------------------------------------------------------------
// Small effects the missiles leave

int DoPuff(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    sp->x += u->xchange, sp->y += u->ychange, sp->z += u->zchange;
    return 0;
}

int DoRailPuff(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    sp->xrepeat = (uint8_t)(sp->xrepeat + 4);
    sp->yrepeat = (uint8_t)(sp->yrepeat + 4);
    return 0;
}

// A splash on liquid under the sprite; nothing while predicting or where the floor is dry or a sky.
int SpawnSplash(int16_t spritenum)
{
    if (Prediction) return 0;
    spriterec *sp = &sprite[spritenum];
    const SectUserRec *su = SectUserOf(sp->sectnum);
    const sectorrec &sec = sector[sp->sectnum];
    if (su && (!(sec.extra & 0xC00) || (sec.floorstat & 1))) return 0;
    SoundAtSprite(196, spritenum, 0);
    // The splash is placed at the sprite's LoZ, so its z range is worked out before the spawn.
    DoActorZrange(spritenum);
    MissileWaterAdjust(spritenum);
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 772, s_Splash, sp->sectnum, sp->x, sp->y, User[spritenum]->LoZ, sp->ang, 0);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    // The liquid kind is the two-bit field 0xC00. Its value 0x400 gets palette 14, in the sprite
    // and its record alike; 0x800 and 0xC00 keep the palette of the spawn.
    if (su && (sec.extra & 0xC00) == 0x400) wp->pal = User[w]->spal = 14;
    wp->xrepeat = 45, wp->yrepeat = 42;
    wp->shade = (int8_t)(sec.floorshade - 10);
    return 0;
}

// Splash for a bare point: z is used as given, with no range lookup and no sound, and the sector
// is checked here because no sprite vouches for it.
int SpawnSplashXY(int32_t x, int32_t y, int32_t z, int16_t sectnum)
{
    if (Prediction || sectnum < 0 || sectnum >= numsectors) return 0;
    const SectUserRec *su = SectUserOf(sectnum);
    const sectorrec &sec = sector[sectnum];
    if (su && (!(sec.extra & 0xC00) || (sec.floorstat & 1))) return 0;
    const int16_t w = SpawnSprite(STAT_MISSILE, 772, s_Splash, sectnum, x, y, z, 0, 0);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    if (su && (sec.extra & 0xC00) == 0x400) wp->pal = User[w]->spal = 14;
    wp->xrepeat = 45, wp->yrepeat = 42;
    wp->shade = (int8_t)(sec.floorshade - 10);
    return 0;
}

int SetMineStuck(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    u->WaitTics = 360;
    u->Flags = (u->Flags & ~U_ACTIVE) | U_BOUNCING;
    sprite[spritenum].cstat |= 0x100;
    u->Counter = 0;
    // On the STAT_STICKY list the mine is a target for WeaponMoveHit even without the 0x800 extra
    // bit, so a missile that strikes it deals it damage.
    change_sprite_stat(spritenum, STAT_STICKY);
    ChangeState(spritenum, s_MineStuck);
    return 0;
}

int SpawnExtraMicroMini(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    const int16_t w = SpawnSprite(STAT_MISSILE, 2018, s_Micro[0], sp->sectnum, sp->x, sp->y, sp->z, sp->ang, sp->xvel);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    // The owner is the first missile's owner, not the first missile itself, so the owner test in
    // WeaponMoveHit spares the same sprite for both.
    SetOwner(sp->owner, w);
    wp->xrepeat = wp->yrepeat = sp->xrepeat;
    wp->shade = sp->shade, wp->clipdist = sp->clipdist, wp->cstat = sp->cstat;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_MicroMini);
    wu->WeaponNum = u->WeaponNum, wu->Radius = u->Radius;
    wu->CeilingDist = u->CeilingDist, wu->FloorDist = u->FloorDist;
    const int32_t a = RandomRange(64);
    wp->ang = NORM_ANGLE(sp->ang - 32 + a);
    const int32_t r = RandomRange(4096);
    wp->zvel = (int16_t)(sp->zvel - 2048 + r);
    MissileVector(w);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// What a missile's hit means

bool WeaponMoveHit(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u || u->ret == 0) return false;

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SKY: Retire(SpriteNum); return true;

    case HIT_SECTOR: {
        const int16_t hs = (int16_t)idx;
        if (hs >= numsectors) return true;
        const sectorrec &sec = sector[hs];
        // z grows downward, so a z past the midpoint of HiZ and LoZ means the floor was hit,
        // otherwise the ceiling: with HiZ -8192 and LoZ 0, z -1000 is past -4096 and counts as
        // floor.
        if (sp->z > ((u->HiZ + u->LoZ) >> 1)) {
            if (u->LoSprite) {
                // Landing on a sprite ends the flight whether or not its match succeeds; under a
                // sprite, a failed match falls through to the sector tests below.
                const int16_t lo = (int16_t)(u->LoSprite - sprite);
                if (u->LoSprite->lotag == 257) MissileHitMatch(SpriteNum, -1, lo);
                return true;
            }
            const SectUserRec *su = SectUserOf(hs);
            if (su && su->Depth > 0) {
                SpawnSplash(SpriteNum);
                return true;
            }
        } else if (u->HiSprite && u->HiSprite->lotag == 257 &&
                   MissileHitMatch(SpriteNum, -1, (int16_t)(u->HiSprite - sprite))) {
            return true;
        }
        if (sec.extra & 0x1000) {
            if (SECTOR_OBJECT *sop = DetectSectorObject(&sector[hs])) {
                if (sop->sp_child >= 0) DoDamage(sop->sp_child, SpriteNum);
                return true;
            }
        }
        // A missile under a sky ceiling is retired once it is closer to ceilingz than its own
        // height: with height 2048, ceilingz -20000 and z -19000 the gap is 1000, so it goes.
        // Other ceilings, and picture 2356, just end the flight.
        if (!(sec.ceilingstat & 1) || sec.ceilingpicnum == 2356) return true;
        if (std::llabs((int64_t)sp->z - sec.ceilingz) >= SpriteHeight(sp)) return true;
        Retire(SpriteNum);
        return true;
    }

    case HIT_WALL: {
        const int16_t hw = (int16_t)idx;
        if (hw >= numwalls) return true;
        const wallrec &wal = wall[hw];
        if (wal.extra & 0x40) {
            if (SECTOR_OBJECT *sop = DetectSectorObjectByWall(&wall[hw])) {
                if (sop->max_damage == -999) return true;
                if (sop->sp_child >= 0) DoDamage(sop->sp_child, SpriteNum);
                return true;
            }
        }
        if (wal.lotag == 307) {
            HitBreakWall(hw, sp->x, sp->y, sp->z, sp->ang, u->ID);
            // ret is cleared so that later looks at it find no hit, while true still ends the
            // flight.
            u->ret = 0;
            return true;
        }
        // A switch sprite on the wall takes the hit that the wall took.
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(sp->x, sp->y, sp->z, sp->sectnum, Cos(sp->ang), Sin(sp->ang), sp->zvel, &hsect, &hwall, &hspr, &hx,
                   &hy, &hz, 0x41000040u);
        if (hsect < 0) return false;
        if (hspr < 0) return true;
        const spriterec *hp = &sprite[hspr];
        if (hp->lotag == 257 && MissileHitMatch(SpriteNum, -1, hspr)) return true;
        if (!(hp->cstat & 0x10)) return true;
        if (hp->lotag == 0 && hp->hitag == 0) return true;
        ShootableSwitch(hspr);
        return true;
    }

    case HIT_SPRITE: {
        const int16_t hs = (int16_t)idx;
        if (!SpriteLive(hs)) return true;
        spriterec *hp = &sprite[hs];
        if (hp->extra & 0x2000) {
            HitBreakSprite(hs, u->ID);
            return true;
        }
        // A sprite with bit 0x800 is a target unless it owns the missile; one without the bit must
        // be on the STAT_STICKY list. A missile touching its own owner gets past this without
        // dealing damage, yet the returns below still end its flight.
        const bool target = (hp->extra & 0x800) ? hs != sp->owner : hp->statnum == STAT_STICKY;
        if (target) {
            if (u->ID == 2049) {
                const UserRec *hu = LiveUser(hs);
                const int16_t hid = hu ? hu->ID : -1;
                if (hid == 2540) {
                    SoundAtSprite(416, SpriteNum, 0);
                    SoundAtSprite(3, SpriteNum, 0);
                    // A fresh pain state waits until WaitTics has run out, so quick repeated hits
                    // do not restart it.
                    if (User[hs]->WaitTics < 1) {
                        User[hs]->WaitTics = 240;
                        ChangeState(hs, s_TrashCanPain);
                    }
                } else if (hid == 4768 || hid == 4792 || hid == 4816 || hid == 4840 || hid == 623 || hid == 5426) {
                    SoundAtSprite(3, SpriteNum, 0);
                }
            }
            DoDamage(hs, SpriteNum);
            return true;
        }
        if (hp->lotag == 257 && MissileHitMatch(SpriteNum, -1, hs)) return true;
        if (!(hp->cstat & 0x10)) return true;
        if (hp->lotag == 0 && hp->hitag == 0) return true;
        ShootableSwitch(hs);
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Crossing water surfaces between the two layers of a pool

// The first marker on the list whose sector carries the bit and the pair's match number; -1 when there is none.
static int16_t WaterMarker(int16_t stat, int16_t bit, int32_t match)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const int16_t s = sprite[i].sectnum;
        // The number alone is not enough, since both sectors of a pair carry the same one; the bit
        // tells the layers apart.
        if (s < 0 || s >= numsectors || !(sector[s].extra & bit)) continue;
        const SectUserRec *su = SectUser[s];
        if (su && su->Number == match) return i;
    }
    return -1;
}

// Carries a point between the layers. False, with nothing changed, when the sector is in no pair, a marker of
// the pair is missing or no sector holds the new point.
static bool LayerWarp(bool tosurface, int16_t *sect, int32_t *x, int32_t *y, int32_t *z, int32_t ceildist,
                      bool needlotag)
{
    if (*sect < 0 || *sect >= numsectors) return false;
    const SectUserRec *su = SectUser[*sect];
    const int32_t match = su ? su->Number : 0;
    if (match == 0) return false;
    const int16_t surf = WaterMarker(STAT_UNDERWATER, 0x80, match);
    const int16_t under = WaterMarker(STAT_UNDERWATER2, 0x100, match);
    if (surf < 0 || under < 0) return false;
    // Asked for when a sprite surfaces: an under-water marker with lotag 0 keeps sprites down,
    // while bare points may still rise.
    if (needlotag && sprite[under].lotag == 0) return false;
    const spriterec &from = sprite[tosurface ? under : surf], &to = sprite[tosurface ? surf : under];
    // The point keeps its offset from the marker. From marker (1000, 2000) to (9000, 2000), point
    // (1100, 1950) becomes (9100, 1950).
    const int32_t nx = to.x + (*x - from.x), ny = to.y + (*y - from.y);
    int16_t over = sprite[surf].sectnum, low = sprite[under].sectnum;
    // Both sectors are offered as candidates, and the result is read from over unless a dive finds
    // both, when low is taken. The pointers are written after this last test, so a failed warp
    // changes nothing.
    const int32_t n = GetOverlapSector(nx, ny, &over, &low);
    if (n == 0) return false;
    // z comes from the marker's sector, not from the old z: rising to floorz 0 gives -512, just
    // above the surface; diving under ceilingz 10000 with ceildist 1024 gives 11280.
    if (tosurface) {
        *sect = over;
        *z = sector[sprite[surf].sectnum].floorz - 512;
    } else {
        *sect = n == 2 ? low : over;
        *z = sector[sprite[under].sectnum].ceilingz + 256 + ceildist;
    }
    *x = nx, *y = ny;
    return true;
}

bool WarpToSurface(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z)
{
    return LayerWarp(true, sectnum, x, y, z, 0, false);
}

bool WarpToUnderwater(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z)
{
    return LayerWarp(false, sectnum, x, y, z, 0, false);
}

// Moves a sprite by warping copies of its position, so a refusal leaves it untouched. sp must
// point into sprite[], as its index comes from the pointer difference.
static bool SpriteLayerWarp(spriterec *sp, bool tosurface)
{
    const int16_t s = (int16_t)(sp - sprite);
    UserRec *u = LiveUser(s);
    int16_t sect = sp->sectnum;
    int32_t x = sp->x, y = sp->y, z = sp->z;
    if (!LayerWarp(tosurface, &sect, &x, &y, &z, (!tosurface && u) ? u->CeilingDist : 0, tosurface)) return false;
    sp->x = x, sp->y = y, sp->z = z;
    // sectnum is left to changespritesect, which also relinks the sprite into the new sector's
    // list; writing the field directly would break the lists.
    if (sect != sp->sectnum) changespritesect(s, sect);
    if (u) {
        if (tosurface) {
            DoActorZrange(s);
            MissileWaterAdjust(s);
        }
        // The old position is moved along, so the jump between layers does not count as movement.
        u->OldX = sp->x, u->OldY = sp->y, u->OldZ = sp->z;
    }
    return true;
}

bool SpriteWarpToSurface(spriterec *sp) { return SpriteLayerWarp(sp, true); }
bool SpriteWarpToUnderwater(spriterec *sp) { return SpriteLayerWarp(sp, false); }

bool MissileHitDiveArea(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u || sp->sectnum < 0 || sp->sectnum >= numsectors) return false;
    const sectorrec &own = sector[sp->sectnum];
    if (own.floorpicnum == 2356 || own.ceilingpicnum == 2356) {
        if (own.extra & 0x300) u->Flags |= U_UNDERWATER;
        else u->Flags &= ~U_UNDERWATER;
    }
    if (HitClass(u->ret) != HIT_SECTOR) return false;
    const int16_t hs = (int16_t)HitIndex(u->ret);
    // Bit 0x80 is the surface side. The missile must be in the floor half and at most 5120 above
    // the floor: with floorz 8192, at z 3072 or more.
    if (sector[sp->sectnum].extra & 0x80) {
        if (hs < numsectors && sp->z >= ((u->HiZ + u->LoZ) >> 1) && sp->z >= sector[hs].floorz - 5120) {
            u->Flags |= U_UNDERWATER;
            // The splash comes before the warp, while the sprite is still in the upper sector
            // whose liquid and floor SpawnSplash reads; on the way up it comes after the warp for
            // the same reason.
            SpawnSplash(SpriteNum);
            SpriteWarpToUnderwater(sp);
            u->ret = 0;
            SoundAtSprite(52, SpriteNum, 0);
            return true;
        }
        return false;
    }
    if ((sector[sp->sectnum].extra & 0x300) && sp->z <= ((u->HiZ + u->LoZ) >> 1)) {
        u->Flags &= ~U_UNDERWATER;
        if (SpriteWarpToSurface(sp)) {
            SpawnSplash(SpriteNum);
            // A cleared ret makes the caller's hit handling treat the crossing as free flight.
            u->ret = 0;
            return true;
        }
    }
    return false;
}
