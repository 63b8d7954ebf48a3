// Close attacks: the enemies' swings and bites, the hornet's sting, the sumo's clap and stomp, contact damage from
// fire and blades, and the player's fist and sword.
#include "melee.h"

#include "ai.h"
#include "break.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "miscactr.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "switch.h"
#include "damage.h"
#include "explosion.h"
#include "jweapon.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include "build.h"
#include "enginemath.h"
#include "mathutil.h"

#include <bitset>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Calls into modules still to come

// ---------------------------------------------------------------------------------------------------------------
// Shared measures

#define EXTRA_DAMAGEABLE 0x800
#define EXTRA_BREAKABLE  0x2000

static bool InUse(int16_t i) { return i >= 0 && i < MAXSPRITES && sprite[i].statnum < MAXSTATUS; }
static int16_t SpriteIndex(const spriterec *sp)
{
    if (!sp) return -1;
    const ptrdiff_t i = sp - sprite;
    return (i >= 0 && i < MAXSPRITES) ? (int16_t)i : -1;
}

// Within K plus four times the two clip distances, by the approximate 2D distance.
static bool CloseReach(const spriterec *a, const spriterec *b, int32_t K)
{
    return Distance(a->x, a->y, b->x, b->y) < K + 4 * ((int32_t)a->clipdist + b->clipdist);
}
// The candidate lies within limit of the attacker's angle.
static bool Facing(int32_t x, int32_t y, int16_t ang, const spriterec *b, int32_t limit)
{
    const int16_t to = (int16_t)(getangle(b->x - x, b->y - y) & 2047);
    return std::abs(GetDeltaAngle(ang, to)) < limit;
}
static int32_t Dist3D(const spriterec *a, const spriterec *b)
{
    return FindDistance3D(a->x - b->x, a->y - b->y, (a->z - b->z) >> 4);
}
static bool Sees(const spriterec *from, const spriterec *to)
{
    return FAFcansee(from->x, from->y, SpriteMid(from), from->sectnum, to->x, to->y, SpriteMid(to), to->sectnum) != 0;
}
static void SoundAt(int16_t num, spriterec *sp, uint32_t flags) { PlaySound(num, &sp->x, &sp->y, &sp->z, flags); }

// The sprites one attack has struck, so a victim that moves to a later list is not struck again.
namespace {
struct Struck {
    std::bitset<MAXSPRITES> hit;
    bool take(int16_t i)
    {
        if (hit.test((size_t)i)) return false;
        hit.set((size_t)i);
        return true;
    }
};
}  // namespace

// Walks the damage lists, each from its head. visit returns false to end the walk of that list. The next sprite is
// taken before the visit, so a victim that dies, goes or changes lists never breaks the walk.
template <typename Visit> static void WalkDamageLists(Visit visit)
{
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (!visit(i)) break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Enemy swings

namespace {
struct SwingRec {
    int16_t swingsound;
    int32_t K;
    bool radius3d;     // also within the two collision radii by the 3D distance
    int16_t hitsound;  // 0: none
};
}  // namespace

static const SwingRec GoroChop = {106, 700, false, 107};
static const SwingRec SkelSlash = {112, 600, false, 0};
static const SwingRec SerpSlash = {128, 800, false, 0};
static const SwingRec BunnySlash = {424, 600, false, 0};
static const SwingRec RipperSlash = {315, 600, true, 0};

// The swing strikes everything in reach in front of the attacker that is listed before it in its own list.
static int EnemySwing(int16_t SpriteNum, const SwingRec &sw)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    SoundAt(sw.swingsound, sp, 0);
    Struck struck;
    WalkDamageLists([&](int16_t i) {
        if (i == SpriteNum) return false;
        spriterec *hp = &sprite[i];
        if (sw.radius3d) {
            const UserRec *hu = User[i];
            if (!u || !hu || Dist3D(sp, hp) > u->Radius + hu->Radius) return true;
        }
        if (!CloseReach(sp, hp, sw.K) || !Facing(sp->x, sp->y, sp->ang, hp, 150)) return true;
        if (!struck.take(i)) return true;
        if (sw.hitsound) SoundAt(sw.hitsound, sp, 0);
        DoDamage(i, SpriteNum);
        return true;
    });
    return 0;
}

int InitGoroChop(int16_t SpriteNum) { return EnemySwing(SpriteNum, GoroChop); }
int InitSkelSlash(int16_t SpriteNum) { return EnemySwing(SpriteNum, SkelSlash); }
int InitSerpSlash(int16_t SpriteNum) { return EnemySwing(SpriteNum, SerpSlash); }
int InitBunnySlash(int16_t SpriteNum) { return EnemySwing(SpriteNum, BunnySlash); }
int InitRipperSlash(int16_t SpriteNum) { return EnemySwing(SpriteNum, RipperSlash); }

// ---------------------------------------------------------------------------------------------------------------
// Bite, sting, clap and stomp

