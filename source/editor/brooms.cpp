// The 3D mode's floor-above-floor view: stacked levels drawn through their view surfaces, and the jump through.
#include "edstub.h"

#include "baselayer.h"
#include "editor.h"
#include "engine.h"
#include "render.h"
#include "sectorgeom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Lets a mapper look from one stacked level into another and move through the opening. Turning the
// view on gathers the marker sprites on a list of their own and gives the view surfaces mirror
// tiles; turning it off reverses both. In between, each frame finds the matching place on the
// other level, moves that level's own surface out of the way, draws it and puts the surface back
// before the main view is drawn.
uint8_t FAFon = 0;
// Set during a jump: findview then works out the position and sector without touching the map.
uint8_t FAF_DontMoveSectors = 0;
// The surfaces findview has moved for the current drawing, the first zcount entries being in use.
// restoresaved must run before findview is used again, because findview starts by setting the
// count to 0.
FAFsaverec save;
// What the cursor hit on the other level. The main drawing overwrites the search results, and
// FAF_AfterDrawRooms brings these back when the cursor is on a view surface.
int16_t bak_searchsector, bak_searchwall, bak_searchstat;

namespace {

constexpr int16_t STAT_FAF = 60;
// A level 1 marker gives its sector a view up through the ceiling, a level 2 marker a view down
// through the floor. The two THRU markers are anchor points that line the levels up, and a shared
// lotag ties a stack together.
constexpr int16_t VIEW_LEVEL1 = 110, VIEW_LEVEL2 = 111, VIEW_LEVEL6 = 115, VIEW_THRU_CEILING = 120,
                  VIEW_THRU_FLOOR = 121;
constexpr int16_t MAP_VIEW = 341, MAP_VIEW2 = 342, FAF_MIRROR_PIC = 2356, FAF_PLACE_MIRROR_PIC = 2357;
// A marker turned to this angle gives its sector no view or jump, yet still counts when the
// sectors of a stack are looked up.
constexpr int16_t IGNORED_ANGLE = 1536;
constexpr int32_t JUMP_CLEARANCE = 5120;
// A point inside more than two sectors of one stack is retried a map unit further west, this many times at most
// (an overlap along a long line would otherwise stall the frame).
constexpr int32_t MAX_STACK_RETRIES = 64;

char ds[256];

// One surface the set-up changed: what it was and the tile the set-up gave it.
enum surfkind : uint8_t { S_CEILING, S_FLOOR, S_WALL };
// "was" is what goes back on reset; "now" tells whether the surface still has the tile the set-up
// gave it.
struct changed {
    surfkind kind;
    int16_t index;
    int16_t was, now;
};
std::vector<changed> setup;

// Returns a reference into the map itself, so the same call serves for reading and for writing the
// tile.
int16_t &surftile(const changed &c)
{
    if (c.kind == S_CEILING) return sector[c.index].ceilingpicnum;
    if (c.kind == S_FLOOR) return sector[c.index].floorpicnum;
    return wall[c.index].picnum;
}

void swaptile(surfkind kind, int16_t index, int16_t from, int16_t to)
{
    changed c{kind, index, from, to};
    int16_t &t = surftile(c);
    // A sector with several markers comes by more than once. By then its tile is no longer "from",
    // so it is recorded a single time with its true original.
    if (t != from) return;
    t = to;
    setup.push_back(c);
}

bool viewmarker(int16_t hitag) { return (hitag >= VIEW_LEVEL1 && hitag <= VIEW_LEVEL6) || hitag == VIEW_THRU_CEILING || hitag == VIEW_THRU_FLOOR; }

// The match of the first list-60 marker of that kind in the sector (angle 1536 ignored), -1 when none.
int16_t sectormatch(int16_t sectnum, int16_t hitag)
{
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].sectnum == sectnum && sprite[i].ang != IGNORED_ANGLE)
            return sprite[i].lotag;
    return -1;
}

int16_t findanchor(int32_t match, int16_t hitag)
{
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].lotag == match) return i;
    return -1;
}

// The level step above or below the anchor's surface: whole multiples of 32768 past the eye's distance.
int32_t stepaway(int32_t z, int32_t surface)
{
    // A distance of 100000 gives 390, then 3, then 98304. Less than 32768 gives 0, and the extra
    // 32768 the caller adds still puts the surface past the eye.
    const int32_t d = std::abs(z - surface);
    return ((d >> 8) / 128) << 15;
}

