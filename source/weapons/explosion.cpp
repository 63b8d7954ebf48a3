// Explosions: radius and contact damage, the blast spawners, fire on actors and the ground, and trigger hits.
#include "explosion.h"

#include "build.h"
#include "enginemath.h"
#include "mathutil.h"
#include "sectorgeom.h"

#include "actor.h"
#include "gamebase.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "quake.h"
#include "vis.h"
#include "ripper2.h"
#include "track.h"
#include "wallmove.h"
#include "jweapon.h"
#include "weaponint.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Radius and contact damage

// The lists whose sprites a blast can break.
static const int16_t StatBreakList[4] = {STAT_DEFAULT, STAT_BREAKABLE, STAT_NO_STATE, STAT_DEAD_ACTOR};

// A sprite with no user record counts as a point, so the reach against it is the weapon's own
// radius alone.
static int32_t RadiusOf(int16_t s)
{
    const UserRec *u = User[s];
    return u ? u->Radius : 0;
}

// The blast sees the sprite a quarter below its top, or else a quarter above its bottom.
static bool BlastSees(const spriterec *ep, const spriterec *tp)
{
    // Either sight line is enough, so a target with only its upper or lower part in view is still
    // hit. Heights grow downwards: with h at 8000 the first line ends 2000 below the top, the
    // second 2000 above the bottom.
    const int32_t h = SpriteHeight(tp);
    if (FAFcansee(ep->x, ep->y, ep->z, ep->sectnum, tp->x, tp->y, SpriteTop(tp) + (h >> 2), tp->sectnum)) return true;
    return FAFcansee(ep->x, ep->y, ep->z, ep->sectnum, tp->x, tp->y, SpriteBottom(tp) - (h >> 2), tp->sectnum);
}

// Breadth-first through the portals from the sector: breaks up to five breakable walls the point sees.
static void TraverseBreakableWalls(int16_t start_sect, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t radius)
{
    if (start_sect < 0 || start_sect >= numsectors) return;
    // The cap limits how far a wall may be from the point. The search itself goes on through
    // portals at any distance and is ended only by the list or by the fifth broken wall.
    radius = std::min(radius, 2000);
    std::vector<int16_t> list{start_sect};
    std::vector<uint8_t> listed((size_t)numsectors, 0);
    listed[(size_t)start_sect] = 1;
    int broken = 0;
    // The list grows while it is being walked, so it is read by index; an iterator would not
    // survive push_back.
    for (size_t k = 0; k < list.size(); k++) {
        const sectorrec &sec = sector[list[k]];
        // Every wall but the sector's last is looked at.
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum - 1; w++) {
            if (wall[w].lotag == 307) {
                // The wall is judged by its midpoint, with the sum taken in 64 bits so that two
                // large coordinates cannot overflow before the halving.
                const int32_t mx = (int32_t)(((int64_t)wall[w].x + wall[w + 1].x) / 2);
                const int32_t my = (int32_t)(((int64_t)wall[w].y + wall[w + 1].y) / 2);
                // A tagged wall too far away is passed over together with its portal, so the
                // search does not go on through it.
                if (Distance(x, y, mx, my) > radius) continue;
                int16_t bs = -1;
                int32_t bx = x, by = y, bz = z;
                int16_t bang = ang;
                // The break position must be a real one, in a valid sector and in plain sight of
                // the blast. An x of 0x7FFFFFFF counts as no position, and the wall is then left
                // whole.
                if (WallBreakPosition((int16_t)w, &bs, &bx, &by, &bz, &bang) && bx != 0x7FFFFFFF && bs >= 0 &&
                    bs < numsectors && FAFcansee(x, y, z, start_sect, bx, by, bz, bs)) {
                    HitBreakWall((int16_t)w, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, ang, 0);
                    if (++broken >= 5) return;
                }
            }
            const int16_t ns = wall[w].nextsector;
            if (ns >= 0 && ns < numsectors && !listed[(size_t)ns]) {
                // A sector is marked when it is queued, not when it is visited, so two walls
                // leading to one neighbour queue it once and loops of sectors cannot keep the
                // search going.
                listed[(size_t)ns] = 1;
                list.push_back(ns);
            }
        }
    }
}

