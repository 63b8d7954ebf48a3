// Decal rings: every mark a weapon or a death leaves lives in a small ring, so a level never holds more of them
// than the ring has slots; a full ring reuses or replaces its oldest mark.
#include "decals.h"

#include "build.h"
#include "clip.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "jweapon.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <algorithm>

// Leaves marks on walls and floors and keeps them in fixed rings of sprite numbers, where -1 is an
// empty slot. A queuing call first checks that the surface takes marks, then works on the slot at
// the ring's head, moving, reusing or killing a live mark there, and steps the head on.
// ShrapKillSprite feeds landed pieces into the rings, and the state tables at the end let fresh
// blood grow. DoFloorBlood also hands players the footprints that QueueFootPrint later uses up,
// with FootMode shared between them. SpriteQueueDelete has to hear of sprites that go by other
// ways, or a slot could name a stranger.
int16_t StarQueue[MAX_STAR_QUEUE], HoleQueue[MAX_HOLE_QUEUE], WallBloodQueue[MAX_WALLBLOOD_QUEUE],
    FloorBloodQueue[MAX_FLOORBLOOD_QUEUE], GenericQueue[MAX_GENERIC_QUEUE], LoTsurinsQueue[MAX_LOTSURINS_QUEUE];
// Each head is the slot to be filled next, which in a full ring holds the oldest mark. Floor blood
// and footprints share one ring and so push each other out.
int16_t StarQueueHead, HoleQueueHead, WallBloodQueueHead, FloorBloodQueueHead, GenericQueueHead, LoTsurinsQueueHead;

// ---------------------------------------------------------------------------------------------------------------
// Rings and the surfaces that take marks

struct Ring {
    // Points into the arrays above and owns nothing.
    int16_t *slot;
    int16_t *head;
    // Has to be a power of two, because Advance wraps with a mask.
    int16_t size;
};
// QueueReset and SpriteQueueDelete reach the rings only through this table, so a ring missing here
// would not be emptied or cleared. It must stay above RingsEmpty, whose initializer already walks
// it.
static const Ring Rings[] = {
    {StarQueue, &StarQueueHead, MAX_STAR_QUEUE},
    {HoleQueue, &HoleQueueHead, MAX_HOLE_QUEUE},
    {WallBloodQueue, &WallBloodQueueHead, MAX_WALLBLOOD_QUEUE},
    {FloorBloodQueue, &FloorBloodQueueHead, MAX_FLOORBLOOD_QUEUE},
    {GenericQueue, &GenericQueueHead, MAX_GENERIC_QUEUE},
    {LoTsurinsQueue, &LoTsurinsQueueHead, MAX_LOTSURINS_QUEUE},
};

// The rings start empty even before the first level resets them.
static const bool RingsEmpty = (QueueReset(), true);

// With 32 slots, head 31 becomes 32 & 31, which is 0.
static void Advance(int16_t &head, int16_t size) { head = (int16_t)((head + 1) & (size - 1)); }

// Only forgets the marks; their sprites are not killed here.
void QueueReset(void)
{
    for (const Ring &r : Rings) {
        *r.head = 0;
        // -1 and not 0, since 0 is a valid sprite number.
        std::fill(r.slot, r.slot + r.size, (int16_t)-1);
    }
}

// Sprite numbers are used again, so a number left behind would pass Live once another sprite took
// it, and the ring would then move or kill that sprite. The gap stays until the head comes round
// to it.
void SpriteQueueDelete(int16_t spritenum)
{
    for (const Ring &r : Rings)
        for (int i = 0; i < r.size; i++)
            if (r.slot[i] == spritenum) r.slot[i] = -1;
}

// A statnum of MAXSTATUS marks a free sprite. The test tells that the sprite exists, not that it
// is still the mark that was filed.
static bool Live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// A wall that takes no stuck marks: marked so, or a blocking two-sided wall such as a grate.
static bool RefusingWall(int16_t w) { return (wall[w].extra & 0x80) || ((wall[w].cstat & 1) && wall[w].nextwall >= 0); }

