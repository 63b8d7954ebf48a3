// Missile motion: homing, bouncing off walls and slopes, flying items and pieces, and new missiles' set-position runs.
#include "missilemove.h"

#include "build.h"
#include "enginemath.h"
#include "clip.h"
#include "sectorgeom.h"

#include "ai.h"
#include "gamebase.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sobjop.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "decals.h"
#include "track.h"
#include "weaponint.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

// Scale is a 16.16 fraction, 65536 being the full length: 32000 turns 1000 into 488. The shift
// rounds down, so -1000 becomes -489. The product is taken in 64 bits because it can outgrow 32.
void ScaleSpriteVector(int16_t spritenum, int32_t scale)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    u->xchange = (int32_t)(((int64_t)u->xchange * scale) >> 16);
    u->ychange = (int32_t)(((int64_t)u->ychange * scale) >> 16);
    u->zchange = (int32_t)(((int64_t)u->zchange * scale) >> 16);
}

// ---------------------------------------------------------------------------------------------------------------
// Homing

// The seeker's target in the window: the best pick, or for an owner-friendly seeker the first candidate that is
// neither its owner nor owned by it.
static int16_t SeekerPick(int16_t s, int32_t window)
{
    spriterec *sp = &sprite[s];
    // The pick is made even for an owner-friendly seeker, whose result is then thrown away,
    // because it fills the TargetSort list walked below.
    int16_t t = DoPickTarget(sp, (uint32_t)window, 0);
    if (User[s]->Flags2 & U2_NO_TARGET) {
        t = -1;
        for (uint32_t i = 0; i < TargetSortCount; i++) {
            const int16_t c = TargetSort[i].TargetSprite;
            if (c < 0 || c == sp->owner || sprite[c].owner == sp->owner) continue;
            t = c;
            break;
        }
    }
    return t;
}

// Holds a new seeker off for a while, then looks for a goal. WaitTics gains 6 a call until it
// passes delay: from 0 with delay 30, the sixth call reaches 36 and searches. The windows are
// tried in order, and a goal once set is kept rather than picked again.
static void SeekWarmUp(int16_t s, int16_t delay, const int32_t *windows, int nwindows)
{
    UserRec *u = User[s];
    if (u->WaitTics <= delay) u->WaitTics = (int16_t)(u->WaitTics + 6);
    if (u->Goal >= 0 || u->WaitTics <= delay) return;
    for (int i = 0; i < nwindows; i++) {
        const int16_t g = SeekerPick(s, windows[i]);
        if (g >= 0) {
            u->Goal = g;
            MarkTarget(g);
            return;
        }
    }
}

// z grows downward, so a quarter of the height is added to the top: top -16000 and height 12000
// give -13000.
int32_t AimPoint(const spriterec *gp) { return SpriteTop(gp) + (SpriteHeight(gp) >> 2); }

int MissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int32_t window = aware_range;
    SeekWarmUp(SpriteNum, delay_tics, &window, 1);
    if (u->Goal < 0) return 0;
    const spriterec *gp = &sprite[u->Goal];
    const int16_t a = (int16_t)(getangle(gp->x - sp->x, gp->y - sp->y) & 2047);
    int32_t d = GetDeltaAngle((int16_t)(sp->ang & 2047), a);
    // The turn is at most 32 of 2048 units a call. Heading 100 with the goal at 300 gives -200,
    // clamped to -32, and so heading 132.
    d = std::clamp(d, -32, 32);
    sp->ang = (int16_t)(sp->ang - d);  // left unwrapped: every use masks it
    int32_t zv = (int16_t)((AimPoint(gp) - sp->z) >> 1);
    zv = std::clamp(zv, -4096, 4096);
    sp->zvel = (int16_t)zv;
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = zv;
    return 0;
}

// The seeker's turn toward the goal as MissileSeek does, with the z speed scaled to the distance left as the
// vector seeker does.
int ComboMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int32_t window = aware_range;
    SeekWarmUp(SpriteNum, delay_tics, &window, 1);
    if (u->Goal < 0) return 0;
    const spriterec *gp = &sprite[u->Goal];
    const int16_t a = (int16_t)(getangle(gp->x - sp->x, gp->y - sp->y) & 2047);
    int32_t d = GetDeltaAngle((int16_t)(sp->ang & 2047), a);
    d = std::clamp(d, -32, 32);
    sp->ang = (int16_t)(sp->ang - d);
    const int32_t dist =
        ksqrt64((int64_t)(gp->x - sp->x) * (gp->x - sp->x) + (int64_t)(gp->y - sp->y) * (gp->y - sp->y));
    if (dist != 0) {
        // Sets the climb so that height and distance run out together: xvel 1024, gap -8000 and
        // distance 4096 give -2000. The clamp comes before the 16-bit store, which would otherwise
        // wrap.
        const int64_t zv = (int64_t)sp->xvel * (AimPoint(gp) - sp->z) / dist;
        sp->zvel = (int16_t)std::clamp<int64_t>(zv, -32768, 32767);
    }
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = sp->zvel;
    return 0;
}

