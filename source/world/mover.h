// Mover conventions shared by vertical movers, spikes, rotators and sliding doors: marker kinds and extra bits,
// the move step, the run test, the single-play and key-lock refusals and the blocking check.
#pragma once

#include <cstdint>

#include "build.h"

struct PlayerRec;
struct UserRec;

// A mover marker's kind is kept in its shade, for every mover kind, lifts and doors included (not in their clip
// distance): the game reads the shade and the sample maps write it, so a mapper's tool that sets whether a lift or
// door is worked by hand or runs by itself must write the marker's shade.
#define MOVER_KIND_OPERATE    0  // the use key in its sector, and its match
#define MOVER_KIND_MATCH      1  // its match only
#define MOVER_KIND_AUTO       2  // runs by itself from the start
#define MOVER_KIND_AUTO_MATCH 3  // runs by itself once its match started it
#define MOVER_KIND_LAST       3
inline int32_t MoverKind(const spriterec &sp) { return sp.shade; }

// Mover marker extra bits (which kinds read which bit is noted).
#define MOVER_NO_ACTOR        0x10    // actors may not operate the mover's sector (vertical, rotating, sliding)
#define MOVER_SINGLE_PLAY_MSG 0x20    // say why 0x200 refused (vertical, rotating, sliding)
#define MOVER_START_FAR       0x40    // start at the other position (vertical, spike)
#define MOVER_ONE_SHOT        0x80    // the marker goes at the end of its first move (all)
#define MOVER_REVERSE_BLOCKED 0x100   // reverse when blocked on the way back to rest (vertical, sliding, spike)
#define MOVER_SINGLE_PLAY     0x200   // refused in deathmatch and bot games (vertical, rotating, sliding)
#define MOVER_MATCH_AT_REST   0x400   // the arrival match also at rest (vertical, rotating, spike)
#define MOVER_NOT_COUNTED     0x800   // never counts as running for the match tests (all)
#define MOVER_WAS_BLOCKED     0x2000  // set by the mover when a blocker reversed it (vertical, sliding)

// The sprite extra bit of players and enemies: what can block a mover.
#define MOVER_BLOCKER_EXTRA 0x800

// Sector lotags of the mover sectors the use key and actors operate.
#define MOVER_SECTOR_VATOR   206
#define MOVER_SECTOR_ROTATOR 218
#define MOVER_SECTOR_SLIDOR  220

// A key-locked sector's special (its SectUserRec Number holds the key still needed, 0 unlocked).
#define SECT_LOCK_DOOR 29

// Moving (active) or waiting (Tics not 0).
bool MoverRunning(const UserRec *u);

// Reverses a vertical mover (vator or spike) whose marker stands at height markerz: a waiting mover leaves at once
// (`activate` is called); a moving one turns its target to the other end and its acceleration around. On its way out
// of the rest height only the acceleration turns: it slows down toward where it was going.
void MoverReverseZ(int16_t spritenum, int32_t markerz, void (*activate)(int16_t));

// The shared halves of starting and stopping a vertical mover (the caller sets its own height interpolation): the
// carried sprites' interpolation, the sound spots and the active bit; a start also flips the match's switches.
void MoverSetActiveZ(int16_t spritenum, bool on);

// Whether a counted mover of the status list, of the kind `is` tells, with this match is running.
bool MoverMatchActive(int16_t stat, bool (*is)(int16_t), int16_t match);

// One step of a height h toward the target t at three ticks' worth of speed, the speed then changed by three
// ticks' worth of acceleration. The speed saturates in its 16 bits and never falls below 1, so a decelerating or
// reversed move still arrives. Returns the change of h.
int32_t MoverStep(int32_t *h, int32_t t, int16_t *speed, int16_t accel);

// The single-play refusal: true when the marker asks for it (0x200) and the game is a deathmatch or a bot game;
// an operating player is told why when the marker has 0x20.
bool MoverRefused(PlayerRec *pp, const spriterec &marker);

// The key a locked sector still needs (1..8), or 0 when it is not locked.
int16_t MoverLockKey(int16_t sectnum);
// Tells the player which key the door needs.
void MoverKeyMessage(PlayerRec *pp, int16_t key);

// Whether a sprite blocks a mover on its way back: it has a game record, is blocking, and is a player or an enemy.
bool MoverBlocks(int16_t spritenum);
// Whether the player's floor or ceiling sector is this sector.
bool PlayerBoundsSector(const PlayerRec *pp, int16_t sectnum);

// The entry points of the other mover kinds that the use key, the switches and the matches call: spikes, rotators
// and sliding doors, as their vertical-mover twins (vator.h) describe.
bool TestSpikeMatchActive(int16_t match);
int16_t DoSpikeMatch(PlayerRec *pp, int16_t match);
int16_t DoSpikeOperate(PlayerRec *pp, int16_t sectnum);
bool TestRotatorMatchActive(int16_t match);
int16_t DoRotatorMatch(PlayerRec *pp, int16_t match, bool by_use_key);
int16_t DoRotatorOperate(PlayerRec *pp, int16_t sectnum);
bool TestSlidorMatchActive(int16_t match);
int16_t DoSlidorMatch(PlayerRec *pp, int16_t match, bool by_use_key);
int16_t DoSlidorOperate(PlayerRec *pp, int16_t sectnum);