// Floors of liquids, currents and water layers take no marks.
static bool FloorRefuses(int16_t sect)
{
    // The two bits 0xC00 are read as one value: 0x400 and 0x800 refuse marks, while 0xC00, with
    // both set, does not.
    const int16_t extra = sector[sect].extra;
    if (extra & (0x1 | 0x8 | 0x80 | 0x300 | 0x1040)) return true;
    const int16_t liquid = extra & 0xC00;
    return liquid == 0x400 || liquid == 0x800;
}
// Narrower than FloorRefuses: a floor with only a 0x300 bit refuses blood but still takes gibs and
// bodies.
static bool LiquidSector(int16_t sect)
{
    const int16_t liquid = sector[sect].extra & 0xC00;
    return liquid == 0x400 || liquid == 0x800 || (sector[sect].extra & 0x1040);
}

// A sprite without a record counts as not underwater.
static bool Underwater(int16_t s)
{
    const UserRec *u = LiveUser(s);
    return u && (u->Flags & U_UNDERWATER);
}

static int16_t WallFacing(int16_t w)
{
    // A quarter turn from the wall's own direction points into its sector. A wall running along
    // angle 0 faces 512.
    return (int16_t)((getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y) + 512) & 2047);
}

// A wall mark faces out of its wall and is pushed off it.
static void PushOffWall(int16_t s, int16_t w)
{
    spriterec *sp = &sprite[s];
    sp->ang = WallFacing(w);
    int32_t x = sp->x, y = sp->y, z = sp->z;
    int16_t sect = sp->sectnum;
    // The setting is global, so it is put back to 3 after the move; otherwise later clipmove calls
    // would run with a single trace.
    clipmoveboxtracenum = 1;
    // clipmove shifts its vector down by 14 bits, so a full sine of about 16384 << 4 moves the
    // mark some 16 units.
    clipmove(&x, &y, &z, &sect, sintable[(sp->ang + 512) & 2047] << 4, sintable[sp->ang & 2047] << 4, 0, 0, 0,
             0x41000040u);
    clipmoveboxtracenum = 3;
    sp->x = x, sp->y = y;
    // If the move lost the sector, the mark stays in the one it had.
    if (sect >= 0 && sect != sp->sectnum) changespritesect(s, sect);
}

// Moves a kept mark to where the new one was to go.
static void MoveMark(int16_t keep, const spriterec *to)
{
    // Only the place changes. Angle, picture and size stay those of the old mark, so a caller that
    // needs them new must set them, as QueueGeneric does.
    spriterec *kp = &sprite[keep];
    kp->x = to->x, kp->y = to->y, kp->z = to->z;
    if (kp->sectnum != to->sectnum) changespritesect(keep, to->sectnum);
}

// Files the sprite into a ring slot: the slot's old mark moves to the sprite's place and the sprite goes, or
// the sprite itself (its actor record dropped) becomes the mark on the ring's status list. The kept mark.
static int16_t KeepInSlot(int16_t &slot, int16_t spritenum, int16_t stat)
{
    // spritenum may be gone on return, so callers must go on with the result. The move has to come
    // before KillSprite because it reads the place from that sprite.
    if (Live(slot)) {
        const int16_t keep = slot;
        MoveMark(keep, &sprite[spritenum]);
        KillSprite(spritenum);
        return keep;
    }
    // Any record pointer the caller took from this sprite is dead from here on.
    FreeUser(spritenum);
    changespritestat(spritenum, stat);
    slot = spritenum;
    return spritenum;
}

// ---------------------------------------------------------------------------------------------------------------
// The queuing operations

int QueueStar(int16_t spritenum)
{
    // Reads the wall from the star's last collision. Without a record ret stays 0 and the star is
    // killed; the range check on w has to come before RefusingWall, which indexes wall with it.
    const UserRec *u = LiveUser(spritenum);
    const int32_t ret = u ? u->ret : 0;
    const int16_t w = (int16_t)HitIndex(ret);
    if (!u || HitClass(ret) != HIT_WALL || w < 0 || w >= numwalls || RefusingWall(w)) {
        KillSprite(spritenum);
        return -1;
    }
    const int16_t keep = KeepInSlot(StarQueue[StarQueueHead], spritenum, STAT_STAR_QUEUE);
    Advance(StarQueueHead, MAX_STAR_QUEUE);
    // May be an older star that was moved here, not the sprite passed in.
    return keep;
}

