// The player in water: wading, diving with or without the warp between stacked layers, air, tint and meter.
#pragma once

#include <cstdint>

struct PlayerRec;

struct WaterConstants {
    int32_t WadeFriction, WadeFloorDist, WadeCeilingDist;
    int32_t DiveFriction, DiveCeilingDist, DiveFloorDist;
    int16_t DiveAir;    // clock counts of air at the start of a dive
    int16_t DrownBase;  // damage 3 + (RandomRange(1792) >> 8)
    int32_t DrownRange;
    int16_t DrownEvery;  // counts between drowning hits once the air is out
    int16_t HarmfulDamage, HarmfulEvery;
    int32_t SwimStep, SwimMax;  // vertical speed step and limit a tick
    int32_t SwimDamping;        // ZVel x this >> 16 a tick
    int32_t SwimStill;          // |ZVel| of this or less stops
    int32_t DiveFloorGap;       // lowest eye: LoZ - this
    int32_t SurfaceGap;         // surfacing: PosZ < HiZ + this
    int16_t FireOutDepth;       // a wade deeper than this puts a fire out
    int16_t ShallowDepth;       // crouch crawls at this depth or less
    int32_t PushUnder;          // sinking a tick while going under from the surface
    int32_t PlaneDiveSpeed;     // a landing faster than this through a see-through plane dives
    int32_t UnderwaterReverb;
    int16_t TintAmount;
    uint8_t TintColour;
    int16_t BobStep;
};
extern const WaterConstants Water;

// Air meter pictures: the frame, and the strip that shows n bubbles of air left (1..30) is AIR_METER_EMPTY - n.
#define AIR_METER_FRAME   5408
#define AIR_METER_EMPTY   5406
#define AIR_METER_FIRST   5376
#define AIR_METER_BUBBLES 30

void DoPlayerFireOutWater(PlayerRec *pp);
bool DoPlayerTestPlaxDeath(PlayerRec *pp);
bool PlayerCanDive(PlayerRec *pp);
void DoPlayerStopDive(PlayerRec *pp);
// The layer warps; false when refused (no marker pair, no sector record, no sector holds the point): the player
// keeps its place.
bool DoPlayerWarpToUnderwater(PlayerRec *pp);
bool DoPlayerWarpToSurface(PlayerRec *pp);
// The air meter's strip for the air left (clock counts), 0 when none is drawn.
int16_t AirMeterPic(int32_t divetics);
