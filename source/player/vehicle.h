// Vehicles, turrets and remote control: taking and giving up a sector object's controls, the driving states with
// their steering, speeds, collision, crushing and engine sound, the tank's tracks and the remote-control swaps.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct SECTOR_OBJECT;

// The driving constants (velocities 16384 = one map unit a tick; z units for heights).
struct VehicleConstants {
    int32_t FloorDist, CeilingDist;      // operating clearances
    int32_t EyeHeight;                   // eye above the floor at the pivot
    int32_t InputScale;                  // velocity per unit of input velocity
    int32_t TankFriction;                // fixed tank rule: v = (old + ((old + in) x this >> 16)) / 2
    int32_t BoatFriction;                // fixed boat rule: v = (5 old + ((old + in) x this >> 16)) / 6
    int32_t StopVel;                     // both components below: the vehicle stops
    int32_t BoatTurnMul, BoatTurnShift;  // fixed turning: (a x mul) >> shift
    int32_t TankTurnMul, TankTurnShift;
    int32_t TurretTurnMul, TurretTurnShift;
    int32_t CrashSpeed;         // FindDistance2D(vel >> 8) above: the hit is reported, the screen shakes, it stops
    int32_t StopSpeed;          // above: it stops without a report
    int32_t CrashReach;         // a rectangle's crash probe: what it meets within this is what it hit
    int32_t SlideAsideSpeed;    // crushing: an enemy is pushed aside below this speed
    int32_t CrushPlayerDamage;  // another player loses this + all health
    int32_t UnderFloorDepth;    // enemies at least this far below the crush z are crushed from under the floor
    int32_t ClipCeilingDist;    // the clip moves' ceiling distance
};
extern const VehicleConstants Vehicle;

// Taking and giving up control.
void DoPlayerBeginOperate(PlayerRec *pp);
void DoPlayerBeginRemoteOperate(PlayerRec *pp, SECTOR_OBJECT *sop);
// Gives up the object under control (does nothing when the player operates none).
void DoPlayerStopOperate(PlayerRec *pp);
void DoPlayerBeginOperateBoat(PlayerRec *pp);
void DoPlayerBeginOperateTank(PlayerRec *pp);
void DoPlayerBeginOperateTurret(PlayerRec *pp);
// Fires the object's match marker: its match when starting, its match + 1 when stopping (marker extra 0x80 only).
void DoPlayerOperateMatch(PlayerRec *pp, bool starting);

// The operating states (DoPlayerAction values) and their steps.
void DoPlayerOperateTank(PlayerRec *pp);
void DoPlayerOperateBoat(PlayerRec *pp);
void DoPlayerOperateTurret(PlayerRec *pp);
void DoPlayerMoveTank(PlayerRec *pp);
void DoPlayerMoveBoat(PlayerRec *pp);
void DoPlayerMoveTurret(PlayerRec *pp);
void DoPlayerTurnTank(PlayerRec *pp, int32_t z, int32_t floordist);
void DoPlayerTurnTankRect(PlayerRec *pp, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy);
void DoPlayerTurnBoat(PlayerRec *pp);
void DoPlayerTurnTurret(PlayerRec *pp);
void DoTankTreads(PlayerRec *pp);
// Crushes what lies inside the quad of the rectangular object under control (three ticks in four, while moving).
void DriveCrush(PlayerRec *pp, int32_t *qx, int32_t *qy);

// Engine sounds of an object: the sound spots (status 65) of the sector; mode 1 idle, 2 moving.
void PlaySOsound(int16_t sectnum, int16_t mode);
void StopSOsound(int16_t sectnum);

// The remote-control swaps: the vehicle-side position and velocities kept in the player record between ticks.
void RemoteToPlayer(PlayerRec *pp);
void PlayerToRemote(PlayerRec *pp);
void PlayerRemoteInit(PlayerRec *pp);
// Puts the player back at the station in sector s.
void PlayerRemoteReset(PlayerRec *pp, int16_t sectnum);

// The rectangular object's corner walls, in sector and wall order: each wall whose extra has 0x10 and not 0x200.
// Returns how many there are (all are counted; only the first four are stored); qx, qy get the walls' points and
// ox, oy the pivot minus their home offsets.
int32_t VehicleCorners(const SECTOR_OBJECT *sop, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy);
// Whether the object's outline lets it be driven: a rectangular tank gives exactly four corners; a round tank with
// clip distance 0 has at least one outline point. Boats and turrets need no outline.
bool VehicleOutlineUsable(const SECTOR_OBJECT *sop);
// Logs, once per level, every operated object whose outline does not let it be driven (level set-up).
void VehicleCheckOutlines(void);
