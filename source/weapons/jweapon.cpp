// Gore and small weapon effects: blood chunks and splashes, burning phosphorus, shell casings, the gas bomb and its
// clouds, the flash bomb, caltrops, the carried flag, bubbles, fountains, smoke and the other short-lived sprites.
#include "jweapon.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "break.h"
#include "decals.h"
#include "gamebase.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"
#include "actor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// While this is true, InitBloodSpray leaves out the z probe of each new chunk, so the chunk starts
// with whatever floor and ceiling heights its spawning gave it.
bool GlobalSkipZrange;

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

#define NORM_ANGLE(a) ((int16_t)((a)&2047))
// Angles run 0 to 2047 for a full turn, so adding 512 (a quarter turn) reads the cosine out of the
// sine table. The mask also brings negative angles and angles past a full turn back into the
// table.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// The table is scaled by 16384, hence the shift by 14. The product is taken in 64 bits because a
// speed above 131071 times a full-scale entry no longer fits in 32. The shift rounds down, so a
// negative component can come out one unit larger in size than its positive mirror.
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }

// The range test must come first, as the number may be -1 or a hit index that names no sprite. A
// status equal to MAXSTATUS marks a free slot in the sprite array.
static bool Live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
// Bit 0x8000 of cstat hides a sprite. The bomb and phosphorus code use it to keep hidden carriers
// from making sounds or trails. The number must already be known to be valid.
static bool Visible(int16_t s) { return !(sprite[s].cstat & 0x8000); }
// Accepts a null record, because spawners may have no user data; a missing record counts as dry.
static bool Underwater(const UserRec *u) { return u && (u->Flags & U_UNDERWATER); }

// Hands over the addresses of the sprite's own coordinates and not copies, so the pointers lead
// into the sprite array.
static void Sound(int32_t num, int16_t s, uint32_t flags)
{
    spriterec *sp = &sprite[s];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// Longer side plus half the shorter one, with no square root. For dx 3000 and dy -4000 it gives
// 7000 - 1500 = 5500, where the true distance is 5000. The 64-bit steps keep extreme differences
// from overflowing, and the result is capped at INT32_MAX.
static int32_t ApproxDist(int32_t dx, int32_t dy)
{
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

// Direction along the wall from its first point to its second. Callers turn it by 512 to bounce
// off the wall and by 1536, the opposite side, to place blood. They must check the wall number
// against numwalls before calling.
static int16_t WallAngle(int16_t w)
{
    return (int16_t)getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y);
}

// Below the middle of the open space the last z probe found: a sector hit there is the floor.
static bool InFloorHalf(int16_t s) { return sprite[s].z > ((User[s]->HiZ + User[s]->LoZ) >> 1); }

// Resting over a liquid: the sector's depth counts as the floor.
static bool OverLiquid(int16_t s)
{
    const UserRec *u = User[s];
    const int16_t sect = sprite[s].sectnum;
    // The sector number is checked before it indexes SectUser, and a sector may have no user
    // record at all; both cases count as dry ground.
    const SectUserRec *su = (sect >= 0 && sect < numsectors) ? SectUser[sect] : nullptr;
    return u->LoSector && su && su->Depth;
}

// Spreads a forward speed over x and y along the sprite's current angle, so the angle must be set
// first. The z change is taken as given: thrown things and chunks pass half of zvel, shell casings
// the whole of it.
static void SetVector(int16_t s, int32_t vel, int32_t zchange)
{
    UserRec *u = User[s];
    u->xchange = MoveX(vel, sprite[s].ang);
    u->ychange = MoveY(vel, sprite[s].ang);
    u->zchange = zchange;
}

// The trail pieces every flying chunk, fragment and bomb leaves: at the parent, drifting at 20000/65536 of its speed.
static int16_t SpawnTrail(int16_t parent, int16_t stat, int16_t id, const StateRec *state)
{
    spriterec *sp = &sprite[parent];
    const UserRec *u = User[parent];
    const int16_t t = SpawnSprite(stat, id, state, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 100);
    // No free sprite means no trail piece; each caller tests for -1 and the parent flies on
    // unchanged.
    if (t < 0) return -1;
    UserRec *tu = User[t];
    SetOwner(parent, t);
    tu->OldX = u->OldX, tu->OldY = u->OldY, tu->OldZ = u->OldZ;
    // A parent moving 1000 units a step gives 1000 * 20000 >> 16 = 305. At -1000 the shift rounds
    // down to -306. The product is widened to 64 bits because a change above about 107000 would
    // overflow 32.
    tu->xchange = (int32_t)(((int64_t)u->xchange * 20000) >> 16);
    tu->ychange = (int32_t)(((int64_t)u->ychange * 20000) >> 16);
    tu->zchange = (int32_t)(((int64_t)u->zchange * 20000) >> 16);
    if (u->Flags & U_UNDERWATER) tu->Flags |= U_UNDERWATER;
    // Clears the bits that block movement (0x1) and hitscans (0x100), so a trail piece can't stop
    // its own parent or a shot, and sets 0x80 to centre the picture on its position.
    sprite[t].cstat = (int16_t)((sprite[t].cstat & ~0x101) | 0x80);
    return t;
}

// Each flip has an even chance. With both false the second draw is skipped altogether, so the flag
// also decides how far the shared random sequence moves on; changing it shifts every later roll.
static void RandomFlips(int16_t s, bool both)
{
    if ((krand1() & 1023) < 512) sprite[s].cstat |= 0x4;
    if (both && (krand1() & 1023) < 512) sprite[s].cstat |= 0x8;
}

// A bubble with chance 1/4 while under water; the draw happens on every call under water.
static void Bubbles(int16_t s)
{
    if (!(User[s]->Flags & U_UNDERWATER)) return;
    if (((krand1() & 0x3FFF) >> 4) < 256) SpawnBubble(s);
}

// Returns 1 so that an animator can end with "return Remove(s)". The sprite and its user record
// must not be touched afterwards.
static int Remove(int16_t s)
{
    KillSprite(s);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Blood chunks, drips and splashes

int InitBloodSpray(int16_t SpriteNum, bool dogib, int16_t velocity)
{
    // A gib throws one to three chunks, any other wound a single one. velocity is either a speed
    // or a code: -1 rolls 105 plus up to 319, -2 rolls 105 plus up to 99, and any other value is
    // used as it stands. The chunk flies at twice that number.
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    const int count = dogib ? 1 + RandomRange(3) : 1;
    const int r = RandomRange(1000);
    // One roll picks the sound: 651 and up plays 395, 351 to 650 plays 396 and anything lower
    // plays 411.
    Sound(r >= 651 ? 395 : r >= 351 ? 396 : 411, SpriteNum, 0);
    int16_t ang = sp->ang;
    for (int n = 0; n < count; n++) {
        // The angle carries over between gib chunks, each turning a quarter circle and a bit from
        // the last: from 0 with rolls of 100 they leave at 612, 1224 and 1836. The single chunk of
        // a plain wound leaves at 1025 to 1280 from the sprite's facing, which is backward and a
        // little to one side.
        ang = dogib ? NORM_ANGLE(ang + 512 + RandomRange(200)) : NORM_ANGLE(ang + 1280 - RandomRange(256));
        const int32_t vel = velocity == -1   ? 105 + RandomRange(320)
                            : velocity == -2 ? 105 + RandomRange(100)
                                             : velocity;
        const int16_t w = SpawnSprite(STAT_MISSILE, 1562, s_BloodSprayChunk, sp->sectnum, sp->x, sp->y,
                                      SpriteTop(sp) - 20, ang, vel * 2);
        // A failed spawn skips this chunk only. Its angle and speed rolls are already used, so the
        // next one still starts from the turned angle.
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        wu->Flags |= U_MIRROR_ALT;
        // A plain wound's chunk starts hidden (0x8000) and is seen only through the pieces
        // BloodTrail drops, which don't copy that bit. ChunkOnWall clears the bit once the chunk
        // turns into a drip.
        wp->cstat |= dogib ? 0x80 : 0x8080;
        wp->shade = -15;
        SetOwner(SpriteNum, w);
        // The height is rolled before the width.
        wp->yrepeat = (uint8_t)(64 - RandomRange(35));
        wp->xrepeat = (uint8_t)(64 - RandomRange(35));
        wp->clipdist = sp->clipdist;
        wu->Radius = 600;
        wu->CeilingDist = wu->FloorDist = 768;
        wu->Counter = 0;
        wu->WeaponNum = u ? u->WeaponNum : 0;
        // z grows downward, so a negative zvel throws the chunk up. The roll gives -1280 to -7552,
        // and half of that becomes the z change per step.
        wp->zvel = (int16_t)((-10 - RandomRange(50)) * 128);
        SetVector(w, wp->xvel, wp->zvel >> 1);
        if (!GlobalSkipZrange) DoActorZrange(w);
    }
    return 0;
}

// Shared maker of the two splashes. It stays where it is put, with a zero change vector, and takes
// on the source's under-water flag. Height and width are rolled separately between 51 and 70.
// Gives -1 when no sprite could be made, which both callers ignore.
static int16_t GoreSplash(int16_t s, const StateRec *state, int32_t z)
{
    spriterec *sp = &sprite[s];
    const UserRec *u = LiveUser(s);
    const int16_t w = SpawnSprite(STAT_MISSILE, 1562, state, sp->sectnum, sp->x, sp->y, z, sp->ang, 0);
    if (w < 0) return -1;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wp->shade = -12;
    wp->xrepeat = (uint8_t)(70 - RandomRange(20));
    wp->yrepeat = (uint8_t)(70 - RandomRange(20));
    if (u) wu->OldX = u->OldX, wu->OldY = u->OldY, wu->OldZ = u->OldZ;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);
    RandomFlips(w, false);
    wu->xchange = wu->ychange = wu->zchange = 0;
    if (Underwater(u)) wu->Flags |= U_UNDERWATER;
    return w;
}

// Uses the sprite's own z, so a caller that wants the splash on the floor must first set z there,
// as DoWallBloodDrip does with LoZ.
int SpawnFloorSplash(int16_t spritenum)
{
    GoreSplash(spritenum, s_GoreFloorSplash, sprite[spritenum].z);
    return 0;
}

int SpawnMidSplash(int16_t spritenum)
{
    GoreSplash(spritenum, s_GoreSplash, SpriteMid(&sprite[spritenum]));
    return 0;
}

// Drops a trail piece by 1500 on every call, with no floor test. The piece lives only for the four
// 20-tic frames of s_BloodSpray, so its fall ends with the table.
int BloodSprayFall(int16_t spritenum)
{
    sprite[spritenum].z += 1500;
    return 0;
}

// Answers 0 in every case, even when no piece was made, so DoBloodSpray can return it to mean
// "still flying". Width and height are rolled apart, each from 11 to 40.
static int BloodTrail(int16_t s)
{
    const UserRec *u = User[s];
    if (u->Flags & (U_BOUNCING | U_UNDERWATER)) return 0;
    const int16_t t = SpawnTrail(s, STAT_MISSILE, 1562, s_BloodSpray);
    if (t < 0) return 0;
    spriterec *tp = &sprite[t];
    tp->shade = -12;
    tp->xrepeat = (uint8_t)(40 - RandomRange(30));
    tp->yrepeat = (uint8_t)(40 - RandomRange(30));
    RandomFlips(t, true);
    return 0;
}

// A chunk that met a wall runs down it as a drip when its splat stuck to the wall; the drip falls freely across
// the height of the opening behind the wall.
static int ChunkOnWall(int16_t s, int16_t splat)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    // Zero counts as no splat, just like a negative number, and a splat that is no longer live
    // can't lend its place to the drip; the chunk ends here in both cases.
    if (splat <= 0 || !Live(splat)) return Remove(s);
    const spriterec *bp = &sprite[splat];
    const int16_t sect = bp->sectnum;
    if (sect < 0 || FAF_Sector(sect) || sector[sect].ceilingpicnum == 2356 || sector[sect].floorpicnum == 2356)
        return Remove(s);
    // The sideways motion has to end here because the drip moves by zvel alone. One roll then sets
    // both width and height, keeping the drip in proportion.
    u->xchange = u->ychange = u->zchange = 0;
    sp->xvel = sp->yvel = 0;
    sp->xrepeat = sp->yrepeat = (uint8_t)(70 - RandomRange(25));
    // The drip takes x and y from the splat but keeps its own height. As the position is written
    // directly, the sector must be brought into line by hand in the next step.
    sp->x = bp->x, sp->y = bp->y;
    if (sp->sectnum != sect) changespritesect(s, sect);
    // The splat's yvel is read as the number of the wall it sits on, so it is range-checked before
    // use. A wall with no sector behind it gives -1.
    const int16_t w = bp->yvel;
    const int16_t behind = (w >= 0 && w < numwalls) ? wall[w].nextsector : -1;
    if (behind >= 0) {
        int32_t c, f;
        getzsofslope(behind, sp->x, sp->y, &c, &f);
        // SaveY and SaveZ hold the top and bottom of the opening behind the wall for
        // DoWallBloodDrip. A solid wall stores 0 in both, and equal values there mean "no
        // opening".
        u->SaveY = c, u->SaveZ = f;
    } else {
        u->SaveY = u->SaveZ = 0;
    }
    sp->cstat &= ~0x8000;
    ChangeState(s, s_BloodSprayDrip);
    return BloodTrail(s);
}

