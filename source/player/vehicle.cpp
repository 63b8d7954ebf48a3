// Vehicles, turrets and remote control: a player takes a sector object's controls and drives, turns and fires it.
#include "vehicle.h"

#include "build.h"
#include "clip.h"
#include "engine.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mathutil.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "baselayer.h"
#include "break.h"
#include "decals.h"
#include "gamebase.h"
#include "inv.h"
#include "panel.h"
#include "player.h"
#include "playermove.h"
#include "quake.h"
#include "rectclip.h"
#include "rooms.h"
#include "sector.h"
#include "sobj.h"
#include "sobjop.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "shrapnel.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Constants

const VehicleConstants Vehicle = {
    /* FloorDist, CeilingDist */ 7168,
    2560,
    /* EyeHeight */ 14848,
    /* InputScale */ 384,
    /* TankFriction */ 53248,
    /* BoatFriction */ 51968,
    /* StopVel */ 12800,
    /* BoatTurnMul, BoatTurnShift */ 63,
    5,
    /* TankTurnMul, TankTurnShift */ 3,
    3,
    /* TurretTurnMul, TurretTurnShift */ 3,
    2,
    /* CrashSpeed */ 13000,
    /* StopSpeed */ 12000,
    /* CrashReach */ 800,
    /* SlideAsideSpeed */ 9000,
    /* CrushPlayerDamage */ -100,
    /* UnderFloorDepth */ 10240,
    /* ClipCeilingDist */ 1024,
};

#define VEHICLE_CLIPMASK      0x10001u
#define SO_WRECK_SPARED       (-9999)  // damage left of an object that cannot be destroyed
#define SECTFX_VEHICLE        0x2
#define WALLFX_CORNER         0x10  // a corner point of a rectangular object (moved with dragpoint)
#define WALLFX_NOT_CORNER     0x200
#define SPRX_TREAD            0x40  // a tank's tread sprite; 0x80: turned round for driving backwards
#define SPRX_TREAD_BACK       0x80
#define SPRX_TARGET           0x800
#define SPRX_BREAKABLE        0x2000
#define MARKER_PIC            2307
#define DRIVABLE_ATTRIB_HITAG 147
#define MARKER_MATCH_ON_STOP  0x80
#define STATION_FACES_MARKER  0x40
#define SPEECH_NEED_REPAIR    494

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static bool sectorvalid(int16_t s) { return s >= 0 && s < numsectors; }
static int32_t cosang(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t sinang(int32_t a) { return sintable[a & 2047]; }

// Damage left below 1 means wrecked, so 0 counts; the single value -9999 is excepted although it
// is negative.
static bool Wrecked(const SECTOR_OBJECT *sop) { return sop->max_damage < 1 && sop->max_damage != SO_WRECK_SPARED; }

// Counts the leading entries of the sector list that are usable and stops at the first bad one.
// Loops bounded by it may therefore index sector[] and headspritesect[] without checks of their
// own.
static int32_t SectorCount(const SECTOR_OBJECT *sop)
{
    int32_t n = 0;
    while (n < MAX_SO_SECTOR && n < sop->num_sectors && sop->sector[n] >= 0 && sectorvalid(sop->sector[n])) n++;
    return n;
}

// The largest floor z of the object's sectors (the record keeps none: the floors bob, so it is taken live).
static int32_t LowestFloorZ(const SECTOR_OBJECT *sop)
{
    // z grows downwards, so the largest floorz is the lowest floor. An object without usable
    // sectors gives 0, because INT32_MIN would overflow the subtraction the tank and boat moves
    // make with the result.
    int32_t z = INT32_MIN;
    for (int32_t i = 0; i < SectorCount(sop); i++) z = std::max(z, sector[sop->sector[i]].floorz);
    return z == INT32_MIN ? 0 : z;
}

// The previous input of a player: the packet two ticks back in its ring.
static const InputPacketRec &PrevInput(const PlayerRec *pp)
{
    // The mask wraps the index only while MOVEFIFOSIZ is a power of two; at position 1, for
    // example, -1 becomes the last slot of the ring.
    return pp->InputFifo[(movefifoplc - 2) & (MOVEFIFOSIZ - 1)];
}

static bool AsksToMove(const InputPacketRec &in) { return in.vel != 0 || in.svel != 0; }

// The result is on the scale of velocity / 256. CrashSpeed, StopSpeed and SlideAsideSpeed are
// compared on this scale, while StopVel is compared with the raw velocity.
static int32_t DriveSpeed(const PlayerRec *pp) { return FindDistance2D(pp->VelX >> 8, pp->VelY >> 8); }

static void StopVelocity(PlayerRec *pp) { pp->VelX = pp->VelY = pp->OldVelX = pp->OldVelY = 0; }

static UserRec *ChildUser(const SECTOR_OBJECT *sop) { return LiveUser(sop->sp_child); }

// The player's own action set takes precedence over the ninja groups, and a set without the wanted
// group leaves the present state running.
static void SetBodyGroup(PlayerRec *pp, bool run)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    const StateGroup *g = run ? &sg_PlayerNinjaRun : &sg_PlayerNinjaStand;
    if (u->ActorActionSet) g = run ? u->ActorActionSet->Run : u->ActorActionSet->Stand;
    if (g) NewStateGroup(pp->PlayerSprite, g);
}

static void SetBodyAngle(PlayerRec *pp)
{
    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].ang = pp->Ang;
}