// The eel bites only its target, and only one still in play.
int InitEelFire(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    if (!u) return 0;
    const int16_t target = SpriteIndex(u->Target);
    if (!InUse(target)) return 0;
    bool done = false;
    WalkDamageLists([&](int16_t i) {
        if (done) return false;
        if (i == SpriteNum || i != target) return true;
        done = true;
        spriterec *hp = &sprite[i];
        const UserRec *hu = User[i];
        if (!hu || Dist3D(sp, hp) > u->Radius + hu->Radius) return false;
        if (CloseReach(sp, hp, 600) && Facing(sp->x, sp->y, sp->ang, hp, 150)) {
            SoundAt(395, sp, 0);
            DoDamage(i, SpriteNum);
        } else {
            InitActorReposition(SpriteNum);
        }
        return false;
    });
    return 0;
}

// The sting hurts what the hornet last ran into, when that was a sprite still in play.
int InitHornetSting(int16_t SpriteNum)
{
    const UserRec *u = User[SpriteNum];
    if (!u) return 0;
    if (hitcode_kind(u->ret) == HIT_SPRITE) {
        const int16_t hit = (int16_t)hitcode_index(u->ret);
        if (InUse(hit)) DoDamage(hit, SpriteNum);
    }
    InitActorReposition(SpriteNum);
    return 0;
}

int InitMiniSumoClap(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    if (!u) return 0;
    const int16_t target = SpriteIndex(u->Target);
    if (!InUse(target)) return 0;
    spriterec *tp = &sprite[target];
    const int32_t d = Distance(sp->x, sp->y, tp->x, tp->y);
    const int32_t R = 4 * ((int32_t)sp->clipdist + tp->clipdist);
    if (d < R + 1000) {
        if (SpriteOverlapZ(SpriteNum, target, 5120) && Sees(tp, sp)) {
            SoundAt(82, sp, 9);
            DoDamage(target, SpriteNum);
        }
    } else if (d < R + 10000) {
        if (Sees(tp, sp)) {
            SoundAt(18, sp, 0);
            SpawnFireballFlames(SpriteNum, target);
        }
    }
    return 0;
}