// One step of a flying chunk. It gains fall speed, moves, and then acts on what it met: a floor
// ends it in a splash, a ceiling or wall-aligned sprite turns it back, a wall makes it a drip, and
// a breakable wall is hit while the chunk flies on. Returns 1 when the chunk was removed,
// otherwise 0.
int DoBloodSpray(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) ScaleSpriteVector(SpriteNum, 50000);
    // Gravity itself grows: Counter rises by 20 a call and is then added to the z change. Three
    // calls from zero add 20, 40 and 60, 120 in all, so the fall steepens quickly.
    u->Counter = (int16_t)(u->Counter + 20);
    u->zchange += u->Counter;

    // With almost no forward speed the chunk skips the collision move and drops straight down by
    // half its z change, until the slope height at its x and y stops it.
    if (sp->xvel < 3) {
        int32_t c, f;
        getzsofslope(sp->sectnum, sp->x, sp->y, &c, &f);
        sp->z += u->zchange / 2;
        if (sp->z >= f) {
            sp->z = f;
            SpawnFloorSplash(SpriteNum);
            return Remove(SpriteNum);
        }
        // No collision was tested on this path, so a result left from an earlier step must not be
        // acted on below.
        u->ret = 0;
    } else {
        u->ret =
            move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, 6);
    }
    MissileHitDiveArea(SpriteNum);
    if (u->ret == 0) return BloodTrail(SpriteNum);

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR:
        // Below the middle of the open space the sector hit is the floor and the chunk ends as a
        // splash; otherwise it is the ceiling, and the chunk is sent back down with its vector
        // scaled.
        if (InFloorHalf(SpriteNum)) {
            u->xchange = u->ychange = 0;
            SpawnFloorSplash(SpriteNum);
            return Remove(SpriteNum);
        }
        u->zchange = -u->zchange;
        ScaleSpriteVector(SpriteNum, 32000);
        return BloodTrail(SpriteNum);
    case HIT_WALL: {
        if (idx >= numwalls) return Remove(SpriteNum);
        if (wall[idx].lotag == 307) {
            HitBreakWall((int16_t)idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            // Clearing the result treats the breakable wall as passed: the chunk keeps its vector
            // and no splat or drip is made.
            u->ret = 0;
            return BloodTrail(SpriteNum);
        }
        SpawnMidSplash(SpriteNum);
        // Turned by 1536, the splat faces the opposite way from the 512 used for bouncing. The
        // number that comes back decides in ChunkOnWall whether there is a splat to run down from.
        const int splat = QueueWallBlood(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 1536));
        return ChunkOnWall(SpriteNum, (int16_t)splat);
    }
    case HIT_SPRITE: {
        if (!Live((int16_t)idx)) return Remove(SpriteNum);
        const spriterec *hp = &sprite[idx];
        // Bits 0x30 equal to 0x10 mean a wall-aligned sprite, which acts as a wall with its own
        // angle as the facing. Any other sprite gets the splash and splat and the chunk is used
        // up.
        if ((hp->cstat & 0x30) != 0x10) {
            u->xchange = u->ychange = u->zchange = 0;
            SpawnMidSplash(SpriteNum);
            QueueWallBlood(SpriteNum, hp->ang);
            return Remove(SpriteNum);
        }
        SpawnMidSplash(SpriteNum);
        QueueWallBlood(SpriteNum, hp->ang);
        WallBounce(SpriteNum, hp->ang);
        ScaleSpriteVector(SpriteNum, 32000);
        return BloodTrail(SpriteNum);
    }
    default: return Remove(SpriteNum);
    }
}