int QueueHole(int16_t ang, int16_t hitsect, int16_t hitwall, int32_t hitx, int32_t hity, int32_t hitz)
{
    (void)ang;
    if (hitwall < 0 || hitwall >= numwalls || hitsect < 0 || hitsect >= numsectors || RefusingWall(hitwall)) return -1;
    int16_t &slot = HoleQueue[HoleQueueHead];
    // A live hole is used again as it stands, so a full ring needs no new sprite. If none can be
    // had, slot and head stay untouched.
    int16_t s = Live(slot) ? slot : COVERinsertsprite(hitsect, STAT_HOLE_QUEUE);
    if (s < 0) return -1;
    slot = s;
    Advance(HoleQueueHead, MAX_HOLE_QUEUE);
    spriterec *sp = &sprite[s];
    // Every look and size field is set here because the sprite may be an old hole or a fresh one
    // with leftover values.
    sp->owner = -1;
    sp->xrepeat = sp->yrepeat = 16;
    sp->xoffset = sp->yoffset = 0;
    sp->clipdist = 0;
    sp->extra = 0;
    sp->shade = 0;
    sp->pal = 0;
    sp->x = hitx, sp->y = hity, sp->z = hitz;
    sp->picnum = 2151;
    if (sp->sectnum != hitsect) changespritesect(s, hitsect);
    sp->cstat = 0x50;
    // Last, since the push starts from the position and sector set above.
    PushOffWall(s, hitwall);
    return s;
}

// Casts a ray from the bleeding sprite and puts a splat where it meets a wall close by. -1 means
// no mark; 0 means that another sprite stood in the way.
int QueueWallBlood(int16_t spritenum, int16_t ang)
{
    spriterec *sp = &sprite[spritenum];
    if (Underwater(spritenum) || sp->sectnum < 0 || (sector[sp->sectnum].extra & (0x300 | 0x80))) return -1;
    const int32_t r1 = krand1(), r2 = krand1();
    // The draw gives 0 to 127, so the ray strays by -64 to 63 from ang.
    const int16_t a = (int16_t)((ang - 64 + ((r2 & 0xFFF) >> 5)) & 2047);
    int16_t hs, hw, hspr;
    int32_t hx, hy, hz;
    // The slope runs from -131072 to 129024, so the ray may go up or down, and it starts 0x1E00
    // above the sprite's z.
    FAFhitscan(sp->x, sp->y, sp->z - 0x1E00, sp->sectnum, sintable[(a + 512) & 2047], sintable[a],
               (r1 & 0x7F) * 0x800 - 0x20000, &hs, &hw, &hspr, &hx, &hy, &hz, 0x41000040u);
    if (hs < 0 || hs >= numsectors || Distance(hx, hy, sp->x, sp->y) >= 2501) return -1;
    if (hspr >= 0) return 0;
    if (hw < 0 || hw >= numwalls || RefusingWall(hw)) return -1;
    int16_t &slot = WallBloodQueue[WallBloodQueueHead];
    if (Live(slot)) KillSprite(slot);
    // Cleared before the spawn, so a failed spawn leaves an empty slot and not the number of a
    // killed sprite.
    slot = -1;
    const int r = RandomRange(1024);
    // The same thresholds pick state and id, so change both lines together. A draw of 600 gives
    // s_WallBlood2 and 2501.
    const StateRec *state = r < 129 ? s_WallBlood4 : r < 513 ? s_WallBlood3 : r < 769 ? s_WallBlood2 : s_WallBlood1;
    const int16_t id = r < 129 ? 2503 : r < 513 ? 2502 : r < 769 ? 2501 : 2500;
    const int16_t s = SpawnSprite(STAT_WALLBLOOD_QUEUE, id, state, hs, hx, hy, hz, ang, 0);
    Advance(WallBloodQueueHead, MAX_WALLBLOOD_QUEUE);
    if (s < 0) return -1;
    slot = s;
    spriterec *bp = &sprite[s];
    bp->shade = -5;
    bp->cstat = 0xD0;
    bp->owner = -1;
    bp->xrepeat = 30, bp->yrepeat = 40;
    bp->xoffset = bp->yoffset = 0;
    bp->clipdist = 0;
    bp->extra = 0;
    bp->pal = 0;
    // Holds the index of the wall, not a speed.
    bp->yvel = hw;
    // Replaces the ang given to SpawnSprite with the wall's facing.
    PushOffWall(s, hw);
    return s;
}