// The stomp hurts its target only, and only when the target heads its list.
int InitSumoStompAttack(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    SoundAt(18, sp, 0xC);
    if (!u) return 0;
    const int16_t target = SpriteIndex(u->Target);
    if (!InUse(target)) return 0;
    Struck struck;
    WalkDamageLists([&](int16_t i) {
        if (i != target) return false;
        spriterec *tp = &sprite[i];
        const int32_t R = 4 * ((int32_t)sp->clipdist + tp->clipdist);
        if ((tp->extra & EXTRA_DAMAGEABLE) && Distance(sp->x, sp->y, tp->x, tp->y) < 16384 + R && Sees(tp, sp) &&
            struck.take(i))
            DoDamage(i, SpriteNum);
        return true;
    });
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Contact damage

int DoStaticFlamesDamage(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    Struck struck;
    WalkDamageLists([&](int16_t i) {
        if (i == SpriteNum) return false;
        spriterec *hp = &sprite[i];
        if (!(hp->extra & EXTRA_DAMAGEABLE)) return true;
        if (Distance(sp->x, sp->y, hp->x, hp->y) > 2000 || Dist3D(sp, hp) > 2000) return true;
        const bool touch = SpriteOverlap(SpriteNum, i) || (u && u->Radius > 200 && Sees(sp, hp));
        if (touch && struck.take(i)) DoDamage(i, SpriteNum);
        return true;
    });
    return 0;
}

int DoBladeDamage(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    Struck struck;
    WalkDamageLists([&](int16_t i) {
        if (i == SpriteNum) return false;
        spriterec *hp = &sprite[i];
        if (!(hp->extra & EXTRA_DAMAGEABLE)) return true;
        if (Distance(sp->x, sp->y, hp->x, hp->y) > 2000 || Dist3D(sp, hp) > 2000) return true;
        if (WallSpriteInsideSprite(sp, hp) && struck.take(i)) DoDamage(i, SpriteNum);
        return true;
    });
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The player's fist and sword

namespace {
struct BladeRec {
    int16_t opensound;
    const int16_t *dangs;
    int ndangs;
    bool randombubbles;  // each bubble only on an even draw
    int16_t impactsound;
    bool fist;  // the demon fist, the health pictures and the cost of a punched wall
};
}  // namespace

static const int16_t FistDangs[2] = {-128, 128};
static const int16_t SwordDangs[5] = {-256, -128, 0, 128, 256};
static const BladeRec FistBlade = {2, FistDangs, 2, false, 295, true};
static const BladeRec SwordBlade = {1, SwordDangs, 5, true, 312, false};

// Bubbles blown from the player under water, one along each offset.
static void BladeBubbles(PlayerRec *pp, const BladeRec &b)
{
    const UserRec *u = User[pp->PlayerSprite];
    for (int n = 0; n < b.ndangs; n++) {
        if (b.randombubbles && RandomRange(1000) <= 499) continue;
        const int16_t bubble = SpawnBubble(pp->PlayerSprite);
        if (bubble < 0) continue;
        spriterec *bp = &sprite[bubble];
        bp->ang = pp->Ang;
        const int a = (bp->ang + b.dangs[n] + ((krand1() & 0x1FFF) >> 8) - 16) & 2047;
        move_missile(bubble, (sintable[(a + 512) & 2047] * 3840) >> 14, (sintable[a] * 3840) >> 14, 0,
                     u ? u->CeilingDist : 0, u ? u->FloorDist : 0, 0x10001u, 1);
    }
}

static int InitBladeAttack(PlayerRec *pp, const BladeRec &b)
{
    const int16_t me = pp->PlayerSprite;
    if (me < 0 || me >= MAXSPRITES) return 0;
    spriterec *psp = &sprite[me];
    PlaySound(b.opensound, &pp->PosX, &pp->PosY, &pp->PosZ, 0xC);
    if (pp->Flags & P_DIVING) BladeBubbles(pp, b);

    const bool demon = b.fist && pp->InventoryActive[2];
    const int32_t K = demon ? 2300 : 1000;
    const int32_t limit = demon ? 190 : 200;
    Struck struck;
    WalkDamageLists([&](int16_t i) {
        const UserRec *hu = User[i];
        if (hu && hu->PlayerP == pp) return false;
        spriterec *hp = &sprite[i];
        if (!(hp->extra & EXTRA_DAMAGEABLE)) return true;
        if (Distance(pp->PosX, pp->PosY, hp->x, hp->y) >= K + 4 * ((int32_t)hp->clipdist + psp->clipdist)) return true;
        if (!Facing(pp->PosX, pp->PosY, pp->Ang, hp, limit)) return true;
        if (!demon && !SpriteOverlapZ(me, i, 5120)) return true;
        if (!struck.take(i)) return true;
        if (Sees(hp, psp)) DoDamage(i, me);
        if (demon) SpawnDemonFist(i);
        return true;
    });

    // What the blow lands on straight ahead.
    int16_t hitsect = -1, hitwall = -1, hitsprite = -1;
    int32_t hx = 0, hy = 0, hz = 0;
    const int32_t zvect = (100 - pp->Horiz) * 2000 - 12000 + RandomRange(24000);
    FAFhitscan(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, sintable[(pp->Ang + 512) & 2047], sintable[pp->Ang & 2047],
               zvect, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz, 0x41000040u);
    if (hitsect < 0) return 0;
    if (FindDistance3D(pp->PosX - hx, pp->PosY - hy, (pp->PosZ - hz) >> 4) > 699) return 0;

    auto sparks = [&](int16_t wall) {
        SpawnSwordSparks(pp, hitsect, wall, hx, hy, hz, pp->Ang);
        PlaySound(b.impactsound, &hx, &hy, &hz, 0);
    };

    if (hitsprite >= 0 && hitsprite < MAXSPRITES) {
        spriterec *hp = &sprite[hitsprite];
        if (UserRec *hu = User[hitsprite]) {
            switch (hu->ID) {
            case 2540:  // the trash can
                if (hu->WaitTics <= 0) {
                    hu->WaitTics = 240;
                    ChangeState(hitsprite, s_TrashCanPain);
                }
                sparks(-1);
                SoundAt(416, hp, 0);
                break;
            case 4768:
            case 4792:
            case 4816:
            case 4840:
            case 623:
            case 5426: sparks(-1); break;
            default: break;
            }
        }
        if (hp->lotag == 257 && MissileHitMatch(-1, 1, hitsprite)) return 0;
        if (hp->extra & EXTRA_BREAKABLE) HitBreakSprite(hitsprite, 0);
        if ((hp->cstat & 0x10) && (hp->lotag || hp->hitag)) ShootableSwitch(hitsprite);
        if (b.fist && (hp->picnum == 4947 || hp->picnum == 5062 || hp->picnum == 5063)) {
            sparks(-1);
            if (RandomRange(1000) > 700) PlayerUpdateHealth(pp, 1);
            hp->cstat |= 0x101;
        }
    }

    if (hitwall >= 0 && hitwall < numwalls) {
        const wallrec &wl = wall[hitwall];
        if (wl.nextsector >= 0 && wl.nextsector < numsectors && (sector[wl.nextsector].ceilingstat & 1) &&
            sector[wl.nextsector].ceilingz > hz)
            return 0;  // through an opening into the sky
        if (wl.lotag == 307) {
            HitBreakWall(hitwall, hx, hy, hz, pp->Ang, User[me] ? User[me]->ID : 0);
            return 0;
        }
        sparks(hitwall);
        if (b.fist && PlayerTakeDamage(pp, -1)) {
            PlayerUpdateHealth(pp, (int16_t) - (RandomRange(512) >> 8));
            PlayerCheckDeath(pp, -1);
        }
    }
    return 0;
}

int InitFistAttack(PlayerRec *pp) { return InitBladeAttack(pp, FistBlade); }
int InitSwordAttack(PlayerRec *pp) { return InitBladeAttack(pp, SwordBlade); }