// Over solid wall the drip creeps at a fresh random 150 to 1299 each call, which makes it run
// unevenly. Strictly within an opening it gains 300 a call, so 1000 becomes 1300, then 1600, as if
// falling through air. It ends as a splash at LoZ.
int DoWallBloodDrip(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    int32_t zvel;
    if (u->SaveY == u->SaveZ || sp->z < u->SaveY || sp->z > u->SaveZ) {
        zvel = (RandomRange(2300) + 300) / 2;
    } else {
        // zvel is a 16-bit field, so the growing speed is held at INT16_MAX; without that a long
        // fall would wrap to a negative number and send the drip upward.
        zvel = std::min<int32_t>(sp->zvel + 300, INT16_MAX);
    }
    sp->zvel = (int16_t)zvel;
    sp->z += zvel;
    if (sp->z >= u->LoZ) {
        sp->z = u->LoZ;
        SpawnFloorSplash(SpriteNum);
        return Remove(SpriteNum);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Burning phosphorus

int InitPhosphorus(int16_t SpriteNum)
{
    // Throws one burning piece from the sprite in a random direction, upward at -12800 to -25472,
    // of which half goes into the z change. DoPhosphorus then carries it.
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    Sound(187, SpriteNum, SND3D_FOLLOW);
    const int16_t ang = (int16_t)RandomRange(2048);
    const int16_t w = SpawnSprite(STAT_SHRAP, 2010, s_Phosphorus, sp->sectnum, sp->x, sp->y, sp->z, ang, 140);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wp->hitag = 9999;
    wu->Flags |= U_MIRROR_ALT;
    wp->cstat |= 0x80;
    wp->xrepeat = wp->yrepeat = 64;
    wp->shade = -15;
    // One less than the source's clip distance. The test for zero matters because the field is
    // unsigned and 0 - 1 would wrap to 255.
    wp->clipdist = sp->clipdist > 0 ? (uint8_t)(sp->clipdist - 1) : 0;
    wu->Radius = 600;
    wu->CeilingDist = wu->FloorDist = 768;
    wu->Counter = 0;
    wu->WeaponNum = u ? u->WeaponNum : 0;
    wp->zvel = (int16_t)((-100 - RandomRange(100)) * 128);
    SetVector(w, wp->xvel, wp->zvel >> 1);
    return 0;
}

// Drops burning specks behind the piece until its first bounce. A hidden or submerged piece leaves
// none. The answer is 0 whether or not a speck was made.
static int PhosphorTrail(int16_t s)
{
    const UserRec *u = User[s];
    if ((u->Flags & (U_BOUNCING | U_UNDERWATER)) || !Visible(s)) return 0;
    const int16_t t = SpawnTrail(s, STAT_SHRAP, 1748, s_PhosphorExp);
    if (t < 0) return 0;
    spriterec *tp = &sprite[t];
    tp->hitag = 9999;
    tp->shade = -40;
    tp->xrepeat = (uint8_t)(12 + RandomRange(10));
    tp->yrepeat = (uint8_t)(12 + RandomRange(10));
    RandomFlips(t, true);
    tp->pal = User[t]->spal = 19;
    return 0;
}

// The explosion is made before the removal because it takes the phosphorus sprite as its source.
static int BurnOut(int16_t s)
{
    User[s]->xchange = User[s]->ychange = User[s]->zchange = 0;
    SpawnFireballExp(s);
    return Remove(s);
}

// Runs the piece through two floor contacts: the first marks U_BOUNCING and sends it on with a
// weak hop, the second burns it out. Contacts with ceilings, walls, wall-aligned sprites and steep
// slopes only turn it and don't count. BounceFall moves the piece, and what it met is then read
// from ret.
int DoPhosphorus(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    BounceFall(SpriteNum, 40, 40, 12);
    Bubbles(SpriteNum);
    if (u->ret == 0) return PhosphorTrail(SpriteNum);

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR: {
        bool steep;
        const bool floor = InFloorHalf(SpriteNum);
        if (SlopeBounce(SpriteNum, &steep)) {
            // On a steep slope the piece keeps going without using up its one bounce. Resetting
            // Counter starts the build-up of its fall again.
            if (steep) {
                ScaleSpriteVector(SpriteNum, 28000);
                u->ret = 0, u->Counter = 0;
            } else if (!floor) {
                ScaleSpriteVector(SpriteNum, 32000);
            } else if (!(u->Flags & U_BOUNCING)) {
                u->Flags |= U_BOUNCING;
                ScaleSpriteVector(SpriteNum, 32000);
                // After the general scaling the vertical part is cut to a sixth more, so that a
                // piece thrown high still makes only a low hop before its second landing.
                u->zchange /= 6;
                u->ret = 0, u->Counter = 0;
            } else {
                return BurnOut(SpriteNum);
            }
        } else if (floor) {
            // Under water or on a liquid floor the bounce is marked as already used, so the very
            // first landing burns the piece out.
            if ((u->Flags & U_UNDERWATER) || OverLiquid(SpriteNum)) u->Flags |= U_BOUNCING;
            if (u->Flags & U_BOUNCING) return BurnOut(SpriteNum);
            u->zchange = -u->zchange;
            u->Flags |= U_BOUNCING;
            ScaleSpriteVector(SpriteNum, 32000);
            u->zchange /= 6;
            u->ret = 0, u->Counter = 0;
        } else {
            u->zchange = -u->zchange;
            ScaleSpriteVector(SpriteNum, 32000);
        }
        break;
    }
    case HIT_WALL:
        if (idx >= numwalls) return Remove(SpriteNum);
        if (wall[idx].lotag == 307) {
            HitBreakWall((int16_t)idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
        } else {
            WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
            ScaleSpriteVector(SpriteNum, 32000);
        }
        break;
    case HIT_SPRITE: {
        if (!Live((int16_t)idx)) return Remove(SpriteNum);
        spriterec *hp = &sprite[idx];
        if ((hp->cstat & 0x30) == 0x10) {
            WallBounce(SpriteNum, hp->ang);
            ScaleSpriteVector(SpriteNum, 32000);
            break;
        }
        if (hp->extra & 0x4000) {
            // The target may have no user record yet, and the flames need one. It is tested again
            // before they are attached because making it can fail; the explosion and the damage
            // test happen either way.
            if (!User[idx]) SpawnUser((int16_t)idx, hp->picnum, nullptr);
            SpawnFireballExp(SpriteNum);
            if (User[idx]) SpawnFireballFlames(SpriteNum, (int16_t)idx);
            DoFlamesDamageTest(SpriteNum);
        }
        u->xchange = u->ychange = u->zchange = 0;
        return Remove(SpriteNum);
    }
    default: return Remove(SpriteNum);
    }
    return PhosphorTrail(SpriteNum);
}

// ---------------------------------------------------------------------------------------------------------------
// Shell casings

int InitShell(int16_t SpriteNum, int16_t ShellNum)
{
    // Throws out one spent casing. ShellNum -4 gives the riot gun's shell; -3 and all other
    // numbers give uzi casings that leave on opposite sides. The vertical speed is rolled before
    // the spawn, so the random sequence moves on even when no sprite is free.
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    const bool riot = ShellNum == -4;
    const int16_t id = riot ? 2180 : 2152;
    const int32_t zvel = riot ? -(2000 + RandomRange(1000)) : -(1500 + RandomRange(1000));
    int32_t z = SpriteMid(sp);
    // Horiz 100 is a level view. At 150 the offset is -50 * 42 = -2100, which is higher up, so the
    // casing starts nearer to where the raised gun is.
    if (u && u->PlayerP) z += (100 - u->PlayerP->Horiz) * 42;
    const int16_t w = SpawnSprite(STAT_SHRAP, id, riot ? s_ShotgunShellShrap : s_UziShellShrap, sp->sectnum, sp->x,
                                  sp->y, z, sp->ang, 64);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wp->zvel = (int16_t)zvel;
    wp->z -= 3328;
    wp->ang = sp->ang;
    // The casing is pushed forward, turned a quarter circle, pushed sideways and then turned
    // partly back. Its final angle from the facing is +320 for the riot gun, 712 - 512 = +200 for
    // -3 and +384 for the rest. The order matters because each push follows the angle of that
    // moment.
    HelpMissileLateral(w, 2500);
    if (riot) {
        wp->ang = NORM_ANGLE(wp->ang + 512);
        HelpMissileLateral(w, 1300);
        wp->ang = NORM_ANGLE(wp->ang - 192);
    } else if (ShellNum == -3) {
        wp->ang = NORM_ANGLE(wp->ang - 512);
        HelpMissileLateral(w, 1000);
        wp->ang = NORM_ANGLE(wp->ang + 712);
    } else {
        wp->ang = NORM_ANGLE(wp->ang + 512);
        HelpMissileLateral(w, 1500);
        wp->ang = NORM_ANGLE(wp->ang - 128);
    }
    // Scatter of -64 to +63 around the chosen angle. It must come before SetVector, which reads
    // the angle to split the speed.
    wp->ang = NORM_ANGLE(wp->ang + ((krand1() & 4095) >> 5) - 64);
    wp->xrepeat = wp->yrepeat = riot ? 18 : 13;
    SetOwner(SpriteNum, w);
    wp->shade = -15;
    wu->CeilingDist = wu->FloorDist = 256;
    wu->Counter = 0;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);
    wu->Flags &= ~(U_BOUNCING | U_UNDERWATER);
    SetVector(w, wp->xvel, wp->zvel);
    wu->jump_speed = (int16_t) - (200 + RandomRange(400));
    DoBeginJump(w);
    // Set after DoBeginJump so that this light gravity stands whatever that call leaves in the
    // field.
    wu->jump_grav = 8;
    return 0;
}

// Reports 1 even when no casing could be made.
int SpawnShell(int16_t spritenum, int16_t shell)
{
    InitShell(spritenum, shell);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Gas bomb and clouds

// A thrown bomb's or caltrops' common make-up; the caller sets position-dependent parts.
static void ThrownLooks(int16_t w, int16_t owner, int8_t weaponnum, uint8_t repeat)
{
    // Position, clip distance, speed and timing are left to the caller. Counter starts at 0
    // because the bounce code uses it for the build-up of the fall.
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wu->Flags |= U_MIRROR_ALT;
    SetOwner(owner, w);
    wp->xrepeat = wp->yrepeat = repeat;
    wp->shade = -15;
    wu->Radius = 200;
    wu->CeilingDist = wu->FloorDist = 768;
    wu->Counter = 0;
    wu->WeaponNum = weaponnum;
}
static void ChemBombLooks(int16_t w, int16_t owner, int8_t weaponnum) { ThrownLooks(w, owner, weaponnum, 32); }

// What a player throws leaves the hands: under water when the player dives or it starts in water, thrown up or down
// as the player looks, moved clear of the player without hitting it (step is its animator), then given the player's
// own speed. False when it was gone before it got clear.
static bool ThrowFromPlayer(PlayerRec *pp, int16_t w, int (*step)(int16_t))
{
    spriterec *psp = &sprite[pp->PlayerSprite];
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    // The sector number is tested before it is used. The flag matters on landing, since the
    // animators let a submerged bomb or caltrops settle without a bounce.
    if ((pp->Flags & P_DIVING) || (wp->sectnum >= 0 && (sector[wp->sectnum].extra & 0x300))) wu->Flags |= U_UNDERWATER;
    // A level view (Horiz 100) gives 0, and Horiz 200 gives -100 * 128 = -12800, a throw upward.
    wp->zvel = (int16_t)((100 - pp->Horiz) * 128);
    const uint8_t oclip = psp->clipdist;
    // Both clip distances go to zero for the clearing move so the thing doesn't collide with its
    // thrower. The player's must be put back straight after, before any early return, or the
    // player would keep a zero-width body.
    psp->clipdist = 0;
    wp->clipdist = 0;
    MissileSetPos(w, step, 1000);
    psp->clipdist = oclip;
    // The clearing steps run the real animator, which can remove the sprite. Comparing the user
    // record as well as the status catches a slot that has been freed and used again in the
    // meantime.
    if (!Live(w) || User[w] != wu) return false;
    wp->clipdist = 20;
    // The vector is set only now because the animator run during the clearing move may have scaled
    // or zeroed it. The player's own velocity is then added, so a throw on the run carries
    // further.
    SetVector(w, wp->xvel, wp->zvel >> 1);
    wu->xchange += pp->VelX >> 14;
    wu->ychange += pp->VelY >> 14;
    return true;
}

// Crawling takes a quarter off the speed: 420 becomes 315. The start is 2048 below the player's
// bobbing view height, since z grows downward.
void PlayerInitChemBomb(PlayerRec *pp)
{
    if (pp->PlayerSprite < 0 || !LiveUser(pp->PlayerSprite)) return;
    PlaySound(278, &pp->PosX, &pp->PosY, &pp->PosZ, 12);
    int32_t speed = 420;
    if (pp->Flags & P_CRAWLING) speed -= speed / 4;
    const int16_t w = SpawnSprite(STAT_MISSILE, 3038, s_ChemBomb, pp->Sector, pp->PosX, pp->PosY,
                                  pp->PosZ + pp->ViewBobZ + 2048, pp->Ang, speed);
    if (w < 0) return;
    ChemBombLooks(w, pp->PlayerSprite, User[pp->PlayerSprite]->WeaponNum);
    sprite[w].cstat |= 0x81;
    // The gas time is given only to a bomb that survived the clearing move. ChemBombFirstSounds
    // looks for exactly this 4800, so both places must change together.
    if (ThrowFromPlayer(pp, w, DoChemBomb)) User[w]->WaitTics = 4800;
}

// A throw without a player: no view angle, so the lift is random between -12800 and -25472, and no
// clearing move. The gas time is the same 4800.
int InitSpriteChemBomb(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    Sound(278, SpriteNum, 12);
    const int16_t w = SpawnSprite(STAT_MISSILE, 3038, s_ChemBomb, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 420);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    ChemBombLooks(w, SpriteNum, u ? u->WeaponNum : 0);
    wp->cstat |= 0x81;
    wp->clipdist = 20;
    wp->zvel = (int16_t)((-100 - RandomRange(100)) * 128);
    SetVector(w, wp->xvel, wp->zvel >> 1);
    User[w]->WaitTics = 4800;
    return 0;
}

// Releases a hidden gas source. Its owner is the owner of the sprite that spawned it, which keeps
// the credit with whoever fired, while DoChemBomb drives it like a visible bomb without the sounds
// and puffs.
int InitChemBomb(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    const int16_t w = SpawnSprite(STAT_MISSILE, 3280, s_ChemBomb, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 420);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    ChemBombLooks(w, sp->owner, u ? u->WeaponNum : 0);
    wp->cstat = (int16_t)((wp->cstat & ~0x1) | 0x8080);
    wp->clipdist = 0;
    if (wp->sectnum >= 0 && (sector[wp->sectnum].extra & 0x300)) wu->Flags |= U_UNDERWATER;
    wp->zvel = (int16_t)((-100 - RandomRange(100)) * 128);
    const int16_t kind = u ? u->ID : sp->picnum;
    // For these three kinds the source drops on the spot and keeps gas time 4800. For any other
    // spawner it is thrown and lasts 360, which is 30 resting calls at 12 each against 400.
    if (kind == 3280 || kind == 3121 || kind == 1210) {
        wp->xvel = 0;
        wp->zvel = 0;
        wu->xchange = wu->ychange = wu->zchange = 0;
        wu->WaitTics = 4800;
    } else {
        SetVector(w, wp->xvel, wp->zvel >> 1);
        wu->WaitTics = 360;
    }
    return 0;
}

static void ChemBombFirstSounds(int16_t s)
{
    // The timer equals 4800 only until the first countdown takes it to 4788, so this starts each
    // sound once, at the first rest. Each owner call must directly follow the sound it belongs to.
    if (User[s]->WaitTics != 4800 || !Visible(s)) return;
    Sound(283, s, 12);
    Set3DSoundOwner(s);
    Sound(276, s, 12);
    Set3DSoundOwner(s);
}

// Resting: the bomb stops and counts down its gas time.
static int ChemBombCountdown(int16_t s)
{
    UserRec *u = User[s];
    u->xchange = u->ychange = 0;
    // Only calls in which the bomb reports a resting contact take 12 off, so time in the air costs
    // nothing. The answer is 1 both while time remains and when the bomb has just been removed.
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    if (u->WaitTics <= 0) KillSprite(s);
    return 1;
}

static int ChemBombPuff(int16_t s)
{
    const UserRec *u = User[s];
    // Visible bombs leave puffs only until the first floor bounce.
    if ((u->Flags & (U_BOUNCING | U_UNDERWATER)) || !Visible(s)) return 0;
    const int16_t t = SpawnTrail(s, STAT_MISSILE, 1748, s_Puff);
    if (t < 0) return 0;
    spriterec *tp = &sprite[t];
    tp->shade = -40;
    tp->xrepeat = tp->yrepeat = 40;
    tp->pal = User[t]->spal = 22;
    return 0;
}

// Flies like the phosphorus, with one counted floor bounce, but on the second landing it stays and
// gives off gas until its time is gone. While it rests, each new floor contact comes back through
// here, so the clouds and the countdown are driven by repeated hits and not by a separate state.
int DoChemBomb(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    BounceFall(SpriteNum, 20, 20, 6);
    Bubbles(SpriteNum);
    if (u->ret == 0) return ChemBombPuff(SpriteNum);

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR: {
        bool steep;
        const bool floor = InFloorHalf(SpriteNum);
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                ScaleSpriteVector(SpriteNum, 28000);
                u->ret = 0, u->Counter = 0;
                break;
            }
            if (!floor) {
                ScaleSpriteVector(SpriteNum, 32000);
                break;
            }
            // A bomb that has already bounced falls through this test and out of the slope branch
            // to the settling code below the if chain.
            if (!(u->Flags & U_BOUNCING)) {
                if (Visible(SpriteNum)) Sound(277, SpriteNum, 8);
                u->Flags |= U_BOUNCING;
                ScaleSpriteVector(SpriteNum, 32000);
                u->zchange /= 6;
                u->ret = 0, u->Counter = 0;
                break;
            }
        } else if (floor) {
            if ((u->Flags & U_UNDERWATER) || OverLiquid(SpriteNum)) u->Flags |= U_BOUNCING;
            if (!(u->Flags & U_BOUNCING)) {
                if (Visible(SpriteNum)) Sound(277, SpriteNum, 8);
                u->zchange = -u->zchange;
                ScaleSpriteVector(SpriteNum, 32000);
                u->zchange /= 6;
                u->Flags |= U_BOUNCING;
                u->ret = 0, u->Counter = 0;
                break;
            }
        } else {
            u->zchange = -u->zchange;
            ScaleSpriteVector(SpriteNum, 32000);
            break;
        }
        // Settled on the floor: gas.
        ChemBombFirstSounds(SpriteNum);
        // The cloud comes before the countdown because the countdown may remove the bomb the cloud
        // is made from.
        SpawnRadiationCloud(SpriteNum);
        return ChemBombCountdown(SpriteNum);
    }
    case HIT_WALL:
        if (idx >= numwalls) return Remove(SpriteNum);
        if (wall[idx].lotag == 307) {
            HitBreakWall((int16_t)idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            break;
        }
        if (Visible(SpriteNum)) Sound(277, SpriteNum, 8);
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 32000);
        break;
    case HIT_SPRITE: {
        if (Visible(SpriteNum)) Sound(277, SpriteNum, 8);
        if (Live((int16_t)idx) && (sprite[idx].cstat & 0x30) == 0x10) {
            WallBounce(SpriteNum, sprite[idx].ang);
            ScaleSpriteVector(SpriteNum, 32000);
            break;
        }
        // Stopped by a sprite that isn't wall-aligned, the bomb plays its first sounds and uses up
        // gas time but makes no cloud.
        ChemBombFirstSounds(SpriteNum);
        return ChemBombCountdown(SpriteNum);
    }
    default: return Remove(SpriteNum);
    }
    return ChemBombPuff(SpriteNum);
}