// Shared by both finders: the offset from the near anchor, the far anchor, the stack's sector there.
int32_t findview(int32_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum, bool up)
{
    save.zcount = 0;
    // Looking up, the eye is placed relative to the ceiling anchor here and the floor anchor
    // above; looking down, the roles swap.
    const int16_t nearkind = up ? VIEW_THRU_CEILING : VIEW_THRU_FLOOR, farkind = up ? VIEW_THRU_FLOOR : VIEW_THRU_CEILING;
    int32_t dx = 0, dy = 0;
    const int16_t nearanchor = findanchor(match, nearkind);
    // An eye 300 units east of the near anchor comes out 300 units east of the far one. Without a
    // near anchor the offset is 0 and the view lands on the far anchor itself.
    if (nearanchor >= 0) {
        dx = *x - sprite[nearanchor].x;
        dy = *y - sprite[nearanchor].y;
    }
    const int16_t faranchor = findanchor(match, farkind);
    if (faranchor < 0) return 0;
    *x = dx + sprite[faranchor].x;
    *y = dy + sprite[faranchor].y;
    int16_t upper, lower;
    GetUpperLowerSector(match, *x, *y, &upper, &lower);
    *sectnum = up ? upper : lower;
    if (*sectnum < 0) return 0;
    if (FAF_DontMoveSectors) return 1;

    const int16_t as = sprite[faranchor].sectnum;
    if (!validsector(as)) return 1;
    int32_t newz;
    if (up) {
        // Z grows downwards, so the upper level's floor goes down past the eye, and in the other
        // case the lower level's ceiling goes up past it. The picture is drawn with the eye's own
        // z, which must not end up outside the room.
        const int32_t f = sector[as].floorz;
        newz = f + stepaway(z, f) + 32768;
    } else {
        const int32_t c = sector[as].ceilingz;
        newz = c - stepaway(z, c) - 32768;
    }
    // the other level's own view surfaces would cover the picture: move them beyond it for this drawing
    const int16_t movekind = up ? VIEW_LEVEL2 : VIEW_LEVEL1;
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].lotag != match || sprite[i].hitag != movekind || !validsector(sprite[i].sectnum)) continue;
        // At most 400 surfaces are moved; markers beyond that leave theirs in place.
        if (save.zcount >= 400) break;
        sectorrec &sec = sector[sprite[i].sectnum];
        const int16_t n = save.zcount++;
        save.sectnum[n] = sprite[i].sectnum;
        if (up) {
            save.zval[n] = sec.floorz;
            save.pic[n] = sec.floorpicnum;
            save.slope[n] = sec.floorheinum;
            // The surfaces moved share one height and lie flat, so they form a single plane behind
            // the picture.
            sec.floorz = newz;
            sec.floorpicnum = FAF_PLACE_MIRROR_PIC;
            sec.floorheinum = 0;
        } else {
            save.zval[n] = sec.ceilingz;
            save.pic[n] = sec.ceilingpicnum;
            save.slope[n] = sec.ceilingheinum;
            sec.ceilingz = newz;
            sec.ceilingpicnum = FAF_PLACE_MIRROR_PIC;
            sec.ceilingheinum = 0;
        }
    }
    return 1;
}

// The saved entries do not say which surface they came from, so "floors" has to be the "up" value
// findview was called with. Setting the count to 0 makes a second call do nothing.
void restoresaved(bool floors)
{
    for (int16_t n = 0; n < save.zcount; n++) {
        sectorrec &sec = sector[save.sectnum[n]];
        if (floors) {
            sec.floorz = save.zval[n];
            sec.floorpicnum = save.pic[n];
            sec.floorheinum = save.slope[n];
        } else {
            sec.ceilingz = save.zval[n];
            sec.ceilingpicnum = save.pic[n];
            sec.ceilingheinum = save.slope[n];
        }
    }
    save.zcount = 0;
}