// The engine sound follows the input: idle when it stopped asking to move, moving when it started.
static void EngineSoundFollows(const SECTOR_OBJECT *sop, bool now, bool before)
{
    // Acts only on a change between two inputs. PlaySOsound stops a spot before starting it, so
    // calling it on each tick of steady driving would restart the sound over and over.
    if (!now && before) PlaySOsound(sop->mid_sector, 1);
    else if (now && !before) PlaySOsound(sop->mid_sector, 2);
}

// One driving rule for one velocity component.
static int32_t DriveRule(const SECTOR_OBJECT *sop, int32_t old, int32_t input, bool boat)
{
    // An object with its own drive_speed averages: n - 1 parts old velocity to one part input,
    // where n is drive_slide. With n = 4, old 1000 and a scaled input of 2000 the result is (3 *
    // 1000 + 2000) / 4 = 1250. The minimum of 1 keeps the division valid and means no smoothing at
    // all.
    if (sop->drive_speed) {
        const int64_t n = std::max<int32_t>(sop->drive_slide, 1);
        return (int32_t)(((n - 1) * old + ShiftProduct((int64_t)input * sop->drive_speed, 6)) / n);
    }
    // Without drive_speed the input is added at 384 per unit and the sum is scaled by friction /
    // 65536, about 0.81 for a tank and 0.79 for a boat. A 64-bit product is needed because
    // velocity times friction soon passes 32 bits.
    const int64_t pushed = ShiftProduct(((int64_t)old + (int64_t)input * Vehicle.InputScale) *
                                            (boat ? Vehicle.BoatFriction : Vehicle.TankFriction),
                                        16);
    // The boat keeps five sixths of its old velocity and the tank a half, so a boat answers more
    // slowly. From rest, an input of 100 gives a tank 31200 / 2 = 15600 but a boat only 30450 / 6
    // = 5075.
    if (boat) return (int32_t)((5 * (int64_t)old + pushed) / 6);
    return (int32_t)(((int64_t)old + pushed) / 2);
}

static void NewVelocity(PlayerRec *pp, const SECTOR_OBJECT *sop, bool boat)
{
    pp->VelX = DriveRule(sop, pp->VelX, pp->Input.vel, boat);
    pp->VelY = DriveRule(sop, pp->VelY, pp->Input.svel, boat);
    // Both components must be small before either is cleared, so slow drift on one axis lasts
    // while the other is fast. The test also holds back weak input from rest: a tank input of 80
    // gives 12480, which is under 12800 and becomes 0 again each tick.
    if (std::abs(pp->VelX) < Vehicle.StopVel && std::abs(pp->VelY) < Vehicle.StopVel) pp->VelX = pp->VelY = 0;
}

// The tank and boat moves call this before NewVelocity, so P_MOVING and the old velocity describe
// the velocity the tick began with, not the one about to be used.
static void MovingAndOldVelocity(PlayerRec *pp)
{
    if (pp->VelX || pp->VelY) pp->Flags |= P_MOVING;
    else pp->Flags &= ~P_MOVING;
    pp->OldVelX = pp->VelX;
    pp->OldVelY = pp->VelY;
}

// The angle step of a turn: the kind's fixed rule, or the object's smoothed rule.
static int32_t TurnStep(PlayerRec *pp, const SECTOR_OBJECT *sop, int32_t mul, int32_t shift)
{
    // With the fixed rule an angvel of 40 turns a tank 120 >> 3 = 15 units, a turret 120 >> 2 = 30
    // and a boat 2520 >> 5 = 78. The right shift rounds down, so -1 still turns a tank by -1 while
    // +1 gives 0.
    const int32_t a = pp->Input.angvel;
    if (sop->drive_angspeed == 0) return (a * mul) >> shift;
    // The smoothed rule carries DriveAngVel from tick to tick, so a turn fades out after the input
    // ends: with n = 4 and no input, 3 becomes 2, 1 and then 0. Each call advances this state, so
    // call TurnStep once per tick.
    const int64_t n = std::max<int32_t>(sop->drive_angslide, 1);
    pp->DriveOldAngVel = pp->DriveAngVel;
    pp->DriveAngVel =
        (int32_t)(((n - 1) * pp->DriveOldAngVel + ShiftProduct((int64_t)a * sop->drive_angspeed, 16)) / n);
    return pp->DriveAngVel;
}

// ---------------------------------------------------------------------------------------------------------------
// Outline of a rectangular object

int32_t VehicleCorners(const SECTOR_OBJECT *sop, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy)
{
    // k numbers the walls across all the object's sectors and has to stay in step with xorig and
    // yorig. It is advanced in the loop header so that walls skipped by the continue still count.
    int32_t found = 0, k = 0;
    for (int32_t i = 0; i < SectorCount(sop); i++) {
        const sectorrec &sec = sector[sop->sector[i]];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++, k++) {
            if (!(wall[w].extra & WALLFX_CORNER) || (wall[w].extra & WALLFX_NOT_CORNER)) continue;
            // The four slots and no further: a fifth corner is counted, never stored.
            if (found < 4) {
                qx[found] = wall[w].x;
                qy[found] = wall[w].y;
                // A wall beyond the stored points has no original offset. Zero is used instead,
                // which puts its set-up position on the pivot.
                const bool kept = k < MAX_SO_POINTS && k < sop->num_walls;
                ox[found] = sop->xmid - (kept ? sop->xorig[k] : 0);
                oy[found] = sop->ymid - (kept ? sop->yorig[k] : 0);
            }
            found++;
        }
    }
    // This can be more than 4, which is how callers tell a badly marked object from a good one;
    // the arrays are completely filled only when the result is at least 4.
    return found;
}

