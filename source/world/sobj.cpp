// Sector objects: groups of sectors that move as one body, read from the map and placed on their tracks.
#include "sobj.h"

#include "build.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "jweapon.h"
#include "morph.h"
#include "player.h"
#include "sector.h"
#include "sobjmove.h"
#include "sobjop.h"
#include "sprite.h"
#include "track.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

// Turns tagged map sectors, with the walls and sprites in their box, into movable bodies held in
// the SectorObject records. SetupSectorObject claims a record, applies the marker sprites of the
// centre sector and gathers what the box holds; PlaceSectorObjectsOnTracks then stores wall
// offsets and picks a starting track point, and PostSetupSectorObject looks up the map sector
// beneath each object. SectorObjectReset has to fill the records first, because later steps read
// its -1 as "not set yet". SectorObjectLevelCheck repeats the set-up's choices on the raw map and
// reports the first object that does not fit the records.
#define SO_FREE              0x7FFFFFFF  // pivot x of a free record, and where an object goes out of the world
#define SECTFX_SECTOR_OBJECT 0x1000      // sector extra: the sector belongs to a sector object
#define WALLFX_SECTOR_OBJECT 0x40        // wall extra: the wall belongs to a sector object
#define SO_OPERATED_FIRST    90          // tracks from here on name objects a player operates
#define ST1_PIC              2307        // the marker picture

// Marker kinds (hitag of a marker sprite) read here.
enum SoMarker : int16_t {
    SO_ANGLE = 16,
    SECT_SO_CENTER = 27,
    SECT_SO_SINK_DEST = 33,
    SECT_SO_SPRITE_OBJ = 31,
    SECT_SO_CLIP_DIST = 39,
    SECT_SO_DONT_ROTATE = 45,
    SO_SET_SPEED = 49,
    SO_SPIN = 50,
    SO_SPIN_REVERSE = 51,
    SO_BOB_START = 52,
    SO_TURN_SPEED = 55,
    SO_SHOOT_POINT = 62,
    SO_SYNC1 = 64,
    SO_SYNC2 = 65,
    SO_LIMIT_TURN = 68,
    SO_MATCH_EVENT = 70,
    SO_TORNADO = 73,
    SO_FLOOR_MORPH = 74,
    SO_AMOEBA = 75,
    SO_MAX_DAMAGE = 76,
    SO_RAM_DAMAGE = 77,
    SO_CLIP_BOX = 78,
    SO_KILLABLE = 80,
    SO_AUTO_TURRET = 81,
    SO_SCALE_INFO = 100,
    SO_SCALE_POINT_INFO = 101,
    SO_SCALE_XY_MULT = 102,
    SO_DRIVABLE_ATTRIB = 147,
};

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

static int16_t SoIndex(const SECTOR_OBJECT *sop) { return (int16_t)(sop - SectorObject); }
// A record that was only reserved by a side tag keeps the free pivot, so the placing passes skip
// it; SetupSectorObject makes it used when it writes the centre sector's midpoint into xmid.
static bool SoUsed(const SECTOR_OBJECT &so) { return so.xmid != SO_FREE; }
// Differences of map coordinates wrap as the engine's 32-bit arithmetic does (an object out of the world sits at
// 2147483647); the callers keep what fits their fields.
static int32_t WrapSub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

void SectorObjectReset(SECTOR_OBJECT &so)
{
    // The byte fill leaves -1 in the integer fields, and several steps depend on it: num_sectors
    // -1 asks for the defaults, vel -1 means no speed marker was met, sp_num -1 is an empty slot
    // and op_main_sector -1 means the search is still to be done. Pointers cannot hold that
    // pattern as null, so they are cleared one by one.
    std::memset(&so, 0xFF, sizeof(so));
    for (sectorrec *&p : so.sectp) p = nullptr;
    so.PreMoveAnimator = so.PostMoveAnimator = so.Animator = nullptr;
    so.xmid = SO_FREE;
}

spriterec *FindBoundSprite(int16_t hitag)
{
    // Returns the first match in list order, or null. A caller that uses up a marker kills it,
    // which lets the next search for the same hitag find the following one.
    for (int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag) return &sprite[i];
    return nullptr;
}