// Damages the sprites of the damage lists first, then breaks walls and scenery, then moves at most
// one group of movable walls. ID 3280 stops after the first part and also skips the exploding
// sectors; ID 2106 stops before the movable walls. Position, sector and Radius of the weapon must
// be final before the call, since every part measures from them.
int DoExpDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int64_t radius = (uint32_t)wu->Radius;
    if (wu->ID != 3280) WeaponExplodeSectorInRange(Weapon);

    // A stuck bomb's own blast does not test the stuck-bomb list: its chain step sets off one further bomb, so a
    // field of bombs goes off one after another rather than all at once.
    const bool bombblast = wp->statnum == STAT_STICKY || wu->ID == ID_MINE_EXP;
    // This drops the last entry of StatDamageList, so the stuck-bomb list has to stay last there;
    // a list added after it would be left out in its place.
    const int lists = bombblast ? STAT_DAMAGE_LIST_SIZE - 1 : STAT_DAMAGE_LIST_SIZE;
    for (int l = 0; l < lists; l++) {
        for (int16_t i = headspritestat[StatDamageList[l]], nexti; i >= 0; i = nexti) {
            // The next sprite is read before the damage is done, so the walk can go on even when
            // DoDamage takes this one out of the list.
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            const int64_t reach = radius + RadiusOf(i);
            // The flat distance comes first because it is cheap and throws out far sprites before
            // the square root and the sight lines are needed.
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > reach) continue;
            // Sprites on this list are damaged on flat distance alone; height, blocking bits and
            // sight are not asked.
            if (StatDamageList[l] == STAT_SO_SP_CHILD) {
                DoDamage(i, Weapon);
                continue;
            }
            // Heights are 16 times finer than x and y, hence the shift: a height gap of 1600
            // counts as 100.
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (sp->z - wp->z) >> 4) > reach) continue;
            if (!(sp->cstat & 0x101)) continue;
            if (!BlastSees(wp, sp)) continue;
            DoDamage(i, Weapon);
        }
    }
    if (wu->ID == 3280) return 0;

    TraverseBreakableWalls(wp->sectnum, wp->x, wp->y, wp->z, wp->ang, wu->Radius);
    // The count runs on across all four lists, so one blast breaks at most seven sprites in total:
    // six from the first list leave one for the other three.
    int broken = 0;
    for (int16_t stat : StatBreakList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0 && broken < 7; i = nexti) {
            nexti = nextspritestat[i];
            spriterec *sp = &sprite[i];
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > radius) continue;
            // Scenery is measured to its middle and against the blast's radius alone; its own
            // radius is not added as it is for the damage lists.
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (SpriteMid(sp) - wp->z) >> 4) > radius) continue;
            if (!FAFcansee(sp->x, sp->y, SpriteMid(sp), sp->sectnum, wp->x, wp->y, wp->z, wp->sectnum)) continue;
            if (!(sp->extra & 0x2000)) continue;
            HitBreakSprite(i, wu->ID);
            broken++;
        }
    }
    if (wu->ID == 2106) return 0;
    // The nearest wall mover in sight is chosen, and only within a quarter of the radius: a radius
    // of 2000 reaches 500. On a tie the earlier one in the list stays.
    int32_t best = 999999;
    int16_t mover = -1;
    for (int16_t i = headspritestat[STAT_WALL_MOVE]; i >= 0; i = nextspritestat[i]) {
        const spriterec *sp = &sprite[i];
        const int32_t d = ApproxDist(sp->x - wp->x, sp->y - wp->y);
        if (d > (wu->Radius >> 2) || (sp->extra & 0x40) || !CanSeeWallMove(Weapon, sp->lotag)) continue;
        if (d < best) best = d, mover = i;
    }
    if (mover >= 0) {
        // Lotag 0 stands for a mover on its own. Another number moves everything that shares it,
        // and the damage spawn spots of that number follow only when DoWallMoveMatch reports
        // success.
        const int16_t match = sprite[mover].lotag;
        if (match == 0) DoWallMove(mover);
        else if (DoWallMoveMatch(match)) DoSpawnSpotsForDamage(match);
    }
    return 0;
}

// Damage by touch: whatever the radius, the two sprites must overlap, and the weapon's owner is
// spared. Distance merely thins out the candidates before the dearer tests.
int DoDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int32_t radius = wu->Radius;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > (int64_t)radius + RadiusOf(i)) continue;
            if (!(sp->cstat & 0x1)) continue;
            // Up to a radius of 200 the overlap test alone decides. A larger weapon also needs a
            // clear line to a point a quarter below the target's top, or it would reach through
            // walls.
            if (radius > 200 && !FAFcansee(sp->x, sp->y, SpriteTop(sp) + (SpriteHeight(sp) >> 2), sp->sectnum, wp->x,
                                           wp->y, wp->z, wp->sectnum))
                continue;
            if (i == wp->owner || !SpriteOverlap(Weapon, i)) continue;
            DoDamage(i, Weapon);
        }
    }
    return 0;
}

// Differs from DoDamageTest in three ways: the flame's owner can burn too, sprites that only stop
// shots count as well, and above a radius of 200 a clear line replaces the overlap instead of
// being added to it.
int DoFlamesDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int32_t radius = wu->Radius;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            const UserRec *u = User[i];
            // A sprite without a user record gets -1, which matches neither number below, and is
            // then tested like the rest.
            const int16_t id = u ? u->ID : -1;
            if (IsPachinko(id) || id == 623 || id == 2540) continue;
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > (int64_t)radius + RadiusOf(i)) continue;
            // Bit 0x8000 makes a sprite invisible, so a hidden flame burns nothing.
            if (!(sp->cstat & 0x101) || (wp->cstat & 0x8000)) continue;
            if (radius <= 200) {
                if (!SpriteOverlap(Weapon, i)) continue;
            } else if (!FAFcansee(sp->x, sp->y, SpriteMid(sp), sp->sectnum, wp->x, wp->y, SpriteMid(wp), wp->sectnum)) {
                continue;
            }
            DoDamage(i, Weapon);
        }
    }
    return 0;
}

// Sets off one stuck sticky bomb near the blast; each new blast sets off the next.
int DoMineExpMine(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const int32_t radius = RadiusOf(Weapon);
    // The order of the list decides which bomb goes off, not the distance, and no line of sight is
    // asked for.
    for (int16_t i = headspritestat[STAT_STICKY], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        if (i == Weapon) continue;
        spriterec *sp = &sprite[i];
        const int64_t reach = (int64_t)radius + RadiusOf(i);
        if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > reach || !(sp->cstat & 0x100)) continue;
        // A bomb that does not overlap still counts when the height gap is below the reach. With a
        // reach of 500, a gap of 7999 gives 499 and passes, while 8000 gives 500 and fails.
        if (!SpriteOverlap(Weapon, i) && (std::llabs((int64_t)sp->z - wp->z) >> 4) >= reach) continue;
        // Stopping after one bomb is what makes a field go off in turn.
        DoDamage(i, Weapon);
        break;
    }
    return 0;
}