// Blends the motion toward the goal; with ground true only the horizontal motion turns (a crawling seeker).
static void VectorSeek(int16_t s, int16_t delay, int16_t divisor, int16_t win1, int16_t win2, bool ground)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int32_t windows[2] = {win1, win2};
    SeekWarmUp(s, delay, windows, 2);
    if (u->Goal < 0 || divisor == 0) return;
    const spriterec *gp = &sprite[u->Goal];
    const int32_t aim = AimPoint(gp);
    const int64_t dx = (int64_t)gp->x - sp->x, dy = (int64_t)gp->y - sp->y, dz = (int64_t)sp->z - aim;
    // z units are 16 times finer than x and y, hence dz squared is shifted by 8: a dz of 16000
    // weighs as much as 1000 across.
    const int32_t dist = ksqrt64(dx * dx + dy * dy + ((dz * dz) >> 8));
    if (dist == 0) return;
    const int64_t speed = sp->xvel;
    const int64_t wx = dx * speed / dist, wy = dy * speed / dist, wz = speed * (aim - (int64_t)sp->z) / dist;
    // Keeps divisor - 1 parts of the old motion and adds one of the wanted: with 16, a change of
    // 1600 and a wanted 0 give 1500. A larger divisor turns more slowly, and 1 snaps to the goal.
    u->xchange = (int32_t)(((int64_t)u->xchange * (divisor - 1) + wx) / divisor);
    u->ychange = (int32_t)(((int64_t)u->ychange * (divisor - 1) + wy) / divisor);
    if (!ground) u->zchange = (int32_t)(((int64_t)u->zchange * (divisor - 1) + wz) / divisor);
    sp->ang = (int16_t)getangle(u->xchange, u->ychange);
}

int VectorMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t turn_speed, int16_t aware_range1,
                      int16_t aware_range2)
{
    VectorSeek(SpriteNum, delay_tics, turn_speed, aware_range1, aware_range2, false);
    return 0;
}

int VectorWormSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range1, int16_t aware_range2)
{
    VectorSeek(SpriteNum, delay_tics, 16, aware_range1, aware_range2, true);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Bouncing

void WallBounce(int16_t SpriteNum, int16_t ang)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->BounceCount++;
    // ang is the surface normal. k and l are the sine and cosine of twice that angle in 14-bit
    // fixed point, and the negated motion is mirrored about the normal: normal 0 turns (100, 50)
    // into (-100, 50).
    const int64_t k = ((int64_t)Cos(ang) * Sin(ang)) >> 13;
    const int64_t l = sintable[(2 * ang + 512) & 2047];
    const int64_t dx = -(int64_t)u->xchange, dy = -(int64_t)u->ychange;
    u->xchange = (int32_t)((dy * k + dx * l) >> 14);
    u->ychange = (int32_t)((dx * k - dy * l) >> 14);
    const int16_t old = sp->ang;
    sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    // An unchanged heading would carry the sprite on into the same surface, so the motion is
    // turned right around.
    if (sp->ang == old) {
        u->xchange = -u->xchange, u->ychange = -u->ychange;
        sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    }
}

// Mirrors the motion on the sloped floor or ceiling just hit. False, with the motion untouched,
// means the surface is flat or no sector was hit, and the caller must handle the bounce itself.
bool SlopeBounce(int16_t SpriteNum, bool *steep)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    *steep = false;
    const int16_t hs = (int16_t)HitIndex(u->ret);
    if (HitClass(u->ret) != HIT_SECTOR || hs >= numsectors) return false;
    const sectorrec &sec = sector[hs];
    int32_t c, f;
    getzsofslope(hs, sp->x, sp->y, &c, &f);
    int32_t slope;
    if (sp->z < (int32_t)(((int64_t)c + f) / 2)) {
        if (!(sec.ceilingstat & 2)) return false;
        slope = sec.ceilingheinum;
    } else {
        if (!(sec.floorstat & 2)) return false;
        slope = sec.floorheinum;
    }
    if (slope == 0) return false;
    *steep = std::abs(slope) > 4096;
    const wallrec &w0 = wall[sec.wallptr];
    const int32_t a = getangle(wall[w0.point2].x - w0.x, wall[w0.point2].y - w0.y);
    // A slope hinges on the sector's first wall, so the tilt lies across that wall. The normal is
    // (xs, ys, 4096), a heinum of 4096 being 45 degrees; zchange times 256 equals zchange / 16
    // times 4096, which brings z to the x and y scale.
    const int64_t xs = ((int64_t)slope * Sin(a)) >> 14, ys = ((int64_t)slope * Sin(a + 1536)) >> 14;
    const int64_t dot = (int64_t)u->xchange * xs + (int64_t)u->ychange * ys + (int64_t)u->zchange * 256;
    const int64_t n = xs * xs + ys * ys + 16777216;
    // This bound keeps k within 32 bits. Past it the motion stays as it was, though the call still
    // returns true.
    if ((std::llabs(dot) >> 14) < n) {
        // k is twice dot / n, times 65536. For a nearly flat surface, with xs and ys near 0, it
        // comes to twice zchange, so subtracting it reverses the fall.
        const int64_t k = dot * 131072 / n;
        u->xchange = (int32_t)(u->xchange - ((k * xs) >> 16));
        u->ychange = (int32_t)(u->ychange - ((k * ys) >> 16));
        u->zchange = (int32_t)(u->zchange - k);
        sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    }
    return true;
}