int QueueFloorBlood(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum < 0 || FloorRefuses(sp->sectnum) || Underwater(spritenum)) return -1;
    // The old mark is killed and not moved, as it may be a footprint with another picture and
    // size.
    int16_t &slot = FloorBloodQueue[FloorBloodQueueHead];
    if (Live(slot)) KillSprite(slot);
    slot = -1;
    const int16_t s = SpawnSprite(STAT_SHRAP, 389, s_FloorBlood1, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    Advance(FloorBloodQueueHead, MAX_FLOORBLOOD_QUEUE);
    if (s < 0) return -1;
    slot = s;
    UserRec *u = LiveUser(spritenum);
    spriterec *bp = &sprite[s];
    bp->owner = -1;
    bp->xrepeat = bp->yrepeat = 8;
    // DoFloorBlood reads 9995 as a small pool that stops growing at 12 instead of 40.
    bp->hitag = u && u->ID == 1670 ? 9995 : 0;
    bp->xoffset = bp->yoffset = 0;
    bp->clipdist = 0;
    bp->extra = 0;
    bp->pal = 0;
    // 256 further down, as z grows downward.
    bp->z = sp->z + 256;
    bp->ang = (int16_t)(krand1() & 2047);
    bp->shade = -5;
    bp->cstat = 0x60;
    if (u) u->Flags &= ~0x80000000u;
    return s;
}

// Returns -1 wherever no print is left. The player's stock drops only once the surface checks are
// passed, but it drops even if the spawn then fails.
int QueueFootPrint(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum < 0) return -1;
    UserRec *u = LiveUser(spritenum);
    PlayerRec *pp = u ? u->PlayerP : nullptr;
    if (pp) {
        if (pp->Flags & P_DIVING) return -1;
        // Bit 1 is the parallax sky flag, so no prints are left in sectors open to a sky above or
        // below.
        if (pp->Sector >= 0 && pp->Sector < numsectors &&
            ((sector[pp->Sector].ceilingstat & 1) || (sector[pp->Sector].floorstat & 1)))
            return -1;
    }
    if (FloorRefuses(sp->sectnum) || Underwater(spritenum)) return -1;
    int16_t &slot = FloorBloodQueue[FloorBloodQueueHead];
    if (Live(slot)) KillSprite(slot);
    slot = -1;
    const int r = RandomRange(1024);
    const StateRec *state = r < 343 ? s_FootPrint3 : r < 684 ? s_FootPrint2 : s_FootPrint1;
    const int16_t id = r < 343 ? 2492 : r < 684 ? 2491 : 2490;
    const int16_t s = SpawnSprite(STAT_WALLBLOOD_QUEUE, id, state, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    Advance(FloorBloodQueueHead, MAX_FLOORBLOOD_QUEUE);
    if (pp) pp->NumFootPrints--;
    if (s < 0) return -1;
    slot = s;
    spriterec *fp = &sprite[s];
    fp->hitag = 0;
    fp->owner = -1;
    fp->xrepeat = 48, fp->yrepeat = 54;
    fp->xoffset = fp->yoffset = 0;
    fp->clipdist = 0;
    fp->extra = 0;
    fp->shade = 0;
    // FootMode is one value for all players; 1 is set by DoFloorBlood when someone steps in blood.
    fp->pal = User[s]->spal = FootMode == 1 ? 19 : 17;
    User[s]->Flags &= ~0x80000000u;
    // left_foot is shared as well: it flips with each print made, and every second one is
    // mirrored.
    left_foot ^= 1;
    if (left_foot) fp->cstat |= 0x4;
    fp->cstat |= 0x60;
    return s;
}

// Gibs that rest on the floor can be shot away again.
static bool ShootableRest(int16_t tile)
{
    // These are the resting pictures that ShrapKillSprite picks as base to base + 2; keep both in
    // step.
    return (tile >= 900 && tile <= 902) || (tile >= 915 && tile <= 917) || (tile >= 930 && tile <= 932) || tile == 1670;
}

