// Rotating sectors (revolving doors, swinging bridges) that turn a sector's wall points about a pivot marker, and
// the progress record, matches and reversal they share with the sliding doors.
#pragma once

#include <cstdint>

#include "saveable.h"

struct MoverDataRec;
struct PlayerRec;

// The rotator marker kind (its hitag) and the pivot markers' kind.
#define SECT_ROTATOR       143
#define SECT_ROTATOR_PIVOT 144

// The fields of the progress record (MoverDataRec::w) of a rotator or a sliding door.
enum {
    TURN_POS,          // the current angle or opening; 0 is the map position
    TURN_OPEN,         // the open angle or distance (the marker's xvel)
    TURN_TARGET,       // 0 or the open position
    TURN_SPEED,        // advance per tick
    TURN_START_SPEED,  // the speed every run from the map position starts with
    TURN_ACCEL,        // added to the speed after every step
    TURN_WALLS,        // the wall points kept in xs and ys (0 for sliding doors)
};

// The per-tick step of a progress record toward its target, no factor 3: the speed is per tick. The speed never
// falls below 1 nor overflows, so a reversed or decelerating run still arrives. Returns the change of position.
int32_t TurnerStep(MoverDataRec *md);
// A turn back: the target swaps between 0 and the open position (when it is one of them), the acceleration turns.
void TurnerFlip(MoverDataRec *md);

// Whether a marker of the kind (its status list and hitag) with the match is moving or waiting (0x800 excepted).
bool TurnerMatchActive(int16_t match, int16_t stat, int16_t hitag);
// A match (or the use key) reaching the markers of a kind: the first marker not skipped, or -1. The single-play
// refusal skips a marker; by the use key, kind-1 markers are skipped; with a player, a key-locked marker sector
// stops the whole match with the key message. Idle markers start, waiting ones leave at once, moving ones turn.
int16_t TurnerMatch(PlayerRec *pp, int16_t match, bool by_use_key, int16_t stat, int16_t hitag,
                    void (*setactive)(int16_t));
// The use key on a sector of the kind: its hitag is the match; -1 without one or while one of the match runs.
int16_t TurnerOperate(PlayerRec *pp, int16_t sectnum, int16_t stat, int16_t hitag,
                      int16_t (*domatch)(PlayerRec *, int16_t, bool));

void SetRotatorInactive(int16_t spritenum);
void ReverseRotator(int16_t spritenum);
// The action of a rotator marker; 0.
int DoRotator(int16_t spritenum);
int DoRotatorMove(int16_t spritenum);
// Frame interpolation of the rotator's wall points on or off.
void DoRotatorSetInterp(int16_t spritenum);
void DoRotatorStopInterp(int16_t spritenum);

extern const saveable_module saveable_rotator;