// The defaults of a record at its first use after the level load's fill.
static void SectorObjectDefaults(SECTOR_OBJECT *sop)
{
    for (sectorrec *&p : sop->sectp) p = nullptr;
    sop->PreMoveAnimator = sop->PostMoveAnimator = sop->Animator = nullptr;
    // Going from -1 to 0 also marks the record as initialised, so further sectors with tags of the
    // same object leave its values alone. The fields left out here, such as vel, sp_num and
    // op_main_sector, must keep their -1 for the later tests.
    sop->num_sectors = 0;
    sop->flags = 0;
    sop->clipbox_num = 0;
    sop->bob_amt = 0;
    sop->vel_rate = 6;
    sop->z_rate = 256;
    sop->zdelta = sop->z_tgt = 0;
    sop->wait_tics = 0;
    sop->spin_speed = sop->spin_ang = sop->ang_orig = 0;
    sop->clipdist = 1024;
    sop->target_dist = 0;
    sop->turn_speed = 4;
    sop->ang = sop->ang_moving = sop->ang_tgt = 0;
    sop->ram_damage = 0;
    sop->max_damage = -9999;
    sop->scale_type = sop->scale_dist = 0;
    sop->scale_speed = 20;
    sop->scale_dist_min = -1024;
    sop->scale_dist_max = 1024;
    sop->scale_rand_freq = 8;
    sop->scale_x_mult = sop->scale_y_mult = 256;
    sop->morph_ang = (int16_t)(krand1() & 2047);
    sop->morph_z_speed = 20;
    sop->morph_speed = 32;
    sop->morph_dist_max = 1024;
    sop->morph_rand_freq = 64;
    sop->morph_xoff = sop->morph_yoff = 0;
    sop->drive_angspeed = sop->drive_angslide = sop->drive_speed = sop->drive_slide = sop->crush_z = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading an object out of the map

// Acts on one marker of the centre sector; false when the marker stays in the map.
static bool SectorObjectMarker(SECTOR_OBJECT *sop, spriterec *sp)
{
    // Markers act in the order of the sector's sprite list, so where two write the same field the
    // later one wins. The child sprite's user record is needed by the damage marker, which is why
    // the child is spawned before the markers are read.
    UserRec *cu = sop->sp_child >= 0 ? User[sop->sp_child] : nullptr;
    switch (sp->hitag) {
    case SO_ANGLE:
        // The spin base is set here as well as in the spin markers, so the angle marker and a spin
        // marker give the same base whichever comes first.
        sop->ang = sop->ang_moving = sop->ang_orig = sop->spin_ang_base = sp->ang;
        sop->spin_ang = 0;
        return true;
    case SECT_SO_SPRITE_OBJ: sop->flags |= SOBJ_SPRITE_OBJ; return true;
    case SECT_SO_CLIP_DIST: sop->clipdist = sp->lotag; return true;
    case SECT_SO_DONT_ROTATE: sop->flags |= SOBJ_DONT_ROTATE; return true;
    // The lotag counts in steps of 256: a lotag of 8 gives 2048, the same speed an object gets
    // when it has no speed marker.
    case SO_SET_SPEED: sop->vel = sop->vel_tgt = sp->lotag * 256; return true;
    case SO_SPIN:
        // A second spin marker finds the spin already set and stays where the map put it.
        if (sop->spin_speed != 0) return false;
        sop->spin_speed = sp->lotag;
        sop->spin_ang_base = sop->ang;
        return true;
    case SO_SPIN_REVERSE:
        // The sign of the lotag does not matter: 12 and -12 both give a spin of -12. Unlike the
        // plain spin marker, this one replaces a spin that is already set.
        sop->spin_speed = (int16_t) - (sp->lotag < 0 ? -sp->lotag : sp->lotag);
        sop->spin_ang_base = sop->ang;
        return true;
    case SO_BOB_START:
        sop->bob_sine_ndx = 0;
        sop->bob_speed = 4;
        sop->bob_amt = sp->lotag * 256;
        return true;
    case SO_TURN_SPEED: sop->turn_speed = sp->lotag; return true;
    case SO_SYNC1: sop->flags |= SOBJ_SYNC1; return true;
    case SO_SYNC2: sop->flags |= SOBJ_SYNC2; return true;
    case SO_LIMIT_TURN:
        sop->limit_ang_center = sp->ang;
        sop->limit_ang_delta = sp->lotag;
        return true;
    case SO_MATCH_EVENT:
        sop->match_event = sp->lotag;
        // The record keeps the sprite's index, so the marker has to stay in the map; returning
        // false keeps the caller from killing it.
        sop->match_event_sprite = (int16_t)(sp - sprite);
        return false;
    case SO_TORNADO:
        sop->flags |= SOBJ_DYNAMIC;
        // The tornado brings its own values for speed, spin, scaling and morphing. A scale or
        // spin-reverse marker later in the list still overwrites the fields they share, while a
        // plain spin marker finds 16 already there and is left alone.
        sop->vel = 120;
        sop->spin_ang_base = sop->ang;
        sop->scale_type = 4;
        sop->spin_speed = 16;
        sop->Animator = DoTornadoObject;
        sop->PreMoveAnimator = ScaleSectorObject;
        sop->PostMoveAnimator = MorphTornado;
        sop->clipdist = 2500;
        sop->morph_speed = 16;
        sop->morph_z_speed = 6;
        sop->morph_dist_max = 1024;
        sop->morph_rand_freq = 8;
        sop->scale_dist_min = -768;
        return true;
    case SO_FLOOR_MORPH:
        sop->flags |= SOBJ_DYNAMIC;
        sop->scale_type = 0;
        sop->morph_speed = 120;
        sop->morph_z_speed = 7;
        sop->PostMoveAnimator = MorphFloor;
        sop->morph_dist_max = 4000;
        sop->morph_rand_freq = 8;
        return true;
    case SO_AMOEBA:
        sop->flags |= SOBJ_DYNAMIC;
        sop->scale_type = 5;
        sop->PreMoveAnimator = ScaleSectorObject;
        // Clearing the distances is needed because the reset left -1 in each of them and the
        // defaults do not touch the per-point arrays.
        for (int16_t &d : sop->scale_point_dist) d = 0;
        sop->scale_point_base_speed = (int16_t)(RandomRange(8) + 4);
        for (int16_t &s : sop->scale_point_speed) s = (int16_t)(RandomRange(8) + 4);
        sop->scale_point_dist_min = -256;
        sop->scale_point_dist_max = 256;
        sop->scale_point_rand_freq = 32;
        return true;
    case SO_MAX_DAMAGE:
        if (cu) cu->MaxHealth = sp->lotag;
        // The child's health comes from the lotag alone, while the object's own limit prefers xvel
        // and falls back to the lotag when xvel is 0. With lotag 200 and xvel 50 the child gets
        // 200 and the object 50.
        sop->max_damage = sp->xvel ? sp->xvel : sp->lotag;
        if (sp->clipdist == 1) sop->flags |= SOBJ_NO_DAMAGE;
        return true;
    case SO_RAM_DAMAGE: sop->ram_damage = sp->lotag; return true;
    case SO_KILLABLE: sop->flags |= SOBJ_KILLABLE; return true;
    case SO_AUTO_TURRET: sop->Animator = DoAutoTurretObject; return true;
    case SO_SCALE_INFO: {
        sop->flags |= SOBJ_DYNAMIC;
        sop->scale_speed = sp->lotag;
        // The marker gives the inward limit as a positive number: xvel 512 becomes a minimum of
        // -512.
        sop->scale_dist_min = (int16_t)-sp->xvel;
        sop->scale_dist_max = sp->yvel;
        sop->scale_type = sp->ang;
        // zvel packs two values: the high byte is the active type and the low byte the random
        // frequency. A zvel of 0x0210 gives type 2 and frequency 16; a low byte of 0 falls back to
        // 8. The cast to unsigned keeps a negative zvel from spreading its sign into the type.
        sop->scale_active_type = (int16_t)((uint16_t)sp->zvel >> 8);
        const int16_t freq = (int16_t)(sp->zvel & 0xFF);
        sop->scale_rand_freq = freq ? freq : 8;
        // The marker's clipdist picks the starting size: 0 starts at the minimum, 1 at the
        // maximum, and other values leave the distance as it was, which is 0 after the defaults.
        if (sp->clipdist == 0) sop->scale_dist = sop->scale_dist_min;
        else if (sp->clipdist == 1) sop->scale_dist = sop->scale_dist_max;
        return true;
    }
    case SO_SCALE_POINT_INFO: {
        for (int16_t &d : sop->scale_point_dist) d = 0;
        sop->scale_point_base_speed = sp->lotag;
        for (int16_t &s : sop->scale_point_speed) s = sp->lotag;
        const int16_t freq = (int16_t)(sp->ang & 255);
        sop->scale_point_rand_freq = freq ? freq : 64;
        sop->scale_point_dist_min = (int16_t)-sp->xvel;
        sop->scale_point_dist_max = sp->yvel;
        return true;
    }
    case SO_SCALE_XY_MULT:
        // A zero means "not given", so the marker can change one axis and leave the other at its
        // earlier factor, 256 by default.
        if (sp->xvel) sop->scale_x_mult = sp->xvel;
        if (sp->yvel) sop->scale_y_mult = sp->yvel;
        return true;
    case SO_DRIVABLE_ATTRIB: {
        sop->drive_angspeed = sp->lotag * 32;
        // A marker's clip distance of 32 is the editor's default, which reads as none.
        sop->drive_angslide = (sp->clipdist == 0 || sp->clipdist == 32) ? 1 : sp->clipdist;
        sop->drive_speed = sp->yvel * 32;
        // Only the high byte of zvel is used, and 0 is raised to 1, so drive_slide ends up between
        // 1 and 255.
        const int32_t slide = (uint16_t)sp->zvel >> 8;
        sop->drive_slide = slide ? slide : 1;
        if (sp->extra & 0x40) sop->flags |= SOBJ_NO_QUAKE;
        if (sp->extra & 0x100) sop->flags |= SOBJ_REMOTE_ONLY;
        if (sp->extra & 0x200) {
            sop->flags |= SOBJ_RECT_CLIP;
            // The height of the marker itself becomes the crush height, and only when the
            // rectangular clip bit 0x200 is set; otherwise crush_z keeps the 0 from the defaults.
            sop->crush_z = sp->z;
        }
        return false;
    }
    default: return false;
    }
}

void SetupSectorObject(int16_t sectnum, int16_t tag)
{
    // Each object owns five tags from 500 up, and the one with remainder 1 names its centre
    // sector. Tag 511 gives object 2 and remainder 1, so that sector is its centre; tag 512 also
    // gives object 2 but only reserves the record.
    const int32_t n = (tag - 500) / 5;
    if (n < 0 || n >= MAX_SECTOR_OBJECTS || sectnum < 0 || sectnum >= numsectors) return;
    SECTOR_OBJECT *sop = &SectorObject[n];
    // This comes before the test for the centre tag because the sectors may arrive in any order:
    // whichever tag of the object is met first fills the defaults, and later ones find num_sectors
    // at 0 and skip them.
    if (sop->num_sectors == -1) SectorObjectDefaults(sop);
    if ((tag - 500) % 5 != 1) return;  // the other tags only reserve the object

    sop->mid_sector = sectnum;
    SectorMidPoint(sectnum, &sop->xmid, &sop->ymid, &sop->zmid);
    sop->dir = 1;
    // The track number has to be taken here, since the sector's hitag is wiped further down.
    sop->track = sector[sectnum].hitag;

    // The child goes in before the markers and the bounds are read: the damage marker writes its
    // health and SectorObjectSetupBounds its radius. Its own status list keeps the marker loop
    // below from taking it for a marker.
    sop->sp_child = SpawnSprite(STAT_SO_SP_CHILD, 0, nullptr, sectnum, sop->xmid, sop->ymid, sop->zmid, 0, 0);
    if (sop->sp_child >= 0) {
        UserRec *cu = User[sop->sp_child];
        cu->Flags2 |= U2_OBJECT_SPRITE;
        cu->SectObj = sop;
    }

    for (int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        // The link is saved first because KillSprite takes the sprite off the list being walked.
        next = nextspritesect[i];
        if (sprite[i].statnum != STAT_ST1) continue;
        if (SectorObjectMarker(sop, &sprite[i])) KillSprite(i);
    }

    // Still -1 from the reset means that no marker set a speed. The test has to wait until the
    // whole list is read, and a speed marker of 0 is respected as a real value.
    if (sop->vel == -1) sop->vel = sop->vel_tgt = 2048;

    // The bounds are gathered after the markers because they depend on them: clip box angles are
    // measured from the object's angle, and the sprite-object flag changes how rider heights are
    // stored. A clip box also resets clipdist to 0, which has to win over a clip distance marker.
    SectorObjectSetupBounds(sop);

    // These objects wait for a player, so the turrets, the tank and the boat drop the speed set
    // above. For the boat the bob values written here also replace those of a bob marker.
    if (sop->track >= SO_OPERATED_FIRST) {
        sop->flags |= SOBJ_OPERATIONAL;
        if (sop->track == SO_TURRET_MGUN || sop->track == SO_TURRET || sop->track == SO_TANK) {
            sop->vel = 0;
        } else if (sop->track == SO_BOAT) {
            sop->vel = 0;
            sop->bob_amt = 512;
            sop->bob_speed = 4;
        }
    }
    sector[sectnum].lotag = sector[sectnum].hitag = 0;

    if (sop->max_damage <= 0) VehicleSetSmoke(sop, SpawnVehicleSmoke);
}

// Strictly inside the box of the corner markers (a point on its edge is outside).
static bool InBox(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // All four tests must hold, so when the two corners are swapped and x1 lies right of x2,
    // nothing counts as inside.
    return x > x1 && x < x2 && y > y1 && y < y2;
}

// Sprites are carried only from these status lists. A shoot point is moved to a list that is not
// among them, so the walk does not meet it a second time.
static const int16_t RiderLists[] = {STAT_DEFAULT,          STAT_FAST_STEP,  STAT_ITEM,          STAT_TRAP,
                                     STAT_SPAWN_SPOT,       STAT_SOUND_SPOT, STAT_WALL_MOVE,     STAT_WALLBLOOD_QUEUE,
                                     STAT_EXPLODE_ON_MATCH, STAT_AMBIENT,    STAT_DELETE_SPRITE, STAT_SPAWN_TRIGGER};

// Makes one sprite inside the box carried by the object (or, for a clip box marker, a clip box).
static void SetupRider(SECTOR_OBJECT *sop, int16_t list, int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s] ? User[s] : SpawnUser(s, 0, nullptr);
    if (!u) return;
    u->RotNum = 0;
    u->OldX = sp->x;
    u->OldY = sp->y;
    u->OldZ = sp->z;

    // A shoot point changes list but goes on to take a carried slot below like any other rider,
    // whereas a clip box is turned into numbers in the record and its sprite is killed without
    // using a slot.
    if (list == STAT_DEFAULT && sp->hitag == SO_SHOOT_POINT) {
        sp->owner = -1;
        change_sprite_stat(s, STAT_SO_SHOOT_POINT);
        sp->cstat &= ~0x101;
    } else if (list == STAT_DEFAULT && sp->hitag == SO_CLIP_BOX) {
        // One clip box is enough to switch off the single round clip distance; from then on the
        // boxes carry the object's extent.
        sop->clipdist = 0;
        if (sop->clipbox_num < MAX_CLIPBOX) {  // more are refused by the level check
            const int16_t k = sop->clipbox_num++;
            // The offsets run from the marker to the pivot, while the angle below is taken the
            // other way, from the pivot to the marker, relative to the object's angle. With the
            // pivot at (1000, 1000) and a marker at (1300, 1400) the offsets are -300 and -400 and
            // the distance is 500. The 16-bit casts rely on the level check's distance limit.
            const int32_t dx = WrapSub(sop->xmid, sp->x), dy = WrapSub(sop->ymid, sp->y);
            sop->clipbox_dist[k] = sp->lotag;
            sop->clipbox_xoff[k] = (int16_t)dx;
            sop->clipbox_yoff[k] = (int16_t)dy;
            sop->clipbox_vdist[k] = (int16_t)ksqrt((uint32_t)((int64_t)dx * dx + (int64_t)dy * dy));
            const int16_t a = (int16_t)getangle(WrapSub(sp->x, sop->xmid), WrapSub(sp->y, sop->ymid));
            sop->clipbox_ang[k] = GetDeltaAngle(sop->ang, a);
        }
        KillSprite(s);
        return;
    }

    // Slots fill from the front and the first -1 ends the list, which the loops over sp_num rely
    // on when they stop at a negative entry.
    int k = 0;
    while (k < MAX_SO_SPRITE && sop->sp_num[k] != -1) k++;
    if (k >= MAX_SO_SPRITE) return;  // a full list carries no more (the level check refuses such maps)
    // Positions are kept as pivot minus sprite, so the pivot must be final by now. The height is
    // measured from the centre sector's floor for now; z grows downward, so a sprite at 4096 over
    // a floor at 8192 gets 4096.
    u->SaveX = WrapSub(sop->xmid, sp->x);
    u->SaveY = WrapSub(sop->ymid, sp->y);
    u->SaveZ = sector[sop->mid_sector].floorz - sp->z;
    u->SaveAng = sp->ang;
    u->spal = sp->pal;
    u->Flags |= U_ON_OBJECT;
    sop->sp_num[k] = s;

    // A sprite object measures its riders from its own pivot height instead, which is only known
    // once all riders are listed; SectorObjectSetupBounds fills in those heights at its end.
    if (sop->flags & SOBJ_SPRITE_OBJ) return;
    for (int16_t j = 0; j < sop->num_sectors; j++) {
        if (sop->sector[j] != sp->sectnum) continue;
        u->Flags |= U_OBJECT_MARK;
        // A rider standing in one of the object's own sectors is measured from that sector's floor
        // rather than the centre's. This works only because the sector list was completed before
        // the riders are gathered.
        u->SaveZ = sector[sp->sectnum].floorz - sp->z;
        break;
    }
}