int QueueGeneric(int16_t spritenum, int16_t tile)
{
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum < 0 || LiquidSector(sp->sectnum)) {
        KillSprite(spritenum);
        return -1;
    }
    // Saved first because KeepInSlot may kill spritenum.
    const uint8_t xr = sp->xrepeat, yr = sp->yrepeat;
    const int16_t keep = KeepInSlot(GenericQueue[GenericQueueHead], spritenum, STAT_DEAD_PLAYER);
    spriterec *kp = &sprite[keep];
    kp->picnum = tile;
    kp->xrepeat = xr, kp->yrepeat = yr;
    kp->cstat = 0;
    if (ShootableRest(tile)) {
        // Overrides the status list that KeepInSlot gave.
        changespritestat(keep, STAT_DEFAULT);
        kp->cstat |= 0x4100;
        kp->extra |= 0x2000;
    } else {
        // A reused mark may still carry the bit from an earlier shootable gib.
        kp->extra &= ~0x2000;
    }
    Advance(GenericQueueHead, MAX_GENERIC_QUEUE);
    return keep;
}

static uint8_t DrawnWidth(const spriterec *sp)
{
    const int32_t w = sp->picnum >= 0 && sp->picnum < MAXTILES ? tilesizx[sp->picnum] : 0;
    // An xrepeat of 64 is full size: a tile 40 wide at 32 gives 1280 >> 6, which is 20. The cap
    // keeps the result within a byte.
    return (uint8_t)std::min<int32_t>(sp->xrepeat == 64 ? w : (sp->xrepeat * w) >> 6, 255);
}

int ShrapKillSprite(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // Drawn before the kind is known, so each call uses up this number whether or not it is
    // needed.
    const int r = RandomRange(1024);
    const UserRec *u = LiveUser(spritenum);
    const int16_t id = u ? u->ID : 0;
    // Stays -1 for pieces that leave nothing, and those are killed at the end.
    int16_t tile = -1;
    switch (id) {
    case 933:
    case 903:
    case 918: {
        // About half of these pieces vanish, without splash or sound.
        if (RandomRange(1000) > 500) break;
        sp->clipdist = DrawnWidth(sp);
        SpawnFloorSplash(spritenum);
        if (id != 933) PlaySound(RandomRange(1000) >= 500 ? 396 : 395, &sp->x, &sp->y, &sp->z, 0);
        const int16_t base = id == 933 ? 930 : id == 903 ? 900 : 915;
        tile = (int16_t)(r < 343 ? base + 2 : r < 684 ? base + 1 : base);
        break;
    }
    // A draw of 600 falls between 515 and 684 and gives 2154.
    case 2152: tile = r < 175 ? 2157 : r < 345 ? 2156 : r < 515 ? 2155 : r < 685 ? 2154 : r < 855 ? 2153 : 2152; break;
    case 2180: tile = r < 343 ? 2187 : r < 684 ? 2183 : 2181; break;
    case 1670:
        if (RandomRange(1000) > 500) break;
        sp->clipdist = DrawnWidth(sp);
        // The pool has to be made first, while the piece still exists; QueueGeneric may kill it.
        QueueFloorBlood(spritenum);
        tile = 1670;
        break;
    default: break;
    }
    if (tile < 0) KillSprite(spritenum);
    else QueueGeneric(spritenum, tile);
    return 0;
}

// Files a copy of the body. The sprite passed in is neither killed nor moved, and its own number
// is returned on success.
int QueueLoTsurins(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum < 0 || LiquidSector(sp->sectnum)) return -1;
    int16_t &slot = LoTsurinsQueue[LoTsurinsQueueHead];
    int16_t body;
    if (Live(slot)) {
        body = slot;
        // Unlike a plain write to x, y and z, this also brings the sector up to date.
        setspritez(body, sp->x, sp->y, sp->z);
    } else {
        body = SpawnSprite(STAT_DEAD_PLAYER, sp->picnum, s_DeadLoTsurin, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
        if (body < 0) return -1;
        slot = body;
    }
    Advance(LoTsurinsQueueHead, MAX_LOTSURINS_QUEUE);
    spriterec *bp = &sprite[body];
    bp->owner = -1;
    bp->cstat = 0;
    bp->xrepeat = sp->xrepeat, bp->yrepeat = sp->yrepeat;
    bp->shade = sp->shade;
    bp->pal = sp->pal;
    if (UserRec *bu = LiveUser(body)) {
        const UserRec *u = LiveUser(spritenum);
        bu->spal = u ? u->spal : sp->pal;
    }
    // Needed for a fresh body, which was spawned on STAT_DEAD_PLAYER.
    changespritestat(body, STAT_DEFAULT);
    bp->extra |= 0x2000;
    bp->cstat |= 0x4100;
    return spritenum;
}