bool InFloorHalf(int16_t s) { return sprite[s].z > ((User[s]->HiZ + User[s]->LoZ) >> 1); }

// Direction along the wall, from its own point to the next; callers add 512, a quarter turn, to
// get the normal that WallBounce wants.
int16_t WallAngle(int16_t w)
{
    return (int16_t)getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y);
}

// Counter is the pull and itself grows: with dry 120, from rest, it goes 120, 240, 360 and zchange
// 120, 360, 720. Under water the motion is first cut to about 0.76.
void BounceFall(int16_t SpriteNum, int16_t dry, int16_t wet, int32_t tics)
{
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        ScaleSpriteVector(SpriteNum, 50000);
        u->Counter = (int16_t)(u->Counter + wet);
    } else {
        u->Counter = (int16_t)(u->Counter + dry);
    }
    u->zchange += u->Counter;
    u->ret =
        move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, tics);
    // May cross a water surface and clear ret, so callers must read ret after this, not before.
    MissileHitDiveArea(SpriteNum);
}

int DoItemFly(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    BounceFall(SpriteNum, 120, 40, 12);
    const int32_t idx = HitIndex(u->ret);
    switch (u->ret ? HitClass(u->ret) : 0) {
    case 0: return 1;
    case HIT_WALL:
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 32000);
        return 1;
    case HIT_SPRITE:
        if (sprite[idx].cstat & 0x10) {
            WallBounce(SpriteNum, NORM_ANGLE(sprite[idx].ang));
            ScaleSpriteVector(SpriteNum, 32000);
        } else {
            u->xchange = -u->xchange, u->ychange = -u->ychange;
        }
        return 1;
    case HIT_SECTOR:
        if (InFloorHalf(SpriteNum)) {
            sp->z = u->LoZ;
            u->Counter = 0;
            sp->xvel = 0;
            u->xchange = u->ychange = u->zchange = 0;
            return 0;
        }
        u->zchange = -u->zchange;
        ScaleSpriteVector(SpriteNum, 22000);
        return 1;
    }
    return 1;
}

// A piece that lands for good: blood drops splash, the rest are put away.
static int ShrapFinish(int16_t s)
{
    if (User[s]->ID == 1562) ChangeState(s, s_GoreFloorSplash);
    else ShrapKillSprite(s);
    return 1;
}