void SectorObjectSetupBounds(SECTOR_OBJECT *sop)
{
    const int16_t n = SoIndex(sop);
    // The corner markers use the object's first two tags, as sprite hitags: object 3 looks for 515
    // as the upper-left and 516 as the lower-right corner.
    spriterec *upper = FindBoundSprite((int16_t)(500 + 5 * n));
    spriterec *lower = FindBoundSprite((int16_t)(501 + 5 * n));
    // A corner marker missing is refused by the level check; without the box the object holds nothing.
    if (!upper || !lower) return;
    // The corners are copied out before the markers are killed, since the rest of the set-up still
    // needs the box.
    const int32_t x1 = upper->x, y1 = upper->y, x2 = lower->x, y2 = lower->y;
    KillSprite((int16_t)(upper - sprite));
    KillSprite((int16_t)(lower - sprite));

    if (sop->sp_child >= 0 && User[sop->sp_child]) {
        // Three eighths of the mean of width and height, doubled by the sum: a box of 4096 by 2048
        // sums to 6144, a quarter of that is 1536, and taking off another quarter leaves 1152. The
        // 64-bit sum keeps a large box from overflowing.
        const int32_t r = (int32_t)((((int64_t)x2 - x1) + ((int64_t)y2 - y1)) >> 2);
        User[sop->sp_child]->Radius = r - (r >> 2);
    }

    // The centre marker carries no object number: each object takes the first one still on the
    // list and kills it. Set-up order therefore decides who gets which, and the level check has to
    // follow the same order. The pivot moves here, before any offset is measured from it.
    if (spriterec *c = FindBoundSprite(SECT_SO_CENTER)) {
        sop->xmid = c->x;
        sop->ymid = c->y;
        sop->zmid = c->z;
        KillSprite((int16_t)(c - sprite));
    }

    for (int16_t s = 0; s < numsectors; s++) {
        const sectorrec &sec = sector[s];
        // Testing the first point of each wall covers the whole outline, because a wall ends where
        // another one of its loop starts. One point on or beyond the box edge keeps the entire
        // sector out.
        bool inside = sec.wallnum > 0;
        for (int32_t w = sec.wallptr; inside && w < sec.wallptr + sec.wallnum; w++)
            inside = InBox(wall[w].x, wall[w].y, x1, y1, x2, y2);
        if (!inside || sop->num_sectors >= MAX_SO_SECTOR) continue;  // more are refused by the level check
        const int16_t k = sop->num_sectors++;
        sop->sectp[k] = &sector[s];
        sop->sector[k] = s;
        sector[s].extra |= SECTFX_SECTOR_OBJECT;
        sop->zorig_floor[k] = sec.floorz;
        sop->zorig_ceiling[k] = sec.ceilingz;
        // A sinking sector's original floor is recorded lower by its depth at 256 z units each: a
        // depth of 16 adds 4096, which is downward.
        if ((sec.extra & SECTFX_SINK) && SectUser[s]) sop->zorig_floor[k] += SectUser[s]->Depth * 256;
    }

    // Every object needs an outer loop; the level check refuses one without, so there is nothing to do here.
    for (int16_t k = 0; k < sop->num_sectors; k++) {
        const sectorrec &sec = sector[sop->sector[k]];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            // If several walls carry this lotag, the last one in sector and wall order is kept.
            if (wall[w].lotag == 550) sop->morph_wall_point = (int16_t)w;
            wall[w].extra |= WALLFX_SECTOR_OBJECT | WALLFX_DONT_STICK;
            // The other side of a shared wall is marked too, even when its sector does not belong
            // to the object, since that side moves along with the edge.
            if (wall[w].nextwall >= 0) wall[wall[w].nextwall].extra |= WALLFX_SECTOR_OBJECT | WALLFX_DONT_STICK;
        }
    }

    for (int16_t list : RiderLists) {
        for (int16_t i = headspritestat[list], next; i >= 0; i = next) {
            // The next link is taken beforehand because SetupRider may kill the sprite or move it
            // to another list.
            next = nextspritestat[i];
            const spriterec &sp = sprite[i];
            if (!InBox(sp.x, sp.y, x1, y1, x2, y2)) continue;
            if (list == STAT_DELETE_SPRITE && !(sp.extra & 0x80)) continue;
            SetupRider(sop, list, i);
        }
    }

    if (sop->flags & SOBJ_SPRITE_OBJ) {
        // Despite its name this finds the greatest z, which is the lowest point because z grows
        // downward. Riders at -2048, 0 and 4096 put the pivot at 4096 and get heights 6144, 4096
        // and 0. Without riders the pivot height stays as it was.
        int32_t top = INT32_MIN;
        for (int16_t s : sop->sp_num) {
            if (s < 0) break;
            if (sprite[s].z > top) top = sprite[s].z;
        }
        if (top != INT32_MIN) sop->zmid = top;
        for (int16_t s : sop->sp_num) {
            if (s < 0) break;
            if (User[s]) User[s]->SaveZ = sop->zmid - sprite[s].z;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Placing the objects

void PlaceSectorObjectsOnTracks(void)
{
    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SoUsed(so)) continue;
        // The defaults do not set this count, so it still holds the -1 of the reset and must be
        // zeroed before it serves as an index.
        so.num_walls = 0;
        for (int16_t k = 0; k < so.num_sectors; k++) {
            const sectorrec &sec = sector[so.sector[k]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                if (so.num_walls >= MAX_SO_POINTS) break;  // more are refused by the level check
                // The wall offsets run on through all sectors in the order of the object's sector
                // list, as pivot minus wall point. They fit 16 bits because the level check
                // refuses a wall farther away.
                so.xorig[so.num_walls] = (int16_t)WrapSub(so.xmid, wall[w].x);
                so.yorig[so.num_walls] = (int16_t)WrapSub(so.ymid, wall[w].y);
                so.num_walls++;
            }
        }

        // Objects without a track and those a player operates need only the offsets above; the
        // rest of the loop concerns track followers.
        if (so.track < 0 || so.track >= SO_OPERATED_FIRST || so.track >= MAX_TRACKS) continue;
        const TrackRec &t = Track[so.track];
        if (t.NumPoints <= 0 || !t.TrackPoint) {
            so.track = -1;
            continue;
        }
        int32_t best = 0x7FFFFFFF;
        for (int16_t j = 0; j < t.NumPoints; j++) {
            const int32_t d = Distance(so.xmid, so.ymid, t.TrackPoint[j].x, t.TrackPoint[j].y);
            // Only a strictly shorter distance replaces the choice, so of two equally near points
            // the earlier one wins.
            if (d < best) best = d, so.point = j;
        }
        NextTrackPoint(&so);
        // The point is read after NextTrackPoint has had its chance to change it, so the object
        // faces the point it will head for and not simply the nearest one.
        const TrackPointRec &p = t.TrackPoint[so.point];
        so.ang = so.ang_tgt = so.ang_moving = (int16_t)getangle(WrapSub(p.x, so.xmid), WrapSub(p.y, so.ymid));
    }
}