// Lets out a cloud only every so many counted calls, and none under water. Small sources (ID 3280
// or 3121) make slow, low clouds of radius 2000; a full bomb makes faster ones of radius 4000.
int SpawnRadiationCloud(int16_t SpriteNum)
{
    if (MoveSkip4 == 0) return 0;
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) return -1;
    const bool source = u->ID == 3280 || u->ID == 3121;
    u->Counter2 = (int16_t)(u->Counter2 + 1);
    // Counter2 climbs from 0 and wraps when it passes the limit, and a cloud is made only at the
    // wrap: every 18th counted call for the small sources and every 4th for the rest.
    if (u->Counter2 > (source ? 17 : 3)) u->Counter2 = 0;
    if (u->Counter2 != 0) return 0;

    const int32_t dz = krand1() & 2047;
    const int16_t c =
        SpawnSprite(STAT_MISSILE, 3258, s_RadiationCloud, sp->sectnum, sp->x, sp->y, sp->z - dz, sp->ang, 0);
    if (c < 0) return 0;
    spriterec *cp = &sprite[c];
    UserRec *cu = User[c];
    SetOwner(sp->owner, c);
    cu->WaitTics = 120;
    cp->shade = -40;
    cp->xrepeat = cp->yrepeat = 32;
    cp->clipdist = sp->clipdist;
    cp->pal = cu->spal = 22;
    cp->cstat = (int16_t)((cp->cstat & ~0x101) | 0x80);
    if ((krand1() & 1023) < 512) cp->cstat |= 0x4;
    cp->hitag = 8;
    cp->ang = (int16_t)(krand1() & 2047);
    cp->xvel = (int16_t)(krand1() & 31);
    cu->Counter = cu->Counter2 = 0;
    if (source) {
        cu->Radius = 2000;
        // A quarter of the rolled speed of 0 to 31, so small clouds drift at 7 or less. The
        // positive zvel set next means rising, because DoRadiationCloud subtracts it.
        cu->xchange = MoveX(cp->xvel >> 2, cp->ang);
        cu->ychange = MoveY(cp->xvel >> 2, cp->ang);
        cp->zvel = (int16_t)(256 + (krand1() & 511));
    } else {
        cu->Radius = 4000;
        cu->xchange = MoveX(cp->xvel, cp->ang);
        cu->ychange = MoveY(cp->xvel, cp->ang);
        cp->zvel = (int16_t)(1024 + (krand1() & 1023));
    }
    return 0;
}