// ---------------------------------------------------------------------------------------------------------------
// Fresh blood spreading

int DoFloorBlood(int16_t spritenum)
{
    // Each call lets the pool grow by a step, then checks who stands in it. An xrepeat of 4 marks
    // a pool that is used up and no longer grows or stains.
    spriterec *sp = &sprite[spritenum];
    const int cap = sp->hitag == 9995 ? 12 : 40;
    if (sp->xrepeat < cap && sp->xrepeat != 4) sp->xrepeat++;
    // Height stops once the width reaches the cap: from 8 by 8 a large pool ends at 40 by 39. This
    // also keeps a trodden pool from growing back.
    if (sp->yrepeat < cap && sp->xrepeat != cap) {
        if (sp->xrepeat == 4) return 0;
        sp->yrepeat++;
    }
    if (sp->xrepeat == 4 || sp->yrepeat <= 4) return 0;
    for (int16_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        PlayerRec *pp = &Player[p];
        const int32_t dx = std::abs(pp->PosX - sp->x), dy = std::abs(pp->PosY - sp->y);
        // Estimates the distance as the sum less half of the shorter side. With 200 each way that
        // is 400 - 100, or 300, which is just out of reach.
        if (dx + dy - (std::min(dx, dy) >> 1) >= 300) continue;
        if (pp->NumFootPrints <= 0 || FootMode != 1) {
            // Gives 3 to 12 prints, and only when none are left or they were not bloody.
            pp->NumFootPrints = (int16_t)(3 + RandomRange(10));
            FootMode = 1;
        }
        // Treading wears a full pool down by 10 a time: 39, 29, 19, then 9, which is below 11 and
        // ends it at 4 by 4. Small pools stop at 12 wide and are never worn down.
        if (sp->xrepeat == 40 && sp->yrepeat > 10) {
            sp->yrepeat = (uint8_t)(sp->yrepeat - 10);
            if (sp->yrepeat < 11) {
                sp->xrepeat = sp->yrepeat = 4;
                break;
            }
        }
    }
    return 0;
}

int DoWallBlood(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // The splat starts at 40 high and takes 40 steps to 80, sinking 128 each time, so it seems to
    // run down the wall.
    if (sp->yrepeat < 80) {
        sp->z += 128;
        sp->yrepeat++;
    }
    return 0;
}

// clang-format off
const StateRec s_FloorBlood1[2] = {{389, SF_QUICK_CALL, DoFloorBlood, &s_FloorBlood1[1]}, {389, 30, nullptr, &s_FloorBlood1[0]}};
// No animator, so a print stays as it is until its slot is needed.
const StateRec s_FootPrint1[1] = {{2490, 30, nullptr, &s_FootPrint1[0]}};
const StateRec s_FootPrint2[1] = {{2491, 30, nullptr, &s_FootPrint2[0]}};
const StateRec s_FootPrint3[1] = {{2492, 30, nullptr, &s_FootPrint3[0]}};
// The first state calls DoWallBlood and the second holds the picture for a while, so the growth
// goes in slow steps. The picture numbers match the ids chosen in QueueWallBlood.
const StateRec s_WallBlood1[2] = {{2500, SF_QUICK_CALL, DoWallBlood, &s_WallBlood1[1]}, {2500, 30, nullptr, &s_WallBlood1[0]}};
const StateRec s_WallBlood2[2] = {{2501, SF_QUICK_CALL, DoWallBlood, &s_WallBlood2[1]}, {2501, 30, nullptr, &s_WallBlood2[0]}};
const StateRec s_WallBlood3[2] = {{2502, SF_QUICK_CALL, DoWallBlood, &s_WallBlood3[1]}, {2502, 30, nullptr, &s_WallBlood3[0]}};
const StateRec s_WallBlood4[2] = {{2503, SF_QUICK_CALL, DoWallBlood, &s_WallBlood4[1]}, {2503, 30, nullptr, &s_WallBlood4[0]}};
// Links to itself without an animator, so the body lies still.
const StateRec s_DeadLoTsurin[1] = {{1160, 100, nullptr, &s_DeadLoTsurin[0]}};
// clang-format on