bool VehicleOutlineUsable(const SECTOR_OBJECT *sop)
{
    // Only a tank is clipped by its outline: a boat clips with its clip distance, a turret turns in place.
    if (sop->track != SO_TANK) return true;
    // The rectangle tests work on exactly four points in wall order, so both fewer and more
    // corners rule the object out.
    if (sop->flags & SOBJ_RECT_CLIP) {
        int32_t qx[4], qy[4], ox[4], oy[4];
        return VehicleCorners(sop, qx, qy, ox, oy) == 4;
    }
    // Clip distance 0 selects MultiClipMove. With no outline points its loop would do nothing and
    // leave the pivot where it is, so one of the two values has to be present.
    return sop->clipdist != 0 || sop->clipbox_num > 0;
}

// Only reports; no object is changed. The refusal itself happens when a player tries to take
// control, through the same VehicleOutlineUsable test.
void VehicleCheckOutlines(void)
{
    for (int32_t n = 0; n < MAX_SECTOR_OBJECTS; n++) {
        const SECTOR_OBJECT *sop = &SectorObject[n];
        if (sop->xmid == 0x7FFFFFFF || VehicleOutlineUsable(sop)) continue;
        if (sop->flags & SOBJ_RECT_CLIP) {
            int32_t qx[4], qy[4], ox[4], oy[4];
            initprintf("Sector object #%d (centre sector %d) has %d corner walls, not 4: it cannot be driven\n", n,
                       sop->mid_sector, VehicleCorners(sop, qx, qy, ox, oy));
        } else {
            initprintf(
                "Sector object #%d (centre sector %d) has clip distance 0 and no clip box: it cannot be driven\n", n,
                sop->mid_sector);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Engine sounds and match triggers

static void SoundSpots(int16_t sectnum, int16_t mode)
{
    // Each sound spot in the sector is stopped first, whatever the mode, so that a new engine
    // sound replaces the old one. Mode 0 ends there; 1 and 2 go on to start the matching sound.
    if (!sectorvalid(sectnum)) return;
    for (int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        if (sprite[i].statnum != STAT_SOUND_SPOT) continue;
        DoSoundSpotStopSound(sprite[i].lotag);
        if (mode) DoSoundSpotMatch(sprite[i].lotag, mode);
    }
}

void PlaySOsound(int16_t sectnum, int16_t mode) { SoundSpots(sectnum, mode); }
void StopSOsound(int16_t sectnum) { SoundSpots(sectnum, 0); }

void DoPlayerOperateMatch(PlayerRec *pp, bool starting)
{
    // Reads SectObj, so it has to run after the links are made on taking control and before they
    // are cleared on giving it up.
    SECTOR_OBJECT *sop = pp->SectObj;
    if (!sop || !sectorvalid(sop->mid_sector)) return;
    for (int16_t i = headspritesect[sop->mid_sector]; i >= 0; i = nextspritesect[i]) {
        const spriterec &m = sprite[i];
        // Only the first marker of this kind in the centre sector counts, because the loop returns
        // after it even when it triggers nothing.
        if (m.statnum != STAT_ST1 || m.hitag != DRIVABLE_ATTRIB_HITAG) continue;
        if (starting) {
            if (m.xvel) DoMatchEverything(pp, m.xvel, -1);
        } else if ((m.extra & MARKER_MATCH_ON_STOP) && m.xvel) {
            // The stop trigger is the number after the start trigger: a marker with xvel 20 fires
            // 20 on taking control and 21 on leaving. An xvel of 0 fires neither.
            DoMatchEverything(pp, (int16_t)(m.xvel + 1), -1);
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Remote control

void PlayerRemoteInit(PlayerRec *pp)
{
    // The Remote fields hold the vehicle's position and motion while the player's own fields
    // describe the body at the station. They are first filled from the player's fields, which
    // TakeControls has just set to the object's pivot.
    pp->RemoteSector = pp->Sector;
    pp->RemoteLastSector = pp->LastSector;
    pp->RemoteX = pp->PosX;
    pp->RemoteY = pp->PosY;
    pp->RemoteZ = pp->PosZ;
    pp->RemoteVelX = pp->RemoteVelY = pp->RemoteOldVelX = pp->RemoteOldVelY = 0;
    pp->RemoteSlideX = pp->RemoteSlideY = 0;
}

// Loads the vehicle's state into the player's fields, so that the move code works the same for a
// driver on board and a remote one. It is the exact mirror of PlayerToRemote: a field added to one
// belongs in the other too, or it will leak between body and vehicle.
void RemoteToPlayer(PlayerRec *pp)
{
    pp->Sector = pp->RemoteSector;
    pp->LastSector = pp->RemoteLastSector;
    pp->PosX = pp->RemoteX;
    pp->PosY = pp->RemoteY;
    pp->PosZ = pp->RemoteZ;
    pp->VelX = pp->RemoteVelX;
    pp->VelY = pp->RemoteVelY;
    pp->OldVelX = pp->RemoteOldVelX;
    pp->OldVelY = pp->RemoteOldVelY;
    pp->SlideX = pp->RemoteSlideX;
    pp->SlideY = pp->RemoteSlideY;
}

void PlayerToRemote(PlayerRec *pp)
{
    pp->RemoteSector = pp->Sector;
    pp->RemoteLastSector = pp->LastSector;
    pp->RemoteX = pp->PosX;
    pp->RemoteY = pp->PosY;
    pp->RemoteZ = pp->PosZ;
    pp->RemoteVelX = pp->VelX;
    pp->RemoteVelY = pp->VelY;
    pp->RemoteOldVelX = pp->OldVelX;
    pp->RemoteOldVelY = pp->OldVelY;
    pp->RemoteSlideX = pp->SlideX;
    pp->RemoteSlideY = pp->SlideY;
}

// Puts the body back at its station by overwriting position, velocity and slide. Vehicle state
// still in those fields is lost, so PlayerToRemote or PlayerRemoteInit has to save it first.
void PlayerRemoteReset(PlayerRec *pp, int16_t sectnum)
{
    pp->Sector = pp->LastSector = sectnum;
    if (pp->RemoteSprite) {
        pp->PosX = pp->RemoteSprite->x;
        pp->PosY = pp->RemoteSprite->y;
    }
    if (sectorvalid(sectnum)) pp->PosZ = sector[sectnum].floorz - Vehicle.EyeHeight;
    pp->VelX = pp->VelY = pp->OldVelX = pp->OldVelY = 0;
    pp->SlideX = pp->SlideY = 0;
    UpdatePlayerSprite(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Taking and giving up control

static void BeginKind(PlayerRec *pp, PLAYER_ACTION state, bool run)
{
    pp->FloorDist = Vehicle.FloorDist;
    pp->CeilingDist = Vehicle.CeilingDist;
    pp->DoPlayerAction = state;
    SECTOR_OBJECT *sop = pp->SectObj;
    // SOBJ_HAS_WEAPON is set by the sprite scan in TakeControls, so that has to run before a kind
    // is begun.
    if (sop && (sop->flags & SOBJ_HAS_WEAPON)) pp->Flags |= P_WEAPON_LOCKED;
    SetBodyGroup(pp, run);
}

void DoPlayerBeginOperateBoat(PlayerRec *pp) { BeginKind(pp, DoPlayerOperateBoat, true); }
void DoPlayerBeginOperateTank(PlayerRec *pp) { BeginKind(pp, DoPlayerOperateTank, false); }
void DoPlayerBeginOperateTurret(PlayerRec *pp) { BeginKind(pp, DoPlayerOperateTurret, false); }

// A wrecked object is repaired with a kit; without one the player says so. False when it stays wrecked.
static bool RepairIfWrecked(PlayerRec *pp, SECTOR_OBJECT *sop)
{
    if (!Wrecked(sop)) return true;
    // The kit is looked for only after the wreck test, so an intact object never costs one.
    if (pp->InventoryAmount[INVENTORY_REPAIR_KIT] == 0) {
        PlayerSound(SPEECH_NEED_REPAIR, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        return false;
    }
    UseInventoryRepairKit(pp);
    const UserRec *cu = ChildUser(sop);
    sop->max_damage = cu ? cu->MaxHealth : 0;
    VehicleSetSmoke(sop, nullptr);
    sop->flags &= ~SOBJ_WRECKED;
    return true;
}

static void StandAtFloor(PlayerRec *pp)
{
    if (!sectorvalid(pp->Sector)) return;
    int32_t cz, fz;
    // The floor is taken at the player's exact point so that slopes count. z grows downwards,
    // hence the subtraction: over a floor at 0 the eye stands at -14848.
    getzsofslope(pp->Sector, pp->PosX, pp->PosY, &cz, &fz);
    pp->PosZ = fz - Vehicle.EyeHeight;
}

// The steps shared by taking control on the spot and from a station, after the links are made.
static void TakeControls(PlayerRec *pp, SECTOR_OBJECT *sop, bool remote)
{
    sop->controller = pp->PlayerSprite;

    // The order matters here: the player is moved to the pivot, the sector is then looked up from
    // that position, and StandAtFloor finally takes its height from that sector.
    pp->Ang = sop->ang;
    pp->PosX = sop->xmid;
    pp->PosY = sop->ymid;
    COVERupdatesector(pp->PosX, pp->PosY, &pp->Sector);
    pp->Flags &= ~(P_JUMPING | P_FALLING | P_CRAWL_LOCK | P_CRAWLING);
    StandAtFloor(pp);

    DoPlayerOperateMatch(pp, true);

    // The sprite list ends at the first negative entry. One live shoot point is enough to mark the
    // object as armed.
    for (int32_t i = 0; i < MAX_SO_SPRITE && sop->sp_num[i] >= 0; i++)
        if (spritelive(sop->sp_num[i]) && sprite[sop->sp_num[i]].statnum == STAT_SO_SHOOT_POINT)
            sop->flags |= SOBJ_HAS_WEAPON;

    pp->Flags &= ~P_MOVING;
    pp->VelX = pp->VelY = pp->OldVelX = 0;
    pp->SlideX = pp->SlideY = 0;
    pp->DriveAngVel = pp->DriveOldAngVel = 0;

    // Comes last because it copies the player's position and sector, which by now are those of the
    // vehicle.
    if (remote) PlayerRemoteInit(pp);
}

// The engine sound and the kind's state; false for an object of no driven kind.
static bool StartKind(PlayerRec *pp, SECTOR_OBJECT *sop)
{
    const bool turret = sop->track == SO_TURRET || sop->track == SO_TURRET_MGUN;
    if (sop->track != SO_TANK && sop->track != SO_BOAT && !turret) return false;
    // A turret never drives, so its engine sound starts from turning input alone; tanks and boats
    // go by movement input.
    const bool moving = turret ? pp->Input.angvel != 0 : AsksToMove(pp->Input);
    PlaySOsound(sop->mid_sector, moving ? 2 : 1);
    StandAtFloor(pp);
    if (sop->track == SO_TANK) DoPlayerBeginOperateTank(pp);
    else if (sop->track == SO_BOAT) DoPlayerBeginOperateBoat(pp);
    else DoPlayerBeginOperateTurret(pp);
    return true;
}

void DoPlayerBeginOperate(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = PlayerOnObject(pp->Sector);
    // A controller of 0 or more is the sprite of the player already driving, so the object is
    // taken.
    if (!sop || sop->controller >= 0 || (sop->flags & SOBJ_REMOTE_ONLY)) return;
    // An outline the clip rules cannot use: the controls do not answer.
    if (!VehicleOutlineUsable(sop)) return;
    // Comes after the refusals above so that no repair kit is spent on an object that could not be
    // driven anyway.
    if (!RepairIfWrecked(pp, sop)) return;
    pp->SectObjControl = pp->SectObj = sop;
    TakeControls(pp, sop, false);
    StartKind(pp, sop);
}

void DoPlayerBeginRemoteOperate(PlayerRec *pp, SECTOR_OBJECT *sop)
{
    if (!sop || !VehicleOutlineUsable(sop)) return;
    if (!RepairIfWrecked(pp, sop)) return;
    pp->SectObjControl = pp->SectObj = pp->RemoteSectObj = sop;
    // The station's sector must be kept before TakeControls moves the player onto the object;
    // PlayerRemoteReset needs it to put the body back.
    const int16_t station = pp->Sector;
    TakeControls(pp, sop, true);
    if (StartKind(pp, sop)) PlayerRemoteReset(pp, station);
}

void DoPlayerStopOperate(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObj;
    if (!sop) return;

    pp->VelX = pp->VelY = pp->OldVelX = 0;
    pp->Flags &= ~(P_WEAPON_LOCKED | P_MOVING);
    pp->SlideX = pp->SlideY = 0;
    pp->DriveAngVel = pp->DriveOldAngVel = 0;

    // Runs after the velocity is cleared, so the treads get speed 0, and while SectObjControl is
    // still set, without which it returns at once.
    DoTankTreads(pp);
    DoPlayerOperateMatch(pp, false);
    StopSOsound(sop->mid_sector);

    // A remote player is turned to the station sprite's angle if it asks for that, otherwise
    // towards the object just left. The position used is that of the body, since OperateState
    // stops before it loads the vehicle's state.
    if (pp->RemoteSectObj) {
        if (pp->RemoteSprite && (pp->RemoteSprite->extra & STATION_FACES_MARKER))
            pp->Ang = pp->OldAng = pp->RemoteSprite->ang;
        else pp->Ang = pp->OldAng = (int16_t)getangle(sop->xmid - pp->PosX, sop->ymid - pp->PosY);
    }

    // The value -1 lets DoPlayerBeginOperate give the object to the next player. The links go last
    // because the calls above still need them.
    sop->controller = -1;
    pp->SectObjControl = pp->SectObjRiding = pp->RemoteSectObj = pp->SectObj = nullptr;
    DoPlayerBeginRun(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// The operating states

static void OperateState(PlayerRec *pp, void (*move)(PlayerRec *))
{
    if (LatchedPress(pp, SK_OPERATE)) {
        DoPlayerStopOperate(pp);
        return;
    }
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop || Wrecked(sop)) {
        DoPlayerStopOperate(pp);
        return;
    }
    // For a remote driver the move is wrapped in a swap: load the vehicle's state, move, save it,
    // then return the body to its station. The sector is kept beforehand because loading
    // overwrites it. The swap is completed even when the move function returns early.
    const int16_t station = pp->Sector;
    if (pp->RemoteSectObj) RemoteToPlayer(pp);
    move(pp);
    if (pp->RemoteSectObj) {
        PlayerToRemote(pp);
        PlayerRemoteReset(pp, station);
    }
}

void DoPlayerOperateTank(PlayerRec *pp) { OperateState(pp, DoPlayerMoveTank); }
void DoPlayerOperateBoat(PlayerRec *pp) { OperateState(pp, DoPlayerMoveBoat); }
void DoPlayerOperateTurret(PlayerRec *pp) { OperateState(pp, DoPlayerMoveTurret); }

// ---------------------------------------------------------------------------------------------------------------
// Turning

// Turns the driven object by its turning step when the turned outline passes fits(ang).
template <class Fits> static void TurnIfFits(PlayerRec *pp, int32_t mul, int32_t shift, Fits fits)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop) return;
    // The step is worked out before the fit test, so an object with a smoothed turn goes on
    // building up or losing turning speed even while it is blocked.
    const int32_t step = TurnStep(pp, sop, mul, shift);
    if (step == 0) return;
    // The turn is taken whole or not at all, and the mask wraps it into 0..2047: 2040 + 15 becomes
    // 7.
    const int16_t ang = (int16_t)((pp->Ang + step) & 2047);
    if (!fits(ang)) return;
    pp->Ang = ang;
    SetBodyAngle(pp);
}

void DoPlayerTurnBoat(PlayerRec *pp)
{
    // A boat's turn is never refused.
    TurnIfFits(pp, Vehicle.BoatTurnMul, Vehicle.BoatTurnShift, [](int16_t) { return true; });
}

void DoPlayerTurnTank(PlayerRec *pp, int32_t z, int32_t floordist)
{
    TurnIfFits(pp, Vehicle.TankTurnMul, Vehicle.TankTurnShift,
               [&](int16_t ang) { return MultiClipTurn(pp, ang, z, floordist); });
}

void DoPlayerTurnTankRect(PlayerRec *pp, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy)
{
    // A turn that fits also replaces qx and qy with the turned corners, so the RectClipMove and
    // DriveCrush calls that follow work on the new outline. A refused turn leaves them as they
    // were.
    TurnIfFits(pp, Vehicle.TankTurnMul, Vehicle.TankTurnShift,
               [&](int16_t ang) { return RectClipTurn(pp, ang, qx, qy, ox, oy); });
}

void DoPlayerTurnTurret(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop) return;
    if (!Prediction) EngineSoundFollows(sop, pp->Input.angvel != 0, PrevInput(pp).angvel != 0);
    const int32_t step = TurnStep(pp, sop, Vehicle.TurretTurnMul, Vehicle.TurretTurnShift);
    if (step == 0) return;
    int32_t ang = (pp->Ang + step) & 2047;
    const int32_t c = sop->limit_ang_center, r = sop->limit_ang_delta;
    // A negative centre means the turret turns freely.
    if (c >= 0) {
        int32_t a = ang, cc = c;
        // When the two angles lie on either side of 0, the low one is raised by a full turn so
        // that the difference is the short way round. With centre 100, delta 200 and angle 1900,
        // the centre becomes 2148, d is -248, and the turret is held at 100 - 200, wrapped to
        // 1948.
        if (std::abs(a - cc) > 1024) {
            if (a <= 1024) a += 2048;
            if (cc <= 1024) cc += 2048;
        }
        const int32_t d = a - cc;
        if (std::abs(d) >= r) ang = (d >= 0 ? c + r : c - r) & 2047;
    }
    pp->Ang = (int16_t)ang;
    SetBodyAngle(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Driving

void DoTankTreads(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (Prediction || !sop) return;
    const int32_t speed = DriveSpeed(pp);
    // The sign of the dot product of facing and velocity decides: negative means the tank moves
    // against the way it faces. At rest the sum is 0, which counts as forward.
    const bool backward =
        ShiftProduct((int64_t)cosang(pp->Ang) * pp->VelX, 16) + ShiftProduct((int64_t)sinang(pp->Ang) * pp->VelY, 16) <
        0;
    for (int32_t i = 0; i < SectorCount(sop); i++) {
        for (int16_t s = headspritesect[sop->sector[i]]; s >= 0; s = nextspritesect[s]) {
            spriterec &sp = sprite[s];
            if (!(sp.extra & SPRX_TREAD)) continue;
            if (sp.statnum != STAT_FLOOR_PAN && sp.statnum != STAT_CEILING_PAN && sp.statnum != STAT_WALL_PAN) continue;
            // The flag remembers which way the sprite now faces, so the half turn of 1024 is
            // applied once per change of direction and not on each tick.
            if (backward != ((sp.extra & SPRX_TREAD_BACK) != 0)) {
                sp.extra ^= SPRX_TREAD_BACK;
                sp.ang = (int16_t)((sp.ang + 1024) & 2047);
            }
            sp.xvel = (int16_t)speed;
        }
    }
}

// The hit of a blocked move: at crash speed the hit is reported and the screen shakes; above the stop speed the
// vehicle stops; slower, it keeps pushing along the wall.
static void BlockedMove(PlayerRec *pp, SECTOR_OBJECT *sop, bool rect, const int32_t *qx, const int32_t *qy)
{
    const int32_t d = DriveSpeed(pp);
    if (d <= Vehicle.CrashSpeed) {
        if (d > Vehicle.StopSpeed) StopVelocity(pp);
        return;
    }
    // RectClipMove only says whether it moved, so the hit code of a rectangle is rebuilt here with
    // a ray from the middle of its front edge, between corners 0 and 1. For a round tank
    // DoPlayerMoveTank has already stored the code in cu->ret.
    if (rect) {
        // What lies just ahead of the front edge is what the rectangle hit.
        const int32_t x = (qx[0] + qx[1]) >> 1, y = (qy[0] + qy[1]) >> 1;
        const int32_t z = sectorvalid(pp->Sector) ? sector[pp->Sector].floorz - Vehicle.CeilingDist : pp->PosZ;
        int16_t hsect = -1, hwall = -1, hsprite = -1;
        // The end point starts at the ray's origin, so if no ray is cast the distance is 0, both
        // indices stay -1 and ret is 0.
        int32_t hx = x, hy = y, hz = z;
        if (sectorvalid(pp->Sector))
            hitscan(x, y, z, pp->Sector, cosang(pp->Ang) >> 6, sinang(pp->Ang) >> 6, 0, &hsect, &hwall, &hsprite, &hx,
                    &hy, &hz, VEHICLE_CLIPMASK);
        int32_t ret = 0;
        if (FindDistance2D(hx - x, hy - y) < Vehicle.CrashReach) {
            if (hwall >= 0) ret = HIT_WALL | hwall;
            else if (hsprite >= 0) ret = HIT_SPRITE | hsprite;
        }
        if (UserRec *cu = ChildUser(sop)) cu->ret = ret;
    }
    VehicleMoveHit(sop->sp_child);
    if (!(sop->flags & SOBJ_NO_QUAKE)) SetPlayerQuake(pp);
    StopVelocity(pp);
}

void DoPlayerMoveTank(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (Prediction || !sop) return;

    EngineSoundFollows(sop, AsksToMove(pp->Input), AsksToMove(PrevInput(pp)));
    DoPlayerRunLockKey(pp);
    MovingAndOldVelocity(pp);
    NewVelocity(pp, sop, false);

    // Sector is borrowed during the move for the sector the object stands in; this copy is put
    // back at the end.
    const int16_t s = pp->Sector;
    pp->LastSector = pp->Sector;
    // The test height lies below the eye, and f is the distance from there to the object's lowest
    // floor. With the eye at -14848 over a floor at 0, z is -12288 and f is 12288.
    const int32_t z = pp->PosZ + Vehicle.CeilingDist;
    const int32_t f = std::abs(z - LowestFloorZ(sop));

    const bool rect = (sop->flags & SOBJ_RECT_CLIP) != 0;
    int32_t qx[4] = {}, qy[4] = {}, ox[4] = {}, oy[4] = {};
    // The corners are read from the live walls, so this has to come before the object is sent away
    // below. Leaving here is still harmless to Sector, which has not been switched yet.
    if (rect && VehicleCorners(sop, qx, qy, ox, oy) != 4) return;  // cannot be driven (logged at set-up)

    // The object is operated at a far-off coordinate before the clip tests and set at the real
    // pivot by the second call further down. The two belong together: a return added between them
    // would leave the object away and Sector switched.
    OperateSectorObject(sop, pp->Ang, 0x7FFFFFFF, 0x7FFFFFFF);
    pp->Sector = sop->op_main_sector;

    // The driver's body stands aside for the move tests only: a round tank's turn is tested with it in place.
    const int16_t body = spritelive(pp->PlayerSprite) ? pp->PlayerSprite : (int16_t)-1;
    const int16_t savecstat = body >= 0 ? sprite[body].cstat : 0;
    if (!rect) DoPlayerTurnTank(pp, z, f);
    if (body >= 0) sprite[body].cstat &= ~SPRSTAT_BLOCK;

    bool moved;
    if (!rect) {
        int32_t hit = 0;
        // A clip distance of its own makes the tank one circle about the pivot; with 0 each
        // outline point is tested instead.
        if (sop->clipdist == 0) {
            hit = MultiClipMove(pp, z, f);
        } else if (sectorvalid(pp->Sector)) {
            int32_t zz = z;
            hit = clipmove(&pp->PosX, &pp->PosY, &zz, &pp->Sector, pp->VelX, pp->VelY, sop->clipdist,
                           Vehicle.ClipCeilingDist, f, VEHICLE_CLIPMASK);
        }
        // Stored for a free move too, so that a hit from an earlier tick does not linger.
        if (UserRec *cu = ChildUser(sop)) cu->ret = hit;
        moved = hit == 0;
    } else {
        // The turn comes first so that the move is tested with the corners at the new angle.
        DoPlayerTurnTankRect(pp, qx, qy, ox, oy);
        moved = RectClipMove(pp, qx, qy);
        DriveCrush(pp, qx, qy);
    }
    if (body >= 0) sprite[body].cstat = savecstat;
    if (!moved) BlockedMove(pp, sop, rect, qx, qy);

    // PosX and PosY now hold the clipped pivot, or the old one if the move was refused, and the
    // object's sectors follow it there.
    OperateSectorObject(sop, pp->Ang, pp->PosX, pp->PosY);
    pp->Sector = s;
    DoPlayerHorizon(pp);
    DoTankTreads(pp);
}

void DoPlayerMoveBoat(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (Prediction || !sop) return;

    EngineSoundFollows(sop, AsksToMove(pp->Input), AsksToMove(PrevInput(pp)));
    DoPlayerRunLockKey(pp);
    DoPlayerTurnBoat(pp);
    MovingAndOldVelocity(pp);
    NewVelocity(pp, sop, true);

    const int16_t s = pp->Sector;
    pp->LastSector = pp->Sector;
    int32_t z = pp->PosZ + Vehicle.CeilingDist;
    const int32_t f = std::abs(z - LowestFloorZ(sop));
    OperateSectorObject(sop, pp->Ang, 0x7FFFFFFF, 0x7FFFFFFF);
    pp->Sector = sop->op_main_sector;
    // The hit code is dropped: a blocked boat slides as far as clipmove lets it, keeps its
    // velocity, and neither shakes the screen nor reports a crash.
    if (sectorvalid(pp->Sector))
        clipmove(&pp->PosX, &pp->PosY, &z, &pp->Sector, pp->VelX, pp->VelY, sop->clipdist, Vehicle.ClipCeilingDist, f,
                 VEHICLE_CLIPMASK);
    OperateSectorObject(sop, pp->Ang, pp->PosX, pp->PosY);
    pp->Sector = s;
    DoPlayerHorizon(pp);
}

void DoPlayerMoveTurret(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop) return;
    DoPlayerRunLockKey(pp);
    DoPlayerTurnTurret(pp);
    if (pp->VelX || pp->VelY) pp->Flags |= P_MOVING;
    else pp->Flags &= ~P_MOVING;
    // The object's own centre is passed as the target, so only the angle changes.
    OperateSectorObject(sop, pp->Ang, sop->xmid, sop->ymid);
    DoPlayerHorizon(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Crushing

static bool Inside(const spriterec &sp, const int32_t *qx, const int32_t *qy, const SECTOR_OBJECT *sop)
{
    // z grows downwards, so only sprites at or below the crush height count; anything higher is
    // clear of the vehicle. This cheap comparison also spares most of the quad tests.
    return sp.z >= sop->crush_z && testpointinquad(sp.x, sp.y, qx, qy);
}

// An enemy torn apart: shrapnel and a retired sprite, or just removed when it made none.
static void TearApart(int16_t s)
{
    if (SpawnShrap(s, -99)) SetSuicide(s);
    else KillSprite(s);
}

// Every walk takes the next sprite before it removes, kills or pushes one.
void DriveCrush(PlayerRec *pp, int32_t *qx, int32_t *qy)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop || MoveSkip4 == 0) return;
    // Turning input counts as motion, so a tank swinging round on the spot still crushes, while
    // one at rest does not.
    if (pp->VelX == 0 && pp->VelY == 0 && pp->Input.angvel == 0) return;
    const int32_t speed = DriveSpeed(pp);

    // First the loose sprites of the sector the vehicle stands in. Missiles, markers, invisible
    // sprites and those already in the late status lists are left alone.
    if (sectorvalid(sop->op_main_sector)) {
        for (int16_t s = headspritesect[sop->op_main_sector], next; s >= 0; s = next) {
            next = nextspritesect[s];
            const spriterec &sp = sprite[s];
            if (!Inside(sp, qx, qy, sop)) continue;
            if (sp.statnum == STAT_MISSILE || sp.picnum == MARKER_PIC || (sp.cstat & SPRSTAT_INVISIBLE) ||
                sp.statnum >= STAT_SUICIDE)
                continue;
            // A breakable sprite that HitBreakSprite deals with needs nothing more; one it returns
            // 0 for goes on to be removed below.
            if ((sp.extra & SPRX_BREAKABLE) && HitBreakSprite(s, 0)) continue;
            const UserRec *u = User[s];
            // Targets not marked dead are left here, as enemies and players have their own walks
            // further down.
            if ((sp.extra & SPRX_TARGET) && !(u && (u->Flags & U_DEAD)) && !(sp.extra & SPRX_BREAKABLE)) continue;
            // The queue entry goes before the sprite does, so that the queue is not left holding
            // an index that may be used again.
            SpriteQueueDelete(s);
            KillSprite(s);
        }
    }

    for (int16_t s = headspritestat[STAT_ENEMY], next; s >= 0; s = next) {
        next = nextspritestat[s];
        if (!Inside(sprite[s], qx, qy, sop)) continue;
        // Below the slide speed an enemy is first pushed along the direction of travel with an
        // eighth of the vehicle's speed, 8000 giving 1000. It is spared if it can slide, and torn
        // apart if something holds it.
        if (speed < Vehicle.SlideAsideSpeed) {
            DoActorBeginSlide(s, (int16_t)getangle(pp->VelX, pp->VelY), (int16_t)(speed / 8), 5);
            if (DoActorSlide(s)) continue;
        }
        // Counted while the sprite still exists, since TearApart may remove it.
        UpdateSinglePlayKills(s);
        TearApart(s);
    }

    for (int16_t s = headspritestat[STAT_DEAD_ACTOR], next; s >= 0; s = next) {
        next = nextspritestat[s];
        if (!Inside(sprite[s], qx, qy, sop)) continue;
        SpriteQueueDelete(s);
        KillSprite(s);
    }

    for (int32_t n = 0; n < MAX_SW_PLAYERS; n++) {
        const int16_t s = headspritestat[STAT_PLAYER0 + n];
        if (s < 0) continue;
        UserRec *u = User[s];
        // The driver's own sprite can lie within the outline and must be passed over.
        if (!u || !u->PlayerP || u->PlayerP == pp || !Inside(sprite[s], qx, qy, sop)) continue;
        PlayerRec *other = u->PlayerP;
        // The damage is the whole remaining health and 100 more, so it kills at any health: 80
        // gives -180.
        const int16_t damage = (int16_t)(Vehicle.CrushPlayerDamage - u->Health);
        PlayerDamageSlide(other, damage, pp->Ang);
        PlayerUpdateHealth(other, damage);
        PlayerCheckDeath(other, pp->PlayerSprite);
    }

    // Last come enemies in the object's own sectors. One lying at least 10240 below the crush
    // height is torn apart without an outline test or a chance to slide.
    for (int32_t i = 0; i < SectorCount(sop); i++) {
        for (int16_t s = headspritesect[sop->sector[i]], next; s >= 0; s = next) {
            next = nextspritesect[s];
            const spriterec &sp = sprite[s];
            if (sp.statnum != STAT_ENEMY || !(sp.extra & SPRX_TARGET)) continue;
            if (sp.z < sop->crush_z + Vehicle.UnderFloorDepth) continue;
            TearApart(s);
        }
    }
}