void PlaceSectorObject(SECTOR_OBJECT *sop, int16_t ang, int32_t x, int32_t y)
{
    (void)ang;
    // RefreshPoints takes a shift, not a position. The wrapped difference matters on the way out
    // of the world: from x -1000 to 2147483647 it is -2147482649, and adding that in 32 bits lands
    // exactly on the target.
    RefreshPoints(sop, WrapSub(x, sop->xmid), WrapSub(y, sop->ymid), false);
}

void FindMainSector(SECTOR_OBJECT *sop)
{
    // A sector found earlier ends the call at once. When the search finds none the field is
    // negative again, so another call would repeat it.
    if (sop->op_main_sector >= 0) return;
    // The pivot is saved because it goes out of the world with the object and is needed twice
    // more, for the search and for the way back.
    const int32_t sx = sop->xmid, sy = sop->ymid;
    // Walls the turning leaves alone (all of a never-turning object, and those with extra 0x1) follow the pivot one
    // move late: back from out of the world they would stay out there until the object's next move, and an object
    // that stands still never makes one. They come back to where the map put them.
    struct Kept {
        int32_t w, x, y;
    };
    std::vector<Kept> kept;
    if (!(sop->flags & SOBJ_SPRITE_OBJ)) {
        for (int16_t k = 0; k < sop->num_sectors; k++) {
            const sectorrec &sec = sector[sop->sector[k]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int16_t extra = wall[w].extra;
                // Walls with this flag stay in place during the move, so there is nothing to bring
                // back.
                if (extra & WALLFX_DONT_MOVE) continue;
                if ((sop->flags & SOBJ_DONT_ROTATE) || (extra & WALLFX_LOOP_DONT_SPIN))
                    kept.push_back({w, wall[w].x, wall[w].y});
            }
        }
    }
    // Out of the world the object's own sectors no longer hold the pivot, so the search finds the map beneath.
    PlaceSectorObject(sop, sop->ang, SO_FREE, SO_FREE);
    // The search takes this field as its starting sector, so it needs a valid number rather than
    // the -1 that marks it as unset.
    sop->op_main_sector = 0;
    updatesectorz(sx, sy, sop->zmid, &sop->op_main_sector);
    PlaceSectorObject(sop, sop->ang, sx, sy);
    for (const Kept &k : kept) {
        // A point on the outer loop is shared with the map around the object, so dragpoint brings
        // the neighbouring walls back too; other points are written directly.
        if (wall[k.w].extra & WALLFX_LOOP_OUTER) dragpoint((int16_t)k.w, k.x, k.y);
        else wall[k.w].x = k.x, wall[k.w].y = k.y;
    }
}

