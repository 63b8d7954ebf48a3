// Sector objects: groups of sectors that move as one body, read from the map and placed on their tracks.
#pragma once

#include "gamedefs.h"

#include <cstddef>

#define MAX_SECTOR_OBJECTS 20
#define MAX_SO_SECTOR      40   // sectors of one object
#define MAX_SO_SPRITE      60   // sprites one object carries
#define MAX_SO_POINTS      600  // wall points of one object (every wall of every sector)
#define MAX_CLIPBOX        32   // clip boxes of one object

struct SECTOR_OBJECT;
struct sectorrec;
struct wallrec;
struct spriterec;
struct PlayerRec;
using SOANIMATOR = int (*)(SECTOR_OBJECT *sop);

// A sector object. Offsets are pivot minus point, heights grow downwards, angles are 0..2047, speeds are map units
// per tic x 256. The record is free while xmid is 0x7FFFFFFF; a level load fills it with 0xFF bytes first.
struct SECTOR_OBJECT {
    sectorrec *sectp[MAX_SO_SECTOR];               // the object's sectors; null ends the list
    SOANIMATOR PreMoveAnimator, PostMoveAnimator;  // around each move of a dynamic object; null none
    SOANIMATOR Animator;                           // when set, run each tick in place of the track motion
    int16_t controller;                            // the sprite of the player operating the object, -1 none
    int16_t sp_child;          // the object's control sprite (status 61): its UserRec holds health and target
    int32_t xmid, ymid, zmid;  // pivot
    int32_t vel, vel_tgt;      // speed and the speed acceleration approaches
    int32_t zorig_floor[MAX_SO_SECTOR], zorig_ceiling[MAX_SO_SECTOR];  // home heights (floor plus liquid depth x 256)
    int32_t z_tgt;        // how far above the track points the floors ride while following their heights (tag 712)
    int32_t zdelta;       // accumulated floor height change (tags 709, 710)
    int32_t z_rate;       // speed of floor height animations
    int32_t bob_diff;     // current bob displacement of the floors
    int32_t target_dist;  // remaining distance to the current track point
    int32_t morph_z;      // height of the morph point
    int32_t bob_amt;      // bob height x 256; 0 no bob
    int32_t drive_angspeed, drive_angslide, drive_speed, drive_slide;  // driving attributes of an operated object
    int32_t crush_z;                                                   // height used by the crushing of a driven object
    uint32_t flags;                                                    // SOBJ_ bits
    int16_t sector[MAX_SO_SECTOR];                       // sector numbers, same order as sectp; -1 after the last
    int16_t sp_num[MAX_SO_SPRITE];                       // carried sprites; -1 after the last
    int16_t xorig[MAX_SO_POINTS], yorig[MAX_SO_POINTS];  // wall home offsets from the pivot, unturned
    int16_t mid_sector;                                  // the centre sector (tagged 501 + 5n)
    int16_t max_damage;                                  // damage left; -9999 cannot be destroyed
    int16_t ram_damage;                                  // damage dealt when ramming (negative: harm)
    int16_t wait_tics;                                   // tics left of a stop at a track point
    int16_t num_sectors;                                 // -1 while the record was never initialised
    int16_t num_walls;                                   // entries of xorig/yorig
    int16_t track;     // track number; 90 and above: operated by a player (96, 97 turret, 98 tank, 99 boat); -1 none
    int16_t point;     // the track point it heads for
    int16_t vel_rate;  // acceleration shift: speed changes by tics << vel_rate per move
    int16_t dir;       // +1 or -1 along the track
    int16_t ang, ang_moving;  // facing and direction of travel
    int16_t clipdist;         // collision radius; 0 when clip boxes are used
    int16_t clipbox_dist[MAX_CLIPBOX], clipbox_xoff[MAX_CLIPBOX], clipbox_yoff[MAX_CLIPBOX];
    int16_t clipbox_ang[MAX_CLIPBOX], clipbox_vdist[MAX_CLIPBOX];  // angle from the facing; length of the offset
    int16_t clipbox_num;
    int16_t ang_tgt;                    // the angle it turns towards
    int16_t ang_orig;                   // the facing at set-up; rotations are measured from it
    int16_t spin_ang_base;              // the facing when the spin started
    int16_t spin_speed;                 // angle units per tic; 0 not spinning
    int16_t spin_ang;                   // accumulated spin
    int16_t turn_speed;                 // turns by 1/2^turn_speed of the remaining angle per move
    int16_t bob_sine_ndx, bob_speed;    // bob phase and its clock shift
    int16_t op_main_sector;             // the map sector under the pivot; -1 until found
    int16_t save_vel, save_spin_speed;  // kept while waiting for the match event (tag 726)
    int16_t match_event;  // restarts or steers the object; fired when it is destroyed; its explosion markers' match
    int16_t match_event_sprite;             // the SO_MATCH_EVENT marker, -1 none
    int16_t scale_type, scale_active_type;  // scaling mode and the mode a match switches to
    int16_t scale_dist, scale_speed, scale_dist_min, scale_dist_max, scale_rand_freq;
    int16_t scale_point_dist[MAX_SO_POINTS], scale_point_speed[MAX_SO_POINTS];
    int16_t scale_point_base_speed, scale_point_dist_min, scale_point_dist_max, scale_point_rand_freq;
    int16_t scale_x_mult, scale_y_mult;  // 256 = 1.0
    int16_t morph_wall_point;            // the wall whose point a morph moves (lotag 550), -1 none
    int16_t morph_ang, morph_speed, morph_dist_max, morph_rand_freq;
    int16_t morph_z_speed;
    int16_t morph_xoff, morph_yoff;             // pivot minus the current morph point
    int16_t limit_ang_center, limit_ang_delta;  // a turret's facing limit; centre -1 no limit
};

