// Player death: the four ways of dying, the dead player's view and head, kill messages and the respawn.
#include "playerdeath.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mathutil.h"
#include "fx_man.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "settings.h"
#include "decals.h"
#include "demo.h"
#include "gamebase.h"
#include "inv.h"
#include "items.h"
#include "jweapon.h"
#include "net.h"
#include "ninja.h"
#include "palette.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "playermove.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "vehicle.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes a player from the moment of death to the respawn. DoPlayerBeginDie prepares the body by
// DeathType and stores one entry of PlayerDeathFunc in DoPlayerAction, and that function then runs
// the death tick by tick. Types 0, 3 and 5 keep a body that falls or sinks, while 1, 2 and 4 turn
// the body sprite into a head that flies, bounces and can be kicked. P_JUMPING and P_FALLING hold
// the phase of the motion, and neither set means the remains have come to rest.
// DoPlayerDeathCheckKeys ends the state by clearing P_DEAD; in a game of several players a short
// shield follows.
#define KIND_PLAYER          4096
#define KIND_BODY_REMAINS    4227  // a fallen or sinking body
#define KIND_HEAD            1142
#define SECTFX_LIQUID        0x1
#define SND_HEAD_OFF         58
#define SND_BODY_FALL        56
#define SND_BODY_FALL2       410
#define SND_TELEPORT         207
#define SND_HEAD_HURL        48
#define PLAYER_HEIGHT        14848
// The dead player's eye stops this many z units above the floor; z grows downward, so the resting
// place is floor minus this value.
#define DEAD_EYE_ABOVE_FLOOR 4096
// Added to JumpSpeed on each of the three sub-steps of a tick. A start speed of -300 rises for 37
// sub-steps, 5476 z units in all, before the sign turns on the 38th.
#define DEATH_GRAVITY        8

char LastDeathMessage[256];