int DoShrapVelocity(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const bool wet = (u->Flags & U_UNDERWATER) || (sp->sectnum >= 0 && (sector[sp->sectnum].extra & 0x300));
    if (wet) {
        ScaleSpriteVector(SpriteNum, 20000);
        u->Counter = (int16_t)(u->Counter + 32);
    } else {
        u->Counter = (int16_t)(u->Counter + 240);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
    MissileHitDiveArea(SpriteNum);

    const int32_t idx = HitIndex(u->ret);
    switch (u->ret ? HitClass(u->ret) : 0) {
    case HIT_SECTOR: {
        bool steep;
        const bool floor = InFloorHalf(SpriteNum);
        if (!SlopeBounce(SpriteNum, &steep)) {
            if (!floor) {
                u->zchange = -u->zchange;
                ScaleSpriteVector(SpriteNum, 22000);
                break;
            }
            sp->z = u->LoZ;
            const SectUserRec *su = SectUserOf(sp->sectnum);
            // U_BOUNCING records that the single floor bounce is spent. Liquid and under-water
            // floors set it first, so a piece finishes there on its first landing.
            if ((u->Flags & U_UNDERWATER) || (u->LoSector && su && su->Depth)) u->Flags |= U_BOUNCING;
            if (u->Flags & U_BOUNCING) return ShrapFinish(SpriteNum);
            u->zchange = -u->zchange;
            u->Flags |= U_BOUNCING;
            u->ret = 0, u->Counter = 0;
            ScaleSpriteVector(SpriteNum, 18000);
            if (u->ID == 2152) SoundAtSprite(10, SpriteNum, 0);
            else if (u->ID == 2180) SoundAtSprite(291, SpriteNum, 0);
        } else if (steep) {
            // A steep surface does not spend the bounce, so a piece can tumble down a slope
            // several times before it lands on something gentler.
            ScaleSpriteVector(SpriteNum, 28000);
            u->ret = 0, u->Counter = 0;
        } else if (!floor) {
            ScaleSpriteVector(SpriteNum, 22000);
        } else {
            if (u->Flags & U_BOUNCING) return ShrapFinish(SpriteNum);
            u->Flags |= U_BOUNCING;
            ScaleSpriteVector(SpriteNum, 18000);
            u->ret = 0, u->Counter = 0;
        }
        break;
    }
    case HIT_SKY: KillSprite(SpriteNum); return 1;
    case HIT_WALL:
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 32000);
        break;
    case HIT_SPRITE:
        WallBounce(SpriteNum, NORM_ANGLE(sprite[idx].ang));
        ScaleSpriteVector(SpriteNum, 32000);
        break;
    }
    // WallBounce counts the hits on walls and sprites; floor and ceiling bounces add nothing. The
    // eleventh ends a piece that keeps rattling about in a tight spot.
    if (u->BounceCount >= 11) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoShrapJumpFall(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    if (!u) return 0;
    // A piece neither jumping nor falling whose bounce is spent finishes without another move.
    if (!(u->Flags & (U_JUMPING | U_FALLING)) && (u->Flags & U_BOUNCING)) return ShrapFinish(SpriteNum);
    return DoShrapVelocity(SpriteNum);
}

bool WallSpriteInsideSprite(spriterec *wsp, spriterec *sp)
{
    int32_t o = (int8_t)((picanm[wsp->picnum] >> 8) & 0xFF) + wsp->xoffset;
    if (wsp->cstat & 0x4) o = -o;
    const int32_t w = tilesizx[wsp->picnum];
    const int64_t dx = (int64_t)Sin(wsp->ang) * wsp->xrepeat, dy = (int64_t)Sin(wsp->ang + 1536) * wsp->xrepeat;
    // Ends of the sprite's line: x1, y1 lies half the width plus the offset back from its
    // position. Width is tile size times xrepeat / 4, so a 64 wide tile at repeat 64 spans 1024.
    const int32_t x1 = wsp->x - (int32_t)((dx * (o + w / 2)) >> 16), y1 = wsp->y - (int32_t)((dy * (o + w / 2)) >> 16);
    const int32_t x2 = x1 + (int32_t)((dx * w) >> 16), y2 = y1 + (int32_t)((dy * w) >> 16);
    return clipinsideboxline(sp->x, sp->y, x1, y1, x2, y2, (int32_t)sp->clipdist << 2) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Set-position runs and the sideways offset of a new missile

// One call of the missile's own animator over a given distance, with killing held off; true when it hit.
static bool SetPosRun(int16_t s, ANIMATOR animator, int32_t dist, int32_t zchange)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int32_t ox = u->xchange, oy = u->ychange, oz = u->zchange;
    const int16_t oxvel = sp->xvel, ozvel = sp->zvel;
    sp->xvel = (int16_t)dist;
    u->xchange = MoveX(dist, sp->ang);
    u->ychange = MoveY(dist, sp->ang);
    u->zchange = zchange;
    // The flag must span the animator call, for the lines below still write to the sprite and its
    // record.
    u->Flags |= U_NO_KILL;
    const int r = animator(s);
    u->Flags &= ~U_NO_KILL;
    // The motion is put back but the new position and ret stay; SaveOldPos then keeps the shift
    // from showing as movement.
    u->xchange = ox, u->ychange = oy, u->zchange = oz;
    sp->xvel = oxvel, sp->zvel = ozvel;
    SaveOldPos(s);
    return r != 0;
}

bool MissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist)
{
    return SetPosRun(Weapon, DoWeapon, dist, sprite[Weapon].zvel);
}

bool TestMissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist, int32_t zvel)
{
    return SetPosRun(Weapon, DoWeapon, dist, zvel);
}

int HelpMissileLateral(int16_t Weapon, int32_t dist)
{
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    const int16_t oxvel = sp->xvel;
    const uint8_t oclip = sp->clipdist;
    sp->xvel = (int16_t)dist;
    sp->clipdist = 8;
    // Moves along the current heading, so the caller has to turn ang sideways beforehand. z does
    // not change, and the narrow clipdist of 8 holds for this move alone.
    u->ret = move_missile(Weapon, MoveX(dist, sp->ang), MoveY(dist, sp->ang), 0, 4096, 4096, 0, 1);
    sp->xvel = oxvel;
    sp->clipdist = oclip;
    SaveOldPos(Weapon);
    return 0;
}