// Flags
#define SOBJ_SPEED_UP       0x1u
#define SOBJ_SLOW_DOWN      0x2u
#define SOBJ_ZUP            0x4u
#define SOBJ_ZDOWN          0x8u
#define SOBJ_ZDIFF_MODE     0x10u  // the floors follow the track points' heights
#define SOBJ_MOVE_VERTICAL  0x20u
#define SOBJ_SPRITE_OBJ     0x100u  // only the sprites move
#define SOBJ_DONT_ROTATE    0x200u
#define SOBJ_WAIT_FOR_EVENT 0x400u
#define SOBJ_HAS_WEAPON     0x800u
#define SOBJ_SYNC1          0x1000u
#define SOBJ_SYNC2          0x2000u
#define SOBJ_DYNAMIC        0x4000u  // the animators run at every move
#define SOBJ_ZMID_FLOOR     0x8000u  // bobbing on a track: the pivot height follows the centre floor
#define SOBJ_OPERATIONAL    0x20000u
#define SOBJ_KILLABLE       0x40000u
#define SOBJ_NO_DAMAGE      0x80000u   // the damage code skips it
#define SOBJ_UPDATE_ONCE    0x100000u  // home wall positions changed: refresh at the next move
#define SOBJ_NO_QUAKE       0x400000u
#define SOBJ_REMOTE_ONLY    0x800000u   // players cannot start operating it
#define SOBJ_RECT_CLIP      0x1000000u  // clipped by its four outline corners
#define SOBJ_WRECKED        0x2000000u

#define SO_TURRET_MGUN 96
#define SO_TURRET      97
#define SO_TANK        98
#define SO_BOAT        99

// The angle by which the object being moved turned in this move; riding players turn by it.
extern int32_t GlobSpeedSO;

// ---------------------------------------------------------------------------------------------------------------
// Set-up at level load (sobj.cpp)

// Every field as a fill with 0xFF bytes leaves it, but the pointers null; the pivot x marks the record free.
void SectorObjectReset(SECTOR_OBJECT &so);
// A sector tagged 501..599 starts (or reserves) object (tag - 500) / 5; the centre sector (501 + 5n) reads its
// markers, its sectors and its riders.
void SetupSectorObject(int16_t sectnum, int16_t tag);
// Collects the sectors, walls and sprites inside the object's corner markers.
void SectorObjectSetupBounds(SECTOR_OBJECT *sop);
// The first sprite on the sector-object marker list (500) with the hitag; null when none.
spriterec *FindBoundSprite(int16_t hitag);
// Records every object's wall home offsets and puts it on the nearest point of its track.
void PlaceSectorObjectsOnTracks(void);
// Finds the map sector under every object.
void PostSetupSectorObject(void);
// The map sector under the pivot, found with the object moved out of the world; kept once found.
void FindMainSector(SECTOR_OBJECT *sop);
// Moves the pivot to (x, y), keeping the facing (the angle is not used).
void PlaceSectorObject(SECTOR_OBJECT *sop, int16_t ang, int32_t x, int32_t y);
// Load-time refusals of sector objects the records cannot hold; false with a message naming the map, the object
// and its centre sector.
bool SectorObjectLevelCheck(const char *mapname, char *msg, size_t msgsize);

// ---------------------------------------------------------------------------------------------------------------
// The body mover (sobjbody.cpp)

// Places the walls at the object's pose, moved by (dx, dy), then moves its sprites and riders; dynamic runs the
// pre- and post-move animators around it.
void RefreshPoints(SECTOR_OBJECT *sop, int32_t nx, int32_t ny, bool dynamic);
// Moves the pivot by (nx, ny) and turns walls, sprites and riders to the absolute rotation.
void MovePoints(SECTOR_OBJECT *sop, int16_t delta_ang, int32_t nx, int32_t ny);
// Carries and turns one riding player.
void MovePlayer(PlayerRec *pp, SECTOR_OBJECT *sop, int32_t nx, int32_t ny);
// The object in use whose sectors hold the sector; null when none.
SECTOR_OBJECT *DetectSectorObject(sectorrec *sectph);
// The object in use that owns the wall (or the other side of its outer loop); null when none.
SECTOR_OBJECT *DetectSectorObjectByWall(wallrec *wph);
// Folds every movable wall point of a destroyed object onto (nx, ny).
void CollapseSectorObject(SECTOR_OBJECT *sop, int32_t nx, int32_t ny);
// Removes the object's carried sprites (spawn spots stay) and empties its sprite list.
void KillSectorObjectSprites(SECTOR_OBJECT *sop);
// Relinks every carried sprite into the sector under it.
void UpdateSectorObjectSprites(SECTOR_OBJECT *sop);