// A sprite slot on status list MAXSTATUS is free in the Build engine, so an index within range is
// not enough to make it usable.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
// A full turn is 2048 and a quarter turn 512, so the cosine is the sine table read 512 further on.
// Values are scaled by 16384.
static int32_t cosang(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t sinang(int32_t a) { return sintable[a & 2047]; }

// Can give null, so callers test the result before they touch the body's record.
static UserRec *BodyUser(PlayerRec *pp) { return LiveUser(pp->PlayerSprite); }
static spriterec *Body(PlayerRec *pp) { return spritelive(pp->PlayerSprite) ? &sprite[pp->PlayerSprite] : nullptr; }

static void SetBodyGroup(PlayerRec *pp, const StateGroup *g)
{
    if (g && BodyUser(pp)) NewStateGroup(pp->PlayerSprite, g);
}

static void ClearSectObjLinks(PlayerRec *pp)
{
    pp->SectObjControl = pp->RemoteSectObj = pp->SectObjRiding = pp->SectObj = nullptr;
}

// The player that owns a body sprite, or null.
static PlayerRec *BodyOwner(int16_t s)
{
    const UserRec *u = spritelive(s) ? LiveUser(s) : nullptr;
    // A PlayerP link alone does not prove that the sprite is a body; it must also lie on one of
    // the player status lists.
    if (!u || !u->PlayerP || sprite[s].statnum < STAT_PLAYER0 || sprite[s].statnum >= STAT_PLAYER0 + MAX_SW_PLAYERS)
        return nullptr;
    return u->PlayerP;
}

// A speech still playing stops by its own voice handle; the talk state clears either way, so nothing of the game
// depends on the sound device.
static void StopPlayerSpeech(PlayerRec *pp)
{
    const int32_t p = (int32_t)(pp - Player);
    if (p >= 0 && p < MAX_SW_PLAYERS) {
        PlayerTalkRec &t = PlayerTalk[p];
        if (t.PlayerTalking && t.TalkVocHandle > 0 && FX_SoundActive(t.TalkVocHandle)) FX_StopSound(t.TalkVocHandle);
        t = PlayerTalkRec{0, -1, -1};
    }
    if (pp->PlayerTalking && pp->TalkVocHandle > 0 && FX_SoundActive(pp->TalkVocHandle))
        FX_StopSound(pp->TalkVocHandle);
    pp->PlayerTalking = 0;
    pp->TalkVocnum = -1;
    pp->TalkVocHandle = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Starting to die

const PLAYER_DEATH_ACTION PlayerDeathFunc[MAX_DEATH_TYPES] = {
    DoPlayerDeathFlip, DoPlayerDeathCrumble, DoPlayerDeathExplode,
    DoPlayerDeathFlip, DoPlayerDeathExplode, DoPlayerDeathDrown,
};

// A lone player with a quick save gets the reload prompt instead of the text. For the text the
// global display time is raised to 999 for this one call and then put back, so later messages keep
// their usual time.
static void ShowRestartPrompt(PlayerRec *pp)
{
    if (!CommEnabled && numplayers <= 1 && QuickLoadNum >= 0) {
        ReloadPrompt = 1;
        return;
    }
    const int16_t saved = GlobInfoStringTime;
    GlobInfoStringTime = 999;
    PutStringInfo(pp, "Press SPACE to restart");
    GlobInfoStringTime = saved;
}

// Frags and the message of a death in a game of several players.
static void CountDeath(PlayerRec *pp)
{
    // With no killer, or the player as its own killer, the victim is charged -1. A kill within a
    // team also charges the victim -1 and gives the killer nothing; any other kill by a player
    // gives the killer 1.
    if (numplayers <= 1) return;
    if (pp->Killer < 0 || pp->Killer == pp->PlayerSprite) {
        PlayerUpdateKills(pp, -1);
        DoPlayerDeathMessage(pp, pp);
        return;
    }
    PlayerRec *kp = BodyOwner(pp->Killer);
    if (!kp || kp == pp) return;  // a killer that is no player changes no frag
    const UserRec *u = BodyUser(pp), *ku = BodyUser(kp);
    if (gNet.TeamPlay && u && ku && u->spal == ku->spal) PlayerUpdateKills(pp, -1);
    else PlayerUpdateKills(kp, 1);
    DoPlayerDeathMessage(pp, kp);
}

// The order matters: vehicle control is released while the sector object links still stand,
// DeathType is settled before it picks the state function, and the body set-up comes after the
// general flag clearing because it sets P_JUMPING again.
void DoPlayerBeginDie(PlayerRec *pp)
{
    if (Prediction || GodMode) return;
    UserRec *u = BodyUser(pp);
    spriterec *sp = Body(pp);

    StopPlayerSpeech(pp);
    PlayerSound(PlayerLowHealthPainVocs[RandomRange(5)], &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);

    ShowRestartPrompt(pp);
    DoPlayerStopOperate(pp);

    // Must be read before P_DIVING is cleared below. A death under water overrides whatever type
    // the damage chose.
    if (pp->Flags & P_DIVING) pp->DeathType = 5;
    // DeathType indexes PlayerDeathFunc, so a value outside the table falls back to 0.
    if (pp->DeathType < 0 || pp->DeathType >= MAX_DEATH_TYPES) pp->DeathType = 0;

    pp->Flags &= ~(P_JUMPING | P_FALLING | P_CRAWL_LOCK | P_FLYING | P_CRAWLING | P_CLIMBING | P_DIVING);
    pp->TiltSpeed = 0;

    if (sp) ActorCoughItem(pp->PlayerSprite);
    CountDeath(pp);
    KillAllPanelInv(pp);

    pp->Friction = 50000;
    pp->SlideX = pp->SlideY = 0;
    pp->FloorDist = 7168;
    pp->CeilingDist = 1024;
    pp->Flags = (pp->Flags | P_LOOKING) & ~P_TWO_UZI;
    pp->DoPlayerAction = PlayerDeathFunc[pp->DeathType];
    ClearSectObjLinks(pp);
    if (u && u->ActorActionSet) SetBodyGroup(pp, u->ActorActionSet->Run);
    pWeaponForceRest(pp);

    if (sp && u) {
        // These groups must agree with PlayerDeathFunc: 0 and 3 flip, 5 drowns, 1 crumbles, 2 and
        // 4 explode. The set-up here decides what those functions find on their first tick.
        switch (pp->DeathType) {
        case 0:
        case 3:
        case 5: {
            const bool drown = pp->DeathType == 5;
            pp->Flags |= P_JUMPING;
            u->ID = KIND_BODY_REMAINS;
            // The view and the sprite rise separately: pp->JumpSpeed drives PosZ, while
            // u->jump_speed below drives the sprite through DoJump and DoFall.
            pp->JumpSpeed = drown ? -200 : -300;
            SetBodyGroup(pp, &sg_PlayerDeath);
            if (!drown) {
                // A flipped body stops blocking movement and shots at once, and its floor distance
                // of 0 lets it lie on the ground. A drowning body keeps both settings.
                sp->cstat &= ~(SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
                u->CeilingDist = 2560;
                u->FloorDist = 0;
            }
            DoFindGround(pp->PlayerSprite);
            u->jump_speed = (int16_t)(drown ? -300 : -400);
            DoBeginJump(pp->PlayerSprite);
            break;
        }
        case 1:
        case 2:
        case 4: {
            // Types 2 and 4 throw the head up at -650 with three blood sprays; type 1 starts at
            // -300 with one.
            const bool fast = pp->DeathType != 1;
            PlaySound(SND_HEAD_OFF, &pp->PosX, &pp->PosY, &pp->PosZ, 8);
            pp->Flags |= P_HEAD_VIEW | P_JUMPING;
            pp->JumpSpeed = fast ? -650 : -300;
            u->SlideVel = 0;
            SpawnShrap(pp->PlayerSprite, -1);
            sp->cstat |= SPRSTAT_CENTRED;
            SetBodyGroup(pp, &sg_PlayerHeadFly);
            u->ID = KIND_HEAD;
            sp->xrepeat = sp->yrepeat = 48;
            if (fast)
                for (int i = 0; i < 3; i++) InitBloodSpray(pp->PlayerSprite, true, -1);
            else InitBloodSpray(pp->PlayerSprite, true, 105);
            break;
        }
        }
    }

    pp->Flags |= P_DEAD;
    // Clear on the first landing, so DeathHead lets the head bounce once; the bounce sets the flag
    // and the next landing is final.
    if (u) u->Flags &= ~U_BOUNCING;
    pp->Flags &= ~P_HEAD_HURLED;
}

// ---------------------------------------------------------------------------------------------------------------
// Vertical motion of the remains

void DoPlayerDeathFall(PlayerRec *pp)
{
    for (int i = 0; i < 3; i++) {
        pp->JumpSpeed += DEATH_GRAVITY;
        pp->PosZ += pp->JumpSpeed;
        // The remains rest on the bottom of a liquid, under its visible surface.
        const bool liquid = pp->LoSector && (pp->LoSector->extra & SECTFX_LIQUID);
        // In a liquid LoZ can differ from the sector floor, so the sector's own floorz is used.
        // When the two differ, the landing also makes a splash.
        const int32_t floor = liquid ? pp->LoSector->floorz : pp->LoZ;
        if (pp->PosZ > floor - DEAD_EYE_ABOVE_FLOOR) {
            if (floor != pp->LoZ && spritelive(pp->PlayerSprite)) SpawnSplash(pp->PlayerSprite);
            PlaySound(RandomRange(1000) <= 500 ? SND_BODY_FALL2 : SND_BODY_FALL, &pp->PosX, &pp->PosY, &pp->PosZ, 8);
            pp->Flags &= ~P_FALLING;
            pp->PosZ = floor - DEAD_EYE_ABOVE_FLOOR;
            return;
        }
    }
}

// Runs the first fall steps in the same tick, so the motion does not pause at the top. The remains
// can even land within this call, which leaves both motion flags clear.
static void BeginDeathFall(PlayerRec *pp)
{
    pp->Flags = (pp->Flags & ~P_JUMPING) | P_FALLING;
    DoPlayerDeathFall(pp);
}

// Rises in three sub-steps a tick and turns into a fall in one of two ways: gravity makes the
// speed positive, or the eye comes within 1024 of the ceiling.
void DoPlayerDeathJump(PlayerRec *pp)
{
    for (int i = 0; i < 3; i++) {
        pp->JumpSpeed += DEATH_GRAVITY;
        if (pp->JumpSpeed > 0) {
            BeginDeathFall(pp);
            return;
        }
        pp->PosZ += pp->JumpSpeed;
        if (pp->PosZ < pp->HiZ + 1024) {
            pp->PosZ = pp->HiZ + 1024;
            // The speed is negative while rising, so the sign change sends the remains down as
            // fast as they hit the ceiling.
            pp->JumpSpeed = -pp->JumpSpeed;
            BeginDeathFall(pp);
            return;
        }
    }
}

// Refreshes the floor side only, from the body sprite's own ground search. The death states call
// it before they move, so that landing is tested against the floor under the present position; HiZ
// is left as it was.
void DoPlayerDeathZrange(PlayerRec *pp)
{
    UserRec *u = BodyUser(pp);
    if (!u) return;
    DoFindGround(pp->PlayerSprite);
    pp->LoZ = u->LoZ;
    pp->LoSprite = u->LoSprite;
    pp->LoSector = u->LoSector;
}

// Moves the value by at most step without passing the target and tells whether it has arrived.
// From 160 toward 165 by 4 it gives 164, then 165 and true.
static bool Toward(int32_t *value, int32_t target, int32_t step)
{
    if (*value < target) *value = std::min(*value + step, target);
    else if (*value > target) *value = std::max(*value - step, target);
    return *value == target;
}

bool DoPlayerDeathHoriz(PlayerRec *pp, int32_t target, int32_t step) { return Toward(&pp->Horiz, target, step); }
bool DoPlayerDeathTilt(PlayerRec *pp, int32_t target, int32_t step) { return Toward(&pp->Tilt, target, step); }

// ---------------------------------------------------------------------------------------------------------------
// The fallen body and the sinking body

void DoPlayerDeathFlip(PlayerRec *pp)
{
    if (Prediction) return;
    DoPlayerDeathZrange(pp);
    // The view moves every tick, but the sprite's own jump or fall runs only on ticks with
    // MoveSkip2 at 0. Only once both flags are clear does the view turn toward the killer.
    if (pp->Flags & P_JUMPING) {
        DoPlayerDeathJump(pp);
        DoPlayerDeathHoriz(pp, 165, 2);
        if (MoveSkip2 == 0 && BodyUser(pp)) DoJump(pp->PlayerSprite);
    } else if (pp->Flags & P_FALLING) {
        DoPlayerDeathFall(pp);
        DoPlayerDeathHoriz(pp, 165, 4);
        if (MoveSkip2 == 0 && BodyUser(pp)) DoFall(pp->PlayerSprite);
    } else {
        DoPlayerDeathFollowKiller(pp);
    }
    DoPlayerDeathCheckKeys(pp);
}

void DoPlayerDeathDrown(PlayerRec *pp)
{
    if (Prediction) return;
    DoPlayerDeathZrange(pp);
    if (pp->Flags & P_JUMPING) {
        DoPlayerDeathJump(pp);
        DoPlayerDeathHoriz(pp, 165, 2);
        if (MoveSkip2 == 0 && BodyUser(pp)) DoJump(pp->PlayerSprite);
    } else if (pp->Flags & P_FALLING) {
        // Sinks at a steady rate in place of gravity. The sprite moves twice as far as the view,
        // but only on ticks with MoveSkip2 at 0.
        pp->PosZ += 512;
        if (MoveSkip2 == 0 && spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].z += 1024;
        if (pp->PosZ > pp->LoZ - DEAD_EYE_ABOVE_FLOOR) {
            pp->Flags &= ~P_FALLING;
            pp->PosZ = pp->LoZ - DEAD_EYE_ABOVE_FLOOR;
        }
    }
    DoPlayerDeathFollowKiller(pp);
    DoPlayerDeathCheckKeys(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// The flying head

void DoPlayerHeadDebris(PlayerRec *pp)
{
    const bool liquid = pp->Sector >= 0 && pp->Sector < numsectors && (sector[pp->Sector].extra & SECTFX_LIQUID);
    if (!liquid) {
        pp->BobAmt = 0;
        return;
    }
    // A full bob takes about 85 ticks, 2048 / 24, and swings up to 1024 z units either way, 16384
    // >> 4. The sprite height set here replaces the one DeathHead has just written, so this must
    // run after it.
    pp->BobIndex = (int16_t)((pp->BobIndex + 24) & 2047);
    pp->BobAmt = (int16_t)(sinang(pp->BobIndex) >> 4);
    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].z = pp->PosZ + pp->BobAmt + 2048;
}

// Uses the body's record without a test, so callers must have checked BodyUser first. Clearing
// U_BOUNCING gives the newly launched head its one bounce again.
static void KickHead(PlayerRec *pp, int16_t angle, int32_t vel, int32_t jump)
{
    UserRec *u = BodyUser(pp);
    u->Flags &= ~U_BOUNCING;
    u->SlideAng = (int16_t)(angle & 2047);
    u->SlideVel = vel;
    pp->JumpSpeed = jump;
    SetBodyGroup(pp, &sg_PlayerHeadFly);
    pp->Flags |= P_JUMPING;
    SpawnShrap(pp->PlayerSprite, -1);
}

// Looks for a sprite touching the resting head and lets the first one found kick it, so there is
// at most one kick a tick.
void DoPlayerDeathCheckKick(PlayerRec *pp)
{
    spriterec *hp = Body(pp);
    if (!hp || !BodyUser(pp)) return;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
            if (i == pp->PlayerSprite) continue;
            const spriterec *kp = &sprite[i];
            const UserRec *ku = LiveUser(i);
            if (!ku || !(kp->extra & 0x800)) continue;
            const int32_t dx = std::abs(kp->x - hp->x), dy = std::abs(kp->y - hp->y);
            // Cheap distance without a square root: offsets of 300 and 400 give 700 - 150 = 550,
            // where the true distance is 500.
            const int32_t dist = dx + dy - (std::min(dx, dy) >> 1);
            if (dist >= ku->Radius + 100) continue;
            // The kicker becomes the killer, so the dead player's view turns to follow it from now
            // on.
            pp->Killer = i;
            const int32_t push = getangle(hp->x - kp->x, hp->y - kp->y);
            // The head leaves along the line from kicker to head, spread by -64 to +63 angle
            // units, at twice the kicker's speed.
            KickHead(pp, (int16_t)(push - 64 + ((krand1() & 0xFFF) >> 5)), 2 * kp->xvel, -500);
            return;
        }
    }
    // Caught between floor and ceiling closer than its own height: it shoots out.
    DoPlayerZrange(pp);
    if (std::labs((long)pp->LoZ - pp->HiZ) < SpriteHeight(hp) - 2048)
        KickHead(pp, (int16_t)(krand1() & 2047), 1000, -100);
}

void DoPlayerDeathHurl(PlayerRec *pp)
{
    if (numplayers > 1 && (pp->Input.bits & SK_SHOOT) && (pp->KeyLatch & SK_SHOOT)) {
        // This flag also makes DoPlayerDeathFollowKiller turn the view by the player's input
        // instead of toward the killer. DeathHead calls that afterwards, so it takes effect in the
        // same tick.
        pp->Flags |= P_HEAD_HURLED;
        SetBodyGroup(pp, &sg_PlayerHeadHurl);
        if (MoveSkip4 == 0) {
            SpawnShrap(pp->PlayerSprite, -1);
            if (RandomRange(1000) > 400) PlayerSound(SND_HEAD_HURL, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        }
        return;
    }
    if (!(pp->Flags & (P_JUMPING | P_FALLING))) {
        const UserRec *u = BodyUser(pp);
        // The group is set only when it is not already in use, which spares a fresh start of the
        // state on each tick at rest.
        if (u && u->Rot != &sg_PlayerHead) SetBodyGroup(pp, &sg_PlayerHead);
    }
}

void DoPlayerDeathBounce(PlayerRec *pp)
{
    if (Prediction) return;
    UserRec *u = BodyUser(pp);
    spriterec *sp = Body(pp);
    if (!u || !sp) return;
    // A liquid swallows the bounce: the head stops dead and is marked as having bounced, so it is
    // treated as landed for good.
    if (pp->LoSector && (pp->LoSector->extra & SECTFX_LIQUID)) {
        sp->cstat &= ~(SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
        SetBodyGroup(pp, &sg_PlayerHead);
        u->Flags |= U_BOUNCING;
        u->SlideVel = 0;
        return;
    }
    u->Flags |= U_BOUNCING;
    pp->JumpSpeed = -300;
    // The bounce keeps a quarter of the sideways speed, then rises from -300 like a fresh jump.
    u->SlideVel /= 4;
    u->SlideAng = (int16_t)((((krand1() & 0x3FFF) >> 8) - 32) & 2047);
    pp->Flags |= P_JUMPING;
    SpawnShrap(pp->PlayerSprite, -1);
}

void DoPlayerDeathMoveHead(PlayerRec *pp)
{
    UserRec *u = BodyUser(pp);
    spriterec *sp = Body(pp);
    if (!u || !sp) return;
    // The 64-bit product cannot overflow before the shift takes out the 16384 scale of the sine
    // table.
    const int32_t dx = (int32_t)(((int64_t)u->SlideVel * cosang(u->SlideAng)) >> 14);
    const int32_t dy = (int32_t)(((int64_t)u->SlideVel * sinang(u->SlideAng)) >> 14);
    u->ret = move_sprite(pp->PlayerSprite, dx, dy, 0, 4096, 4096, 1, 3);

    // The surface the head hit reflects it: a wall along its line, a wall-aligned sprite along its angle.
    const int32_t kind = hitcode_kind(u->ret), index = hitcode_index(u->ret);
    bool reflect = false;
    int32_t n = 0;
    if (u->ret != 0 && kind == HIT_WALL && index < numwalls) {
        const wallrec &w1 = wall[index], &w2 = wall[w1.point2];
        // The wall's direction less a quarter turn gives the line at right angles to it, which the
        // reflection below needs.
        n = getangle(w2.x - w1.x, w2.y - w1.y) - 512;
        reflect = true;
    } else if (u->ret != 0 && kind == HIT_SPRITE && index < MAXSPRITES && (sprite[index].cstat & SPRSTAT_WALL)) {
        n = sprite[index].ang;
        reflect = true;
    }
    if (reflect) {
        // If heading and normal lie more than half a turn apart as numbers, the smaller one is
        // lifted by 2048 so that their difference crosses zero properly.
        int32_t a = u->SlideAng, n2 = n;
        if (std::abs(a - n) > 1024) {
            if (a <= 1024) a += 2048;
            if (n <= 1024) n2 = n + 2048;
        }
        // Mirrors the heading about the normal n. With n at 512, a heading of 1536 straight into
        // the surface comes back as 512, and a slanting 1600 comes back as 448.
        u->SlideAng = (int16_t)((n - (a - n2) + 1024) & 2047);
        SpawnShrap(pp->PlayerSprite, -1);
    }

    // The player follows the head; a head outside every sector goes back to its last place.
    pp->PosX = sp->x;
    pp->PosY = sp->y;
    int16_t sect = sp->sectnum >= 0 ? sp->sectnum : pp->Sector;
    COVERupdatesector(pp->PosX, pp->PosY, &sect);
    // Player and sprite go back together to the place stored by the last successful move, so
    // neither is left in a place without a sector.
    if (sect < 0) {
        pp->Sector = pp->HeadLastSector;
        pp->PosX = sp->x = pp->HeadLastX;
        pp->PosY = sp->y = pp->HeadLastY;
        if (pp->HeadLastSector >= 0 && pp->HeadLastSector < numsectors)
            changespritesect(pp->PlayerSprite, pp->HeadLastSector);
    } else {
        pp->Sector = sect;
        if (sp->sectnum != sect) changespritesect(pp->PlayerSprite, sect);
        pp->HeadLastSector = sect;
        pp->HeadLastX = pp->PosX;
        pp->HeadLastY = pp->PosY;
    }
}

// One tick of the head for both death types, which differ only in how far the view drops while
// falling: to 150 when exploded, to 50 when crumbled.
static void DeathHead(PlayerRec *pp, bool explode)
{
    if (Prediction) return;
    UserRec *u = BodyUser(pp);
    spriterec *sp = Body(pp);
    if (!u || !sp) return;
    DoPlayerDeathZrange(pp);

    if (pp->Flags & (P_JUMPING | P_FALLING)) {
        if (pp->Flags & P_JUMPING) {
            DoPlayerDeathJump(pp);
            DoPlayerDeathHoriz(pp, 150, 4);
        } else {
            DoPlayerDeathFall(pp);
            DoPlayerDeathHoriz(pp, explode ? 150 : 50, 3);
        }
        // Tested again because the step above may have landed the head. Still in the air it moves
        // sideways, on a second landing it comes to rest, and on a first landing it bounces and
        // the rest of the tick is skipped.
        if (pp->Flags & (P_JUMPING | P_FALLING)) {
            DoPlayerDeathMoveHead(pp);
        } else if (u->Flags & U_BOUNCING) {
            sp->cstat &= ~(SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
            SetBodyGroup(pp, &sg_PlayerHead);
        } else {
            DoPlayerDeathBounce(pp);
            return;
        }
    } else {
        DoPlayerDeathCheckKick(pp);
        DoPlayerDeathHurl(pp);
        DoPlayerDeathFollowKiller(pp);
    }

    // The respawn moves the sprite to the start spot, so P_DEAD is checked next, before the head's
    // height would overwrite the new body's.
    DoPlayerDeathCheckKeys(pp);
    if (!(pp->Flags & P_DEAD)) return;  // respawned
    sp->z = pp->PosZ + 1792;
    DoPlayerHeadDebris(pp);
}

void DoPlayerDeathCrumble(PlayerRec *pp) { DeathHead(pp, false); }
void DoPlayerDeathExplode(PlayerRec *pp) { DeathHead(pp, true); }

// ---------------------------------------------------------------------------------------------------------------
// The dead player's view

void DoPlayerDeathFollowKiller(PlayerRec *pp)
{
    DoPlayerDeathHoriz(pp, 165, 4);
    // A player reduced to a head may look around by turning; once hurled, the view stays under the
    // player's control even without turn input.
    if (((pp->Flags & P_HEAD_VIEW) && pp->Input.angvel != 0) || (pp->Flags & P_HEAD_HURLED)) {
        DoPlayerRunLockKey(pp);
        DoPlayerTurn(pp);
        return;
    }
    if (!spritelive(pp->Killer)) return;
    const spriterec *kp = &sprite[pp->Killer];
    if (FAFcansee(kp->x, kp->y, SpriteTop(kp), kp->sectnum, pp->PosX, pp->PosY, pp->PosZ, pp->Sector)) {
        const int16_t a = (int16_t)getangle(kp->x - pp->PosX, kp->y - pp->PosY);
        // Closes a sixteenth of the remaining angle each tick, so the turn slows as it nears the
        // killer: 160 units off moves by 10.
        pp->Ang = (int16_t)((pp->Ang + (GetDeltaAngle(a, pp->Ang) >> 4)) & 2047);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Respawn

// Ticks of shield left, by player number; never saved (a game of several players is not saved).
static int16_t RespawnShield[MAX_SW_PLAYERS];
const char RespawnShieldText[] = "Shielded: fire to fight";

// Player holds more records than there are shield slots, so a record past MAX_SW_PLAYERS gives
// null and counts as unshielded.
static int16_t *shieldof(const PlayerRec *pp)
{
    const ptrdiff_t p = pp - Player;
    return p >= 0 && p < MAX_SW_PLAYERS ? &RespawnShield[p] : nullptr;
}

static void shieldon(PlayerRec *pp)
{
    int16_t *t = shieldof(pp);
    if (!t || Prediction) return;
    *t = RESPAWN_SHIELD_TICS;
    if (spriterec *sp = Body(pp)) sp->cstat |= SPRSTAT_TRANS;
    PutStringInfoLine(pp, RespawnShieldText);
}

static void shieldoff(PlayerRec *pp)
{
    int16_t *t = shieldof(pp);
    // Does nothing when no shield is running, so a caller that has already counted down to 0 must
    // put the count back above 0 first.
    if (!t || *t <= 0) return;
    *t = 0;
    // A smoke bomb keeps the body see-through on its own.
    if (spriterec *sp = Body(pp); sp && !pp->InventoryActive[INVENTORY_CLOAK]) sp->cstat &= ~SPRSTAT_TRANS;
    pClearTextLine(pp, 40);
}

bool PlayerShielded(const PlayerRec *pp)
{
    const int16_t *t = shieldof(pp);
    return t && *t > 0;
}

void PlayerShieldTick(PlayerRec *pp)
{
    int16_t *t = shieldof(pp);
    if (!t || *t <= 0) return;
    // The keys of the respawn tick itself (a bot presses fire to come back) do not count.
    const bool fired = *t < RESPAWN_SHIELD_TICS && (pp->Input.bits & SK_SHOOT);
    // Death, a shot or the end of the time drops the shield. The count is set to 1 because
    // shieldoff ignores a count of 0 and would otherwise leave the body see-through.
    if ((pp->Flags & P_DEAD) || fired || --*t <= 0) {
        *t = 1;
        shieldoff(pp);
    }
}

// Clears the counts alone; the see-through bit and the text line are not touched.
void PlayerShieldReset(void) { std::memset(RespawnShield, 0, sizeof(RespawnShield)); }

void DoPlayerDeathCheckKeys(PlayerRec *pp)
{
    if (!(pp->Input.bits & SK_SPACE_BAR)) return;
    UserRec *u = BodyUser(pp);
    spriterec *sp = Body(pp);
    if (!u || !sp) return;

    // An eye lower than standing height above the floor means the remains are on or near the
    // ground, where a flipped body leaves a corpse; higher up there is blood instead. Both use the
    // sprite's old place, so this comes before the new start spot is chosen.
    if (pp->PosZ > pp->LoZ - PLAYER_HEIGHT) {
        if (pp->DeathType == 0 || pp->DeathType == 3) QueueLoTsurins(pp->PlayerSprite);
    } else {
        for (int i = 0; i < 3; i++) InitBloodSpray(pp->PlayerSprite, true, -1);
    }

    pClearTextLine(pp, 40);
    PlayerSpawnPosition(pp);

    if (u->ActorActionSet) SetBodyGroup(pp, u->ActorActionSet->Stand);
    if (u->State) sp->picnum = u->State->Pic;
    sp->xrepeat = sp->yrepeat = 47;
    sp->cstat &= ~SPRSTAT_CENTRED;
    sp->x = pp->PosX;
    sp->y = pp->PosY;
    // PosZ is the eye and the sprite stands on its feet, one PLAYER_HEIGHT lower.
    sp->z = pp->PosZ + PLAYER_HEIGHT;
    sp->ang = pp->Ang;
    if (pp->Sector >= 0 && pp->Sector < numsectors && sp->sectnum != pp->Sector)
        changespritesect(pp->PlayerSprite, pp->Sector);
    DoSpawnTeleporterEffect(sp);
    PlaySound(SND_TELEPORT, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
    DoPlayerZrange(pp);

    pp->Flags &= ~(P_DEAD | P_LOOKING | P_HOLSTERED | P_WEAPON_LOCKED | P_MOVING);
    ClearSectObjLinks(pp);
    // The body gets its standing height only now; the teleport effect above was started with the
    // sprite at 47 by 47.
    sp->yrepeat = 33;
    sp->cstat |= SPRSTAT_BLOCK | SPRSTAT_HITSCAN;
    pp->HorizBase = pp->Horiz = 100;
    pp->VelX = pp->VelY = pp->ZVel = 0;
    pp->SlideX = pp->SlideY = 0;
    u->ID = KIND_PLAYER;

    PlayerDeathReset(pp);

    // The palette belongs to the screen, so it is restored only when the respawning player is the
    // one being viewed.
    if (pp == &Player[screenpeek]) {
        if (getrendermode() >= 3) setpalettefade(0, 0, 0, 0);
        else COVERsetbrightness(gs.Brightness, palette_data);
        std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
    }
    pp->NightVision = 0;
    pp->FadeAmt = 0;
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);

    // A lone player does not go on in this level: the demo or the level ends. In a game of several
    // players the normal run state takes over, shielded.
    if (numplayers <= 1) {
        if (DemoPlaying) DemoDone = 1;
        else ExitLevel = 1;
    } else {
        DoPlayerBeginRun(pp);
        shieldon(pp);
    }

    // A flame still burning on the body is removed so that it does not follow the player into the
    // new life.
    if (!Prediction && u->Flame >= 0) {
        SetSuicide(u->Flame);
        u->Flame = -2;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Kill messages

const KillMessageRec KillMessages[MAX_KILL_MESSAGES] = {
    {"%s was wasted by %s's %s.", false, true},
    {"%s got his ass kicked by %s's %s.", false, true},
    {"%s bows down before the mighty power of %s.", false, false},
    {"%s was killed by %s's %s.", false, true},
    {"%s got slapped down hard by %s's %s.", false, true},
    {"%s got on his knees before %s.", false, false},
    {"%s was totally out classed by %s's %s.", false, true},
    {"%s got chewed apart by %s's %s.", false, true},
    {"%s was retired by %s's %s.", false, true},
    {"%s was greased by %s's %s.", false, true},
    {"%s was humbled lower than dirt by %s.", false, false},
    {"%s beats %s like a red headed step child.", true, false},
    {"%s begs for mercy as %s terminates him with extreme prejudice.", false, false},
    {"%s falls before the superior skills of %s.", false, false},
    {"%s gives %s a beating he'll never forget.", true, false},
    {"%s puts the Smack Dab on %s with his %s.", true, true},
};

// Each note is the second half of a sentence that starts with the player's name, so an entry needs
// a verb first and no %s.
const char *const SuicideNote[MAX_SUICIDE_NOTES] = {
    "decided to do the graveyard tour.",
    "had enough and checked out.",
    "didn't fear the Reaper.",
    "dialled 1-800-LASTCALL and left no message.",
    "wasted himself.",
    "kicked his own ass.",
    "went out in blaze of his own glory.",
    "killed himself before anyone else could.",
    "needs shooting lessons.",
    "blew his head off.",
    "did everyone a favor and offed himself.",
};

// A player's name as it goes into a message: names come from the other machines, so at most 31 characters and
// always terminated.
static void SafeName(const PlayerRec *pp, char (&out)[32])
{
    size_t n = 0;
    while (n < sizeof(out) - 1 && n < sizeof(pp->PlayerName) && pp->PlayerName[n]) n++;
    std::memcpy(out, pp->PlayerName, n);
    out[n] = 0;
}

// The text lives in one static buffer, so the result holds only until the next call.
const char *KilledPlayerMessage(PlayerRec *victim, PlayerRec *killer)
{
    static char text[MAX_TEXT_LINE + 1];
    char v[32], k[32];
    SafeName(victim, v);
    SafeName(killer, k);
    // When the last thing to hit the victim was the killer's own body, there is no weapon to name.
    if (victim->LastWeaponSprite >= 0 && victim->LastWeaponSprite == killer->PlayerSprite) {
        std::snprintf(text, sizeof(text), "%s was killed by %s.", v, k);
        return text;
    }
    // The mask keeps the index inside the table only while MAX_KILL_MESSAGES is a power of two.
    const KillMessageRec &m = KillMessages[StdRandomRange(MAX_KILL_MESSAGES) & (MAX_KILL_MESSAGES - 1)];
    const char *first = m.killer_first ? k : v, *second = m.killer_first ? v : k;
    // The weapon flag must match the format: three %s when true, two when false, or snprintf reads
    // an argument that was not passed.
    if (m.weapon) std::snprintf(text, sizeof(text), m.format, first, second, DeathString(victim->LastWeaponSprite));
    else std::snprintf(text, sizeof(text), m.format, first, second);
    return text;
}

void DoPlayerDeathMessage(PlayerRec *victim, PlayerRec *killer)
{
    const int32_t vn = (int32_t)(victim - Player);
    // Counted before the tests for the local player, so the tally does not depend on which machine
    // writes the message.
    if (vn >= 0 && vn < MAX_SW_PLAYERS) killer->KilledPlayer[vn]++;

    const PlayerRec *local = &Player[myconnectindex];
    if (victim == killer) {
        // Just one machine words each message, the victim's for a suicide and the killer's for a
        // kill, and sends it to the rest. The random choice is thus made once and all players read
        // the same text.
        if (victim != local) return;
        char v[32];
        SafeName(victim, v);
        std::snprintf(LastDeathMessage, sizeof(LastDeathMessage), "%s %s", v,
                      SuicideNote[StdRandomRange(MAX_SUICIDE_NOTES) % MAX_SUICIDE_NOTES]);
    } else {
        if (killer != local) return;
        // The finished text goes through "%s" because a player's name in it may contain a percent
        // sign.
        std::snprintf(LastDeathMessage, sizeof(LastDeathMessage), "%s", KilledPlayerMessage(victim, killer));
    }
    adduserquote(LastDeathMessage);
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p])
        if (p != myconnectindex) SendMessage(p, LastDeathMessage);
}
