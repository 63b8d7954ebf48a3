// The player in water: wading, diving with or without the warp between stacked layers, air, tint and meter.
#include "water.h"

#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "fx_man.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "ai.h"
#include "border.h"
#include "colormap.h"
#include "settings.h"
#include "gamebase.h"
#include "inv.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "playermove.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "jweapon.h"
#include "missilehit.h"
#include "playerlaunch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Runs a player's time in water, from wading through diving to surfacing. DoPlayerWade and
// DoPlayerDive are per-tick steps installed in DoPlayerAction, and the Begin functions set up
// friction and clearances before handing over to them. A dive starts either by warping between two
// stacked sectors paired through marker sprites, or without a warp through a view plane. Flags,
// ZVel, the bob fields and the air counter DiveTics carry the state between ticks. Tint follows
// the diving flags, so those flags have to change before the palette functions run.
const WaterConstants Water = {
    /* WadeFriction, WadeFloorDist, WadeCeilingDist */ 50000,
    7168,
    1024,
    /* DiveFriction, DiveCeilingDist, DiveFloorDist */ 49152,
    5632,
    4608,
    /* DiveAir */ 1440,
    /* DrownBase, DrownRange, DrownEvery */ 3,
    1792,
    50,
    /* HarmfulDamage, HarmfulEvery */ 40,
    30,
    /* SwimStep, SwimMax */ 600,
    1700,
    /* SwimDamping, SwimStill */ 58000,
    15,
    /* DiveFloorGap */ 6656,
    /* SurfaceGap */ 1024,
    /* FireOutDepth, ShallowDepth */ 20,
    30,
    /* PushUnder */ 5120,
    /* PlaneDiveSpeed */ 1400,
    /* UnderwaterReverb */ 140,
    /* TintAmount, TintColour */ -1005,
    210,
    /* BobStep */ 24,
};

#define SECTFX_VEHICLE         0x2
#define SECTFX_CURRENT         0x8
#define SECTFX_DIVE_AREA       0x80
#define SECTFX_UNDERWATER      0x100
// Two bits at once, 0x100 and 0x200, so a sector with either one counts as water. The dive area
// bit 0x80 is not among them: a surface sector with that bit alone is dry to WaterSector.
#define SECTFX_WATER           0x300
// A two-bit field, not two flags. Mask with it and compare the result, because the value 0xC00
// also contains the 0x400 bit of the harmful kind.
#define SECTFX_LIQUID_KIND     0xC00
#define SECTFX_LIQUID_HARMFUL  0x400
#define SECTFU_CANT_SURFACE    0x100  // an under-water layer the diver cannot leave upward
#define FAF_VIEW_PIC           2356
#define STAT_DIVE_MARKER       49
#define STAT_UNDERWATER_MARKER 50
#define SND_SPLASH             196
#define SND_BUBBLES            158
#define SND_DROWN_GASP         502
#define SND_SURFACE_GASP       476
#define CRAWL_ROOM             17408
#define WADE_FALL_HEIGHT       22016
#define WARP_UNDER_CEILING     1536
#define WARP_SURFACE_FLOOR     512

// Build gives a freed sprite the status MAXSTATUS, so an index in range is not enough to show that
// the sprite exists.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static bool sectorvalid(int16_t s) { return s >= 0 && s < numsectors; }
// An invalid sector gives 0, so every flag test on it fails. The cast stops a negative extra from
// sign-extending into the upper bits.
static int32_t sectextra(int16_t s) { return sectorvalid(s) ? (uint16_t)sector[s].extra : 0; }
static bool WaterSector(int16_t s) { return (sectextra(s) & SECTFX_WATER) != 0; }
static bool hasviewplane(int16_t s)
{
    return sectorvalid(s) && (sector[s].ceilingpicnum == FAF_VIEW_PIC || sector[s].floorpicnum == FAF_VIEW_PIC);
}
static bool Held(const PlayerRec *pp, uint32_t bit) { return (pp->Input.bits & bit) != 0; }
static UserRec *BodyUser(PlayerRec *pp) { return LiveUser(pp->PlayerSprite); }
// Compares with the player whose view is on screen, which need not be the local one. Tint and
// reverb belong to that view; the air meter tests myconnectindex instead.
static bool Viewed(const PlayerRec *pp) { return pp == &Player[screenpeek]; }