// SpawnMineExp runs no damage test when it makes the blast, so the harm comes from a separate call
// to this.
int DoMineExp(int16_t Weapon) { return DoExpDamageTest(Weapon); }

// ---------------------------------------------------------------------------------------------------------------
// Explosion spawners

// Keeps a blast picture inside its room (hung from the ceiling when there is no room above).
static void SpawnExpZadjust(int16_t Weapon, spriterec *exp, int32_t upper_zsize, int32_t lower_zsize)
{
    // The heights recorded for the source are preferred, as they can tell of more than the
    // sector's own floor and ceiling; without a live record the slopes at the blast's place are
    // used.
    const UserRec *u = LiveUser(Weapon);
    int32_t c, f;
    if (u) {
        c = u->HiZ, f = u->LoZ;
    } else {
        getzsofslope(exp->sectnum, exp->x, exp->y, &c, &f);
    }
    // With the ceiling at -40000, an upper size of 10240 and the blast at -30000, its top would be
    // at -40240, so it is flipped and hung at -29760. With room above, a floor at 0 and a lower
    // size of 10240 lift a blast at -5000 to -10240. A hung blast is not checked against the
    // floor.
    if (c + 1024 < exp->z - upper_zsize) {
        if (f < exp->z + lower_zsize) exp->z = f - lower_zsize;
    } else {
        exp->cstat |= 0x8;
        exp->z = c + upper_zsize;
    }
    // The old height is moved along, so the correction does not count as a movement of the blast.
    if (UserRec *eu = LiveUser((int16_t)(exp - sprite))) eu->OldZ = exp->z;
}

// The object's recorded centre sector; an object without one falls back to the sector under its pivot.
static int16_t SopCentreSector(const SECTOR_OBJECT *sop, int16_t from)
{
    // The search can end in -1 when no sector holds the pivot, so callers must check the result
    // before using it as an index.
    if (sop->mid_sector >= 0 && sop->mid_sector < numsectors) return sop->mid_sector;
    int16_t s = from;
    updatesector(sop->xmid, sop->ymid, &s);
    return s;
}

// A dying source makes no blast, with one exception for every missile kind alike: a missile that the sky or the
// map's edge has just retired (its move's hit put it into its suicide state and is kept) still explodes where it
// is. A missile retired by hitting a sprite has had its blast from the damage already.
static bool SourceDying(int16_t s)
{
    const UserRec *u = LiveUser(s);
    if (!u || !(u->Flags & U_DYING)) return false;
    // All of it must hold: still on the missile list, already in s_Suicide, and a recorded hit
    // that is not a sprite. A ret of 0 means no hit was recorded, and such a source stays silent.
    const bool skyretired =
        sprite[s].statnum == STAT_MISSILE && u->State == s_Suicide && u->ret != 0 && HitClass(u->ret) != HIT_SPRITE;
    return !skyretired;
}

// The blast sprite at the source: full brightness, non-blocking, centred, the source's owner.
static int16_t NewBlast(int16_t src, int16_t id, const StateRec *state, int xr, int yr, int32_t x, int32_t y, int32_t z)
{
    // Radius is left for the caller, who must set it before DoExpDamageTest reads it. On -1
    // nothing was made, and the caller has to return before it touches sprite[e] or User[e].
    spriterec *sp = &sprite[src];
    const int16_t e = SpawnSprite(STAT_MISSILE, id, state, sp->sectnum, x, y, z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    ep->hitag = 9999;
    SetOwner(sp->owner, e);
    ep->shade = -40;
    ep->xrepeat = (uint8_t)xr, ep->yrepeat = (uint8_t)yr;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    return e;
}

static void BlastFlips(int16_t e, bool x, bool y)
{
    // Each flip falls on 511 of 1024 values. The tests stop early, so an axis that was not asked
    // for draws no random number.
    if (x && (krand1() & 1023) > 512) sprite[e].cstat |= 0x4;
    if (y && (krand1() & 1023) > 512) sprite[e].cstat |= 0x8;
}

static void BlastFlash(int16_t e, int32_t amt)
{
    const spriterec *ep = &sprite[e];
    SpawnVis(e, -1, -1, -1, -1, amt);
    (void)ep;
}

int SpawnBoltExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    // The sound comes from the source before the blast exists, so it is heard even when no sprite
    // is free.
    SoundAtSprite(14, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3100, s_BoltExp, 76, 76, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    // The radius comes first because the damage test reads it, and the height is corrected before
    // that test so that distance and sight are taken from where the blast finally stands.
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 10240, 10240);
    DoExpDamageTest(e);
    SetExpQuake(e);
    BlastFlash(e, 16);
    return e;
}

int SpawnTankShellExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(14, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3107, s_TankShellExp, 96, 96, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    User[e]->Radius = DamageData[DMG_TANK_SHELL_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 10240, 10240);
    DoExpDamageTest(e);
    BlastFlash(e, 16);
    return e;
}

int SpawnGrenadeExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    // Only a roll above 990 plays the extra sound, and only when the owner has a live record that
    // belongs to a player.
    if (RandomRange(1000) > 990) {
        const UserRec *ou = LiveUser(sp->owner);
        if (ou && ou->PlayerP) {
            PlayerRec *op = ou->PlayerP;
            PlayerSound(355, &op->PosX, &op->PosY, &op->PosZ, 9, op);
        }
    }
    SoundAtSprite(18, Weapon, 0);
    int32_t x = sp->x, y = sp->y, z = sp->z;
    // Each offset is the difference of two rolls, so it falls on either side and small shifts are
    // the likeliest: 700 and 200 move the blast by 500. The rolls are stored first because C++
    // does not fix which side of a minus is worked out first, and the random sequence must not
    // depend on that.
    if (u && u->ID == 5426) {
        int32_t a = RandomRange(1000), b = RandomRange(1000);
        x += a - b;
        a = RandomRange(1000), b = RandomRange(1000);
        y += a - b;
        a = RandomRange(1000), b = RandomRange(1000);
        z = SpriteMid(sp) + a - b;
    }
    const int16_t e = NewBlast(Weapon, 3121, s_GrenadeExp, 96, 96, x, y, z);
    if (e < 0) return -1;
    sprite[e].clipdist = sp->clipdist;
    User[e]->Radius = DamageData[DMG_GRENADE_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 25600, 7680);
    DoExpDamageTest(e);
    SetExpQuake(e);
    BlastFlash(e, 0);
    return e;
}

int SpawnMineExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    // DoMineExpMine walks only STAT_STICKY, so taking the bomb off that list keeps the chain from
    // picking the same bomb again.
    change_sprite_stat(Weapon, STAT_MISSILE);
    SoundAtSprite(25, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3122, s_MineExp, 108, 108, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    User[e]->Radius = DamageData[DMG_MINE_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 25600, 5120);
    BlastFlash(e, 16);
    SetExpQuake(e);
    return e;
}

// Shows a small flash; no sound, quake or damage test is started here.
int SpawnMicroExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    const int16_t e = NewBlast(Weapon, 3105, s_MicroExp, 32, 32, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, true);
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 5120, 5120);
    BlastFlash(e, 16);
    return e;
}

// A small blast thrown out of a big one; -1 when it cannot get away from it.
static int16_t SecondaryBlast(int16_t src, int16_t ang, const StateRec *state, int speed, int shade, int xr, int yr,
                              int32_t v, int32_t radius)
{
    spriterec *sp = &sprite[src];
    const int16_t e = SpawnSprite(STAT_MISSILE, 3121, state, sp->sectnum, sp->x, sp->y, sp->z, ang, speed);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    UserRec *eu = User[e];
    ep->hitag = 9999;
    ep->shade = (int8_t)shade;
    ep->xrepeat = (uint8_t)xr, ep->yrepeat = (uint8_t)yr;
    ep->clipdist = sp->clipdist;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    eu->CeilingDist = eu->FloorDist = 4096;
    eu->Radius = radius;
    SetOwner(sp->owner, e);
    eu->xchange = MoveX(v, ang);
    eu->ychange = MoveY(v, ang);
    // The throw is made at once as a single missile move, so walls can stop it and the distance
    // check below sees where the blast really ended up.
    eu->ret = move_missile(e, eu->xchange, eu->ychange, 0, eu->CeilingDist, eu->FloorDist, 0x41000040u, 6);
    // Closer than 1024 to its source, the small blast would sit inside the big one. It is removed
    // here, so on -1 there is no sprite left for the caller to clean up.
    if (FindDistance3D(ep->x - sp->x, ep->y - sp->y, (ep->z - sp->z) >> 4) < 1024) {
        KillSprite(e);
        return -1;
    }
    // The blast is passed as its own source, so the room is measured from its own record and not
    // from that of the big blast.
    SpawnExpZadjust(e, ep, 12800, 2560);
    return e;
}

int SpawnNuclearSecondaryExp(int16_t Weapon, int16_t ang)
{
    const int32_t v = 2176 + RandomRange(2048);
    const int16_t e = SecondaryBlast(Weapon, ang, s_GrenadeExp, 512, -128, 218, 152, v, 200);
    if (e >= 0) InitChemBomb(e);
    return e;
}

int SpawnGrenadeSecondaryExp(int16_t Weapon, int16_t ang)
{
    const int32_t v = 1536 + RandomRange(1024);
    const int16_t e = SecondaryBlast(Weapon, ang, s_GrenadeSmallExp, 1024, -40, 32, 32, v, 200);
    if (e >= 0) SaveOldPos(e);
    return e;
}

int SpawnGrenadeSmallExp(int16_t Weapon)
{
    SpawnGrenadeSecondaryExp(Weapon, (int16_t)(krand1() & 2047));
    return 0;
}

// Makes two sprites: the mushroom, which is only shown, and the blast, which carries the radius
// and does the damage. Without a free sprite for the mushroom the blast still goes off; without
// one for the blast the result is -1, though the mushroom may already stand.
int SpawnNuclearExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    PlayerRec *op = nullptr;
    if (const UserRec *ou = LiveUser(sp->owner)) op = ou->PlayerP;
    if (op) {
        const int32_t r = RandomRange(1000);
        // The ranges are tried from the top down: 991 and up gives 356, 981 to 990 gives 357, 971
        // to 980 gives 358, and the rest stays silent.
        const int sound = r > 990 ? 356 : r > 980 ? 357 : r > 970 ? 358 : 0;
        if (sound) PlayerSound(sound, &op->PosX, &op->PosY, &op->PosZ, 9, op);
    }
    SoundAtSprite(272, Weapon, 12);
    const int16_t m = NewBlast(Weapon, 3280, s_NukeMushroom, 255, 255, sp->x, sp->y, sp->z);
    if (m >= 0) {
        sprite[m].shade = -128;
        sprite[m].clipdist = sp->clipdist;
        sprite[m].pal = User[m]->spal = 17;
        InitChemBomb(m);
    }
    const int16_t e = SpawnSprite(STAT_MISSILE, 3280, s_GrenadeExp, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    SetOwner(sp->owner, e);
    ep->shade = -128;
    ep->xrepeat = 218, ep->yrepeat = 152;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    BlastFlips(e, true, false);
    User[e]->Radius = 30000;
    SpawnExpZadjust(Weapon, ep, 7680, 7680);
    DoExpDamageTest(e);
    SetNuclearQuake(e);
    if (op) SetFadeAmt(op, -80, 1);
    // Each angle lies 512 to 767 beyond the last, so four small blasts go roughly all round. From
    // 2000 with draws of 100, 0 and 255 the sums are 2612, 3124 and 3891, which NORM_ANGLE brings
    // back to 564, 1076 and 1843. Even the largest sum, 4348, fits 16 bits.
    const int16_t a0 = (int16_t)(krand1() & 2047);
    const int16_t a1 = (int16_t)(a0 + 512 + (krand1() & 255));
    const int16_t a2 = (int16_t)(a1 + 512 + (krand1() & 255));
    const int16_t a3 = (int16_t)(a2 + 512 + (krand1() & 255));
    for (int16_t a : {a0, a1, a2, a3}) SpawnNuclearSecondaryExp(e, NORM_ANGLE(a));
    return e;
}

int SpawnTracerExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    // A source with ID 2017 passes that ID on, takes its radius from another damage row and does
    // blast damage. Others leave a mark that runs no damage test here.
    const bool rail = User[Weapon] && User[Weapon]->ID == 2017;
    const int16_t e = NewBlast(Weapon, rail ? 2017 : 3106, s_TracerExp, 4, 4, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    User[e]->Radius = DamageData[rail ? DMG_BASIC_EXP : DMG_BOLT_EXP].radius;
    if (rail) DoExpDamageTest(e);
    return e;
}

int SpawnFireballExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    SoundAtSprite(181, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3101, s_FireballExp, 52, 52, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, &sprite[e], 3840, 3840);
    if (u) {
        sprite[e].pal = User[e]->spal = u->spal;
        // The flag must be copied before the flames are tried: SpawnFireballFlames reads it from
        // the blast and refuses to light a fire under water.
        if (u->Flags & U_UNDERWATER) User[e]->Flags |= U_UNDERWATER;
    }
    // 150 of 1024 values, about one in seven, leave a fire on the ground.
    if ((krand1() & 1023) < 150) SpawnFireballFlames(e, -1);
    return e;
}

int SpawnGoroFireballExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(182, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 0, s_FireballExp, 16, 16, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, &sprite[e], 3840, 3840);
    if (const UserRec *u = User[Weapon]) sprite[e].pal = User[e]->spal = u->spal;
    return e;
}

int SpawnMeteorExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    const bool ripper = User[Weapon] && User[Weapon]->spal == 25;
    if (!ripper) SoundAtSprite(182, Weapon, 0);
    // Only two sizes occur: a yrepeat of 63 gives 64, and 64 already gives 80.
    const int size = sp->yrepeat < 64 ? 64 : 80;
    const int16_t e = NewBlast(Weapon, 2115, ripper ? s_TeleportEffect2 : s_MeteorExp, size, size, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    sprite[e].owner = -1;
    User[e]->Radius = DamageData[DMG_BASIC_EXP].radius;
    return e;
}

// The plain blasts of exploding sectors and scenery: no owner.
static int16_t SceneryBlast(int16_t Weapon, int sound, int16_t id, int size, int row, int shade, bool quake,
                            bool adjust)
{
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(sound, Weapon, 0);
    const int16_t e = NewBlast(Weapon, id, s_SectorExp, size, size, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    // NewBlast copied the source's owner; it is cleared before the damage test so that DoDamage
    // meets a blast without one.
    sprite[e].owner = -1;
    sprite[e].shade = (int8_t)shade;
    User[e]->Radius = DamageData[row].radius;
    if (adjust) SpawnExpZadjust(Weapon, &sprite[e], 12800, 12800);
    DoExpDamageTest(e);
    if (quake) SetExpQuake(e);
    BlastFlash(e, 16);
    return e;
}

// This and SpawnLargeExp do not ask SourceDying, so a dying source still gives its blast;
// SpawnSectorExp refuses one.
int SpawnLittleExp(int16_t Weapon) { return SceneryBlast(Weapon, 22, 3100, 64, DMG_BASIC_EXP, -127, false, false); }
int SpawnLargeExp(int16_t Weapon) { return SceneryBlast(Weapon, 18, 3121, 90, DMG_SECTOR_EXP, -40, true, true); }
int SpawnSectorExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    return SceneryBlast(Weapon, 18, 3121, 90, DMG_SECTOR_EXP, -40, true, false);
}