void PostSetupSectorObject(void)
{
    for (SECTOR_OBJECT &so : SectorObject)
        if (SoUsed(so)) FindMainSector(&so);
}

// ---------------------------------------------------------------------------------------------------------------
// The level check: objects the records cannot hold are refused before the set-up reads them

namespace {
struct SoCheck {
    const char *map;
    char *msg;
    size_t size;
    bool ok = true;
    void fault(int32_t n, int32_t centre, const char *what)
    {
        // Only the first fault is kept. Once ok is false the loops of the check run out, and the
        // message is not overwritten.
        if (!ok) return;
        std::snprintf(msg, size, "Map %s: sector object %d (centre sector %d): %s", map, n, centre, what);
        ok = false;
    }
};

// A marker sprite as the map holds it, before the sprite set-up files it.
bool RawMarker(const spriterec &sp) { return sp.statnum == STAT_DEFAULT && sp.picnum == ST1_PIC; }

// Marker kinds that the sprite set-up files on a list the objects carry sprites from.
bool RidingMarker(const spriterec &sp)
{
    // These kinds have to match what the set-up carries, or the count would refuse maps that fit
    // or let through maps that do not.
    switch (sp.hitag) {
    case SO_SHOOT_POINT:
    case 43:
    case 44:
    case 63:   // traps
    case 69:   // spawn spot
    case 103:  // wall mover
    case 134:  // sound spot
        return true;
    case 141: return (sp.extra & 0x80) != 0;  // delete marker that rides
    default: return false;
    }
}

// A map sprite the object would carry: markers of the riding kinds and every other sprite but track points and
// actors (the sprite set-up takes those to their own lists).
bool CountsAsRider(const spriterec &sp)
{
    if (sp.statnum != STAT_DEFAULT) return false;
    if (sp.picnum == ST1_PIC) return RidingMarker(sp);
    // Pictures in this range are track points unless the lotag is 257, in which case the sprite
    // counts as a rider. RawTrackPoint leaves out the same lotag.
    if (sp.picnum >= 1900 && sp.picnum <= 2000 && sp.lotag != 257) return false;
    return !ActorKindPicture(sp.picnum);
}

// A point of track t as the map holds it.
bool RawTrackPoint(const spriterec &sp, int32_t t)
{
    // A point may already be filed on its track's status list or still be a plain sprite with the
    // track's picture. For track 12 that means status TRACK_STAT_FIRST + 12 or picture
    // TRACK_PIC_FIRST + 12.
    if (sp.statnum == TRACK_STAT_FIRST + t) return true;
    return sp.statnum == STAT_DEFAULT && sp.picnum == TRACK_PIC_FIRST + t && !(sp.cstat & 0x10) && sp.lotag != 257;
}

// Takes 64 bits so that a difference of two map coordinates arrives unwrapped; the same difference
// in 32 bits could wrap round and seem to fit.
bool Fits16(int64_t d) { return d >= -32768 && d <= 32767; }
}  // namespace