static void SetBodyGroup(PlayerRec *pp, const StateGroup *g)
{
    if (g && BodyUser(pp)) NewStateGroup(pp->PlayerSprite, g);
}
static void SetBodyCentred(PlayerRec *pp, bool on)
{
    if (!spritelive(pp->PlayerSprite)) return;
    if (on) sprite[pp->PlayerSprite].cstat |= SPRSTAT_CENTRED;
    else sprite[pp->PlayerSprite].cstat &= ~SPRSTAT_CENTRED;
}
static void SetReverb(PlayerRec *pp, int32_t amount)
{
    if (!Viewed(pp)) return;
    COVER_SetReverb(amount);
    pp->Reverb = (int16_t)amount;
}

// ---------------------------------------------------------------------------------------------------------------
// Wading

void DoPlayerFireOutWater(PlayerRec *pp)
{
    if (Prediction || pp->WadeDepth <= Water.FireOutDepth) return;
    UserRec *u = BodyUser(pp);
    if (u && u->Flame >= 0) {
        SetSuicide(u->Flame);
        u->Flame = -2;
    }
}

// A parallaxed floor (floorstat bit 1) has no real bottom, so landing on it takes away the whole
// of the player's health. True tells the caller that the player was dealt with and that it must
// not set up a state.
bool DoPlayerTestPlaxDeath(PlayerRec *pp)
{
    UserRec *u = BodyUser(pp);
    if (!pp->LoSector || !(pp->LoSector->floorstat & 1) || !u) return false;
    PlayerUpdateHealth(pp, (int16_t)-u->Health);
    PlayerCheckDeath(pp, -1);
    return true;
}

void DoPlayerBeginWade(PlayerRec *pp)
{
    if (DoPlayerTestPlaxDeath(pp)) return;
    pp->Flags &= ~(P_JUMPING | P_FALLING | P_CRAWLING);
    pp->Friction = Water.WadeFriction;
    pp->FloorDist = Water.WadeFloorDist;
    pp->CeilingDist = Water.WadeCeilingDist;
    pp->DoPlayerAction = DoPlayerWade;
    DoPlayerFireOutWater(pp);
    // The splash test has to come before the speed is cleared below. Landing at 1200 splashes and
    // then loses its speed; landing at 1400 splashes and keeps it, which PlayerCanDive reads on
    // the next wading tick.
    if (pp->JumpSpeed > 100 && spritelive(pp->PlayerSprite)) SpawnSplash(pp->PlayerSprite);
    // A hard landing keeps its speed, which takes the player under at once in a dive area.
    if (pp->JumpSpeed > 0 && pp->JumpSpeed < 1300) pp->JumpSpeed = 0;
    const UserRec *u = BodyUser(pp);
    if (u && u->ActorActionSet) SetBodyGroup(pp, u->ActorActionSet->Run);
}