// Writes the position directly, with no collision test, so a cloud passes through whatever is in
// its way. A zero ID makes it harmless. Its life ends with the s_RadiationCloud table.
int DoRadiationCloud(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->z -= sp->zvel;
    sp->x += u->xchange;
    sp->y += u->ychange;
    if (u->ID) DoFlamesDamageTest(SpriteNum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Flash bomb

int SpawnFlashBombOnActor(int16_t enemy)
{
    // Sets an actor burning, or feeds the flame it already carries. Returns the flame's sprite
    // number, or -1 when the actor has no user record or no sprite could be made. An actor with
    // extra bit 0x4000 gets no new flame and just reports its Flame field.
    spriterec *ep = &sprite[enemy];
    UserRec *eu = LiveUser(enemy);
    if (!eu) return -1;
    if (ep->extra & 0x4000) return eu->Flame;
    const int32_t h = SpriteHeight(ep);
    if (eu->Flame >= 0 && LiveUser(eu->Flame)) {
        UserRec *fu = User[eu->Flame];
        // The flame tile's height in z units at the smallest repeat; the floor of 1 prevents a
        // division by zero for an empty tile.
        const int32_t t = std::max<int32_t>(1, tilesizy[sprite[eu->Flame].picnum]) * 4;
        const int32_t limit = (h + h / 4) / t;
        // With an actor 16000 high and a 50-pixel tile, t is 200 and limit is 20000 / 200 = 100. A
        // Counter of 40 then grows by (2048 / 200) * 2 = 20 to 60, while one already at 100 or
        // more is set to 200. The result is capped at 230.
        int32_t size = fu->Counter < limit ? fu->Counter + (2048 / t) * 2 : limit * 2;
        fu->Counter = (int16_t)std::min<int32_t>(size, 230);
        if (fu->WaitTics < 240) fu->WaitTics = 240;
        return eu->Flame;
    }
    const int16_t f = SpawnSprite(STAT_MISSILE, 3212, s_FireballFlames, ep->sectnum, ep->x, ep->y, ep->z, ep->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    // Recorded on the actor so that the next flash finds this flame and enlarges it instead of
    // stacking a second one.
    eu->Flame = f;
    fp->xrepeat = fp->yrepeat = 16;
    const int32_t t = std::max<int32_t>(1, tilesizy[fp->picnum]) * 4;
    // The same 16000-high actor and 50-pixel tile give (8000 / 200) * 4 = 160 for a new flame.
    fu->Counter = (int16_t)std::min<int32_t>(((h / 2) / t) * 4, INT16_MAX);
    fp->shade = -40;
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x8080);
    fu->Radius = 200;
    SetAttach(enemy, f);
    return f;
}

// One flash: every sprite of the damage lists near the thrower and in its sight is blinded or set burning.
// thrower_pp is the throwing player, or null for a dying enemy.
static void FlashScan(int16_t thrower, PlayerRec *thrower_pp)
{
    const spriterec *sp = &sprite[thrower];
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            // The next sprite is fetched first because the pain and flame calls below can move
            // sprites between lists.
            nexti = nextspritestat[i];
            if (thrower_pp && i == thrower) break;
            spriterec *hp = &sprite[i];
            UserRec *hu = User[i];
            if (!hu) continue;
            if (ApproxDist(hp->x - sp->x, hp->y - sp->y) > 16384) continue;
            if (!(sp->cstat & 0x1)) continue;
            // Sight is checked from the target to the top of the thrower, so low cover that hides
            // only the thrower's feet doesn't block the flash.
            if (!FAFcansee(hp->x, hp->y, hp->z, hp->sectnum, sp->x, sp->y, SpriteTop(sp), sp->sectnum)) continue;
            const int d = GetDamage(i, thrower, DMG_FLASHBOMB);
            if (hu->SectObj) break;
            if (!hu->PlayerP) {
                if (i == thrower) continue;
                ActorPain(i);
                SpawnFlashBombOnActor(i);
                continue;
            }
            if (d < -70) {
                const int choose = RandomRange(5);
                PlayerRec *vp = thrower_pp ? thrower_pp : &Player[screenpeek];
                PlayerSound(PlayerLowHealthPainVocs[choose], &vp->PosX, &vp->PosY, &vp->PosZ, 13, vp);
            }
            // Players are blinded by the damage amount instead of being set burning; GetDamage
            // gives it as a negative number, so a lower value is a stronger flash.
            SetFadeAmt(hu->PlayerP, (int16_t)d, 1);
        }
    }
}

int InitFlashBomb(int16_t SpriteNum)
{
    Sound(283, SpriteNum, 12);
    FlashScan(SpriteNum, nullptr);
    return 0;
}

void PlayerInitFlashBomb(PlayerRec *pp)
{
    if (pp->PlayerSprite < 0 || !LiveUser(pp->PlayerSprite)) return;
    PlaySound(283, &pp->PosX, &pp->PosY, &pp->PosZ, 12);
    // The throwing player gets a fixed, mild flash here, as FlashScan doesn't handle the thrower.
    SetFadeAmt(pp, -30, 1);
    FlashScan(pp->PlayerSprite, pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Caltrops

static void CaltropsLooks(int16_t w, int16_t owner, int8_t weaponnum) { ThrownLooks(w, owner, weaponnum, 64); }

// Thrown at 210 to 419, or three quarters of that when crawling. SetupSpriteForBreak runs only if
// the caltrops survived the clearing move, because it is given the sprite itself.
void PlayerInitCaltrops(PlayerRec *pp)
{
    if (pp->PlayerSprite < 0 || !LiveUser(pp->PlayerSprite)) return;
    PlaySound(278, &pp->PosX, &pp->PosY, &pp->PosZ, 12);
    int32_t speed = (420 + RandomRange(420)) / 2;
    if (pp->Flags & P_CRAWLING) speed -= speed / 4;
    const int16_t w = SpawnSprite(STAT_DEAD_ACTOR, 2218, s_Caltrops, pp->Sector, pp->PosX, pp->PosY,
                                  pp->PosZ + pp->ViewBobZ + 2048, pp->Ang, speed);
    if (w < 0) return;
    CaltropsLooks(w, pp->PlayerSprite, User[pp->PlayerSprite]->WeaponNum);
    if (ThrowFromPlayer(pp, w, DoCaltrops)) SetupSpriteForBreak(&sprite[w]);
}

int InitCaltrops(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    Sound(278, SpriteNum, 12);
    const int16_t w = SpawnSprite(STAT_DEAD_ACTOR, 2218, s_Caltrops, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 210);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    CaltropsLooks(w, SpriteNum, u ? u->WeaponNum : 0);
    wp->clipdist = sp->clipdist;
    wp->zvel = (int16_t)((-100 - RandomRange(100)) * 128);
    SetVector(w, wp->xvel, wp->zvel >> 1);
    SetupSpriteForBreak(wp);
    return 0;
}

// The caltrops stop sideways and become hittable by hitscans (0x100). The new state replaces
// DoCaltrops, so from here nothing moves them and DoCaltropsStick takes over with the damage.
static int CaltropsStick(int16_t s)
{
    UserRec *u = User[s];
    u->xchange = u->ychange = 0;
    sprite[s].extra |= 0x2000;
    sprite[s].cstat |= 0x4100;
    ChangeState(s, s_CaltropsStick);
    return 1;
}

// Same two-landing pattern as the gas bomb, but most contacts scale the vector by 1000 where the
// bomb uses 32000, so caltrops come down close to the first thing they touch. The second landing,
// or the first in liquid, makes them stick.
int DoCaltrops(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    BounceFall(SpriteNum, 70, 20, 6);
    if (u->ret == 0) return 0;

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR: {
        bool steep;
        const bool floor = InFloorHalf(SpriteNum);
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                ScaleSpriteVector(SpriteNum, 1000);
                u->ret = 0, u->Counter = 0;
            } else if (!floor) {
                ScaleSpriteVector(SpriteNum, 1000);
            } else {
                if (u->Flags & U_BOUNCING) return CaltropsStick(SpriteNum);
                Sound(288, SpriteNum, 8);
                u->Flags |= U_BOUNCING;
                ScaleSpriteVector(SpriteNum, 1000);
                u->ret = 0, u->Counter = 0;
            }
        } else if (floor) {
            if ((u->Flags & U_UNDERWATER) || OverLiquid(SpriteNum)) u->Flags |= U_BOUNCING;
            if (u->Flags & U_BOUNCING) return CaltropsStick(SpriteNum);
            Sound(288, SpriteNum, 8);
            u->Flags |= U_BOUNCING;
            u->ret = 0, u->Counter = 0;
            u->zchange = -u->zchange;
            ScaleSpriteVector(SpriteNum, 1000);
        } else {
            u->zchange = -u->zchange;
            ScaleSpriteVector(SpriteNum, 1000);
        }
        return 0;
    }
    case HIT_WALL:
        if (idx >= numwalls) return Remove(SpriteNum);
        if (wall[idx].lotag == 307) {
            HitBreakWall((int16_t)idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        Sound(288, SpriteNum, 8);
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 1000);
        return 0;
    case HIT_SPRITE:
        Sound(288, SpriteNum, 8);
        if (Live((int16_t)idx) && (sprite[idx].cstat & 0x30) == 0x10) {
            WallBounce(SpriteNum, sprite[idx].ang);
            ScaleSpriteVector(SpriteNum, 10000);
        } else {
            // Only the sideways motion stops at an ordinary sprite. The z change stays, so the
            // caltrops go on to fall down its side.
            u->xchange = u->ychange = 0;
        }
        return 0;
    default: return Remove(SpriteNum);
    }
}