// Carries the camera through the view surface over (up) or under it.
void jump(bool up)
{
    const int16_t match = sectormatch(cursectnum, up ? VIEW_LEVEL1 : VIEW_LEVEL2);
    if (match < 0) return; // no usable marker: the surface leads nowhere
    int32_t x = posx, y = posy;
    int16_t sect = cursectnum;
    // A jump needs the destination alone, so the surfaces stay where they are and there is nothing
    // to restore.
    FAF_DontMoveSectors = 1;
    if (up)
        FindCeilingView(match, &x, &y, posz, &sect);
    else
        FindFloorView(match, &x, &y, posz, &sect);
    FAF_DontMoveSectors = 0;
    if (!validsector(sect)) return;
    posx = x;
    posy = y;
    cursectnum = sect;
    // Going up, the camera arrives 5120 z units above the upper level's floor; going down, the
    // same amount below the lower level's ceiling.
    posz = up ? sector[sect].floorz - JUMP_CLEARANCE : sector[sect].ceilingz + JUMP_CLEARANCE;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Turning the view on and off

void SetupVorlenFAF(void)
{
    setup.clear();
    for (int16_t i = headspritestat[0], nexti; i >= 0; i = nexti) {
        // changespritestat moves the sprite to another list, so the next one is read beforehand.
        nexti = nextspritestat[i];
        const spriterec &sp = sprite[i];
        if (sp.picnum != ST1 || !viewmarker(sp.hitag)) continue;
        // An anchor is compared with those already moved to the list. findanchor takes the first
        // one with a given match, so a second of the same kind cannot be told apart; the mapper
        // gets a message and the set-up goes on.
        if (sp.hitag == VIEW_THRU_CEILING || sp.hitag == VIEW_THRU_FLOOR)
            for (int16_t j = headspritestat[STAT_FAF]; j >= 0; j = nextspritestat[j])
                if (sprite[j].hitag == sp.hitag && sprite[j].lotag == sp.lotag) {
                    dsprintf(ds, sizeof(ds),
                             "Two VIEW_THRU_ tags with same match found on level\n1: x %ld, y %ld \n2: x %ld, y %ld",
                             (long)sp.x, (long)sp.y, (long)sprite[j].x, (long)sprite[j].y);
                    Message(ds, 0);
                }
        changespritestat(i, STAT_FAF);
    }

    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        const int16_t s = sprite[i].sectnum;
        if (!validsector(s)) continue;
        sectorrec &sec = sector[s];
        for (surfkind k : {S_CEILING, S_FLOOR}) {
            const int16_t before = (int16_t)setup.size();
            swaptile(k, s, MAP_VIEW, FAF_MIRROR_PIC);
            // The record grows only when swaptile really changed the tile, which limits the
            // message to fresh view surfaces. A sector with its floor at its ceiling has no room
            // to look through; the tile is swapped all the same.
            if ((int16_t)setup.size() != before && sec.floorz == sec.ceilingz) {
                const wallrec &w = wall[sec.wallptr];
                dsprintf(ds, sizeof(ds), "Mirror used for non-connect area. Use tile 342. Sect %d, x %ld, y %ld\n",
                         (int)s, (long)w.x, (long)w.y);
                Message(ds, 0);
            }
        }
        swaptile(S_CEILING, s, MAP_VIEW2, FAF_PLACE_MIRROR_PIC);
        swaptile(S_FLOOR, s, MAP_VIEW2, FAF_PLACE_MIRROR_PIC);
    }

    // Walls need no marker: those with the two map tiles are changed across the whole map.
    for (int16_t w = 0; w < numwalls; w++) {
        swaptile(S_WALL, w, MAP_VIEW, FAF_MIRROR_PIC);
        swaptile(S_WALL, w, MAP_VIEW2, FAF_PLACE_MIRROR_PIC);
    }
}

void ResetVorlenFAF(void)
{
    // Exactly what the set-up changed goes back, wherever its marker went since; a surface the mapper has
    // painted over since keeps the new tile.
    for (auto c = setup.rbegin(); c != setup.rend(); ++c) {
        // The map may have lost sectors or walls since the set-up, so an index past the current
        // count is skipped.
        if (c->kind == S_WALL ? c->index >= numwalls : c->index >= numsectors) continue;
        int16_t &t = surftile(*c);
        if (t == c->now) t = c->was;
    }
    setup.clear();
    while (headspritestat[STAT_FAF] >= 0) changespritestat(headspritestat[STAT_FAF], 0);
}

// Drops the record without putting tiles back. A later reset then leaves the surfaces as they are,
// but still returns the markers to list 0.
void FAF_ForgetSetup(void) { setup.clear(); }

