// Tracks: the paths laid out in the map that sector objects and actors follow.
#include "track.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "player.h"
#include "ripper.h"
#include "rooms.h"
#include "sobjop.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "switch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Turns map point sprites into arrays of points and moves actors along them. TrackSetup empties
// the Track table, makes numbered tracks from status lists 200 up, then lets quick markers fill
// entries still without points. PlaceActorsOnTracks and ActorFindTrack tie actors to a track.
// ActorFollowTrack then steers toward the current point, lets ActorTrackDecide act on its tag
// within 200 units, and steps on by the actor's direction. The occupied flag in the shared table
// keeps ActorFindTrack off a taken track until the actor leaves. TrackLevelCheck reads the raw
// sprites, so it has to run before TrackSetup consumes them.
TrackRec Track[MAX_TRACKS];

// ---------------------------------------------------------------------------------------------------------------
// The point tags

// Who acts on each tag that does something; the names are the ones the editor's captions show.
const TrackTagRec TrackTagTable[] = {
    {700, TRACK_TAG_SOBJ | TRACK_TAG_ACTOR, "TRACK_START"},
    {701, TRACK_TAG_SOBJ | TRACK_TAG_ACTOR, "TRACK_END"},
    {702, TRACK_TAG_SOBJ, "TRACK_SPEED"},
    {703, TRACK_TAG_SOBJ, "TRACK_STOP"},
    {704, TRACK_TAG_SOBJ, "TRACK_REVERSE"},
    {705, TRACK_TAG_SOBJ, "TRACK_SPEED_UP"},
    {706, TRACK_TAG_SOBJ, "TRACK_SLOW_DOWN"},
    {707, TRACK_TAG_SOBJ, "TRACK_VEL_RATE"},
    {709, TRACK_TAG_SOBJ, "TRACK_SO_FLOOR_RAISE"},
    {710, TRACK_TAG_SOBJ, "TRACK_SO_FLOOR_LOWER"},
    {711, TRACK_TAG_SOBJ, "TRACK_ZRATE"},
    {712, TRACK_TAG_SOBJ, "TRACK_ZDIFF_MODE"},
    {715, TRACK_TAG_SOBJ, "TRACK_SPIN"},
    {716, TRACK_TAG_SOBJ, "TRACK_SPIN_STOP"},
    {717, TRACK_TAG_SOBJ, "TRACK_BOB_START"},
    {718, TRACK_TAG_SOBJ, "TRACK_BOB_SPEED"},
    {719, TRACK_TAG_SOBJ, "TRACK_BOB_STOP"},
    {720, TRACK_TAG_SOBJ, "TRACK_SPIN_REVERSE"},
    {723, TRACK_TAG_SOBJ, "TRACK_SO_SINK"},
    {724, TRACK_TAG_SOBJ, "TRACK_SO_FORM_WHIRLPOOL"},
    {725, TRACK_TAG_SOBJ, "TRACK_MOVE_VERTICAL"},
    {726, TRACK_TAG_SOBJ, "TRACK_WAIT_FOR_EVENT"},
    {728, TRACK_TAG_SOBJ, "TRACK_MATCH_EVERYTHING"},
    {729, TRACK_TAG_SOBJ, "TRACK_MATCH_EVERYTHING_ONCE"},
    {752, TRACK_TAG_ACTOR, "TRACK_ACTOR_REVERSE"},
    {753, TRACK_TAG_ACTOR, "TRACK_ACTOR_SPEED_UP"},
    {754, TRACK_TAG_ACTOR, "TRACK_ACTOR_SLOW_DOWN"},
    {755, TRACK_TAG_ACTOR, "TRACK_ACTOR_VEL_RATE"},
    {759, TRACK_TAG_ACTOR, "TRACK_ACTOR_ZDIFF_MODE"},
    {770, TRACK_TAG_ACTOR, "TRACK_ACTOR_STAND"},
    {771, TRACK_TAG_ACTOR, "TRACK_ACTOR_JUMP"},
    {772, TRACK_TAG_ACTOR, "TRACK_ACTOR_CRAWL"},
    {773, TRACK_TAG_ACTOR, "TRACK_ACTOR_SWIM"},
    {774, TRACK_TAG_ACTOR, "TRACK_ACTOR_FLY"},
    {776, TRACK_TAG_ACTOR, "TRACK_ACTOR_SIT"},
    {777, TRACK_TAG_ACTOR, "TRACK_ACTOR_DEATH1"},
    {778, TRACK_TAG_ACTOR, "TRACK_ACTOR_DEATH2"},
    {779, TRACK_TAG_ACTOR, "TRACK_ACTOR_DEATH_JUMP"},
    {780, TRACK_TAG_ACTOR, "TRACK_ACTOR_CLOSE_ATTACK1"},
    {781, TRACK_TAG_ACTOR, "TRACK_ACTOR_CLOSE_ATTACK2"},
    {782, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK1"},
    {783, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK2"},
    {784, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK3"},
    {785, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK4"},
    {786, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK5"},
    {787, TRACK_TAG_ACTOR, "TRACK_ACTOR_ATTACK6"},
    {791, TRACK_TAG_ACTOR, "TRACK_ACTOR_OPERATE"},
    {792, TRACK_TAG_ACTOR, "TRACK_ACTOR_CLIMB_LADDER"},
    {793, TRACK_TAG_ACTOR, "TRACK_ACTOR_SET_JUMP"},
    {797, TRACK_TAG_ACTOR, "TRACK_ACTOR_JUMP_IF_FORWARD"},
    {798, TRACK_TAG_ACTOR, "TRACK_ACTOR_JUMP_IF_REVERSE"},
    {799, TRACK_TAG_ACTOR, "TRACK_ACTOR_WAIT_FOR_PLAYER"},
    {800, TRACK_TAG_ACTOR, "TRACK_ACTOR_WAIT_FOR_TRIGGER"},
    {801, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_JUMP"},
    {802, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_JUMP_DOWN"},
    {803, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_SUPER_JUMP"},
    {804, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_SCAN"},
    {807, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_OPERATE"},
    {808, TRACK_TAG_ACTOR, "TRACK_ACTOR_QUICK_DUCK"},
};
const size_t TrackTagCount = sizeof(TrackTagTable) / sizeof(TrackTagTable[0]);

// Searches the table from the top and returns the user bits of the first match. A tag that is not
// listed gives 0, meaning that neither sector objects nor actors are registered for it.
uint8_t TrackTagUsers(int16_t tag)
{
    for (const TrackTagRec &r : TrackTagTable)
        if (r.tag == tag) return r.who;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// Angles run 0..2047 for a full turn, so 512 is a quarter turn. The mask keeps the result inside
// that range for use with sintable and sp->ang.
static int16_t AngleTo(const spriterec *sp, int32_t x, int32_t y)
{
    return (int16_t)(getangle(x - sp->x, y - sp->y) & 2047);
}
// A track made from an empty status list still owns a one-entry zero array, so a non-null pointer
// alone does not prove there are points. NumPoints has to be tested as well.
static bool ValidTrack(int16_t t) { return t >= 0 && t < MAX_TRACKS && Track[t].TrackPoint && Track[t].NumPoints > 0; }

// The entries come zeroed, so the entry after the last real point stays a zero point. The block
// must be released with std::free, as FreeAllTracks and QuickTrack do.
static TrackPointRec *NewPoints(size_t n)
{
    return static_cast<TrackPointRec *>(std::calloc(n, sizeof(TrackPointRec)));
}

// The far end of the track from this point: its first point, or its last when this is the first.
static const TrackPointRec *OtherEnd(const TrackRec *t, const TrackPointRec *tp)
{
    // On a one-point track both ends are the same entry, so the distance comparisons built on this
    // come out equal and their strict tests give false.
    return tp == t->TrackPoint ? &t->TrackPoint[t->NumPoints - 1] : t->TrackPoint;
}

// The square root of a 64-bit sum of squares (the engine's root covers 32 bits).
static int32_t RootOf(uint64_t n)
{
    if (n <= 0xFFFFFFFFull) return ksqrt((uint32_t)n);
    // A double holds 53 bits exactly, so for larger sums the estimate can be slightly off. The two
    // loops step it down or up until r is the whole-number root, with r * r <= n < (r + 1) * (r +
    // 1).
    uint64_t r = (uint64_t)std::sqrt((double)n);
    while (r * r > n) r--;
    while ((r + 1) * (r + 1) <= n) r++;
    return (int32_t)r;
}

// ---------------------------------------------------------------------------------------------------------------
// Making the tracks

void FreeAllTracks(void)
{
    // The table owns the point arrays. Zeroing it afterwards leaves null pointers, which std::free
    // accepts, so a repeated call does no harm, and it also drops the type bits and occupied flags
    // of the previous level.
    for (TrackRec &t : Track) std::free(t.TrackPoint);
    std::memset(Track, 0, sizeof(Track));
}

// The array is passed separately because TrackFromSprites fills a temporary one before
// t->TrackPoint is set. There is no bounds check here: the caller must have room at index
// NumPoints. The sprite is consumed, which is also what shrinks the status list the callers loop
// over.
void TrackAddPoint(TrackRec *t, TrackPointRec *tp, int16_t spritenum)
{
    const spriterec *sp = &sprite[spritenum];
    TrackPointRec &p = tp[t->NumPoints];
    p.x = sp->x, p.y = sp->y, p.z = sp->z;
    p.ang = sp->ang;
    p.tag_low = sp->lotag;
    p.tag_high = sp->hitag;
    p.filler = 0;
    t->NumPoints++;
    KillSprite(spritenum);
}

// Copies position, angle and both tags onto a new sprite in the same sector and status list. The
// result is -1 when no sprite could be inserted, and the source sprite stays as it was in either
// case.
int16_t TrackClonePoint(int16_t spritenum)
{
    const spriterec *sp = &sprite[spritenum];
    const int16_t n = COVERinsertsprite(sp->sectnum, sp->statnum);
    if (n < 0) return -1;
    spriterec *np = &sprite[n];
    np->cstat = 0;
    np->extra = 0;
    np->x = sp->x, np->y = sp->y, np->z = sp->z;
    np->ang = sp->ang;
    np->lotag = sp->lotag;
    np->hitag = sp->hitag;
    return n;
}

// One track made from status list 200 + n: the start point, then the nearest remaining point each time.
static void TrackFromSprites(int16_t n)
{
    TrackRec *t = &Track[n];
    const int16_t stat = (int16_t)(TRACK_STAT_FIRST + n);
    if (headspritestat[stat] < 0) {
        // NumPoints stays 0, so QuickTrack can later claim this entry and will free the one-point
        // placeholder first.
        t->TrackPoint = NewPoints(1);
        return;
    }
    // Room for one more than the limit keeps the zero point after a full track.
    TrackPointRec *tp = NewPoints(MAX_TRACK_POINTS + 1);
    // The walk stops right after the first start point is taken, because TrackAddPoint kills that
    // sprite and its list link can no longer be followed. Further start points in the list are
    // treated as ordinary points below.
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == TRACK_START) {
            TrackAddPoint(t, tp, i);
            break;
        }
    // Without a start point there is nothing to order the rest by. The remaining sprites are
    // deleted and the track keeps 0 points, which makes it free for a quick track.
    if (t->NumPoints == 0) {
        const spriterec *h = &sprite[headspritestat[stat]];
        initprintf("WARNING: Did not find first point of Track Number %d, x %d, y %d\n", n, h->x, h->y);
        while (headspritestat[stat] >= 0) deletesprite(headspritestat[stat]);
        t->TrackPoint = tp;
        return;
    }
    // The start point's hitag is a bit number, not a mask: hitag 2 sets bit value 4, the jump kind
    // that HasGroupsFor tests. Hitag 0 sets no bit, so ActorFindTrack does not pick the track, and
    // actors going round it wrap at its ends.
    if (tp[0].tag_high) t->ttflags |= 1u << (tp[0].tag_high & 31);

    while (headspritestat[stat] >= 0) {
        if (t->NumPoints >= MAX_TRACK_POINTS) {
            // The level check refuses such maps; a direct call keeps the first 500 and drops the rest.
            initprintf("WARNING: Track Number %d has more than %d points; the rest are dropped\n", n, MAX_TRACK_POINTS);
            while (headspritestat[stat] >= 0) deletesprite(headspritestat[stat]);
            break;
        }
        const TrackPointRec &last = tp[t->NumPoints - 1];
        int16_t best = -1;
        int32_t bestdist = 0;
        // Order comes from distance to the last point added, not from sprite numbers. With the
        // start at x 0 and others at 300, 100 and 250 on one line, the track becomes 0, 100, 250,
        // 300. On equal distance the sprite met first in the list wins, so points close together
        // can be linked in an unexpected order.
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
            const int32_t d = Distance(last.x, last.y, sprite[i].x, sprite[i].y);
            if (best < 0 || d < bestdist) best = i, bestdist = d;
        }
        TrackAddPoint(t, tp, best);
    }

    // The working array has room for a full track, so the points are moved to one of the exact
    // size plus the trailing zero point. That extra entry is why NumPoints + 1 records are copied.
    TrackPointRec *exact = NewPoints((size_t)t->NumPoints + 1);
    std::memcpy(exact, tp, ((size_t)t->NumPoints + 1) * sizeof(TrackPointRec));
    std::free(tp);
    t->TrackPoint = exact;
}

// The first track without points, made ready for a quick track of that kind; null when all 100 are in use.
static TrackRec *QuickTrack(int16_t type)
{
    for (TrackRec &t : Track) {
        // An entry counts as free until TrackAddPoint raises NumPoints, so the caller must add its
        // points before it asks for the next track.
        if (t.NumPoints != 0) continue;
        std::free(t.TrackPoint);
        // A quick track has two or three points; four entries leave a zero point after the
        // longest.
        t.TrackPoint = NewPoints(4);
        t.ttflags |= 1u << (type & 31);
        t.flags = 0;
        return &t;
    }
    initprintf("WARNING: no free track is left for a quick track\n");
    return nullptr;
}

namespace {
enum QuickShape { QUICK_JUMP, QUICK_SCAN, QUICK_LADDER, QUICK_EXIT };
}

// Where the start and end points go, as shifts of the marker's facing (back: a negative shift count means
// behind the marker), and whether the marker itself is the middle point.
static void QuickSetup(int16_t stat, int16_t lotag, int16_t type, QuickShape shape)
{
    // The next link is read before any work, because the marker is killed on every path that goes
    // on to another one, either as a point or outright.
    for (int16_t m = headspritestat[stat], next; m >= 0; m = next) {
        next = nextspritestat[m];
        TrackRec *t = QuickTrack(type);
        if (!t) return;
        // Both clones are made before anything is shifted, so the start, the end and the marker
        // are all moved from the same original spot.
        const int16_t end = TrackClonePoint(m);
        const int16_t start = TrackClonePoint(m);
        if (end < 0 || start < 0) {
            initprintf("WARNING: no free sprite for the quick track of the marker at x %d, y %d\n", sprite[m].x,
                       sprite[m].y);
            // A marker that cannot get both clones is dropped whole. The clone that did succeed is
            // removed too, so no stray point sprite remains in the list.
            if (end >= 0) KillSprite(end);
            if (start >= 0) KillSprite(start);
            KillSprite(m);
            continue;
        }
        spriterec *mp = &sprite[m], *sp = &sprite[start], *ep = &sprite[end];
        const int32_t a = mp->ang;
        sp->lotag = TRACK_START, sp->hitag = 0;
        ep->lotag = TRACK_END, ep->hitag = 0;
        // Behind the marker: the sines of the turned-around angle.
        const int32_t backx = sintable[(a + 1536) & 2047], backy = sintable[(a + 1024) & 2047];
        bool middle = true;
        switch (shape) {
        case QUICK_JUMP:
            // sintable peaks near 16384, so a shift of 8 is about 64 units and a shift of 3 about
            // 2048. The start stays on the marker's spot, the middle point lies just ahead of it
            // and the end far ahead.
            mp->x += Cos(a) >> 8, mp->y += Sin(a) >> 8;
            ep->x += Cos(a) >> 3, ep->y += Sin(a) >> 3;
            break;
        case QUICK_SCAN:
            // The start goes about 64 units behind the marker and the end about 64 units ahead, so
            // the marker sits in the middle of a very short track.
            sp->x += backx >> 8, sp->y += backy >> 8;
            ep->x += Cos(a) >> 8, ep->y += Sin(a) >> 8;
            break;
        case QUICK_LADDER:
            // The start lies about 256 units behind the marker and the end about 512 units ahead.
            sp->x += backx >> 6, sp->y += backy >> 6;
            ep->x += Cos(a) >> 5, ep->y += Sin(a) >> 5;
            break;
        case QUICK_EXIT:
            // There is no middle point: the track runs from the marker's spot to about 1024 units
            // ahead, and the marker sprite is killed below.
            middle = false;
            ep->x += Cos(a) >> 4, ep->y += Sin(a) >> 4;
            break;
        }
        // Just the lotag is replaced. The hitag set in the map stays and becomes the point's
        // tag_high, the value ActorTrackDecide reads as a jump speed or a wait.
        if (middle) mp->lotag = lotag;
        else KillSprite(m);
        // The order of these calls is the order of travel. ActorFindTrack enters the special kinds
        // at index 0 alone, so the start point has to go in first.
        TrackAddPoint(t, t->TrackPoint, start);
        if (middle) TrackAddPoint(t, t->TrackPoint, m);
        TrackAddPoint(t, t->TrackPoint, end);
    }
}

void QuickJumpSetup(int16_t stat, int16_t lotag, int16_t type) { QuickSetup(stat, lotag, type, QUICK_JUMP); }
void QuickScanSetup(int16_t stat, int16_t lotag, int16_t type) { QuickSetup(stat, lotag, type, QUICK_SCAN); }
void QuickLadderSetup(int16_t stat, int16_t lotag, int16_t type) { QuickSetup(stat, lotag, type, QUICK_LADDER); }
void QuickExitSetup(int16_t stat, int16_t type) { QuickSetup(stat, 0, type, QUICK_EXIT); }

// The numbered tracks must be made before the quick ones, since QuickTrack takes the entries they
// leave without points. Point and marker sprites are used up on the way, so the tracks cannot be
// built a second time from the same sprites.
void TrackSetup(void)
{
    FreeAllTracks();
    for (int16_t n = 0; n < MAX_TRACKS; n++) TrackFromSprites(n);

    // The last argument is a bit number in ttflags. Types 2, 3, 5 and 8 become the masks 4, 8, 32
    // and 256, which HasGroupsFor and ActorFindTrack compare with, so a number changed here must
    // be changed there too.
    QuickJumpSetup(501, TRACK_ACTOR_QUICK_JUMP, 2);
    QuickJumpSetup(502, TRACK_ACTOR_QUICK_JUMP_DOWN, 3);
    QuickJumpSetup(503, TRACK_ACTOR_QUICK_SUPER_JUMP, 13);
    QuickScanSetup(504, TRACK_ACTOR_QUICK_SCAN, 12);
    QuickLadderSetup(506, TRACK_ACTOR_CLIMB_LADDER, 5);
    QuickExitSetup(505, 10);
    QuickJumpSetup(507, TRACK_ACTOR_QUICK_OPERATE, 14);
    QuickJumpSetup(508, TRACK_ACTOR_QUICK_DUCK, 8);
    QuickJumpSetup(509, TRACK_ACTOR_QUICK_DEFEND, 9);
}

// ---------------------------------------------------------------------------------------------------------------
// Stepping and choosing

static void StepPoint(int16_t *point, int16_t dir, int16_t count)
{
    *point = (int16_t)(*point + dir);
    // The track is treated as a ring. With 5 points, a step forward from 4 gives 5 and wraps to 0,
    // and a step back from 0 gives -1 and wraps to 4.
    if (*point > count - 1) *point = 0;
    if (*point < 0) *point = (int16_t)(count - 1);
}

void NextTrackPoint(SECTOR_OBJECT *sop)
{
    if (!sop || sop->track < 0 || sop->track >= MAX_TRACKS) return;
    StepPoint(&sop->point, sop->dir, Track[sop->track].NumPoints);
}

// Moves the actor's point by TrackDir, so a tag that flips the direction must do so before this
// call. An actor without a track is left alone.
void NextActorTrackPoint(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || u->Track < 0 || u->Track >= MAX_TRACKS) return;
    StepPoint(&u->Point, u->TrackDir, Track[u->Track].NumPoints);
}

// True when the far end is strictly nearer to the target than the end the actor would enter.
// Without a target it is false, so ActorFindTrack then rejects tracks when asked for a way toward
// the player and lets them through when asked for a way off.
bool TrackTowardPlayer(const spriterec *target, const TrackRec *t, const TrackPointRec *start_point)
{
    if (!target) return false;
    const TrackPointRec *end = OtherEnd(t, start_point);
    return Distance(end->x, end->y, target->x, target->y) <
           Distance(start_point->x, start_point->y, target->x, target->y);
}

// Makes sure an actor enters at the end nearer to itself. A one-point track compares equal and
// fails, so ActorFindTrack does not return such a track.
bool TrackStartCloserThanEnd(int16_t spritenum, const TrackRec *t, const TrackPointRec *start_point)
{
    const spriterec *sp = &sprite[spritenum];
    const TrackPointRec *end = OtherEnd(t, start_point);
    return Distance(start_point->x, start_point->y, sp->x, sp->y) < Distance(end->x, end->y, sp->x, sp->y);
}

// The group a special track kind needs of the actor; true when it has it (or the kind needs none).
static bool HasGroupsFor(const ActionSetRec *set, uint32_t mask)
{
    // The mask is compared as a whole, so it has to be a single kind. A combination such as 12 (4
    // and 8 together) falls to the default and asks for no group.
    switch (mask) {
    case 4:
    case 8: return set && set->Jump;
    case 32: return set && set->Climb;
    case 128: return set && set->Crawl && set->Jump;
    case 256: return set && set->Duck;
    default: return true;
    }
}

// Returns the number of the nearest free track of the kind, or -1. The outputs are written as
// better candidates turn up, before the sight test, so they may have changed even when the result
// is -1 and must not be used then. The track is not marked occupied here.
int16_t ActorFindTrack(int16_t spritenum, int8_t player_dir, uint32_t track_type, int16_t *track_point,
                       int16_t *track_dir)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return -1;
    const spriterec *sp = &sprite[spritenum];
    const bool special =
        track_type == 4 || track_type == 8 || track_type == 32 || track_type == 128 || track_type == 256;
    int32_t best = 999999;
    int16_t found = -1;
    const TrackPointRec *foundpoint = nullptr;

    for (int16_t t = 0; t < MAX_TRACKS; t++) {
        const TrackRec *tr = &Track[t];
        if (!(tr->ttflags & track_type) || (tr->flags & TF_TRACK_OCCUPIED)) continue;
        // The needed group depends on the kind and not on the track, so an actor that lacks it
        // gives up at the first free track of that kind.
        if (!HasGroupsFor(u->ActorActionSet, track_type)) return -1;
        if (!tr->TrackPoint || tr->NumPoints < 1) continue;
        // The special kinds are one-way and entered at their first point. Other tracks can be
        // entered at either end, and entry at the last point gives direction -1.
        const int candidates = special ? 1 : 2;
        for (int c = 0; c < candidates; c++) {
            const int16_t idx = c == 0 ? (int16_t)0 : (int16_t)(tr->NumPoints - 1);
            const TrackPointRec *tp = &tr->TrackPoint[idx];
            const int32_t d = Distance(tp->x, tp->y, sp->x, sp->y);
            // Entry points at 15000 units or more are out of reach whatever else was found. Since
            // best starts above that limit, the first candidate is held to it as well.
            if (d >= best || d >= 15000) continue;
            // The height limit of 4096 z units keeps an actor from choosing a track on another
            // storey that is close on the map.
            if (std::abs(sp->z - tp->z) > 4096) continue;
            if (player_dir == 1 && !TrackTowardPlayer(u->Target, tr, tp)) continue;
            if (player_dir == -1 && TrackTowardPlayer(u->Target, tr, tp)) continue;
            if (!TrackStartCloserThanEnd(spritenum, tr, tp)) continue;
            *track_point = idx;
            *track_dir = c == 0 ? 1 : -1;
            best = d;
            found = t;
            foundpoint = tp;
        }
    }
    if (best >= 15000 || !foundpoint) return -1;

    // A point outside every sector has no sight line to test: it is not taken.
    int16_t sect = 0;
    // The search starts from sector 0 because the track point does not store a sector of its own.
    COVERupdatesector(foundpoint->x, foundpoint->y, &sect);
    if (sect < 0) return -1;
    // Smaller z is higher, so the line runs from 4096 above the actor's z to 8192 above the floor
    // at the entry point. It is tested for the nearest candidate alone: when that one is hidden
    // the result is -1, even if a farther track is in view.
    if (FAFcansee(sp->x, sp->y, sp->z - 4096, sp->sectnum, foundpoint->x, foundpoint->y, sector[sect].floorz - 8192,
                  sect))
        return found;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Actors on tracks

void PlaceActorsOnTracks(void)
{
    // Works on enemies whose lotag is TRACK_ACTOR_LOTAG plus a track number. The tracks must exist
    // already, so TrackSetup has to come first.
    for (int16_t s = headspritestat[STAT_ENEMY]; s >= 0; s = nextspritestat[s]) {
        spriterec *sp = &sprite[s];
        UserRec *u = User[s];
        if (!u || sp->lotag < TRACK_ACTOR_LOTAG || sp->lotag >= TRACK_ACTOR_LOTAG + MAX_TRACKS) continue;
        const int16_t t = (int16_t)(sp->lotag - TRACK_ACTOR_LOTAG);
        // The level check refuses a track without points; a direct call leaves the actor off it.
        if (!ValidTrack(t)) continue;
        const TrackRec *tr = &Track[t];
        u->Track = t;
        // An actor facing between 513 and 1535, toward smaller x, walks the points backward.
        // Exactly 512 or 1536 counts as forward.
        u->TrackDir = (sp->ang > 512 && sp->ang < 1536) ? -1 : 1;
        u->VelRate = 6;
        // Track speeds carry 8 fraction bits: an xvel of 100 is stored as 25600, and
        // ActorFollowTrack shifts it back by 8. Equal speed and target mean no change of pace
        // until a tag asks for one.
        u->TrackVel = u->VelTarget = (int32_t)sp->xvel * 256;
        int32_t bestdist = 0;
        int16_t best = -1;
        for (int16_t i = 0; i < tr->NumPoints; i++) {
            const int32_t d = Distance(tr->TrackPoint[i].x, tr->TrackPoint[i].y, sp->x, sp->y);
            if (best < 0 || d < bestdist) best = i, bestdist = d;
        }
        u->Point = best;
        // The nearest point is taken as already reached, so the actor sets out for the one after
        // it in its direction.
        NextActorTrackPoint(s);
        const TrackPointRec &p = tr->TrackPoint[u->Point];
        sp->ang = AngleTo(sp, p.x, p.y);
        // A patrol the map gives is not marked taken (only the finders take a track): other actors may still pick
        // it, to flee or seek along it.
    }
}

// Releases the track for the finders and ends climbing, fleeing and seeking. Track is reset last
// because it is the index into the table. Returns 0, with nothing changed, when the actor was on
// no track.
int ActorLeaveTrack(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || u->Track < 0) return 0;
    u->Flags &= ~(U_CLIMBING | U_RUNNING_AWAY | U_SEEKING);
    if (u->Track < MAX_TRACKS) Track[u->Track].flags &= (uint16_t)~TF_TRACK_OCCUPIED;
    u->Track = -1;
    return 1;
}

void DoActorHitTrackEndPoint(UserRec *u)
{
    if (!u || !u->SpriteP) return;
    spriterec *sp = u->SpriteP;
    const int16_t s = u->SpriteNum;
    // The flag is cleared before the search below because ActorFindTrack skips occupied tracks;
    // left set, it would rule out the track the actor has just finished.
    if (u->Track >= 0 && u->Track < MAX_TRACKS) Track[u->Track].flags &= (uint16_t)~TF_TRACK_OCCUPIED;

    // Fleeing goes before seeking when both flags are set. With neither, no new track is looked
    // for and the actor simply comes off this one.
    uint32_t mode = u->Flags & U_RUNNING_AWAY ? U_RUNNING_AWAY : (u->Flags & U_SEEKING ? U_SEEKING : 0u);
    if (mode) {
        u->Track = mode == U_RUNNING_AWAY ? FindTrackAwayFromPlayer(u) : FindTrackToPlayer(u);
        // The finder's answer is used as an index, so both the track and the point are checked. If
        // either is out of range, the mode flag is cleared, the speed is reset and the actor ends
        // without a track.
        if (ValidTrack(u->Track) && u->Point >= 0 && u->Point < Track[u->Track].NumPoints) {
            const TrackPointRec &p = Track[u->Track].TrackPoint[u->Point];
            sp->ang = AngleTo(sp, p.x, p.y);
            return;
        }
        u->Flags &= ~mode;
        DoActorSetSpeed(s, 1);
    }
    u->Track = -1;
}

// The wait of a tag: its value x 128 tics, or the tag's own wait when the value is 0.
static int16_t TagWait(int16_t v, int32_t dflt) { return (int16_t)(v ? (int32_t)v << 7 : dflt); }

// The operate point: a switch or sprite ahead is operated from the knee and then the middle; a door sector ahead
// from the middle.
static bool TrackOperate(const TrackPointRec *tp, int16_t s, UserRec *u)
{
    const ActionSetRec *set = u->ActorActionSet;
    // An actor already in its sitting or standing group gets false, so ActorFollowTrack neither
    // steps to the next point nor moves it in that call.
    if (set && (u->Rot == set->Sit || u->Rot == set->Stand)) return false;
    spriterec *sp = &sprite[s];
    sp->ang = tp->ang;
    const int32_t h = SpriteHeight(sp);
    int16_t nsect = -1, nwall = -1, nspr = -1;
    int32_t ndist = 0;
    // Both heights are probed even if the first one operated a sprite. The door test after the
    // loop works with what the last probe, at half height, left in nsect and ndist.
    for (int32_t z : {sp->z - h + 1280, sp->z - h / 2}) {
        neartag(sp->x, sp->y, z, sp->sectnum, sp->ang, &nsect, &nwall, &nspr, &ndist, 1024, 3);
        if (nspr >= 0 && ndist < 1024 && OperateSprite(nspr, false)) {
            // A point value of 2 waits 2 x 128 = 256 tics, and 0 falls back to 240. The wait is
            // set only when OperateSprite returned 1, so a sprite that did nothing does not hold
            // the actor up.
            u->WaitTics = TagWait(tp->tag_high, 240);
            if (set) NewStateGroup(s, set->Stand);
        }
    }
    // OperateSector refuses actors at lock doors and at movers marked against them. It then
    // returns 0, and the actor goes on without a wait.
    if (nsect >= 0 && ndist < 1024 && OperateSector(nsect, false)) {
        u->WaitTics = TagWait(tp->tag_high, 240);
        if (set) NewStateGroup(s, set->Sit);
    }
    return true;
}

// The climb point: the actor stands before the nearest ladder marker facing the ladder and climbs to the floor
// behind the wall there. False (and off the track) when there is no ladder.
static bool TrackClimbLadder(int16_t s, UserRec *u)
{
    spriterec *sp = &sprite[s];
    const spriterec *lp = FindNearSprite(sp, STAT_CLIMB_MARKER);
    if (lp) {
        // sintable is scaled by 1 << 14, so this places the actor 100 units in front of the
        // marker, along the marker's facing.
        sp->x = lp->x + ((Cos(lp->ang) * 100) >> 14);
        sp->y = lp->y + ((Sin(lp->ang) * 100) >> 14);
        // The position was written directly, so the sprite's sector has to be brought in line
        // before the probe below starts from it. If no sector is found there, the old one is kept.
        int16_t sect = sp->sectnum;
        COVERupdatesector(sp->x, sp->y, &sect);
        if (sect >= 0 && sect != sp->sectnum) changespritesect(s, sect);
        sp->ang = (int16_t)((lp->ang + 1024) & 2047);
        const int32_t h = SpriteHeight(sp);
        int16_t nsect = -1, nwall = -1, nspr = -1;
        int32_t ndist = 0;
        // The probe starts half a sprite height above the actor's top and reaches 600 units, so it
        // looks for the wall at a level above the actor's head.
        neartag(sp->x, sp->y, SpriteTop(sp) - h / 2, sp->sectnum, sp->ang, &nsect, &nwall, &nspr, &ndist, 600, 3);
        // A wall with nothing behind it leads nowhere to climb to.
        if (nwall >= 0 && wall[nwall].nextsector >= 0) {
            // ClimbZ is the height ActorFollowTrack compares with on later calls to decide that
            // the top has been reached.
            u->ClimbZ = sector[wall[nwall].nextsector].floorz;
            DoActorZrange(s);
            // Bit 0x80 centres the sprite on its z, which puts its bottom lower than before.
            // SpriteBottom must therefore be read after the bit is set.
            sp->cstat |= 0x80;
            const int32_t bottom = SpriteBottom(sp);
            u->ClimbShift = 0;
            // Larger z is lower, so this means the centred sprite would reach below the floor. It
            // is raised by the distance from its z to its bottom, and the amount is kept in
            // ClimbShift so that it can be taken back at the top.
            if (u->LoZ < bottom) {
                u->ClimbShift = bottom - sp->z;
                sp->z -= u->ClimbShift;
            }
            u->Flags |= U_CLIMBING;
            NewStateGroup(s, u->ActorActionSet->Climb);
            // A negative z speed is upward. While climbing, ActorFollowTrack adds no sideways
            // movement, so this speed alone carries the actor up: with 6 tics a call, 1536 z
            // units.
            sp->zvel = -256;
            return true;
        }
    }
    ActorLeaveTrack(s);
    return false;
}

// The leap points: off the track along the point's angle, clearing the wall ahead (value 0) or at a set speed.
static bool TrackLeap(const TrackPointRec *tp, int16_t s, UserRec *u)
{
    spriterec *sp = &sprite[s];
    sp->ang = tp->ang;
    // The actor comes off the track before the wall is looked for, so it stays off even when no
    // jump follows. That is why this function returns false on every path.
    ActorLeaveTrack(s);
    if (tp->tag_high == 0) {
        int16_t hsect = -1, hwall = -1, hspr = -1;
        int32_t hx, hy, hz;
        // The blocking bit is off during the scan so that the actor does not hit itself, and it is
        // set again before any return.
        sp->cstat &= ~0x1;
        FAFhitscan(sp->x, sp->y, sp->z - 6144, sp->sectnum, Cos(sp->ang), Sin(sp->ang), 0, &hsect, &hwall, &hspr, &hx,
                   &hy, &hz, 0x41000040u);
        sp->cstat |= 0x1;
        if (hspr >= 0 || hwall < 0) return false;
        // A solid wall has no floor behind it to reach.
        const int16_t behind = wall[hwall].nextsector;
        if (behind < 0) return false;
        // PickJumpSpeed is given the height difference in units of 256 z: a floor 16384 away is
        // passed as 64.
        PickJumpSpeed(s, std::abs(sp->z - sector[behind].floorz) >> 8);
    } else {
        // Jump speeds are negative for upward, while the map gives the value as a positive number.
        u->jump_speed = (int16_t)-tp->tag_high;
    }
    DoActorBeginJump(s);
    u->ActorActionFunc = DoActorMoveJump;
    return false;
}

// Carries out the tag of a point the actor has reached. True lets ActorFollowTrack step on to the
// next point; false means it must stop for this call, because the actor left the track, was given
// another one or is held at the point. Tags that need an action group the actor lacks are mostly
// passed over with true.
bool ActorTrackDecide(TrackPointRec *tp, int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || !tp) return true;
    spriterec *sp = &sprite[spritenum];
    const ActionSetRec *set = u->ActorActionSet;
    const int16_t v = tp->tag_high;
    const TrackRec *t = (u->Track >= 0 && u->Track < MAX_TRACKS) ? &Track[u->Track] : nullptr;
    auto group = [&](const StateGroup *g) { NewStateGroup(spritenum, g); };

    switch (tp->tag_low) {
    case TRACK_START:
    case TRACK_END:
        // An end counts when the actor arrives at it: the start when going backward, the end when
        // going forward. On a track without type bits both tags are passed over and the stepping
        // wraps, so the actor keeps circling.
        if (t && t->ttflags && u->TrackDir == (tp->tag_low == TRACK_START ? -1 : 1)) {
            DoActorHitTrackEndPoint(u);
            return false;
        }
        return true;
    // The flip comes before ActorFollowTrack steps the point, so the actor heads back to the point
    // it came from.
    case TRACK_ACTOR_REVERSE: u->TrackDir = (int16_t)-u->TrackDir; return true;
    case TRACK_ACTOR_SPEED_UP:
    case TRACK_ACTOR_SLOW_DOWN: {
        u->Flags &= ~(U_TRACK_SPEED_UP | U_TRACK_SLOW_DOWN);
        // The two tags swap meaning with the direction, so a stretch that is fast one way is
        // undone the other way. A speed-up point with value 20 adds 20 x 256 = 5120 to the target
        // going forward and takes 5120 off going backward.
        const bool slow = tp->tag_low == TRACK_ACTOR_SPEED_UP ? u->TrackDir < 0 : u->TrackDir > 0;
        if (slow) {
            u->Flags |= U_TRACK_SLOW_DOWN;
            u->VelTarget -= (int32_t)v * 256;
        } else {
            u->Flags |= U_TRACK_SPEED_UP;
            u->VelTarget += (int32_t)v * 256;
        }
        return true;
    }
    // This value is used as a shift count for the speed steps. TrackLevelCheck refuses values
    // outside 0..31, and ActorFollowTrack masks it to that range.
    case TRACK_ACTOR_VEL_RATE: u->VelRate = v; return true;
    case TRACK_ACTOR_ZDIFF_MODE:
        // The tag is a toggle: the first such point turns height following on, the next turns it
        // off and sets the actor back on the floor of its sector.
        if (u->Flags & U_TRACK_ZDIFF) {
            u->Flags &= ~U_TRACK_ZDIFF;
            if (sp->sectnum >= 0 && sp->sectnum < numsectors) sp->z = sector[sp->sectnum].floorz;
            sp->zvel = 0;
        } else {
            u->Flags |= U_TRACK_ZDIFF;
        }
        return true;
    case TRACK_ACTOR_STAND:
        if (set) group(set->Stand);
        return true;
    case TRACK_ACTOR_JUMP:
        // Unlike the quick jumps, this leaves the actor on its track, and true lets the point
        // advance, so it goes on to the next one after landing.
        if (set && set->Jump) {
            sp->ang = tp->ang;
            u->jump_speed = (int16_t)(v ? -v : -384);
            DoActorBeginJump(spritenum);
            u->ActorActionFunc = DoActorMoveJump;
        }
        return true;
    case TRACK_ACTOR_CRAWL:
        // A second crawl point met while crawling makes the actor rise, so a pair of them marks
        // the ends of a low passage. The swim tag works the same way.
        if (set) group(u->Rot == set->Crawl ? set->Rise : set->Crawl);
        return true;
    case TRACK_ACTOR_SWIM:
        if (set) group(u->Rot == set->Swim ? set->Rise : set->Swim);
        return true;
    case TRACK_ACTOR_FLY:
        if (set) group(set->Fly);
        return true;
    case TRACK_ACTOR_SIT:
        if (set && set->Sit) {
            u->WaitTics = TagWait(v, 360);
            group(set->Sit);
        }
        return true;
    case TRACK_ACTOR_DEATH1:
    case TRACK_ACTOR_DEATH2: {
        const StateGroup *g = set ? (tp->tag_low == TRACK_ACTOR_DEATH1 ? set->Death1 : set->Death2) : nullptr;
        if (g) {
            u->WaitTics = 480;
            group(g);
        }
        return true;
    }
    case TRACK_ACTOR_DEATH_JUMP:
        if (set && set->DeathJump) {
            u->Flags |= U_DEAD;
            sp->xvel = (int16_t)(sp->xvel * 2);
            u->jump_speed = -495;
            DoActorBeginJump(spritenum);
            group(set->DeathJump);
        }
        return true;
    case TRACK_ACTOR_CLOSE_ATTACK1:
    case TRACK_ACTOR_CLOSE_ATTACK2: {
        // The index relies on the two close attack tags being consecutive, 780 and 781. It also
        // picks the default wait: 240 tics for the first attack, 480 for the second.
        const int k = tp->tag_low - TRACK_ACTOR_CLOSE_ATTACK1;
        if (set && set->CloseAttack[k]) {
            u->WaitTics = TagWait(v, k == 0 ? 240 : 480);
            group(set->CloseAttack[k]);
        }
        return true;
    }
    case TRACK_ACTOR_ATTACK1:
    case TRACK_ACTOR_ATTACK1 + 1:
    case TRACK_ACTOR_ATTACK1 + 2:
    case TRACK_ACTOR_ATTACK1 + 3:
    case TRACK_ACTOR_ATTACK1 + 4:
    case TRACK_ACTOR_ATTACK6: {
        // Tags 782..787 must stay consecutive, since the difference is the index 0..5 into Attack.
        const int k = tp->tag_low - TRACK_ACTOR_ATTACK1;
        if (set && set->Attack[k]) {
            u->WaitTics = TagWait(v, 480);
            group(set->Attack[k]);
        }
        return true;
    }
    case TRACK_ACTOR_OPERATE:
    case TRACK_ACTOR_QUICK_OPERATE: return TrackOperate(tp, spritenum, u);
    case TRACK_ACTOR_CLIMB_LADDER:
        if (!set || !set->Jump) return true;
        return TrackClimbLadder(spritenum, u);
    // This stores a jump speed without starting a jump.
    case TRACK_ACTOR_SET_JUMP: u->jump_speed = (int16_t)-v; return true;
    case TRACK_ACTOR_JUMP_IF_FORWARD:
    case TRACK_ACTOR_JUMP_IF_REVERSE:
        if (set && set->Jump && u->TrackDir == (tp->tag_low == TRACK_ACTOR_JUMP_IF_FORWARD ? 1 : -1)) {
            u->jump_speed = (int16_t)(v ? -v : -384);
            DoActorBeginJump(spritenum);
        }
        return true;
    case TRACK_ACTOR_WAIT_FOR_PLAYER:
        // The flag takes effect from the next ActorFollowTrack call. This call still returns true,
        // so the actor is already aimed at the following point while it waits.
        u->Flags |= U_TRACK_WAIT_PLAYER;
        u->WaitRange = v;
        return true;
    case TRACK_ACTOR_WAIT_FOR_TRIGGER:
        u->Flags |= U_TRACK_WAIT_SEEN;
        u->WaitRange = v;
        return true;
    case TRACK_ACTOR_QUICK_JUMP:
    case TRACK_ACTOR_QUICK_SUPER_JUMP:
        if (!set || !set->Jump) return true;
        return TrackLeap(tp, spritenum, u);
    case TRACK_ACTOR_QUICK_JUMP_DOWN:
        if (!set || !set->Jump) return true;
        sp->ang = tp->ang;
        ActorLeaveTrack(spritenum);
        u->jump_speed = (int16_t)(v ? -v : -350);
        DoActorBeginJump(spritenum);
        u->ActorActionFunc = DoActorMoveJump;
        return false;
    case TRACK_ACTOR_QUICK_SCAN:
        if (!set || !set->Jump) return true;
        ActorLeaveTrack(spritenum);
        return false;
    case TRACK_ACTOR_QUICK_DUCK:
        // An actor that is already ducking passes the point; otherwise it leaves the track and the
        // duck action takes over.
        if (set && u->Rot == set->Duck) return true;
        sp->ang = tp->ang;
        ActorLeaveTrack(spritenum);
        u->WaitTics = TagWait(v, 480);
        InitActorDuck(spritenum);
        u->ActorActionFunc = DoActorDuck;
        return false;
    default: return true;
    }
}

// One tick of an actor on a track, in this order: waits for a player or event, timed waits,
// turning, then either the tag of a reached point or a speed step, and last the move. The early
// returns skip the move, so a waiting actor is not pushed along. It returns 1 on every path.
int ActorFollowTrack(int16_t spritenum, int16_t locktics)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || !ValidTrack(u->Track)) return 1;
    spriterec *sp = &sprite[spritenum];
    TrackRec *t = &Track[u->Track];

    if (u->Flags & (U_TRACK_WAIT_PLAYER | U_TRACK_WAIT_SEEN)) {
        if (u->Flags & U_TRACK_WAIT_PLAYER) {
            for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
                const PlayerRec *pp = &Player[p];
                // The first player in the connection list within WaitRange ends the wait and
                // becomes the actor's target. The actor starts moving on the next call.
                if (Distance(sp->x, sp->y, pp->PosX, pp->PosY) < u->WaitRange) {
                    u->Flags &= ~U_TRACK_WAIT_PLAYER;
                    if (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) u->Target = &sprite[pp->PlayerSprite];
                    return 1;
                }
            }
        }
        u->Tics = 0;
        return 1;
    }

    if (u->WaitTics) {
        // A wait of 240 tics with 6 tics a call ends on the 40th call. That call switches back to
        // the running group and allows turning again, and the walk itself resumes on the one
        // after.
        u->WaitTics = (int16_t)(u->WaitTics - locktics);
        if (u->WaitTics > 0) return 1;
        u->Flags &= ~U_TRACK_DONT_TURN;
        if (u->ActorActionSet) NewStateGroup(spritenum, u->ActorActionSet->Run);
        u->WaitTics = 0;
        return 1;
    }

    // The point may be out of range for the current track, so it is brought back to the first one
    // before it is used as an index.
    if (u->Point < 0 || u->Point >= t->NumPoints) u->Point = 0;
    TrackPointRec *tp = &t->TrackPoint[u->Point];
    const bool turn = !(u->Flags & (U_CLIMBING | U_TRACK_DONT_TURN));
    if (turn) sp->ang = AngleTo(sp, tp->x, tp->y);

    int32_t dx = 0, dy = 0, dz = 0;
    // A point counts as reached inside 200 units. No step is added in that call: dx, dy and dz
    // stay 0 and the actor just turns to the next point.
    if (Distance(sp->x, sp->y, tp->x, tp->y) < 200) {
        if (!ActorTrackDecide(tp, spritenum)) return 1;
        // The tag may have removed the actor's record or changed its track, for instance by
        // operating something. The record, the track and then the point are therefore looked up
        // again.
        if (User[spritenum] != u || !ValidTrack(u->Track)) return 1;
        t = &Track[u->Track];
        NextActorTrackPoint(spritenum);
        tp = &t->TrackPoint[u->Point];
        if (!(u->Flags & (U_CLIMBING | U_TRACK_DONT_TURN))) sp->ang = AngleTo(sp, tp->x, tp->y);
        if (u->Flags & U_TRACK_ZDIFF) {
            // Reaching the next point's height with it: z speed = x speed x rise / run; none straight above.
            const int64_t ddx = (int64_t)tp->x - sp->x, ddy = (int64_t)tp->y - sp->y;
            // The squares are summed in 64 bits because a long distance across the map overflows
            // 32 bits when squared.
            const int32_t run = RootOf((uint64_t)(ddx * ddx + ddy * ddy));
            // With xvel 200, a run of 1024 and the next point 8192 z units higher, this gives
            // -(200 x 8192) / 1024 = -1600, an upward speed that arrives together with the
            // sideways movement.
            sp->zvel = run ? (int16_t)(-((int64_t)sp->xvel * ((int64_t)sp->z - tp->z)) / run) : (int16_t)0;
        }
    } else {
        // VelRate is a shift, so one more doubles the change of speed. At 6 tics and rate 6 the
        // step is 384, or 1.5 units of xvel a call, and a change of 4096 takes 11 calls.
        const int32_t step = (int32_t)((uint32_t)locktics << (uint32_t)(u->VelRate & 31));
        if (u->Flags & U_TRACK_SPEED_UP) {
            u->TrackVel += step;
            // The speed is set to the exact target when it gets there or passes it, and the flag
            // is cleared so that the ramp ends.
            if (u->TrackVel >= u->VelTarget) {
                u->TrackVel = u->VelTarget;
                u->Flags &= ~U_TRACK_SPEED_UP;
            }
            sp->xvel = (int16_t)(u->TrackVel >> 8);
        } else if (u->Flags & U_TRACK_SLOW_DOWN) {
            u->TrackVel -= step;
            if (u->TrackVel <= u->VelTarget) {
                u->TrackVel = u->VelTarget;
                u->Flags &= ~U_TRACK_SLOW_DOWN;
            }
            sp->xvel = (int16_t)(u->TrackVel >> 8);
        }

        if (!(u->Flags & U_CLIMBING)) {
            // The product is taken in 64 bits and the shift removes the sintable scale. Unlike dz
            // below, dx and dy are not multiplied by the tics here; move_sprite gets locktics as
            // its own argument.
            dx = (int32_t)(((int64_t)Cos(sp->ang) * sp->xvel) >> 14);
            dy = (int32_t)(((int64_t)sp->xvel * Sin(sp->ang)) >> 14);
        } else {
            const int32_t h = SpriteHeight(sp);
            // Smaller z is higher, so this is true once a point a quarter of the way down the
            // sprite is above the floor to reach. With top -20000 and height 8000 that point is
            // -18000, which is over a floor at -17000.
            if (SpriteTop(sp) + h / 4 < u->ClimbZ) {
                // Over the top: off the ladder and a jump forward onto the floor above.
                u->Flags &= ~U_CLIMBING;
                sp->zvel = 0;
                // The actor turns to the track point before it leaves the track, because after
                // that nothing steers it and the jump follows this angle.
                sp->ang = AngleTo(sp, tp->x, tp->y);
                ActorLeaveTrack(spritenum);
                sp->cstat &= ~0x80;
                // Takes back the lift made at the foot of the ladder, now that the sprite is no
                // longer centred on its z.
                sp->z += u->ClimbShift;
                DoActorSetSpeed(spritenum, 0);
                u->jump_speed = -650;
                u->ActorActionFunc = NinjaJumpActionFunc;
                DoActorBeginJump(spritenum);
                return 1;
            }
        }
        if (sp->zvel) dz = sp->zvel * locktics;
    }

    u->ret = move_sprite(spritenum, dx, dy, dz, u->CeilingDist, u->FloorDist, 0, locktics);
    // A blocked move takes the actor off the track, which also frees the track for others. During
    // a jump or fall a contact is expected, so the actor keeps its track then.
    if (u->ret && !(u->Flags & (U_JUMPING | U_FALLING)) && u->Track >= 0) ActorLeaveTrack(spritenum);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

namespace {
struct TrackCheck {
    const char *map;
    char *msg;
    size_t size;
    bool ok = true;
    void fault(const char *fmt, int32_t a, int32_t b, int32_t c, const char *what)
    {
        // The first fault wins: later ones leave the message alone, and the loops in
        // TrackLevelCheck stop as soon as ok is false.
        if (!ok) return;
        char where[96];
        std::snprintf(where, sizeof(where), fmt, a, b, c);
        std::snprintf(msg, size, "Map %s: %s: %s", map, where, what);
        ok = false;
    }
    void spritefault(int32_t s, const char *what)
    {
        fault("sprite %d (x %d, y %d)", s, sprite[s].x, sprite[s].y, what);
    }
};
}  // namespace

// The status list a map sprite goes to at set-up when it is a track point (200..300), else -1.
static int32_t PointList(const spriterec &sp)
{
    if (sp.statnum >= TRACK_STAT_FIRST && sp.statnum < TRACK_STAT_FIRST + MAX_TRACKS) return sp.statnum;
    if (sp.statnum != STAT_DEFAULT || sp.sectnum < 0 || sp.sectnum >= numsectors || sp.lotag == 257) return -1;
    // The upper bound is one past the last track on purpose: picture 2000 gives list 300, which
    // TrackLevelCheck reports as a fault. Picture 1905 gives list 205, which is track 5.
    if (sp.picnum < TRACK_PIC_FIRST || sp.picnum > TRACK_PIC_FIRST + MAX_TRACKS || (sp.cstat & 0x10)) return -1;
    return TRACK_STAT_FIRST + sp.picnum - TRACK_PIC_FIRST;
}

// A map sprite that becomes a quick track (a quick marker, or a climb marker's partner).
static bool QuickMarker(const spriterec &sp)
{
    if (sp.statnum >= 501 && sp.statnum <= 509) return true;
    if (sp.statnum != STAT_DEFAULT || sp.sectnum < 0 || sp.sectnum >= numsectors || sp.lotag == 257) return false;
    return (sp.picnum >= 2309 && sp.picnum <= 2316) || (sp.picnum == 2307 && sp.hitag == 30);
}

// Checks the three limits the set-up depends on: points per track, tracks in total, and actors
// placed on tracks that will have points. It changes no sprites, and on success it returns true
// with an empty message.
bool TrackLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    TrackCheck c{mapname ? mapname : "", msg, msgsize};
    if (msgsize) msg[0] = 0;
    char what[160];
    int32_t points[MAX_TRACKS] = {};
    bool start[MAX_TRACKS] = {};

    for (int32_t s = 0; s < MAXSPRITES && c.ok; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS) continue;
        const int32_t list = PointList(sp);
        if (list < 0) continue;
        if (list == TRACK_STAT_FIRST + MAX_TRACKS) {
            c.spritefault(s, "track point picture 2000 belongs to no track (1900..1999)");
            break;
        }
        const int32_t n = list - TRACK_STAT_FIRST;
        // The count is raised before the test, so exactly MAX_TRACK_POINTS sprites pass and the
        // next one is the fault.
        if (++points[n] > MAX_TRACK_POINTS) {
            std::snprintf(what, sizeof(what), "more than %d point sprites on one track", MAX_TRACK_POINTS);
            c.fault("track %d (sprite %d, x %d)", n, s, sp.x, what);
            break;
        }
        if (sp.lotag == TRACK_START) start[n] = true;
        if (sp.lotag == TRACK_ACTOR_VEL_RATE && (sp.hitag < 0 || sp.hitag > 31)) {
            std::snprintf(what, sizeof(what), "tag 755 speed shift %d is outside 0..31", sp.hitag);
            c.spritefault(s, what);
        }
    }

    int32_t tracks = 0;
    // Tracks with a start point are counted, not those with any sprites, because TrackFromSprites
    // leaves a track without a start empty and QuickTrack may reuse it.
    for (bool b : start) tracks += b;
    for (int32_t s = 0; s < MAXSPRITES && c.ok; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS || !QuickMarker(sp)) continue;
        if (++tracks > MAX_TRACKS) {
            std::snprintf(what, sizeof(what),
                          "quick track marker needs track %d (the level holds %d, quick tracks "
                          "included)",
                          tracks, MAX_TRACKS);
            c.spritefault(s, what);
        }
    }

    for (int32_t s = 0; s < MAXSPRITES && c.ok; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum != STAT_DEFAULT || sp.lotag < TRACK_ACTOR_LOTAG || sp.lotag >= TRACK_ACTOR_LOTAG + MAX_TRACKS)
            continue;
        // The same lotag on a sprite that is no actor means nothing to the tracks, so such sprites
        // are skipped.
        if (!ActorKindPicture(sp.picnum)) continue;
        const int32_t n = sp.lotag - TRACK_ACTOR_LOTAG;
        // A track whose sprites include no start point ends up with 0 points, so it is refused
        // here just like a track without sprites.
        if (!start[n]) {
            std::snprintf(what, sizeof(what), "actor placed on track %d, which has no points", n);
            c.spritefault(s, what);
        }
    }
    return c.ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_track_code[] = {
    SAVE_CODE(DoTrack),
    SAVE_CODE(DoTornadoObject),
    SAVE_CODE(DoAutoTurretObject),
    SAVE_CODE(DoActorHitTrackEndPoint),
    SAVE_CODE(CallbackSOsink),
};

const saveable_module saveable_track = {
    saveable_track_code,
    sizeof(saveable_track_code) / sizeof(saveable_track_code[0]),
    nullptr,
    0,
};