// One wading tick. Each change to another state returns at once, so the steps below never run for
// a state that has already been replaced. The dive test comes after the move because it needs the
// new sector and floor.
void DoPlayerWade(PlayerRec *pp)
{
    DoPlayerFireOutWater(pp);

    if ((sectextra(pp->Sector) & SECTFX_VEHICLE) && LatchedPress(pp, SK_OPERATE)) {
        DoPlayerBeginOperate(pp);
        pp->BobAmt = pp->BobIndex = 0;
        return;
    }
    // Crawling needs water no deeper than 30. In deeper water the crawl key is left for
    // PlayerCanDive, which reads the same key as a request to go under.
    if ((std::labs((long)pp->LoZ - pp->HiZ) < CRAWL_ROOM || Held(pp, SK_CRAWL)) &&
        pp->WadeDepth <= Water.ShallowDepth) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (LatchedPress(pp, SK_JUMP)) {
        DoPlayerBeginJump(pp);
        pp->BobAmt = pp->BobIndex = 0;
        return;
    }
    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
        pp->BobAmt = pp->BobIndex = 0;
        return;
    }
    if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
        return;
    }

    if (pp->LoSector && (pp->LoSector->extra & SECTFX_CURRENT)) DoPlayerCurrent(pp);
    DoPlayerMove(pp);
    if (pp->DoPlayerAction != DoPlayerWade) return;  // the move ended the wade (death, teleport)
    if (const UserRec *u = BodyUser(pp); u && u->ActorActionSet) {
        const StateGroup *want = (pp->Flags & P_MOVING) ? u->ActorActionSet->Run : u->ActorActionSet->Stand;
        // The group is set only when it differs from the current one, so the walking animation is
        // not restarted on every tick.
        if (u->Rot != want) SetBodyGroup(pp, want);
    }

    // The floor has dropped away, for example past a ledge. The first falling step runs in this
    // same tick, so the player does not hang in the air until the next one.
    if (std::labs((long)pp->PosZ - pp->LoZ) > WADE_FALL_HEIGHT) {
        pp->JumpSpeed = 256;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    if (PlayerCanDive(pp)) {
        pp->BobAmt = pp->BobIndex = 0;
        return;
    }
    DoPlayerBob(pp);
    DoPlayerHeight(pp);
    if (pp->WadeDepth == 0) DoPlayerBeginRun(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Going under

bool PlayerCanDive(PlayerRec *pp)
{
    if (Prediction) return false;
    if (!(Held(pp, SK_CRAWL) || pp->JumpSpeed > 0) || !pp->LoSector || !(sectextra(pp->Sector) & SECTFX_DIVE_AREA))
        return false;
    CheckFootPrints(pp);
    pp->PosZ += Water.PushUnder;
    pp->ZVel = Water.PushUnder;
    pp->JumpSpeed = 0;
    if (pp->PosZ > pp->LoZ - pp->WadeDepth * 256 - 512) DoPlayerBeginDive(pp);
    return true;
}

// The set-up shared by both kinds of dive. Air starts at 1440 and loses 3 a tick, which lasts 480
// ticks. DiveDamageTics starts at 0, so the first drowning hit falls on the very tick the air goes
// below zero.
static void EnterDiveState(PlayerRec *pp)
{
    pp->Friction = Water.DiveFriction;
    pp->CeilingDist = Water.DiveCeilingDist;
    pp->FloorDist = Water.DiveFloorDist;
    SetBodyCentred(pp, true);
    pp->DoPlayerAction = DoPlayerDive;
    pp->DiveTics = Water.DiveAir;
    pp->DiveDamageTics = 0;
}

// Needs EnterDiveState first, because the move uses its friction and clearances. DoPlayerDive
// moves the player again, so the tick that starts a dive contains two moves.
static void StartDiveTick(PlayerRec *pp)
{
    DoPlayerMove(pp);
    const UserRec *u = BodyUser(pp);
    if (u && u->ActorActionSet) SetBodyGroup(pp, u->ActorActionSet->Dive);
    DoPlayerDive(pp);
}

void DoPlayerBeginDive(PlayerRec *pp)
{
    if (Prediction) return;
    pp->WpnBloodied = 0;
    pp->Flags |= P_DIVING;
    // P_DIVING is set just above because the palette function chooses the tint from the flags.
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    SetReverb(pp, Water.UnderwaterReverb);
    if (spritelive(pp->PlayerSprite)) SpawnSplash(pp->PlayerSprite);
    // A refused warp leaves the player in the surface sector, where the first diving tick ends the dive again.
    if (DoPlayerWarpToUnderwater(pp)) OperateTripTrigger(pp);
    pp->Flags &= ~(P_JUMPING | P_FALLING | P_CRAWL_LOCK | P_CRAWLING);
    EnterDiveState(pp);
    StartDiveTick(pp);
}

void DoPlayerBeginDiveNoWarp(PlayerRec *pp)
{
    if (Prediction || !WaterSector(pp->Sector)) return;
    pp->WpnBloodied = 0;
    SetReverb(pp, Water.UnderwaterReverb);
    CheckFootPrints(pp);
    // The harmful flag has to be set before the palette call below, since harmful liquid gets no
    // water tint. Clearing SectorDamageTics makes the first diving tick hurt at once.
    if (pp->LoSector && (pp->LoSector->extra & SECTFX_LIQUID_KIND) == SECTFX_LIQUID_HARMFUL) {
        pp->Flags |= P_DIVING_HARMFUL;
        if (UserRec *u = BodyUser(pp)) u->SectorDamageTics = 0;
    }
    pp->Flags |= P_DIVING;
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    pp->Flags &= ~(P_JUMPING | P_FALLING);
    EnterDiveState(pp);
    // Drops the push given by PlayerCanDiveNoWarp, so this dive starts from rest. A warp dive
    // keeps its push as its first swimming speed.
    pp->ZVel = 0;
    StartDiveTick(pp);
}

// Falls through a view plane into water below, with no markers needed. It takes a speed above 1400
// and searches with a copy of the sector number, so a failed search leaves the player's own sector
// unchanged. The sector is stored before the dive begins because DoPlayerBeginDiveNoWarp refuses a
// dry one.
bool PlayerCanDiveNoWarp(PlayerRec *pp)
{
    if (Prediction || pp->JumpSpeed <= Water.PlaneDiveSpeed || !hasviewplane(pp->Sector) ||
        !spritelive(pp->PlayerSprite))
        return false;
    int16_t sect = pp->Sector;
    updatesectorz(pp->PosX, pp->PosY, SpriteBottom(&sprite[pp->PlayerSprite]), &sect);
    if (!sectorvalid(sect) || !WaterSector(sect)) return false;
    pp->Sector = sect;
    pp->ZVel = Water.PushUnder;
    pp->JumpSpeed = 0;
    pp->PosZ = sector[sect].ceilingz + Water.PushUnder;
    PlaySound(SND_SPLASH, &pp->PosX, &pp->PosY, &pp->PosZ, 8);
    DoPlayerBeginDiveNoWarp(pp);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Diving

static void MakeBubble(PlayerRec *pp)
{
    PlaySound(SND_BUBBLES, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
    const int16_t b = spritelive(pp->PlayerSprite) ? SpawnBubble(pp->PlayerSprite) : -1;
    const UserRec *u = BodyUser(pp);
    if (b < 0 || !u) return;
    // Half a turn from the bubble's heading, so it is moved backwards. Adding 512, a quarter turn,
    // reads the cosine from the sine table.
    const int32_t a = (sprite[b].ang + 1024) & 2047;
    move_sprite(b, (sintable[(a + 512) & 2047] * 3) >> 8, (sintable[a] * 3) >> 8, 0, u->CeilingDist, u->FloorDist, 0,
                3);
}

// Moves the bob to the given index, wrapped to a circle of 2048, and places the body sprite to
// match. The sine peaks near 16384, so the shift by 3 gives a swing of about 2048 z units each
// way.
static void DiveBob(PlayerRec *pp, int32_t index)
{
    pp->BobIndex = (int16_t)(index & 2047);
    pp->BobAmt = (int16_t)(sintable[pp->BobIndex] >> 3);
    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].z = pp->PosZ + Water.DiveFloorGap + pp->BobAmt;
}

void DoPlayerDive(PlayerRec *pp)
{
    UserRec *u = BodyUser(pp);
    // Ends a dive whose warp was refused, and one where the player has moved out of the water. An
    // invalid sector number counts as dry too.
    if (!WaterSector(pp->Sector)) {
        DoPlayerStopDiveNoWarp(pp);
        DoPlayerBeginRun(pp);
        return;
    }

    pp->DiveTics = (int16_t)(pp->DiveTics - 3);
    if (pp->DiveTics < 0) {
        pp->DiveTics = std::max<int16_t>(pp->DiveTics, -30000);  // a long dive does not wrap
        pp->DiveDamageTics = (int16_t)(pp->DiveDamageTics - 3);
        if (pp->DiveDamageTics < 0) {
            // With 50 to count down at 3 a tick, the next hit comes 17 ticks later, when the
            // counter reaches -1.
            pp->DiveDamageTics = Water.DrownEvery;
            PlayerSound(SND_DROWN_GASP, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
            // 1792 is 7 x 256, so a roll below it shifts down to 0 to 6 and the loss is 3 to 9
            // health.
            PlayerUpdateHealth(pp, (int16_t) - (Water.DrownBase + (RandomRange(Water.DrownRange) >> 8)));
            if (PlayerCheckDeath(pp, -1)) return;
        }
    }

    if (pp->LoSector && (pp->LoSector->extra & SECTFX_CURRENT)) DoPlayerCurrent(pp);

    if ((pp->Flags & P_DIVING_HARMFUL) && u) {
        u->SectorDamageTics = (int16_t)(u->SectorDamageTics - 3);
        if (u->SectorDamageTics < 0) {
            // 30 at 3 a tick passes below zero on the 11th tick, so harmful liquid takes 40 health
            // every 11 ticks.
            u->SectorDamageTics = Water.HarmfulEvery;
            PlayerUpdateHealth(pp, (int16_t)-Water.HarmfulDamage);
        }
    }

    // Z grows downward, so crawl adds speed and jump takes it away. From rest, one tick of crawl
    // gives 600, damped to 531; held down, the speed settles at 1700 damped to 1504.
    if (Held(pp, SK_CRAWL)) pp->ZVel = std::min(pp->ZVel + Water.SwimStep, Water.SwimMax);
    if (Held(pp, SK_JUMP)) pp->ZVel = std::max(pp->ZVel - Water.SwimStep, -Water.SwimMax);
    pp->ZVel = (int32_t)(((int64_t)pp->ZVel * Water.SwimDamping) >> 16);
    // Without this a slow rise would never end: the shift rounds negative values down, so -8 damps
    // to -8 again on every tick.
    if (pp->ZVel >= -Water.SwimStill && pp->ZVel <= Water.SwimStill) pp->ZVel = 0;
    pp->PosZ += pp->ZVel;

    // Up through a see-through plane into a dry sector above.
    if (pp->ZVel < 0 && hasviewplane(pp->Sector) && pp->PosZ < sector[pp->Sector].ceilingz + 2560) {
        const int32_t ceiling = sector[pp->Sector].ceilingz;
        int16_t sect = pp->Sector;
        updatesectorz(pp->PosX, pp->PosY, ceiling - 2048, &sect);
        if (sectorvalid(sect) && !WaterSector(sect)) {
            pp->PosZ = ceiling - 2048;
            pp->Sector = sect;
            DoPlayerStopDiveNoWarp(pp);
            DoPlayerBeginRun(pp);
            return;
        }
    }

    const SectUserRec *su = SectUser[pp->Sector];
    // Number 0 or the can't-surface flag marks a closed layer, where the player is only held below
    // the ceiling. Otherwise coming within 1024 of HiZ tries to surface, unless a sprite is what
    // lies overhead.
    if (!su || (su->Number != 0 && !(su->Flags & SECTFU_CANT_SURFACE))) {
        if (pp->PosZ < pp->HiZ + Water.SurfaceGap && !pp->HiSprite) {
            DoPlayerStopDive(pp);
            // The action pointer shows the outcome. A refused warp leaves it at DoPlayerDive with
            // the height corrected, and the tick carries on.
            if (pp->DoPlayerAction != DoPlayerDive) return;
        }
    } else {
        pp->PosZ = std::max(pp->PosZ, pp->HiZ + pp->CeilingDist);
    }
    pp->PosZ = std::min(pp->PosZ, pp->LoZ - Water.DiveFloorGap);

    const bool still = pp->VelX == 0 && pp->VelY == 0 && pp->ZVel == 0;
    // The bob runs while the player is still. Once moving, it continues until it is within 255 of
    // the middle and only then resets, so the view does not jump.
    if (still || pp->BobAmt < -255 || pp->BobAmt > 255) {
        DiveBob(pp, pp->BobIndex + Water.BobStep);
    } else {
        pp->BobAmt = pp->BobIndex = 0;
    }
    // Turns the bob round at the floor. Because sin(1024 - x) equals sin(x), 1048 - x gives the
    // height of one step (24) earlier, moving the other way: index 400 becomes 648, as high as
    // 376. The next line does the same at the ceiling.
    if (pp->PosZ + pp->BobAmt >= pp->LoZ - Water.DiveFloorGap) DiveBob(pp, 1048 - pp->BobIndex);
    if (pp->PosZ + pp->BobAmt < pp->HiZ + pp->CeilingDist) DiveBob(pp, 1048 - pp->BobIndex);

    DoPlayerMove(pp);

    bool bubble = false;
    if (!Prediction && pp->ZVel != 0) {
        // The masked roll shifts down to 0 to 1023, so 63 or less is 1 chance in 16. Swimming up
        // or down and moving sideways each get a roll, but a tick makes at most one bubble.
        bubble = ((krand1() & 0x7FFF) >> 5) <= 63;
        if (bubble) MakeBubble(pp);
    }
    if (!bubble && (pp->VelX != 0 || pp->VelY != 0) && ((krand1() & 0x7FFF) >> 5) <= 63) MakeBubble(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Surfacing

// A speech still playing stops by its own voice handle; the talk flag clears either way.
static void StopSpeech(PlayerRec *pp)
{
    const int32_t p = (int32_t)(pp - Player);
    if (p >= 0 && p < MAX_SW_PLAYERS) {
        PlayerTalkRec &t = PlayerTalk[p];
        if (t.PlayerTalking && t.TalkVocHandle > 0 && FX_SoundActive(t.TalkVocHandle)) FX_StopSound(t.TalkVocHandle);
        t = PlayerTalkRec{0, -1, -1};
    }
    if (pp->TalkVocHandle > 0 && FX_SoundActive(pp->TalkVocHandle)) FX_StopSound(pp->TalkVocHandle);
    pp->PlayerTalking = 0;
    pp->TalkVocHandle = -1;
}

static void LeaveDiveFlags(PlayerRec *pp)
{
    pp->Flags &= ~(P_DIVING | P_DIVING_HARMFUL);
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
    SetBodyCentred(pp, false);
}

// The warp comes first because it can fail, and then the diving flags, tint and reverb must all
// stay as they are. After success the player goes on as a wader at the surface.
void DoPlayerStopDive(PlayerRec *pp)
{
    if (Prediction) return;
    // The pair's markers or the surface are missing: the diver stays below the ceiling as in a closed layer.
    if (!DoPlayerWarpToSurface(pp)) {
        pp->PosZ = std::max(pp->PosZ, pp->HiZ + pp->CeilingDist);
        return;
    }
    if (!NoMeters) SetRedrawScreen(pp);
    StopSpeech(pp);
    PlayerSound(SND_SURFACE_GASP, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
    pp->BobAmt = 0;
    DoPlayerBeginWade(pp);
    LeaveDiveFlags(pp);
    SetReverb(pp, 0);
}

void DoPlayerStopDiveNoWarp(PlayerRec *pp)
{
    if (Prediction) return;
    if (!NoMeters) SetRedrawScreen(pp);
    StopSpeech(pp);
    PlayerSound(SND_SURFACE_GASP, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
    pp->BobAmt = 0;
    LeaveDiveFlags(pp);
    SetReverb(pp, 0);
    // The caller may have just changed the player's sector and height, so the floor and ceiling
    // limits are measured again before running starts.
    DoPlayerZrange(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Layer warps

// The first marker on the list whose sector has the bit and the pair number.
static int16_t FindLayerMarker(int16_t stat, int32_t bit, int16_t number)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const int16_t s = sprite[i].sectnum;
        if (!sectorvalid(s) || !(sector[s].extra & bit)) continue;
        if (SectUser[s] && SectUser[s]->Number == number) return i;
    }
    return -1;
}

// The point moved from the source marker's layer to the destination's, and the overlap search's sectors; false
// when the pair or the sector is missing.
static bool LayerPoint(PlayerRec *pp, bool down, int16_t *src, int16_t *dst, int32_t *x, int32_t *y, int16_t *over,
                       int16_t *under, int32_t *found)
{
    if (Prediction || !sectorvalid(pp->Sector) || !SectUser[pp->Sector]) return false;
    const int16_t m = SectUser[pp->Sector]->Number;
    *src = FindLayerMarker(down ? STAT_DIVE_MARKER : STAT_UNDERWATER_MARKER,
                           down ? SECTFX_DIVE_AREA : SECTFX_UNDERWATER, m);
    *dst = FindLayerMarker(down ? STAT_UNDERWATER_MARKER : STAT_DIVE_MARKER,
                           down ? SECTFX_UNDERWATER : SECTFX_DIVE_AREA, m);
    if (*src < 0 || *dst < 0) return false;
    // Keeps the player's offset from the marker across the warp. With the source marker at x 1000,
    // the player at 1200 and the destination at 9000, savex is -200 and x becomes 9200.
    const int32_t savex = sprite[*src].x - pp->PosX, savey = sprite[*src].y - pp->PosY;
    if (UserRec *u = BodyUser(pp)) u->SaveX = savex, u->SaveY = savey;
    *x = sprite[*dst].x - savex;
    *y = sprite[*dst].y - savey;
    *over = down ? sprite[*src].sectnum : sprite[*dst].sectnum;
    *under = down ? sprite[*dst].sectnum : sprite[*src].sectnum;
    *found = GetOverlapSector(*x, *y, over, under);
    return *found > 0;
}

static void NoInterpolation(PlayerRec *pp)
{
    pp->OldPosX = pp->PosX;
    pp->OldPosY = pp->PosY;
    pp->OldPosZ = pp->PosZ;
}

bool DoPlayerWarpToUnderwater(PlayerRec *pp)
{
    int16_t src, dst, over, under;
    int32_t x, y, found;
    if (!LayerPoint(pp, true, &src, &dst, &x, &y, &over, &under, &found)) return false;
    pp->PosX = x;
    pp->PosY = y;
    // A result of 2 means both layers overlap at this point, and the lower one is wanted. With a
    // single match the sector is in over.
    pp->Sector = found == 2 ? under : over;
    // The height comes from the marker's sector, not from the one the player lands in. 1536 below
    // the ceiling is more than SurfaceGap's 1024, so the arrival does not at once count as
    // surfacing.
    pp->PosZ = sector[sprite[dst].sectnum].ceilingz + WARP_UNDER_CEILING;
    NoInterpolation(pp);
    DoPlayerZrange(pp);
    return true;
}

bool DoPlayerWarpToSurface(PlayerRec *pp)
{
    int16_t src, dst, over, under;
    int32_t x, y, found;
    if (!LayerPoint(pp, false, &src, &dst, &x, &y, &over, &under, &found)) return false;
    pp->PosX = x;
    pp->PosY = y;
    pp->Sector = over;
    pp->PosZ = sector[sprite[dst].sectnum].floorz - WARP_SURFACE_FLOOR;
    DoPlayerZrange(pp);
    // Needs the limits that DoPlayerZrange has just measured. The depth is in steps of 256 z
    // units, so a depth of 20 lifts the player by 5120. The old position is copied last, so that
    // it includes this lift.
    DoPlayerSetWadeDepth(pp);
    pp->PosZ -= pp->WadeDepth * 256;
    NoInterpolation(pp);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Tint and air meter

void DoPlayerDivePalette(PlayerRec *pp)
{
    if (!Viewed(pp)) return;
    if ((pp->DeathType == 5 || (pp->Flags & P_DIVING)) && !(pp->Flags & P_DIVING_HARMFUL)) {
        SetFadeAmt(pp, Water.TintAmount, Water.TintColour);
        return;
    }
    // Undoes the fade only if it is the water's own colour; a fade started by some other effect is
    // left to run.
    if (pp->StartColor != Water.TintColour) return;
    std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
    if (palookup[0]) std::memcpy(palookup[0], DefaultPalette, sizeof(DefaultPalette));
    if (getrendermode() < 3) COVERsetbrightness(gs.Brightness, palette_data);
    else setpalettefade(0, 0, 0, 0);
    pp->FadeAmt = 0;
}

int16_t AirMeterPic(int32_t divetics)
{
    // One bubble stands for 48 of air, so a full 1440 gives 30 before the cap. Below 48 the result
    // is 0, and the meter then draws neither bubbles nor frame.
    const int32_t n = divetics / 48;
    if (n <= 0) return 0;
    return (int16_t)(AIR_METER_EMPTY - std::min(n, (int32_t)AIR_METER_BUBBLES));
}

void DoPlayerDiveMeter(PlayerRec *pp)
{
    if (pp != &Player[myconnectindex] || NoMeters || !(pp->Flags & (P_DIVING | P_DIVING_HARMFUL))) return;
    const int16_t pic = AirMeterPic(pp->DiveTics);
    if (!pic) return;
    // Gets the bubble count back from the picture number, so the colour below follows what is
    // shown. Air of 300 gives 6 bubbles and palette 25; 7 to 12 use 20, and more use 22.
    const int32_t n = AIR_METER_EMPTY - pic;
    const int32_t y = numplayers <= 1 ? 10 : numplayers <= 4 ? 20 : 30;
    const uint8_t flags = ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW;
    rotatesprite(208 << 16, y << 16, 65536, 0, AIR_METER_FRAME, 1, 1, flags, 0, 0, xdim - 1, ydim - 1);
    const uint8_t pal = n <= 6 ? 25 : n <= 12 ? 20 : 22;
    rotatesprite(265 << 16, y << 16, 65536, 0, pic, 1, pal, flags, 0, 0, xdim - 1, ydim - 1);
}