// Runs the view for one frame of the editor: the 3 key switches it, and in 3D mode the other level
// is drawn before the main view. The 4 key carries the camera through the view surface of its
// sector, the ceiling being tried first.
void ToggleFAF(void)
{
    if (keystatus[0x04]) {
        keystatus[0x04] = 0;
        FAFon = !FAFon;
        if (FAFon)
            SetupVorlenFAF();
        else
            ResetVorlenFAF();
    }
    if (!FAFon || qsetmode != 200) return;

    DrawOverlapRoom(posx, posy, posz, ang, horiz, cursectnum);
    bak_searchsector = searchsector;
    bak_searchwall = searchwall;
    bak_searchstat = searchstat;
    // Drawing the other level used up the cursor search, so it is requested again for the main
    // view.
    searchit = 2;

    if (keystatus[0x05]) {
        keystatus[0x05] = 0;
        save.zcount = 0;
        if (!validsector(cursectnum)) return;
        if (sector[cursectnum].ceilingpicnum == FAF_MIRROR_PIC)
            jump(true);
        else if (sector[cursectnum].floorpicnum == FAF_MIRROR_PIC)
            jump(false);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing the other level

void DrawOverlapRoom(int32_t x, int32_t y, int32_t z, int16_t daang, int32_t dahoriz, int16_t sectnum)
{
    // One level is drawn per call. The view through the ceiling has precedence, and the floor is
    // tried when the sector has no usable level 1 marker.
    save.zcount = 0;
    for (bool up : {true, false}) {
        const int16_t match = sectormatch(sectnum, up ? VIEW_LEVEL1 : VIEW_LEVEL2);
        if (match < 0) continue;
        int16_t sect = sectnum;
        if (up)
            FindCeilingView(match, &x, &y, z, &sect);
        else
            FindFloorView(match, &x, &y, z, &sect);
        if (sect < 0) {
            dsprintf(ds, sizeof(ds), "COULD NOT FIND TAGGED LEVEL%d SECTOR FROM X %ld, Y %ld, SECTNUM %d.", up ? 2 : 1,
                     (long)posx, (long)posy, (int)cursectnum);
            Message(ds, 0);
            return;
        }
        drawrooms(x, y, z, daang, dahoriz, sect);
        // The sprites and masked walls have to be drawn now, since the main drawrooms builds a new
        // list. The moved surfaces go back after both, as both read them.
        drawmasks();
        restoresaved(up);
        return;
    }
}

int32_t FindCeilingView(int32_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum)
{
    return findview(match, x, y, z, sectnum, true);
}

int32_t FindFloorView(int32_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum)
{
    return findview(match, x, y, z, sectnum, false);
}

void GetUpperLowerSector(int32_t match, int32_t x, int32_t y, int16_t *upper, int16_t *lower)
{
    // Three or more hits mean that the point lies on a shared edge, so x moves one unit west and
    // the search repeats, 65 tests in all. If none settles it, or no sector matches, both results
    // are -1.
    for (int32_t tries = 0; tries <= MAX_STACK_RETRIES; tries++, x--) {
        int16_t found[3];
        int32_t n = 0;
        for (int16_t s = (int16_t)(numsectors - 1); s >= 0 && n < 3; s--) {
            if (inside(x, y, s) != 1) continue;
            bool marked = false;
            for (int16_t i = headspritestat[STAT_FAF]; i >= 0 && !marked; i = nextspritestat[i])
                marked = sprite[i].sectnum == s && sprite[i].lotag == match && sprite[i].hitag >= VIEW_LEVEL1 &&
                         sprite[i].hitag <= VIEW_LEVEL6;
            if (marked) found[n++] = s;
        }
        if (n == 0) break;
        // A single sector serves as both levels.
        if (n == 1) {
            *upper = *lower = found[0];
            return;
        }
        if (n == 2) {
            // The greater floorz is the deeper floor. With equal floors the sector with the higher
            // number, found first, counts as the lower one.
            const bool firstlower = sector[found[0]].floorz >= sector[found[1]].floorz;
            *lower = firstlower ? found[0] : found[1];
            *upper = firstlower ? found[1] : found[0];
            return;
        }
    }
    *upper = *lower = -1;
}

void FAF_AfterDrawRooms(void)
{
    if (!validsector(searchsector)) return;
    // Searchstat 1 is a ceiling and 2 a floor. When the cursor rests on a view surface, the hit
    // found behind it is selected, so the mapper edits what is seen through the opening.
    if ((searchstat == 1 && sector[searchsector].ceilingpicnum == FAF_MIRROR_PIC) ||
        (searchstat == 2 && sector[searchsector].floorpicnum == FAF_MIRROR_PIC)) {
        searchsector = bak_searchsector;
        searchwall = bak_searchwall;
        searchstat = bak_searchstat;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Scene queries

int16_t ViewSectorInScene(int16_t sectnum, int16_t, int16_t hitag) { return sectormatch(sectnum, hitag); }

// Tells whether the tile was drawn, from a map of one bit per tile: tile 2305 is bit 1 of byte
// 288. Bits stay set until cleared, so a caller that wants news since its last query passes a
// nonzero "clear".
int32_t PicInView(int16_t tile, uint8_t clear)
{
    if (tile < 0 || tile >= MAXTILES) return 0;
    const uint8_t bit = (uint8_t)(1 << (tile & 7));
    if (!(gotpic[tile >> 3] & bit)) return 0;
    if (clear) gotpic[tile >> 3] &= (uint8_t)~bit;
    return 1;
}

// Reading also clears the bit, so a second query gives 0 until the sector is drawn again.
int32_t SectorInScene(int16_t sectnum)
{
    if (!validsector(sectnum)) return 0;
    const uint8_t bit = (uint8_t)(1 << (sectnum & 7));
    if (!(gotsector[sectnum >> 3] & bit)) return 0;
    gotsector[sectnum >> 3] &= (uint8_t)~bit;
    return 1;
}

void _Assert(const char *expr, const char *file, unsigned line)
{
    std::printf("Assertion failed: %s %s, line %u\n", expr, file, line);
    std::fflush(stdout);
    // a failed assertion is a failure for whatever started the editor
    std::exit(1);
}