int SpawnBigGunFlames(int16_t Weapon, int16_t Operator, SECTOR_OBJECT *sop)
{
    // The sign of the number carries the size: minus 25 means sprite 25 with the small flame.
    // Sprite 0 has no negative form and gets the large one.
    const bool small = Weapon < 0;
    Weapon = (int16_t)std::abs(Weapon);
    if (!SpriteLive(Weapon) || !sop) return -1;
    spriterec *sp = &sprite[Weapon];
    const int16_t e = SpawnSprite(STAT_MISSILE, 3105, s_BigGunFlame, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    UserRec *eu = User[e];
    ep->hitag = 9999;
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = small ? 12 : 34;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    SetOwner(Operator, e);
    BlastFlips(e, true, true);
    // The flame rides the object in its first free slot of 60.
    for (int i = 0; i < 60; i++) {
        if (sop->sp_num[i] != -1) continue;
        sop->sp_num[i] = e;
        // The list ends at its first -1, so the end mark is moved one slot on. The bound keeps
        // that write inside the array when the last slot was taken.
        if (i + 1 < MAX_SO_SPRITE) sop->sp_num[i + 1] = -1;
        break;
    }
    if (const UserRec *u = User[Weapon]) {
        eu->Flags |= u->Flags & (U_ON_OBJECT | U_OBJECT_MARK);
        eu->SaveX = u->SaveX, eu->SaveY = u->SaveY, eu->SaveZ = u->SaveZ;
        const int16_t s = (u->Flags & U_OBJECT_MARK) ? sp->sectnum : SopCentreSector(sop, sp->sectnum);
        // SaveZ is a height above a floor, so it is taken off the floor's z: 8000 over a floor at
        // 0 puts the flame at -8000.
        if (s >= 0) ep->z = eu->OldZ = sector[s].floorz - u->SaveZ;
    }
    return e;
}

int SpawnCoolieExp(int16_t Weapon)
{
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    if (u) u->Counter = (int16_t)RandomRange(120);
    SoundAtSprite(75, Weapon, 0);
    // The two angles point straight backwards, and the shift turns the table's peak of about 16384
    // into 64 units. At angle 0 the blast is moved by -64 in x and 0 in y.
    const int32_t x = sp->x + (sintable[(sp->ang + 1536) & 2047] >> 8);
    const int32_t y = sp->y + (sintable[(sp->ang + 1024) & 2047] >> 8);
    // Three quarters of the height above the sprite's z: a height of 8000 gives 6000 above.
    const int32_t z = sp->z - SpriteHeight(sp) + (SpriteHeight(sp) >> 2);
    const int16_t e = NewBlast(Weapon, 3100, s_BoltExp, 64, 64, x, y, z);
    if (e < 0) return -1;
    // Replaces the owner copied by NewBlast with the exploding sprite itself, before the damage
    // test can use it.
    SetOwner(Weapon, e);
    if (u) sprite[e].pal = User[e]->spal = u->spal;
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    DoExpDamageTest(e);
    return e;
}

int SpawnBunnyExp(int16_t Weapon)
{
    UserRec *u = User[Weapon];
    if (!u || (u->Flags & U_DYING)) return -1;
    SoundAtSprite(427, Weapon, 0);
    // No blast sprite is made. The animal itself is handed to the damage test as the weapon, so it
    // takes on a blast's ID first; the test skips the weapon, so it does not hurt itself. Success
    // is 0 here, not a sprite number.
    u->ID = 3100;
    for (int i = 0; i < 3; i++) InitBloodSpray(Weapon, true, -1);
    DoExpDamageTest(Weapon);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Fire on actors and on the ground

// A flame's picture height in z units, never 0 so that sizes can be divided by it.
static int32_t FlameUnit(void) { return std::max<int32_t>(1, tilesizy[3212]) * 4; }

// With an enemy number the flame is attached to that sprite, or feeds the one already burning
// there, whose number is then returned. With a negative number it becomes a fire that drops to the
// ground.
int SpawnFireballFlames(int16_t SpriteNum, int16_t enemy)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    if (u && (u->Flags & U_UNDERWATER)) return -1;
    const int32_t h = FlameUnit();
    if (enemy >= 0) {
        spriterec *ep = &sprite[enemy];
        UserRec *eu = User[enemy];
        if ((ep->extra & 0x4000) && ep->shade > 40) return -1;
        if (eu && eu->Flame >= 0 && SpriteLive(eu->Flame) && User[eu->Flame]) {
            if (ep->extra & 0x4000) return eu->Flame;
            UserRec *fu = User[eu->Flame];
            const int32_t H = SpriteHeight(ep);
            // Dividing a height by the flame's unit gives the repeat at which the flame is that
            // tall. With H at 16000 and h at 200, t is 100 and each further hit adds 10: a Counter
            // of 85 goes to 95, then 105, and the next hit sets it to 100.
            const int32_t t = (H + H / 4) / h;
            if (fu->Counter >= t) fu->Counter = (int16_t)t;
            else fu->Counter = (int16_t)(fu->Counter + 2048 / h);
            if (fu->Counter > 230) fu->Counter = 230;
            if (fu->WaitTics < 240) fu->WaitTics = 240;
            return eu->Flame;
        }
    }
    const int16_t f = SpawnSprite(STAT_MISSILE, 3212, s_FireballFlames, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 16;
    if (enemy >= 0) {
        const spriterec *ep = &sprite[enemy];
        const int32_t H = SpriteHeight(ep);
        // A new flame aims at half the target's height, or at five quarters of it when extra has
        // 0x4000. With H at 16000 and h at 200 that is 40 or 100.
        fu->Counter = (int16_t)((ep->extra & 0x4000) ? (H + H / 4) / h : H / 2 / h);
        // The link lets the next hit feed this flame instead of lighting a second one; FlameStep
        // clears it when the fire burns out.
        if (UserRec *eu = User[enemy]) eu->Flame = f;
    } else {
        fu->Counter = 48;
    }
    SetOwner(sp->owner, f);
    fp->shade = -40;
    if (u) fp->pal = fu->spal = u->spal;
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x80);
    fu->Radius = 200;
    if (enemy < 0) {
        // FlameStep puts out loose flames in sectors with these same bits, so none is left burning
        // here either.
        if (sector[fp->sectnum].extra & 0x1040) {
            KillSprite(f);
            return -1;
        }
        fu->CeilingDist = fu->FloorDist = 0;
        // The ground has to be found before the jump begins. With no upward speed the jump is just
        // a drop, and the flame starts to grow once it has landed.
        DoFindGround(f);
        fu->jump_speed = 0;
        DoBeginJump(f);
    } else {
        SetAttach(enemy, f);
    }
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

// Makes the loose kind of flame only, calls no SetOwner and does not look at water or at the
// sector's bits; FlameStep leaves those checks out for it as well.
int SpawnBreakFlames(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const int16_t f = SpawnSprite(STAT_MISSILE, 3213, s_BreakFlames, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 16;
    fu->Counter = 48;
    if (const UserRec *u = User[SpriteNum]) fp->pal = fu->spal = u->spal;
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x80);
    fu->Radius = 200;
    fu->CeilingDist = fu->FloorDist = 0;
    DoFindGround(f);
    fu->jump_speed = 0;
    DoBeginJump(f);
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

int SpawnBreakStaticFlames(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const int16_t f = SpawnSprite(STAT_STATIC_FIRE, 3212, nullptr, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->picnum = RandomRange(1000) < 501 ? 3157 : 3143;
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 32;
    fp->shade = -40;
    if (const UserRec *u = User[SpriteNum]) fp->pal = fu->spal = u->spal;
    fp->cstat &= ~0x101;
    fu->Radius = 200;
    fu->CeilingDist = fu->FloorDist = 0;
    // Set straight on the floor, slope included, since this fire has no state and so no falling
    // step to bring it down.
    fp->z = getflorzofslope(fp->sectnum, fp->x, fp->y);
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

// Every tenth step a flame burns what it touches.
static int FlameDamageStep(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    // The count runs from 0 to 9 and starts again. FlameStep also uses whether it is odd to darken
    // a burning sprite every second step, so another cycle length changes that pace too.
    u->Counter2++;
    if (u->Counter2 > 9) {
        u->Counter2 = 0;
        DoFlamesDamageTest(SpriteNum);
    }
    return 0;
}

// One step of a flame; breaking leaves a lasting fire as the flame stops growing.
static int FlameStep(int16_t SpriteNum, bool breaking)
{
    // Returns 1 once the flame has been removed; its sprite and record must not be used after
    // that.
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!breaking && u->Attach >= 0 && SpriteLive(u->Attach)) {
        spriterec *ap = &sprite[u->Attach];
        sp->x = ap->x, sp->y = ap->y;
        sp->z = SpriteMid(ap);
        // Higher shades are darker: the target blackens by one every second step until it reaches
        // 10.
        if ((ap->extra & 0x4000) && !(u->Counter2 & 1) && ap->shade < 10) ap->shade++;
    } else if (u->Flags & (U_JUMPING | U_FALLING)) {
        // A dropped flame only falls: it neither ages nor grows nor meets the water until it lands.
        if (u->Flags & U_JUMPING) DoJump(SpriteNum);
        else DoFall(SpriteNum);
        return FlameDamageStep(SpriteNum);
    } else if (!breaking) {
        const SectUserRec *su = SectUserOf(sp->sectnum);
        // Water: at most 1024 above the surface, or below it (a flame that fell through sinks to the depth).
        const bool wet =
            su && su->Depth > 0 && (int64_t)sp->z >= (int64_t)getflorzofslope(sp->sectnum, sp->x, sp->y) - 1024;
        if (wet || (sector[sp->sectnum].extra & 0x1040)) {
            KillSprite(SpriteNum);
            return 1;
        }
    }
    // This holds for a single step, the one that takes WaitTics past 480. Counted in sixes from 0
    // it is the step from 480 to 486, so one lasting fire is left.
    if (breaking && u->WaitTics <= 480 && u->WaitTics + 6 > 480) SpawnBreakStaticFlames(SpriteNum);
    u->WaitTics = (int16_t)(u->WaitTics + 6);
    if (u->WaitTics <= 480) {
        // Growth goes on until the size has passed Counter. From 16 with a Counter of 48 it takes
        // 11 steps of 3 and ends at 49; after tic 480 it loses 1 a step, so the flame is gone 49
        // steps later.
        if (sp->xrepeat <= u->Counter) {
            sp->xrepeat = (uint8_t)std::min(255, sp->xrepeat + 3);
            sp->yrepeat = (uint8_t)std::min(255, sp->yrepeat + 3);
        }
    } else {
        // The sizes are unsigned bytes, and without these checks a 0 would wrap round to 255.
        if (sp->xrepeat > 0) sp->xrepeat--;
        if (sp->yrepeat > 0) sp->yrepeat--;
        if (sp->xrepeat == 0) {
            // The link is cleared before the sprite goes, or the target would keep a number that
            // another sprite may take over.
            if (UserRec *au = LiveUser(u->Attach)) au->Flame = -1;
            KillSprite(SpriteNum);
            return 1;
        }
    }
    return FlameDamageStep(SpriteNum);
}

int DoFireballFlames(int16_t SpriteNum) { return FlameStep(SpriteNum, false); }
int DoBreakFlames(int16_t SpriteNum) { return FlameStep(SpriteNum, true); }

// ---------------------------------------------------------------------------------------------------------------
// Triggers, the ground below and small animators

bool MissileHitMatch(int16_t Weapon, int16_t WeaponNum, int16_t hitsprite)
{
    if (!SpriteLive(hitsprite)) return false;
    const spriterec *hp = &sprite[hitsprite];
    // The class is the high byte of zvel, read unsigned so that no sign bits are shifted in:
    // 0x0300 is class 3.
    const int cls = (uint16_t)hp->zvel >> 8;
    const UserRec *wu = LiveUser(Weapon);
    // A caller without a weapon number passes a negative one and gets the record's. With no record
    // it stays negative, which is in none of the lists.
    if (WeaponNum < 0) WeaponNum = wu ? wu->WeaponNum : -1;
    bool ok = false;
    auto in = [&](std::initializer_list<int> l) {
        for (int v : l)
            if (v == WeaponNum) return true;
        return false;
    };
    switch (cls) {
    // From 0 to 3 each class accepts all that the one before it does and more: weapon 2 sets off
    // classes 2 and 3 but not 0 or 1. Class 4 ignores the number and asks for the object-weapon
    // flag.
    case 0: ok = in({4, 7, 10, 12}); break;
    case 1: ok = in({4, 7, 10, 12, 8}); break;
    case 2: ok = in({4, 7, 10, 12, 8, 2, 3}); break;
    case 3: ok = in({4, 7, 10, 12, 8, 2, 3, 0, 1, 13}); break;
    case 4: ok = wu && (wu->Flags2 & U2_OBJECT_WEAPON); break;
    default: ok = false;
    }
    if (!ok) return false;
    DoMatchEverything(nullptr, hp->hitag, -1);
    return true;
}

// What lies below the sprite: true with LoSector or a floor sprite in LoSprite; another sprite below is looked
// through.
static bool FindGround(int16_t SpriteNum, bool point)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u) return false;
    const int16_t save = sp->cstat;
    // The sprite's own blocking bits are off during the scan, or it could find itself as the
    // ground; they are put back straight after.
    sp->cstat &= ~0x101;
    int32_t hihit, lohit;
    if (point) FAFgetzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &u->HiZ, &hihit, &u->LoZ, &lohit);
    else
        FAFgetzrange(sp->x, sp->y, sp->z, sp->sectnum, &u->HiZ, &hihit, &u->LoZ, &lohit,
                     ((int32_t)sp->clipdist << 2) - 8, 0x10001u);
    sp->cstat = save;
    if (HitClass(lohit) == HIT_SECTOR) {
        u->LoSector = &sector[HitIndex(lohit)];
        u->LoSprite = nullptr;
        return true;
    }
    if (HitClass(lohit) == HIT_SPRITE && SpriteLive((int16_t)HitIndex(lohit))) {
        spriterec *lp = &sprite[HitIndex(lohit)];
        // Bit 0x20 marks a sprite that lies flat like a floor, so it can be stood on.
        if (lp->cstat & 0x20) {
            u->LoSprite = lp;
            u->LoSector = nullptr;
            return true;
        }
        const int16_t keep = lp->cstat;
        // Each level of the recursion hides one more sprite, so the search must end. The inner
        // call fills in the record, but the result is still false, so after looking through a
        // sprite the answer is in LoZ, LoSector and LoSprite.
        lp->cstat &= ~0x101;
        FindGround(SpriteNum, point);
        lp->cstat = keep;
        return false;
    }
    return false;
}

int DoFindGround(int16_t SpriteNum) { return FindGround(SpriteNum, false); }
int DoFindGroundPoint(int16_t SpriteNum) { return FindGround(SpriteNum, true); }

int AddSpriteToSectorObject(int16_t SpriteNum, SECTOR_OBJECT *sop)
{
    spriterec *sp = &sprite[SpriteNum];
    // The offsets are stored in the user record, so a sprite without one is given one first.
    UserRec *u = User[SpriteNum] ? User[SpriteNum] : SpawnUser(SpriteNum, 0, nullptr);
    for (int i = 0; i < 60; i++) {
        if (sop->sp_num[i] != -1) continue;
        sop->sp_num[i] = SpriteNum;
        if (i + 1 < MAX_SO_SPRITE) sop->sp_num[i + 1] = -1;
        u->Flags |= U_ON_OBJECT | U_OBJECT_MARK;
        // The offsets are pivot minus sprite, so the sprite's place is the pivot minus the offset:
        // pivot 1000 and sprite 900 store 100.
        u->SaveX = sop->xmid - sp->x;
        u->SaveY = sop->ymid - sp->y;
        const int16_t s = SopCentreSector(sop, sp->sectnum);
        // Without a centre sector the sprite's own z stands in for the floor, which makes the
        // height 0.
        u->SaveZ = (s >= 0 ? sector[s].floorz : sp->z) - sp->z;
        u->SaveAng = sp->ang;
        return 0;
    }
    // With no slot free the sprite is not attached, and the result is the same 0 as on success.
    return 0;
}

int16_t PrevWall(int16_t wallnum)
{
    int16_t w = wallnum;
    // Walls link only forwards, so the previous one is found by going round the loop: with 5 to 6
    // to 7 and back to 5, the wall before 5 is 7. The bound ends the walk on links that never come
    // back, and the wall itself is then returned.
    for (int n = 0; n < MAXWALLS; n++) {
        if (wall[w].point2 == wallnum) return w;
        w = wall[w].point2;
    }
    return wallnum;
}

int DoSectorExp(int16_t SpriteNum)
{
    // The step is added directly, with no collision test and no sector update.
    sprite[SpriteNum].x += User[SpriteNum]->xchange;
    sprite[SpriteNum].y += User[SpriteNum]->ychange;
    return 0;
}

int DoUziSmoke(int16_t SpriteNum)
{
    // Heights grow downwards, so taking 200 off lets the smoke rise by 12.5 horizontal units a
    // call.
    sprite[SpriteNum].z -= 200;
    return 0;
}

int DoShotgunSmoke(int16_t SpriteNum)
{
    sprite[SpriteNum].z -= 200;
    return 0;
}

int DoMeteor(int16_t) { return 0; }

int SpawnShrapX(int16_t SpriteNum)
{
    SpawnShrap(SpriteNum, -1);
    return 0;
}

// A ripper comes out of the teleport flash where a palette-25 meteor struck.
int DoTeleRipper(int16_t SpriteNum)
{
    SoundAtSprite(442, SpriteNum, 0);
    Ripper2Hatch(SpriteNum);
    return 0;
}