// The main-sector search of the set-up on the map as it stands: the object's walls go out of the world (dragging
// the other sides of its outer loop, which opens the hole it sits in), the sector under the pivot is looked up,
// and every wall comes back to where it was.
static bool TornadoFindsMainSector(const bool *member, int32_t px, int32_t py, int32_t pz)
{
    // All walls are saved, not just the object's, because dragpoint also moves points of the
    // surrounding sectors. Wall w has its x at index 2w and its y at 2w + 1.
    std::vector<int32_t> keep((size_t)numwalls * 2);
    for (int32_t w = 0; w < numwalls; w++) keep[(size_t)w * 2] = wall[w].x, keep[(size_t)w * 2 + 1] = wall[w].y;
    for (int16_t s = 0; s < numsectors; s++) {
        if (!member[s]) continue;
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            if (wall[w].extra & WALLFX_DONT_MOVE) continue;
            // The shift would put the pivot exactly on SO_FREE. It starts from the saved
            // coordinates because an earlier dragpoint may already have moved this wall, and
            // shifting it again would send it somewhere else.
            const int32_t x = (int32_t)((uint32_t)SO_FREE - (uint32_t)px + (uint32_t)keep[(size_t)w * 2]);
            const int32_t y = (int32_t)((uint32_t)SO_FREE - (uint32_t)py + (uint32_t)keep[(size_t)w * 2 + 1]);
            if (wall[w].extra & WALLFX_LOOP_OUTER) dragpoint((int16_t)w, x, y);
            else wall[w].x = x, wall[w].y = y;
        }
    }
    // Starts from sector 0 as FindMainSector does, so both searches begin alike; a negative result
    // means no sector holds the pivot.
    int16_t found = 0;
    updatesectorz(px, py, pz, &found);
    for (int32_t w = 0; w < numwalls; w++) wall[w].x = keep[(size_t)w * 2], wall[w].y = keep[(size_t)w * 2 + 1];
    return found >= 0;
}