int DoCaltropsStick(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    // Flips between 0 and 1, whatever DoCaltrops left in it, so the damage test runs on every
    // second call.
    u->Counter = (int16_t)(u->Counter ? 0 : 1);
    if (u->Counter == 1) DoFlamesDamageTest(SpriteNum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The carried flag

// The map flag the carried one came from, when its number names a live sprite.
static int16_t FlagHome(const UserRec *u) { return Live(u->KindFlag) ? u->KindFlag : (int16_t)-1; }

// Holds the flag at the carrier's mid height, turned three quarters of a circle from the carrier's
// facing. Without a live carrier the flag stays where it was.
static void FollowCarrier(int16_t s)
{
    const int16_t carrier = User[s]->Attach;
    if (!Live(carrier)) return;
    const spriterec *ap = &sprite[carrier];
    setspritez(s, ap->x, ap->y, SpriteMid(ap));
    sprite[s].ang = NORM_ANGLE(ap->ang + 1536);
}

// Whether the carrier stands in a scoring sector of its own colour with another team's flag.
static bool CarrierScores(int16_t s)
{
    const int16_t carrier = User[s]->Attach;
    if (!Live(carrier)) return false;
    const spriterec *ap = &sprite[carrier];
    if (ap->sectnum < 0 || ap->sectnum >= numsectors) return false;
    const sectorrec &sec = sector[ap->sectnum];
    // A carrier of palette 3 in a 9000 sector with lotag 3 scores with a flag of palette 5, but
    // not with one of palette 3.
    return sec.hitag == 9000 && sec.lotag == ap->pal && ap->pal != sprite[s].pal;
}

// A capture: the home flag's match, the score counters of the carrier's colour and the count toward the big match.
static void Capture(int16_t s, bool hold_home)
{
    // Call only after CarrierScores has said yes: the carrier's sprite is used here without
    // another check. The home flag may be gone, so each use of it is tested.
    const UserRec *u = User[s];
    const int16_t home = FlagHome(u);
    spriterec *ap = &sprite[u->Attach];
    if (home >= 0 && sprite[home].lotag) DoMatchEverything(nullptr, sprite[home].lotag, 1);
    if (hold_home && home >= 0)
        if (UserRec *hu = LiveUser(home)) hu->WaitTics = 0;
    // Home flags with extra bit 0x40 fire their match and stop here: no sound, no change to the
    // counters and no step toward the big match.
    if (home >= 0 && (sprite[home].extra & 0x40)) return;
    PlaySound(55, &ap->x, &ap->y, &ap->z, 0);
    for (int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = nextspritestat[i]) {
        spriterec *cp = &sprite[i];
        if (cp->picnum < 1900 || cp->picnum > 1999 || cp->pal != ap->pal) continue;
        // The score is shown by picture number, 1900 to 1999. After the last picture the count
        // starts again from the first.
        cp->picnum = (int16_t)(cp->picnum == 1999 ? 1900 : cp->picnum + 1);
    }
    if (home >= 0 && sprite[home].xvel > 0) {
        spriterec *hp = &sprite[home];
        // filler counts captures and xvel holds how many are needed: with 3, the third capture
        // fires the match named by yvel and the count starts over. An xvel of 0 turns this off.
        hp->filler++;
        if (hp->filler >= hp->xvel) {
            hp->filler = 0;
            DoMatchEverything(nullptr, hp->yvel, 1);
        }
    }
}

// The countdown's beeps: each phase waits for its mark of the timer.
static const int16_t FlagBeepAt[7] = {3599, 2399, 1199, 599, 479, 359, 239};

// The flag with a fuse. It first waits out its arming time, then runs a 3600 timer at 12 a call,
// beeping faster toward the end, and explodes. A capture removes it without an explosion; the
// carrier's death cuts straight to the last beep.
int DoCarryFlag(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    FollowCarrier(SpriteNum);
    if (!(u->Flags & U_ACTIVE)) {
        u->WaitTics = (int16_t)(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        u->WaitTics = 3600;
        u->Counter2 = 0;
        u->Flags |= U_ACTIVE;
    }
    u->Counter = (int16_t)(u->Counter ? 0 : 1);
    if (u->Counter == 0) {
        const UserRec *cu = LiveUser(u->Attach);
        // Checked on every second call. Since a phase of 99 or more is set back to 99 here, the
        // explosion can come only on a call that skips this block, and the last beep may sound
        // twice.
        if (u->Counter2 >= 99 || !cu || cu->Health < 1) {
            u->Counter2 = 99;
            u->WaitTics = 60;
        } else if (CarrierScores(SpriteNum)) {
            Capture(SpriteNum, false);
            SetSuicide(SpriteNum);
            return 1;
        }
    }
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    const int16_t phase = u->Counter2;
    if (phase >= 0 && phase <= 6) {
        // The first active call already brings the timer to 3588, under 3599, so it beeps at once.
        // The next marks are passed on active calls 101, 201, 251, 261, 271 and 281, so the gaps
        // shrink from 100 calls to 10.
        if (u->WaitTics <= FlagBeepAt[phase]) {
            Sound(26, SpriteNum, 8);
            u->Counter2 = (int16_t)(phase == 6 ? 99 : phase + 1);
        }
    } else if (phase == 99) {
        Sound(26, SpriteNum, 8);
        u->Counter2 = 100;
    } else if (phase == 100) {
        SpawnGrenadeExp(SpriteNum);
        SetSuicide(SpriteNum);
        return 1;
    }
    return 0;
}

// The flag without a fuse. Capture is tested on every call, and a dead or missing carrier just
// makes it vanish.
int DoCarryFlagNoDet(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    const int16_t home = FlagHome(u);
    UserRec *hu = home >= 0 ? LiveUser(home) : nullptr;
    // Renewed on every call, so the home flag's wait can't run out while its flag is being
    // carried. Both ways out set it to 0: directly when the carrier is lost, and through Capture's
    // hold_home on a score.
    if (hu) hu->WaitTics = 3600;
    FollowCarrier(SpriteNum);
    const UserRec *cu = LiveUser(u->Attach);
    if (!cu || cu->Health < 1) {
        if (hu) hu->WaitTics = 0;
        SetSuicide(SpriteNum);
        return 1;
    }
    if (CarrierScores(SpriteNum)) {
        Capture(SpriteNum, true);
        SetSuicide(SpriteNum);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Bubbles

int16_t SpawnBubble(int16_t SpriteNum)
{
    // Movement prediction must leave no sprites behind and use no random draws, so this test comes
    // before both.
    if (Prediction) return -1;
    spriterec *sp = &sprite[SpriteNum];
    const int16_t b = SpawnSprite(STAT_MISSILE, 716, s_Bubble, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (b < 0) return -1;
    spriterec *bp = &sprite[b];
    UserRec *bu = User[b];
    // Gives a size of 8 to 15. SaveX and SaveY keep this base size, because the repeats themselves
    // are rolled anew around it in DoBubble.
    const int32_t size = ((krand1() & 0x7FF) >> 8) + 8;
    bp->xrepeat = bp->yrepeat = (uint8_t)size;
    bu->SaveX = bu->SaveY = size;
    bu->CeilingDist = bu->FloorDist = 0x100;
    bu->WaitTics = 14400;
    bp->cstat |= 0x80;
    bp->zvel = 512;
    bp->clipdist = 3;
    bu->Flags |= U_UNDERWATER;
    bp->shade = -60;
    return b;
}

// Rises faster by 32 a call, from 512 to the cap of 768 after eight calls, while the base size
// grows by 1 up to 32. Life is counted down by 6 a call, so 14400 lasts 2400 calls unless the
// bubble reaches a ceiling first.
int DoBubble(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->z -= sp->zvel;
    sp->zvel = (int16_t)std::min(sp->zvel + 32, 768);
    u->SaveX++, u->SaveY++;
    if (u->SaveX > 32) u->SaveX = u->SaveY = 32;
    // Wobble: each side is drawn as the base minus 4 plus 0 to 7. At the full base of 32 that is
    // 28 to 35, and width and height vary separately.
    sp->xrepeat = (uint8_t)(u->SaveX - 4 + ((krand1() & 0x7FF) >> 8));
    sp->yrepeat = (uint8_t)(u->SaveY - 4 + ((krand1() & 0x7FF) >> 8));
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        int32_t c, f;
        getzsofslope(sp->sectnum, sp->x, sp->y, &c, &f);
        if (sp->z < c) {
            // Reaching the ceiling of the water: out to the surface above, or gone.
            if (!u->HiSector || !(u->HiSector->extra & 0x300) || !SpriteWarpToSurface(sp)) return Remove(SpriteNum);
            // Once above the surface the bubble has only 0 to 63 tics left, so at 6 a call it is
            // gone within eleven calls.
            u->Flags &= ~U_UNDERWATER;
            u->WaitTics = (int16_t)((krand1() & 0x3FFF) >> 8);
        }
    }
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) return Remove(SpriteNum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Fountains, sparks and flashes

int InitPlasmaFountain(int16_t weapon, int16_t victim)
{
    spriterec *vp = &sprite[victim];
    const int16_t f =
        SpawnSprite(STAT_MISSILE, 2059, s_PlasmaFountain, vp->sectnum, vp->x, vp->y, SpriteBottom(vp), vp->ang, 0);
    if (f < 0) return 0;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->shade = -40;
    // The victim is the attachment, but the owner is whoever owned the weapon, so the two must not
    // be mixed up. A weapon sprite that is already gone leaves the owner unset.
    if (weapon >= 0 && Live(weapon)) SetOwner(sprite[weapon].owner, f);
    SetAttach(victim, f);
    // Zero height keeps the fountain itself out of sight; what is seen is the blood that
    // DoPlasmaFountain makes at the victim.
    fp->yrepeat = 0;
    fp->clipdist = 2;
    fu->WaitTics = 180;
    fu->Radius = 50;
    return 0;
}

// Stays on its victim and bleeds it on every fourth call, with roughly a two in five chance of a
// flying chunk as well. 180 tics at 6 a call make 30 calls, and it ends sooner if the victim's
// sprite goes.
int DoPlasmaFountain(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int16_t a = u->Attach;
    if (a < 0 || !Live(a)) return Remove(SpriteNum);
    const spriterec *ap = &sprite[a];
    setspritez(SpriteNum, ap->x, ap->y, ap->z);
    sp->ang = ap->ang;
    u->Counter = (int16_t)((u->Counter + 1) & 3);
    if (u->Counter == 0) {
        SpawnBlood(a, SpriteNum, 0, 0, 0, 0);
        if (RandomRange(1000) > 600) InitBloodSpray(a, false, 105);
    }
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) {
        u->WaitTics = 0;
        return Remove(SpriteNum);
    }
    return 0;
}

// Flattens the spent spark: the height drops by 4 a call while the widening itself grows by 2.
// From a height of 20 it goes 16, 12, 8 and is removed on the fourth call, when 4 falls below 6.
int DoPlasmaDone(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int32_t y = sp->yrepeat - 4;
    // The width is a single byte, so it is held at 255; past that it would wrap round to a thin
    // line.
    sp->xrepeat = (uint8_t)std::min(sp->xrepeat + u->Counter, 255);
    u->Counter = (int16_t)(u->Counter + 2);
    if (y < 6) return Remove(SpriteNum);
    sp->yrepeat = (uint8_t)y;
    return 0;
}

// A plasma spark in flight: it drifts on its change vector and fades out as a spent spark when it meets anything.
int DoPlasma(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, 6);
    if (u->ret) {
        // DoPlasmaDone doesn't move the sprite, and the cleared vector leaves no stale motion
        // behind.
        u->xchange = u->ychange = u->zchange = 0;
        ChangeState(SpriteNum, s_PlasmaDone);
        return 1;
    }
    return 0;
}

int SpawnDemonFist(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = LiveUser(SpriteNum);
    // A dying spawner makes no effect and gets the same -1 as a failed spawn.
    if (u && (u->Flags & U_DYING)) return -1;
    const int32_t z = (SpriteTop(sp) + SpriteBottom(sp)) / 2;
    const int16_t e = SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    UserRec *eu = User[e];
    ep->hitag = 9999;
    // The effect belongs to nobody, unlike most sprites made here, which name their source as
    // owner.
    ep->owner = -1;
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 32;
    ep->pal = eu->spal = 25;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    eu->Radius = (int32_t)DamageData[DMG_BASIC_EXP].radius;
    // Two draws whose values are not used: the random sequence moves on by two here.
    krand1();
    krand1();
    return e;
}

// Leaves the sprite as it is. The looping s_BoltShrapnel table still changes the pictures, and
// neither it nor this animator ends the sprite.
int DoBoltShrapnel(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
int DoBoltFatMan(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Smoke

int SpawnVehicleSmoke(int16_t SpriteNum)
{
    // Works only on moves where MoveSkip2 is 0, which thins the smoke. The test comes before the
    // first random draw, so skipped moves use none. Each puff starts up to 2047 higher than the
    // vehicle's own z and drifts in a random direction.
    if (MoveSkip2 != 0) return 0;
    spriterec *sp = &sprite[SpriteNum];
    const int32_t dz = krand1() & 0x7FF;
    const int16_t s =
        SpawnSprite(STAT_MISSILE, 1748, s_VehicleSmoke, sp->sectnum, sp->x, sp->y, sp->z - dz, sp->ang, 0);
    if (s < 0) return 0;
    spriterec *np = &sprite[s];
    UserRec *nu = User[s];
    nu->WaitTics = 120;
    np->shade = -40;
    np->xrepeat = np->yrepeat = 64;
    np->cstat = (int16_t)((np->cstat & ~0x101) | 0x80);
    if ((krand1() & 0x3FF) < 512) np->cstat |= 0x4;
    if ((krand1() & 0x3FF) < 512) np->cstat |= 0x8;
    np->ang = (int16_t)(krand1() & 0x7FF);
    np->xvel = (int16_t)(krand1() & 31);
    nu->xchange = MoveX(np->xvel, np->ang);
    nu->ychange = MoveY(np->xvel, np->ang);
    np->zvel = (int16_t)((krand1() & 0x3FF) + 1024);
    return 0;
}

// zvel is subtracted, so its positive 1024 to 2047 means rising. The drift is added with no
// collision test; the puff ends when its table does.
int DoVehicleSmoke(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    sp->z -= sp->zvel;
    sp->x += u->xchange;
    sp->y += u->ychange;
    return 0;
}

// Straight up only; any change vector on the sprite is ignored.
int DoWaterSmoke(int16_t SpriteNum)
{
    sprite[SpriteNum].z -= sprite[SpriteNum].zvel;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Breakables

bool CheckBreakToughness(const BreakInfoRec *info, int16_t id)
{
    // Only breakables with flag 0x1 are choosy; all others, and those with no record, give way to
    // anything. For a tough one the id must be listed: 2010, the phosphorus, is there, while 1562
    // from a blood chunk and 3038 from the gas bomb are not.
    if (!info || !(info->flags & 0x1)) return true;
    static const int16_t Tough[] = {817,  820,  822,  2010, 2016, 2017, 2018, 2036, 2098,
                                    2099, 2196, 3072, 3100, 3105, 3107, 3121, 3122};
    return std::find(std::begin(Tough), std::end(Tough), id) != std::end(Tough);
}

// ---------------------------------------------------------------------------------------------------------------
// State tables

// clang-format off
#define S(t, i, p, tics, anim) {p, tics, anim, &t[(i) + 1]}
// The last entry leads back to the first, so a sprite on such a table lives until its animator or
// other code removes it.
#define LOOP(t, p, tics, anim) {p, tics, anim, &t[0]}
// Runs DoSuicide and points to itself, so there is a valid next state even while the sprite is
// waiting to go. i must be the entry's own index.
#define END(t, i, p) {p, 100, DoSuicide, &t[i]}

const StateRec s_BloodSprayChunk[6] = {
    S(s_BloodSprayChunk, 0, 1685, 8, DoBloodSpray), S(s_BloodSprayChunk, 1, 1686, 8, DoBloodSpray),
    S(s_BloodSprayChunk, 2, 1687, 8, DoBloodSpray), S(s_BloodSprayChunk, 3, 1688, 8, DoBloodSpray),
    S(s_BloodSprayChunk, 4, 1689, 8, DoBloodSpray), LOOP(s_BloodSprayChunk, 1690, 8, DoBloodSpray),
};
// Four frames of 20 tics, then the end entry: a trail piece can't outlast this however far it has
// to fall.
const StateRec s_BloodSpray[5] = {
    S(s_BloodSpray, 0, 1562, 20, BloodSprayFall), S(s_BloodSpray, 1, 1563, 20, BloodSprayFall),
    S(s_BloodSpray, 2, 1564, 20, BloodSprayFall), S(s_BloodSpray, 3, 1565, 20, BloodSprayFall),
    END(s_BloodSpray, 4, 1565),
};
const StateRec s_BloodSprayDrip[3] = {
    S(s_BloodSprayDrip, 0, 1566, 8, DoWallBloodDrip), S(s_BloodSprayDrip, 1, 1567, 8, DoWallBloodDrip),
    LOOP(s_BloodSprayDrip, 1568, 8, DoWallBloodDrip),
};
// Its ending is written out because it lasts 8 tics like the other frames, where END would give
// 100.
const StateRec s_GoreSplash[7] = {
    S(s_GoreSplash, 0, 2410, 8, nullptr), S(s_GoreSplash, 1, 2411, 8, nullptr), S(s_GoreSplash, 2, 2412, 8, nullptr),
    S(s_GoreSplash, 3, 2413, 8, nullptr), S(s_GoreSplash, 4, 2414, 8, nullptr), S(s_GoreSplash, 5, 2415, 8, nullptr),
    {2415, 8, DoSuicide, &s_GoreSplash[6]},
};
const StateRec s_Phosphorus[2] = {S(s_Phosphorus, 0, 1397, 8, DoPhosphorus), LOOP(s_Phosphorus, 1398, 8, DoPhosphorus)};

// Builds the tile from the index, 3100 to 3119 at 2 tics each; the closing entry then shows 3120.
#define PX(i) S(s_PhosphorExp, i, 3100 + (i), 2, nullptr)
const StateRec s_PhosphorExp[21] = {
    PX(0), PX(1), PX(2), PX(3), PX(4), PX(5), PX(6), PX(7), PX(8), PX(9), PX(10), PX(11), PX(12), PX(13), PX(14),
    PX(15), PX(16), PX(17), PX(18), PX(19), END(s_PhosphorExp, 20, 3120),
};
#undef PX

const StateRec s_UziShellShrap[6] = {
    S(s_UziShellShrap, 0, 2152, 8, DoShrapJumpFall), S(s_UziShellShrap, 1, 2153, 8, DoShrapJumpFall),
    S(s_UziShellShrap, 2, 2154, 8, DoShrapJumpFall), S(s_UziShellShrap, 3, 2155, 8, DoShrapJumpFall),
    S(s_UziShellShrap, 4, 2156, 8, DoShrapJumpFall), LOOP(s_UziShellShrap, 2157, 8, DoShrapJumpFall),
};
const StateRec s_ShotgunShellShrap[8] = {
    S(s_ShotgunShellShrap, 0, 2180, 8, DoShrapJumpFall), S(s_ShotgunShellShrap, 1, 2181, 8, DoShrapJumpFall),
    S(s_ShotgunShellShrap, 2, 2182, 8, DoShrapJumpFall), S(s_ShotgunShellShrap, 3, 2183, 8, DoShrapJumpFall),
    S(s_ShotgunShellShrap, 4, 2184, 8, DoShrapJumpFall), S(s_ShotgunShellShrap, 5, 2185, 8, DoShrapJumpFall),
    S(s_ShotgunShellShrap, 6, 2186, 8, DoShrapJumpFall), LOOP(s_ShotgunShellShrap, 2187, 8, DoShrapJumpFall),
};
// A shell at rest: one still picture, the resting tiles the shrapnel code chooses.
#define STILL(t, p) const StateRec t[1] = {{p, 100, nullptr, &t[0]}}
STILL(s_UziShellShrapStill1, 2152);
STILL(s_UziShellShrapStill2, 2153);
STILL(s_UziShellShrapStill3, 2154);
STILL(s_UziShellShrapStill4, 2155);
STILL(s_UziShellShrapStill5, 2156);
STILL(s_UziShellShrapStill6, 2157);
// Riot gun shells rest on only three of their eight tiles, while each of the six uzi tiles has a
// still of its own.
STILL(s_ShotgunShellShrapStill1, 2181);
STILL(s_ShotgunShellShrapStill2, 2183);
STILL(s_ShotgunShellShrapStill3, 2187);
#undef STILL

// Shared by visible bombs and the hidden gas sources. SpawnRadiationCloud tells them apart by the
// ID given at the spawn and not by the picture.
const StateRec s_ChemBomb[5] = {
    S(s_ChemBomb, 0, 3038, 8, DoChemBomb), S(s_ChemBomb, 1, 3039, 8, DoChemBomb), S(s_ChemBomb, 2, 3040, 8, DoChemBomb),
    S(s_ChemBomb, 3, 3041, 8, DoChemBomb), LOOP(s_ChemBomb, 3042, 8, DoChemBomb),
};
#define RC(i) S(s_RadiationCloud, i, 3258 + (i), 16, DoRadiationCloud)
// Nineteen frames of 16 tics, 304 in all, set how long a cloud drifts and hurts; its animator has
// no timer of its own.
const StateRec s_RadiationCloud[20] = {
    RC(0), RC(1), RC(2), RC(3), RC(4), RC(5), RC(6), RC(7), RC(8), RC(9), RC(10), RC(11), RC(12), RC(13), RC(14),
    RC(15), RC(16), RC(17), RC(18), END(s_RadiationCloud, 19, 3277),
};
#undef RC

const StateRec s_Caltrops[3] = {
    S(s_Caltrops, 0, 2217, 8, DoCaltrops), S(s_Caltrops, 1, 2218, 8, DoCaltrops), LOOP(s_Caltrops, 2219, 8, DoCaltrops),
};
// Holds the last flying picture while DoCaltropsStick keeps running, as the entry loops to itself.
const StateRec s_CaltropsStick[1] = {LOOP(s_CaltropsStick, 2219, 8, DoCaltropsStick)};

const StateRec s_CarryFlag[3] = {
    S(s_CarryFlag, 0, 2520, 16, DoCarryFlag), S(s_CarryFlag, 1, 2521, 16, DoCarryFlag),
    LOOP(s_CarryFlag, 2522, 16, DoCarryFlag),
};
// Same pictures and timing as s_CarryFlag; only the animator differs, and that alone decides
// whether the flag has a fuse.
const StateRec s_CarryFlagNoDet[3] = {
    S(s_CarryFlagNoDet, 0, 2520, 16, DoCarryFlagNoDet), S(s_CarryFlagNoDet, 1, 2521, 16, DoCarryFlagNoDet),
    LOOP(s_CarryFlagNoDet, 2522, 16, DoCarryFlagNoDet),
};
// Kept in the save list though nothing in the game spawns it.
const StateRec s_Flag[3] = {S(s_Flag, 0, 2520, 16, nullptr), S(s_Flag, 1, 2521, 16, nullptr), LOOP(s_Flag, 2522, 16, nullptr)};

const StateRec s_Bubble[1] = {LOOP(s_Bubble, 716, 100, DoBubble)};
const StateRec s_PlasmaFountain[4] = {
    S(s_PlasmaFountain, 0, 1562, 8, DoPlasmaFountain), S(s_PlasmaFountain, 1, 1563, 8, DoPlasmaFountain),
    S(s_PlasmaFountain, 2, 1564, 8, DoPlasmaFountain), LOOP(s_PlasmaFountain, 1565, 8, DoPlasmaFountain),
};
const StateRec s_PlasmaDone[3] = {
    S(s_PlasmaDone, 0, 1562, 15, DoPlasmaDone), S(s_PlasmaDone, 1, 1564, 15, DoPlasmaDone),
    LOOP(s_PlasmaDone, 1563, 15, DoPlasmaDone),
};
const StateRec s_Plasma[3] = {
    S(s_Plasma, 0, 1562, 15, DoPlasma), S(s_Plasma, 1, 1564, 15, DoPlasma), LOOP(s_Plasma, 1563, 15, DoPlasma),
};
const StateRec s_PlasmaExp[4] = {
    S(s_PlasmaExp, 0, 1562, 8, nullptr), S(s_PlasmaExp, 1, 1564, 8, nullptr), S(s_PlasmaExp, 2, 1563, 8, nullptr),
    END(s_PlasmaExp, 3, 1563),
};
const StateRec s_BoltShrapnel[4] = {
    S(s_BoltShrapnel, 0, 2102, 8, DoBoltShrapnel), S(s_BoltShrapnel, 1, 2103, 8, DoBoltShrapnel),
    S(s_BoltShrapnel, 2, 2104, 8, DoBoltShrapnel), LOOP(s_BoltShrapnel, 2105, 8, DoBoltShrapnel),
};
const StateRec s_BoltFatMan[4] = {
    S(s_BoltFatMan, 0, 2102, 8, DoBoltFatMan), S(s_BoltFatMan, 1, 2103, 8, DoBoltFatMan),
    S(s_BoltFatMan, 2, 2104, 8, DoBoltFatMan), LOOP(s_BoltFatMan, 2105, 8, DoBoltFatMan),
};
// Both smokes show the same six frames of 18 tics, 108 in all, before the end entry, and differ
// only in how the animator moves them.
#define SMOKE(t, anim)                                                                                                  \
    const StateRec t[7] = {S(t, 0, 1748, 18, anim), S(t, 1, 1749, 18, anim), S(t, 2, 1750, 18, anim),                  \
                           S(t, 3, 1751, 18, anim), S(t, 4, 1752, 18, anim), S(t, 5, 1753, 18, anim), END(t, 6, 1753)}
SMOKE(s_VehicleSmoke, DoVehicleSmoke);
SMOKE(s_WaterSmoke, DoWaterSmoke);
#undef SMOKE
// clang-format on

// ---------------------------------------------------------------------------------------------------------------
// Save-game registration: no functions, thirteen tables in this order.

static const saveable_data saveable_jweapon_data[] = {
    SAVE_STATES_ENTRY(s_BloodSpray),     SAVE_STATES_ENTRY(s_PhosphorExp), SAVE_STATES_ENTRY(s_NukeMushroom),
    SAVE_STATES_ENTRY(s_RadiationCloud), SAVE_STATES_ENTRY(s_ChemBomb),    SAVE_STATES_ENTRY(s_Caltrops),
    SAVE_STATES_ENTRY(s_CaltropsStick),  SAVE_STATES_ENTRY(s_CarryFlag),   SAVE_STATES_ENTRY(s_CarryFlagNoDet),
    SAVE_STATES_ENTRY(s_Flag),           SAVE_STATES_ENTRY(s_Phosphorus),  SAVE_STATES_ENTRY(s_BloodSprayChunk),
    SAVE_STATES_ENTRY(s_BloodSprayDrip),
};
// Stops the build when a table is added or dropped without a matching change here. It checks only
// the count, so two swapped entries would pass unnoticed.
static_assert(sizeof(saveable_jweapon_data) / sizeof(saveable_jweapon_data[0]) == 13, "thirteen tables");

const saveable_module saveable_jweapon = {
    nullptr,
    0,
    saveable_jweapon_data,
    sizeof(saveable_jweapon_data) / sizeof(saveable_jweapon_data[0]),
};
