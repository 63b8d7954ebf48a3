// Player movement on foot: the shared move, turning, the horizon, ladders and the on-foot movement states.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

// The movement constants (z units unless said; velocities 16384 = one map unit a tick).
struct PlayerMoveConstants {
    int32_t Height;              // standing eye height above the floor
    int32_t CrawlHeight;         // crawling eye height
    int32_t InputScale;          // velocity added per tick per unit of input velocity
    int32_t StopVel;             // both velocity components below: the player stops
    int32_t WadeFriction;        // friction lost per pixel of wade depth
    int32_t CrawlRoom;           // ceiling to floor below this: the player must crawl
    int32_t FallMargin;          // the eye this far over its height above the floor: the player falls
    int32_t SteepSlope;          // a floor slope above this keeps a player in its sector from falling
    int32_t JumpSpeed;           // jump start speed (up) on dry land
    int32_t JumpWade;            // added per pixel of wade depth
    int32_t JumpWadeLedge;       // added per pixel of wade depth with a ledge ahead
    int32_t JumpHoldSubSteps;    // sub-steps a held jump keeps its start speed
    int32_t SubSteps;            // sub-steps a tick of jumping and falling
    int32_t MaxFallSpeed;        // per sub-step
    int32_t JumpCeilingMargin;   // a rising head stops this far below the ceiling
    int32_t MaxLandingDip;       // the deepest view dip on landing
    int32_t LandingDipScale;     // dip = fall speed x this
    int32_t FallHurtSpeed;       // landing faster than this hurts
    int32_t FallDeathSpeed;      // landing at least this fast kills
    int32_t FallHurtDivisor;     // damage = (speed - FallHurtSpeed) / this
    int32_t FallScreamSpeed;     // falling faster than this screams
    int32_t FallLevelViewSpeed;  // falling faster than this levels a looking view
    int32_t LandSoundSpeed;      // landing faster than this thumps
    int32_t LandNoDipDepth;      // liquid deeper than this takes the landing without a dip or harm
    int32_t FlyMaxZVel;          // flying vertical speed limit
    int32_t FlyZStep;            // flying vertical speed step a tick
    int32_t FlyDamp;             // flying vertical damping (16.16)
    int32_t FlyCeiling;          // flying: at least this far below the ceiling
    int32_t FlyFloor;            // flying: at least this far above the floor
    int32_t LadderReach;         // ladder search straight ahead
    int32_t LadderSideReach;     // ladder side tests at +30 and -30
    int32_t LadderSideMin;       // the side walls at least this far away
    int32_t LadderMarkerRange;   // a ladder marker within this of the body
    int32_t ClimbFriction;       // climbing velocity kept a tick (16.16)
    int32_t ClimbApproach;       // step toward the ladder's line
    int32_t ClimbTopMargin;      // the eye this far over the top floor: hop off
    int32_t ClimbBottom;         // climbing down stops with the eye this high over the floor
    int32_t ClimbHopSpeed;       // the hop onto the ledge at the top
    int32_t HorizMin, HorizMax, HorizLevel;
    int32_t SlideFriction;      // a push's velocity kept a tick (16.16)
    int32_t SectorBoundMargin;  // the eye kept this far inside its sector's planes
};
extern const PlayerMoveConstants PlayerMove;

// Shared steps of the move.
void DoPlayerMove(PlayerRec *pp);
void DoPlayerTurn(PlayerRec *pp);
void DoPlayerHorizon(PlayerRec *pp);
void PlayerAutoLook(PlayerRec *pp);
void DoPlayerBob(PlayerRec *pp);
void SlipSlope(PlayerRec *pp);
void DoPlayerSetWadeDepth(PlayerRec *pp);
void DoPlayerResetMovement(PlayerRec *pp);
void DoPlayerBeginForceJump(PlayerRec *pp);
// The run-lock key (latched): toggles P_RUN_LOCK; the local player's setting follows with its message.
void DoPlayerRunLockKey(PlayerRec *pp);

// Eye height: the eye moves 3/8 of the way to its rest height a tick; the jump's version lands on a layer opening.
void DoPlayerHeight(PlayerRec *pp);
void DoPlayerCrawlHeight(PlayerRec *pp);
void DoPlayerJumpHeight(PlayerRec *pp);

// A ladder wall with its marker in front: sets the ladder fields and faces it. Never during prediction.
bool PlayerOnLadder(PlayerRec *pp);
// More than the eye height + 7168 above the floor, unless standing on a steep slope of the previous sector.
bool PlayerFallTest(PlayerRec *pp, int32_t height);
// The fly key (the sampled fly bit, god mode only) pressed, under the latch rule.
bool PlayerFlyKey(PlayerRec *pp);
// A ledge within reach ahead at the water surface while wading. Never during prediction.
bool DoPlayerWadeSuperJump(PlayerRec *pp);
bool PlayerCeilingHit(PlayerRec *pp, int32_t z);
bool PlayerFloorHit(PlayerRec *pp, int32_t z);

// An arithmetic shift of a 64-bit product by up to 255: 64 or more leaves 0, or -1 for a negative product.
int32_t ShiftProduct(int64_t product, uint32_t shift);