bool SectorObjectLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    SoCheck c{mapname ? mapname : "", msg, msgsize};
    // The message starts out empty, so a map that passes leaves no text behind; a buffer of size 0
    // is not touched.
    if (msgsize) msg[0] = 0;
    char what[160];

    // The set-up hands the centre markers out in list order: the objects in centre-sector order take the
    // markers in sprite order.
    int32_t centremarker[MAX_SECTOR_OBJECTS];
    {
        int32_t order[MAX_SECTOR_OBJECTS], count = 0;
        for (int16_t s = 0; s < numsectors; s++) {
            const int32_t tag = sector[s].lotag;
            if (tag < 501 || tag >= 600 || (tag - 500) % 5 != 1) continue;
            const int32_t n = (tag - 500) / 5;
            // An object is entered at its first centre sector only. A second one would shift the
            // markers of every later object; it is reported separately further down.
            bool first = true;
            for (int32_t k = 0; k < count; k++) first = first && order[k] != n;
            if (first) order[count++] = n;
        }
        // The cursor only moves forward, so each centre marker is handed out once. An object that
        // gets none keeps -1 and is measured from the middle of its centre sector.
        int32_t next = 0;
        for (int32_t &m : centremarker) m = -1;
        for (int32_t k = 0; k < count; k++) {
            while (next < MAXSPRITES && !(RawMarker(sprite[next]) && sprite[next].hitag == SECT_SO_CENTER)) next++;
            if (next < MAXSPRITES) centremarker[order[k]] = next++;
        }
    }

    for (int32_t n = 0; n < MAX_SECTOR_OBJECTS && c.ok; n++) {
        const int16_t tag = (int16_t)(501 + 5 * n);
        int16_t centre = -1;
        // The walk goes on after the first hit, since a second sector with the same tag is a
        // fault.
        for (int16_t s = 0; s < numsectors && c.ok; s++) {
            if (sector[s].lotag != tag) continue;
            if (centre < 0) {
                centre = s;
            } else {
                std::snprintf(what, sizeof(what), "sector %d is a second centre sector (lotag %d)", s, tag);
                c.fault(n, centre, what);
            }
        }
        if (centre < 0 || !c.ok) continue;

        const spriterec *upper = nullptr, *lower = nullptr;
        for (int32_t i = 0; i < MAXSPRITES; i++) {
            const spriterec &sp = sprite[i];
            if (!RawMarker(sp)) continue;
            if (!upper && sp.hitag == 500 + 5 * n) upper = &sp;
            if (!lower && sp.hitag == 501 + 5 * n) lower = &sp;
        }
        if (!upper || !lower) {
            // When both corners are missing the upper-left one is named; the lower-right one is
            // named only if the other was found.
            std::snprintf(what, sizeof(what), "no corner marker %d (%s corner of the box)",
                          upper ? 501 + 5 * n : 500 + 5 * n, upper ? "lower-right" : "upper-left");
            c.fault(n, centre, what);
            continue;
        }
        const int32_t x1 = upper->x, y1 = upper->y, x2 = lower->x, y2 = lower->y;

        int32_t px, py, pz;
        SectorMidPoint(centre, &px, &py, &pz);
        // The distances below must be measured from the pivot the set-up will really use, so a
        // centre marker takes precedence over the sector's midpoint here as well.
        if (centremarker[n] >= 0) {
            const spriterec &m = sprite[centremarker[n]];
            px = m.x, py = m.y, pz = m.z;
        }

        int32_t sectors = 0, walls = 0;
        bool outer = false;
        // Starts empty for each object and is used twice later, to find a sink destination in its
        // sectors and to move its walls for the tornado search.
        bool member[MAXSECTORS] = {};
        for (int16_t s = 0; s < numsectors && c.ok; s++) {
            const sectorrec &sec = sector[s];
            bool inside = sec.wallnum > 0;
            for (int32_t w = sec.wallptr; inside && w < sec.wallptr + sec.wallnum; w++)
                inside = InBox(wall[w].x, wall[w].y, x1, y1, x2, y2);
            if (!inside) continue;
            member[s] = true;
            if (++sectors > MAX_SO_SECTOR) {
                std::snprintf(what, sizeof(what), "more than %d sectors inside its box", MAX_SO_SECTOR);
                c.fault(n, centre, what);
            }
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum && c.ok; w++) {
                if (wall[w].extra & WALLFX_LOOP_OUTER) outer = true;
                if (++walls > MAX_SO_POINTS) {
                    std::snprintf(what, sizeof(what), "more than %d walls inside its box", MAX_SO_POINTS);
                    c.fault(n, centre, what);
                } else if (!Fits16((int64_t)px - wall[w].x) || !Fits16((int64_t)py - wall[w].y)) {
                    std::snprintf(what, sizeof(what), "wall %d lies farther than 32767 from the pivot (x %d, y %d)", w,
                                  px, py);
                    c.fault(n, centre, what);
                }
            }
        }
        if (!c.ok) break;
        if (!outer) {
            c.fault(n, centre, "no wall of its sectors is tagged as the outer loop (extra 0x10)");
            break;
        }

        int32_t riders = 0, clipboxes = 0;
        for (int32_t i = 0; i < MAXSPRITES && c.ok; i++) {
            const spriterec &sp = sprite[i];
            if (sp.statnum >= MAXSTATUS || !InBox(sp.x, sp.y, x1, y1, x2, y2)) continue;
            if (RawMarker(sp) && sp.hitag == SO_CLIP_BOX) {
                const int64_t dx = (int64_t)px - sp.x, dy = (int64_t)py - sp.y;
                if (++clipboxes > MAX_CLIPBOX) {
                    std::snprintf(what, sizeof(what), "more than %d clip boxes", MAX_CLIPBOX);
                    c.fault(n, centre, what);
                } else if (dx * dx + dy * dy > 32767LL * 32767LL) {
                    std::snprintf(what, sizeof(what), "clip box sprite %d lies farther than 32767 from the pivot", i);
                    c.fault(n, centre, what);
                }
            } else if (CountsAsRider(sp) && ++riders > MAX_SO_SPRITE) {
                std::snprintf(what, sizeof(what), "more than %d sprites to carry", MAX_SO_SPRITE);
                c.fault(n, centre, what);
            }
        }

        bool tornado = false, sinkdest = false;
        for (int32_t i = 0; i < MAXSPRITES && c.ok; i++) {
            const spriterec &sp = sprite[i];
            if (!RawMarker(sp)) continue;
            // The value is used as a shift count, and shifting a 32-bit number by less than 0 or
            // more than 31 has no defined result. The same range is demanded of the track tags 707
            // and 718 below.
            if (sp.sectnum == centre && sp.hitag == SO_TURN_SPEED && (sp.lotag < 0 || sp.lotag > 31)) {
                std::snprintf(what, sizeof(what), "turn speed shift %d is outside 0..31", sp.lotag);
                c.fault(n, centre, what);
            }
            if (sp.sectnum == centre && sp.hitag == SO_TORNADO) tornado = true;
            if (sp.hitag == SECT_SO_SINK_DEST && sp.sectnum >= 0 && sp.sectnum < numsectors && member[sp.sectnum])
                sinkdest = true;
        }

        const int32_t track = sector[centre].hitag;
        // Only tracks that the object follows by itself are examined; numbers from 90 up name
        // operated objects.
        if (track >= 0 && track < SO_OPERATED_FIRST) {
            for (int32_t i = 0; i < MAXSPRITES && c.ok; i++) {
                const spriterec &sp = sprite[i];
                if (sp.statnum >= MAXSTATUS || !RawTrackPoint(sp, track)) continue;
                if ((sp.lotag == 707 || sp.lotag == 718) && (sp.hitag < 0 || sp.hitag > 31)) {
                    std::snprintf(what, sizeof(what), "track %d point sprite %d: tag %d shift %d is outside 0..31",
                                  track, i, sp.lotag, sp.hitag);
                    c.fault(n, centre, what);
                } else if (sp.lotag == 723 && !sinkdest) {
                    std::snprintf(what, sizeof(what),
                                  "track %d point sprite %d sinks it (tag 723), but none of its "
                                  "sectors is a sink destination",
                                  track, i);
                    c.fault(n, centre, what);
                }
            }
        }

        // Runs last and only if nothing else failed, because it moves the map's walls for a moment
        // and puts them back.
        if (tornado && c.ok && !TornadoFindsMainSector(member, px, py, pz))
            c.fault(n, centre, "a tornado needs a map sector under its pivot, and none is there");
    }
    return c.ok;
}
